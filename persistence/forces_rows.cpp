#include <string>
#include <utility>
#include <vector>

#include "forces/factories.h"
#include "forces/member_list.h"
#include "handbook/service.h"
#include "persistence/kind_tables.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "persistence/unit_rows.h"
#include "world/commander.h"

namespace mervane {

namespace {

constexpr const char* kOptionsAttribute = "Options";
constexpr const char* kListedAlready = " is listed already and stays where it was first listed";

std::string CountryName(ICountry& country)
{
    return country.Specification ? country.Specification->Name : std::string();
}

bool WriteCountry(CPersistenceContext& context, ICountry& country, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("CLSID", country.Specification->CLSID);
    for (const CategoryEntry& entry : GroupCategoryClsids()) {
        const MVNPtr<IGroups> groups = country.GetGroupsOfCategory(entry.clsid);
        if (!groups || groups->GetCount() == 0)
            continue;
        WriteRowChild(parser, "GroupCategory", [&] {
            parser.set_attr("CLSID", entry.clsid);
            for (std::int32_t i = 1; i <= groups->GetCount(); ++i) {
                const MVNPtr<IGroup> group = groups->GetItem(i);
                const std::uint32_t id = WriteRef(context, group);
                if (group && !context.ListOnce(group.Identity()))
                    RefuseSave("country \"" + CountryName(country) + "\" lists group \"" + group->Name +
                               "\", which the document lists already");
                WriteIdChild(parser, "Group", id);
            }
        });
    }
    return true;
}

MVNPtr<ICountry> CreateCountry(CPersistenceContext& context, std::uint32_t)
{
    const MVNPtr<ICountrySpecification> specification(
        GetWorldService()->FindObject(context.Parser().get_attr_str("CLSID")));
    if (!specification)
        return {};
    MVNPtr<ICountry> country = specification->CreateCountry();
    if (country)
        country->SetRuntimeBossInfo(context.MissionRegistry());
    return country;
}

// The group category of the group's first unit; null for a group without
// units.
const char* CategoryOfUnits(IGroup& group)
{
    const MVNPtr<ISubGroups> subGroups = group.GetSubGroups();
    for (std::int32_t i = 1; subGroups && i <= subGroups->GetCount(); ++i) {
        const MVNPtr<IUnits> units = subGroups->GetItem(i)->GetAllUnits();
        for (std::int32_t j = 1; units && j <= units->GetCount(); ++j) {
            const CategoryEntry* kind = ChooseKind(UnitCategoryKinds(), *units->GetItem(j));
            if (!kind)
                continue;
            switch (kind->kind) {
            case CategoryKind::Fortifications:
            case CategoryKind::Heliports:
                return CategoryClsid(CategoryKind::Statics);
            default:
                return kind->clsid;
            }
        }
    }
    return nullptr;
}

bool LetUnitsGo(ISubGroup& subGroup);

// A group filed under a category that serves no group (a weapon category,
// say) would be lost while its units stay behind as targets and airbases of
// others: it goes under the category of its units instead. A group already
// filed elsewhere stays as it is. A group that no category takes is dropped
// as a subgroup is: its units and its route's ends are let go.
void FileGroup(ICountry& country, const std::string& category, IGroup& group, std::int32_t countryId,
               std::int32_t groupId)
{
    if (country.AddGroup(category, &group) || group.GetCategory())
        return;
    const std::string where = "Country " + std::to_string(countryId) + ": \"GroupCategory\" CLSID=\"" + category +
                              "\" is no group category; Group " + std::to_string(groupId);
    const char* own = CategoryOfUnits(group);
    if (own && country.AddGroup(own, &group)) {
        ReportRead(where + " is filed under its units' category " + own);
        return;
    }
    ReportRead(where + " is dropped");
    const MVNPtr<ISubGroups> subGroups = group.GetSubGroups();
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i)
        LetUnitsGo(*subGroups->GetItem(i));
    const MVNPtr<IRoute> route = group.GetRoute();
    if (route->GetArrival())
        route->SetArrival(nullptr);
    if (route->GetDeparture())
        route->SetDeparture(nullptr);
}

bool FillCountry(CPersistenceContext& context, ICountry& country, std::uint32_t id)
{
    XMLparser& parser = context.Parser();
    ForEachChild(parser, "GroupCategory", [&] {
        const std::string category = parser.get_attr_str("CLSID");
        ForEachChild(parser, "Group", [&] {
            const std::int32_t groupId = ReadLong(parser, "ID");
            if (!context.ClaimListing<IGroup>(static_cast<std::uint32_t>(groupId))) {
                ReportRead("Country " + std::to_string(id) + ": Group " + std::to_string(groupId) + kListedAlready);
                return;
            }
            if (const MVNPtr<IGroup> group = ReadRef<IGroup>(context, groupId))
                FileGroup(country, category, *group, static_cast<std::int32_t>(id), groupId);
        });
    });
    return true;
}

bool WriteGroup(CPersistenceContext& context, IGroup& group, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const std::uint32_t routeId = WriteRef(context, group.GetRoute());
    parser.set_attr("Name", group.Name);
    parser.set_attr("Visible", MVNPtr<IMapObject>(&group)->Visible);
    parser.set_attr("RouteID", routeId);
    const MVNPtr<ISubGroups> subGroups = group.GetSubGroups();
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        const std::uint32_t id = WriteRef(context, subGroup);
        if (subGroup && !context.ListOnce(subGroup.Identity()))
            RefuseSave("group \"" + group.Name + "\" lists subgroup \"" + subGroup->Name +
                       "\", which the document lists already");
        WriteIdChild(parser, "SubGroup", id);
    }
    return true;
}

