// Moving forces between sides and between missions: a group re-equipped for
// another country, and the human player's flight brought over from another
// mission.

#include <string>
#include <vector>

#include "core/first_exception.h"
#include "mission/mission.h"
#include "mission/skills.h"
#include "world/category_kinds.h"
#include "world/position.h"

namespace mervane {

namespace {

// Task id tried first for a transferred group; a country without it gives the group its first
// task.
constexpr std::int32_t kPreferredTransferTask = 15;
// Every route point of a merged flight gets this altitude and this speed.
constexpr double kMergedAltitude = 2000.0;
constexpr float kMergedSpeed = 500.0f;

// The first specification that is no singleton; the last when all are.
MVNPtr<IUnitSpecification> TransferSpecification(IUnitSpecifications& specifications)
{
    const std::int32_t count = specifications.GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        MVNPtr<IUnitSpecification> specification = specifications.GetItem(i);
        if (!specification->Singleton)
            return specification;
    }
    return specifications.GetItem(count);
}

MVNPtr<IPosition> CopyOf(IPosition& source)
{
    // The new position is taken over as created, and it is separate from its source, so its fields
    // can change freely.
    MVNPtr<IPosition> copy(CreatePosition(), adopt);
    CopyPosition(source, *copy);
    return copy;
}

}  // namespace

// Moves a group into another country and rebuilds it there with that country's task and unit type.
// It answers false, changing nothing, for a missing group or country, a group already in that
// country, or a country with no task or unit specification for the group's category. Each old
// unit's commander name and position pass to a new unit, and the old commander gets the neutral
// skill.
bool CMission::TransferGroup(IGroup* group, ICountry* country)
{
    const MVNPtr<CMission> self(this);
    const MVNPtr<ICountry> holdCountry(country);
    if (!group || !country)
        return false;
    const MVNPtr<IGroup> hold(group);
    const MVNPtr<ICountry> current = group->Bosses ? group->Bosses->GetCountry() : MVNPtr<ICountry>();
    if (current == MVNPtr<ICountry>(country))
        return false;
    const MVNPtr<IGroupInit> init = MVNPtr<IGroupInit>(hold);
    const MVNPtr<ICategory> category = init ? init->GetCategory() : MVNPtr<ICategory>();
    if (!category)
        return false;
    const std::int32_t kind = category->WorldTypeID;
    // Read before the group moves, because AddGroup is given the category's CLSID.
    const std::string categoryClsid = category->CLSID;
    const MVNPtr<ICountrySpecification> specification = country->Specification;
    if (!specification)
        return false;
    const MVNPtr<ITasks> tasks = specification->GetTasks(kind);
    if (!tasks || tasks->GetCount() == 0)
        return false;
    MVNPtr<ITask> task = tasks->FindByID(kPreferredTransferTask);
    if (!task)
        task = tasks->GetItem(1);
    const MVNPtr<IUnitSpecifications> specifications = specification->GetUnitSpecificationsByCategoryId(kind);
    if (!specifications || specifications->GetCount() == 0)
        return false;
    const MVNPtr<IUnitSpecification> unitSpecification = TransferSpecification(*specifications);

    // A host's handler that throws on the way stops no step: its exception
    // passes on once the group is rebuilt.
    FirstException failure;
    // A failure while leaving the old country is kept for later; AddGroup is not wrapped, so its
    // exception leaves at once.
    if (current)
        failure.Run([&] { current->RemoveGroup(group); });
    country->AddGroup(categoryClsid, group);

    // Each pass rebuilds the first subgroup, which is always one the group
    // had before: rebuilt ones are appended behind.
    const MVNPtr<ISkill> neutral = HandbookSkill(kNeutralSkill);
    // The count is read on each pass and stays the same, since one subgroup is removed and one is
    // added. Example with A, B, C: A is rebuilt at the back as A2, then B, then C, giving A2, B2,
    // C2.
    for (std::int32_t pass = 0; pass < group->GetSubGroups()->GetCount(); ++pass) {
        const MVNPtr<ISubGroup> old = group->GetSubGroups()->GetItem(1);
        const MVNPtr<ISubGroup> rebuilt = group->CreateSubGroup();
        // A failed creation leaves the old subgroup first, so the next pass tries it again.
        if (!rebuilt)
            continue;
        rebuilt->Name = old->Name;
        failure.Run([&] { group->DeleteSubGroup(old.get()); });
        rebuilt->SetTask(task.get());
        const MVNPtr<IUnits> units = old->GetAllUnits();
        // The members are listed before any new unit is made.
        std::vector<MVNPtr<IUnit>> members;
        for (std::int32_t i = 1; i <= units->GetCount(); ++i)
            members.push_back(units->GetItem(i));
        for (const MVNPtr<IUnit>& unit : members) {
            unit->Commander->SetSkill(neutral.get());
            const std::string name = unit->Commander->Name;
            const MVNPtr<IPosition> position = unit->GetPosition();
            const MVNPtr<IUnit> made = rebuilt->CreateUnit(unitSpecification.get());
            // A member whose new unit cannot be made, or has no commander, is dropped.
            if (made && made->Commander) {
                made->Commander->Name = name;
                made->SetPosition(position.get());
            }
        }
    }
    // The first captured exception, if there is one, leaves here; otherwise the call answers true.
    failure.Rethrow();
    return true;
}

