// The mission's operations across its forces on the editor's behalf: the
// player's commander, the skills a unit may take, commanders by skill, the
// dead-unit reset and free target points.

#include <vector>

#include "core/concrete_collections.h"
#include "handbook/service.h"
#include "mission/mission.h"
#include "mission/skills.h"
#include "world/category_kinds.h"
#include "world/place.h"

namespace mervane {

namespace {

// The first unit of the subgroup the unit belongs to.
MVNPtr<IUnit> LeaderOf(IUnit* unit)
{
    return unit->GetUnitBosses()->GetSubGroup()->GetAllUnits()->GetItem(1);
}

void AppendAll(ICommanders& list, const MVNPtr<ICommanders>& items)
{
    for (std::int32_t i = 1; i <= items->GetCount(); ++i)
        list.Add(items->GetItem(i).get());
}

// Visits the subgroups of the side's groups of `kind`, in list order.
template <class Visit>
void ForEachSubGroup(ICoalition& side, std::int32_t kind, Visit visit)
{
    const MVNPtr<ICountries> countries = side.Countries;
    for (std::int32_t c = 1; c <= countries->GetCount(); ++c) {
        const MVNPtr<IGroups> groups = countries->GetItem(c)->GetGroups(kind);
        for (std::int32_t g = 1; g <= groups->GetCount(); ++g) {
            const MVNPtr<ISubGroups> subGroups = groups->GetItem(g)->GetSubGroups();
            for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s)
                visit(*subGroups->GetItem(s));
        }
    }
}

// Appends the commanders GetCommanders(kind, skillId) of the side lists,
// in its order and each once, without its lists at every level.
void CollectCommanders(ICoalition& side, std::int32_t kind, std::int32_t skillId,
                       std::vector<MVNPtr<ICommander>>& found, IdentitySet& listed)
{
    ForEachSubGroup(side, kind, [&](ISubGroup& subGroup) {
        const MVNPtr<IUnits> units = subGroup.GetAllUnits();
        for (std::int32_t u = 1; u <= units->GetCount(); ++u) {
            MVNPtr<ICommander> commander = units->GetItem(u)->Commander;
            if (commander->GetSkill()->WorldTypeID == skillId && listed.Insert(commander.Identity()))
                found.push_back(std::move(commander));
        }
    });
}

}  // namespace

MVNPtr<IPlace> CMission::AddPlace(double latitude, double longitude)
{
    const MVNPtr<CPlace> place = MakeInstance<CPlace>();
    place->Specification = GetWorldService()->GetTargetPointSpecification();
    const MVNPtr<IPosition> position = place->GetPosition();
    position->Latitude = latitude;
    position->Longitude = longitude;
    return place;
}

MVNPtr<ICommanders> CMission::GetCommanders(std::int32_t groupKind, std::int32_t skillId)
{
    const MVNPtr<ICommanders> list = MakeInstance<CCommanders>();
    const MVNPtr<ICommanders> red = red_->GetCommanders(groupKind, skillId);
    const MVNPtr<ICommanders> blue = blue_->GetCommanders(groupKind, skillId);
    AppendAll(*list, red);
    AppendAll(*list, blue);
    return list;
}

bool CMission::ResetDeadUnits()
{
    const MVNPtr<ICoalitions> coalitions = GetCoalitions();
    for (std::int32_t c = 1; c <= coalitions->GetCount(); ++c)
        ForEachSubGroup(*coalitions->GetItem(c), kAllGroupsSelector,
                        [](ISubGroup& subGroup) { subGroup.ResetDeadUnits(); });
    return true;
}

// The player skill goes only to the first unit of a subgroup.
bool CMission::CanTakeSkill(ICommander* commander, ISkill* skill)
{
    if (!commander || !skill)
        return false;
    if (skill->WorldTypeID != kPlayerSkill)
        return true;
    const MVNPtr<ICommanderBosses> bosses = commander->Bosses;
    const MVNPtr<IUnit> unit = bosses->GetUnit();
    if (!unit)
        return false;
    const MVNPtr<IUnit> leader = bosses->GetSubGroup()->GetAllUnits()->GetItem(1);
    return leader == unit;
}

MVNPtr<ISkills> CMission::GetUnitSkills(IUnit* unit)
{
    if (!unit)
        return {};
    const MVNPtr<IUnit> leader = LeaderOf(unit);
    const MVNPtr<ISkills> skills = GetWorldService()->GetSkills();
    if (!skills)
        return {};
    const MVNPtr<IPlaneSpecification> plane = leader ? MVNPtr<IPlaneSpecification>(leader->Specification)
                                                     : MVNPtr<IPlaneSpecification>();
    if (plane && plane->HumanCockpit && leader == MVNPtr<IUnit>(unit))
        return skills;
    const MVNPtr<ISkills> offered = MakeInstance<CSkills>();
    for (std::int32_t i = 1; i <= skills->GetCount(); ++i) {
        const MVNPtr<ISkill> skill = skills->GetItem(i);
        if (skill->WorldTypeID != kPlayerSkill && skill->WorldTypeID != kLeaderSkill)
            offered->Add(skill.get());
    }
    return offered;
}

// After loading: helicopter flights first, then planes; the first commander
// with the player skill keeps it, the others lose it.
bool CMission::SettlePlayerCommander()
{
    const MVNPtr<ISkill> neutral = HandbookSkill(kNeutralSkill);
    std::vector<MVNPtr<ICommander>> candidates;
    IdentitySet listed;
    for (const CategoryKind kind : {CategoryKind::Helicopters, CategoryKind::Planes}) {
        CollectCommanders(*red_, KindId(kind), kPlayerSkill, candidates, listed);
        CollectCommanders(*blue_, KindId(kind), kPlayerSkill, candidates, listed);
    }
    if (candidates.empty())
        return true;
    PlayerInfo->SetCommander(candidates.front().get());
    for (std::size_t i = 1; i < candidates.size(); ++i)
        candidates[i]->SetSkill(neutral.get());
    return true;
}

}  // namespace mervane