MVNPtr<IGroup> CreateGroupRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    MVNPtr<IGroup> group(CreateGroup(), adopt);
    group->Specification = GetWorldService()->GetDefaultWorldObjectSpecification();
    group->SetRuntimeBossInfo(context.MissionRegistry());
    group->Name = parser.get_attr_str("Name");
    // Without the attribute the group keeps the visibility a new one has.
    if (parser.is_attr_exist("Visible"))
        MVNPtr<IMapObject>(group)->Visible = ReadBool(parser, "Visible");
    return group;
}

bool FillGroup(CPersistenceContext& context, IGroup& group, std::uint32_t id)
{
    XMLparser& parser = context.Parser();
    if (const MVNPtr<IRoute> route = ReadRef<IRoute>(context, ReadLong(parser, "RouteID")))
        group.SetRoute(route.get());
    ForEachChild(parser, "SubGroup", [&] {
        const std::int32_t subGroupId = ReadLong(parser, "ID");
        if (!context.ClaimListing<ISubGroup>(static_cast<std::uint32_t>(subGroupId))) {
            ReportRead("Group " + std::to_string(id) + ": SubGroup " + std::to_string(subGroupId) + kListedAlready);
            return;
        }
        if (const MVNPtr<ISubGroup> subGroup = ReadRef<ISubGroup>(context, subGroupId))
            group.AddSubGroup(subGroup.get());
    });
    return true;
}

// A custom payload is stored with the task of the subgroup that lists its
// plane: a subgroup without one cannot store such a plane, nor take it back.
bool ListsCustomPayloadWithoutTask(ISubGroup& subGroup)
{
    if (subGroup.GetTask())
        return false;
    const MVNPtr<IUnits> units = subGroup.GetAllUnits();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<IPlane> plane(units->GetItem(i));
        if (plane && !CarriesStockPayload(*plane))
            return true;
    }
    return false;
}

bool WriteSubGroup(CPersistenceContext& context, ISubGroup& subGroup, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // A subgroup reached only as a target, in a group outside the mission's
    // forces (a damaged file read so), has no mission to ask: it is stored as
    // it stands.
    MVNPtr<IMission> mission;
    try {
        mission = subGroup.Bosses->GetMission();
    } catch (const _com_error&) {
    }
    // However the plane came into the list, the file would not load.
    if (ListsCustomPayloadWithoutTask(subGroup))
        RefuseSave("subgroup \"" + subGroup.Name +
                   "\": a plane carries a custom payload, which is stored with the subgroup's task, but it has none");
    parser.set_attr("Name", subGroup.Name);
    parser.set_attr("IsHumanCrashed", mission && mission->CleanSave ? false : subGroup.IsHumanCrashed);
    parser.set_attr("TaskID", WriteRef(context, subGroup.GetTask()));
    // A subgroup an editor has just made has no call sign yet; one the
    // handbook gives no CLSID cannot be named.
    if (subGroup.CallSign && !subGroup.CallSign->CLSID.empty())
        parser.set_attr("CallSignCLSID", subGroup.CallSign->CLSID);

    const MVNPtr<IUnits> units = subGroup.GetAllUnits();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<IUnit> unit = units->GetItem(i);
        const CategoryEntry* kind = ChooseKind(UnitCategoryKinds(), *unit);
        std::uint32_t unitId = 0;
        if (!kind || !WriteUnitOnce(context, KindId(kind->kind), unit.get(), unitId))
            continue;
        if (!context.ListOnce(unit.Identity()))
            RefuseSave("subgroup \"" + subGroup.Name + "\" lists, as its unit " + std::to_string(i) + ", a unit" +
                       (unit->Specification ? " \"" + unit->Specification->Name + "\"" : std::string()) +
                       ", which the document lists already");
        WriteRowChild(parser, "Unit", [&] {
            parser.set_attr("CATID", kind->clsid);
            parser.set_attr("ID", unitId);
            parser.set_attr("IsDead", subGroup.IsUnitDead(unit.get()));
        });
    }

    const MVNPtr<IRoutePoints> points = subGroup.Bosses->GetGroup()->GetRoute()->RoutePoints;
    for (std::int32_t i = 1; i <= points->GetCount(); ++i) {
        const MVNPtr<IRoutePoint> point = points->GetItem(i);
        if (!point)
            continue;
        const std::uint32_t pointId = WriteRef(context, point);
        const MVNPtr<ITargetInfos> targets = subGroup.GetTargetInfos(point.get());
        for (std::int32_t j = 1; j <= targets->GetCount(); ++j) {
            const MVNPtr<ITargetInfo> target = targets->GetItem(j);
            if (!target)
                continue;
            const std::uint32_t targetId = WriteRef(context, target);
            const MVNPtr<ICategory> weapon = subGroup.GetTargetWeaponCategory(target.get());
            WriteRowChild(parser, "TargetInfo", [&] {
                parser.set_attr("ID", targetId);
                parser.set_attr("RoutePointID", pointId);
                if (weapon)
                    parser.set_attr("WeaponCATID", weapon->CLSID);
            });
        }
    }
    return true;
}