// Brings the player's flight from another mission into this one, as a new planes group in the
// country with the same CLSID. Any missing link in the other mission answers false before anything
// is made here. The new group copies the route, the subgroup's task and name and the unit's type,
// and its single unit gets the player skill and the player's name.
bool CMission::MergeGroups(IMission* other)
{
    const MVNPtr<CMission> self(this);
    const MVNPtr<IMission> holdOther(other);
    if (!other || !other->PlayerInfo)
        return false;
    const MVNPtr<ICommander> player = other->PlayerInfo->GetCommander();
    if (!player || !player->Bosses)
        return false;
    const std::string playerName = player->Name;
    const MVNPtr<ICommanderBosses> bosses = player->Bosses;
    const MVNPtr<ICoalition> coalition = bosses->GetCoalition();
    const MVNPtr<ICountry> country = bosses->GetCountry();
    if (!coalition || !country || !country->Specification)
        return false;
    const std::string countryClsid = country->Specification->CLSID;
    const MVNPtr<IGroup> group = bosses->GetGroup();
    if (!group)
        return false;
    const MVNPtr<IRoute> route = group->GetRoute();
    const MVNPtr<ISubGroup> subGroup = bosses->GetSubGroup();
    if (!route || !subGroup)
        return false;
    const MVNPtr<ITask> task = subGroup->GetTask();
    const std::string subGroupName = subGroup->Name;
    const MVNPtr<IUnit> unit = bosses->GetUnit();
    if (!task || !unit)
        return false;
    const MVNPtr<IUnitSpecification> unitSpecification = MVNPtr<IUnitSpecification>(unit->Specification);
    if (!unitSpecification)
        return false;

    const MVNPtr<ICountries> redCountries = red_ ? red_->Countries : MVNPtr<ICountries>();
    const MVNPtr<ICountries> blueCountries = blue_ ? blue_->Countries : MVNPtr<ICountries>();
    if (!redCountries || !blueCountries)
        return false;
    // Red is searched first, so side 1 is red and side 2 blue. A MergeMode of 0 accepts either
    // side, and any other value accepts only that side. Example: MergeMode 2 with the country
    // found in red answers false.
    std::int32_t side = 1;
    MVNPtr<ICountry> target = redCountries->Find(countryClsid);
    if (!target) {
        side = 2;
        target = blueCountries->Find(countryClsid);
    }
    if (!target || (MergeMode != 0 && MergeMode != side))
        return false;

    const MVNPtr<IGroup> merged = target->CreateGroup(KindId(CategoryKind::Planes));
    if (!merged)
        return false;
    // Raised even when a later step answers false, so numbers can skip; names run MergeGroup_1,
    // MergeGroup_2 and so on.
    ++mergeCounter_;
    merged->Name = "MergeGroup_" + std::to_string(mergeCounter_);

    const MVNPtr<IRoute> mergedRoute = merged->GetRoute();
    const MVNPtr<IRoutePoints> points = route->RoutePoints;
    if (!mergedRoute || !points)
        return false;
    // The other mission is only read: its points keep their altitude.
    for (std::int32_t i = 1; i <= points->GetCount(); ++i) {
        const MVNPtr<IRoutePoint> source = points->GetItem(i);
        MVNPtr<IPosition> position;
        // A source point without a position is still appended, with no position, so both routes
        // keep the same number of points.
        if (source) {
            if (const MVNPtr<IPosition> original = source->GetPosition()) {
                position = CopyOf(*original);
                position->Altitude = kMergedAltitude;
            }
        }
        if (const MVNPtr<IRoutePoint> point = mergedRoute->AppendRoutePoint()) {
            point->SetPosition(position.get());
            point->Speed = kMergedSpeed;
        }
    }

    const MVNPtr<ISubGroup> mergedSubGroup = merged->CreateSubGroup();
    if (!mergedSubGroup)
        return false;
    mergedSubGroup->SetTask(task.get());
    mergedSubGroup->Name = subGroupName;
    const MVNPtr<IUnit> made = mergedSubGroup->CreateUnit(unitSpecification.get());
    if (!made || !made->Commander)
        return false;
    const MVNPtr<ISkill> playerSkill = HandbookSkill(kPlayerSkill);
    if (!playerSkill)
        return false;
    made->Commander->SetSkill(playerSkill.get());
    made->Commander->Name = playerName;

    const MVNPtr<IPlane> source = MVNPtr<IPlane>(unit);
    const MVNPtr<IPlane> plane = MVNPtr<IPlane>(made);
    // The loadout is copied only between two planes: payload and paint only when the source has
    // them, fuel always.
    if (source && plane) {
        if (const MVNPtr<IPayloadSpecification> payload = source->GetPayload())
            plane->SetPayload(payload.get());
        if (source->PaintScheme)
            plane->PaintScheme = source->PaintScheme;
        plane->SetFuelQuantity(source->GetFuelQuantity());
    }
    return true;
}

}  // namespace mervane