MVNPtr<ISubGroup> CreateSubGroupRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IWLService> handbook = GetWorldService();
    MVNPtr<ISubGroup> subGroup(CreateSubGroup(), adopt);
    subGroup->SetRuntimeBossInfo(context.MissionRegistry());
    subGroup->Name = parser.get_attr_str("Name");
    subGroup->IsHumanCrashed = ReadBool(parser, "IsHumanCrashed");
    // No CLSID names no call sign, whatever the handbook keeps under none.
    const std::string callSignId = parser.get_attr_str("CallSignCLSID");
    if (!callSignId.empty())
        if (const MVNPtr<ICallSign> callSign = MVNPtr<ICallSign>(handbook->FindObject(callSignId)))
            subGroup->CallSign = callSign;
    return subGroup;
}

// A subgroup the reader drops lets go of the units it took, which stay as
// the rest of the document has them (targets, airbases): outside every
// subgroup, as a saved copy of the mission reads them back. A unit another
// subgroup took in the meantime stays there. They leave without a word: the
// targets already read keep them.
bool LetUnitsGo(ISubGroup& subGroup)
{
    const MVNPtr<IUnits> units = subGroup.GetAllUnits();
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<IUnit> unit = units->GetItem(i);
        MVNPtr<ILifeEventsNotificator>(unit)->Unsubscribe(MVNPtr<ILifeEventsSubscriber>(&subGroup).get());
        const MVNPtr<IUnitBosses> bosses = unit->GetUnitBosses();
        if (!bosses || bosses->GetSubGroup().Identity() != static_cast<IShared*>(&subGroup))
            continue;
        unit->SetUnitBosses(nullptr);
    }
    if (auto* own = dynamic_cast<CUnitList*>(units.get()))
        own->DetachAll();
    else
        units->Clear();
    return false;
}

// One unit of a kind no table holds, or one weapon category the handbook
// lacks, loses the whole subgroup. A unit another subgroup has claimed
// stays with it: taken from there, it would take the targets read on it.
bool FillSubGroup(CPersistenceContext& context, ISubGroup& subGroup, std::uint32_t id)
{
    XMLparser& parser = context.Parser();
    if (const MVNPtr<ITask> task = ReadRef<ITask>(context, ReadLong(parser, "TaskID")))
        subGroup.SetTask(task.get());

    bool whole = true;
    std::vector<std::pair<std::int32_t, std::uint32_t>> claimed;  // kind and ID
    ForEachChild(parser, "Unit", [&] {
        if (!whole)
            return;
        const std::string_view catId = AttributeView(parser, "CATID");
        const std::int32_t unitId = ReadLong(parser, "ID");
        const bool dead = ReadBool(parser, "IsDead");
        const CategoryEntry* kind = FindKind(UnitCategoryKinds(), catId);
        if (!kind) {
            whole = false;
            return;
        }
        if (!ClaimUnitListing(context, KindId(kind->kind), static_cast<std::uint32_t>(unitId))) {
            ReportRead("SubGroup " + std::to_string(id) + ": Unit CATID=\"" + std::string(catId) + "\" ID=\"" +
                       std::to_string(unitId) + "\"" + kListedAlready);
            return;
        }
        claimed.emplace_back(KindId(kind->kind), static_cast<std::uint32_t>(unitId));
        IUnit* raw = nullptr;
        ReadUnitById(context, KindId(kind->kind), static_cast<std::uint32_t>(unitId), &raw);
        const MVNPtr<IUnit> unit(raw, adopt);
        if (!unit)
            return;
        subGroup.AddUnit(unit.get());
        if (dead)
            subGroup.SetUnitDead(unit.get());
    });
    // A unit the dropped subgroup listed goes to the next subgroup that lists it.
    const auto drop = [&] {
        for (const auto& [kindId, unitId] : claimed)
            ReleaseUnitListing(context, kindId, unitId);
        return LetUnitsGo(subGroup);
    };
    if (!whole)
        return drop();
    // Without the task the mission could never be saved again.
    if (ListsCustomPayloadWithoutTask(subGroup)) {
        const std::int32_t taskId = ReadLong(parser, "TaskID");
        RefuseDocument("SubGroup " + std::to_string(id) +
                       ": a plane carries a custom payload, which is stored with the subgroup's task, but " +
                       (taskId ? "Task " + std::to_string(taskId) + " names no task of the handbook" : "it names none"));
    }

    const MVNPtr<IWLService> handbook = GetWorldService();
    ForEachChild(parser, "TargetInfo", [&] {
        if (!whole)
            return;
        const MVNPtr<ITargetInfo> target = ReadRef<ITargetInfo>(context, ReadLong(parser, "ID"));
        if (!target)
            return;
        const MVNPtr<IRoutePoint> point = ReadRef<IRoutePoint>(context, ReadLong(parser, "RoutePointID"));
        if (!point)
            return;
        const std::string weaponId = parser.get_attr_str("WeaponCATID");
        if (!weaponId.empty()) {
            const MVNPtr<ICategory> weapon(handbook->FindObject(weaponId));
            if (!weapon) {
                whole = false;
                return;
            }
            subGroup.AddTargetInfo(target.get(), weapon.get());
        }
        subGroup.GetTargetInfos(point.get())->Add(target.get());
    });
    return whole || drop();
}

bool WriteCommander(CPersistenceContext& context, ICommander& commander, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("Name", commander.Name);
    parser.set_attr("SkillID", WriteRef(context, commander.GetSkill()));
    const MVNPtr<IPlayerOptions> options(MVNPtr<IAttributesKeeper>(&commander)->GetObjectAttribute(kOptionsAttribute));
    if (options)
        parser.set_attr("PlayerOptionsID", WriteRef(context, options));
    return true;
}

MVNPtr<ICommander> CreateCommanderRow(CPersistenceContext&, std::uint32_t)
{
    return MakeInstance<CCommander>();
}

bool FillCommander(CPersistenceContext& context, ICommander& commander, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // Taken as stored: the mission being read is in no state to judge it.
    // Without one the commander keeps the default skill it was made with.
    if (const MVNPtr<ISkill> skill = ReadRef<ISkill>(context, ReadLong(parser, "SkillID")))
        if (auto* own = dynamic_cast<CCommander*>(&commander))
            own->RestoreSkill(skill.get());
    commander.Name = parser.get_attr_str("Name");
    if (parser.is_attr_exist("PlayerOptionsID")) {
        if (const MVNPtr<IPlayerOptions> options = ReadRef<IPlayerOptions>(context, ReadLong(parser, "PlayerOptionsID")))
            MVNPtr<IAttributesKeeper>(&commander)->SetObjectAttribute(kOptionsAttribute, options.get());
    }
    return true;
}

bool WriteSkill(CPersistenceContext& context, ISkill& skill, std::uint32_t)
{
    context.Parser().set_attr("WorldTypeID", skill.WorldTypeID);
    return true;
}

MVNPtr<ISkill> CreateSkill(CPersistenceContext& context, std::uint32_t)
{
    return GetWorldService()->FindSkillById(ReadLong(context.Parser(), "WorldTypeID"));
}

}  // namespace

void RegisterForcesRows(RowRegistry& rows)
{
    rows.Add<ICountry>(WriteCountry, CreateCountry, FillCountry);
    rows.Add<IGroup>(WriteGroup, CreateGroupRow, FillGroup);
    rows.Add<ISubGroup>(WriteSubGroup, CreateSubGroupRow, FillSubGroup);
    rows.Add<ICommander>(WriteCommander, CreateCommanderRow, FillCommander);
    rows.Add<ISkill>(WriteSkill, CreateSkill);
}

}  // namespace mervane
