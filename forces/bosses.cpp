/*
 * Resolves the chain of owners above each mission and campaign element. Each bosses object asks
 * its registry (registry_ or CampaignBossInfo) only for its own direct parent. It reaches owners
 * higher up by asking that parent's own bosses object, through AskParent. Setters record the
 * direct parent in the registry and are refused for a null parent.
 */
#include "forces/bosses.h"

#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"

namespace mervane {

namespace {

// The bosses object through which each kind of parent answers for the
// owners above it.
const MVNPtr<ICoalitionBosses>& BossesOf(ICoalition& coalition) { return coalition.Bosses; }
const MVNPtr<ICountryBosses>& BossesOf(ICountry& country) { return country.Bosses; }
const MVNPtr<IGroupBosses>& BossesOf(IGroup& group) { return group.Bosses; }
const MVNPtr<ISubGroupBosses>& BossesOf(ISubGroup& subGroup) { return subGroup.Bosses; }
// Units, routes and stages hand out their bosses through a call rather than a field, so these
// overloads return by value.
MVNPtr<IUnitBosses> BossesOf(IUnit& unit) { return unit.GetUnitBosses(); }
MVNPtr<IRouteBosses> BossesOf(IRoute& route) { return route.GetRouteBosses(); }
MVNPtr<IStageBosses> BossesOf(IStage& stage) { return stage.GetStageBosses(); }

// An owner further up is the one the parent's bosses name; empty while
// there is no parent, and _com_error 1 for a parent without bosses.
template <class Parent, class Bosses, class Owner>
MVNPtr<Owner> AskParent(const MVNPtr<Parent>& parent, MVNPtr<Owner> (Bosses::*getter)())
{
    if (!parent)
        return {};
    // For the by-value overloads this reference binds to a temporary, which stays alive until the
    // function returns.
    const auto& bosses = BossesOf(*parent);
    // Calls the given getter on whichever bosses type the parent has. For example,
    // &ICountryBosses::GetCoalition is called on a country's bosses.
    return ((*bosses).*getter)();
}

// Records (bosses, parent) through the registry's setter; refused for a
// null parent or an unbound bosses object.
template <class Bosses, class Parent, class Record>
bool RecordParent(const MVNPtr<IRuntimeBossInfo>& registry, Bosses* bosses, Parent* parent, Record record)
{
    if (!parent || !registry)
        return false;
    ((*registry).*record)(bosses, parent);
    return true;
}

}  // namespace

CCoalitionBosses::~CCoalitionBosses() = default;

MVNPtr<IMission> CCoalitionBosses::GetMission()
{
    if (!registry_)
        return {};
    // The static_cast selects the registry overload keyed by this object as an ICoalitionBosses.
    return registry_->GetMission(static_cast<ICoalitionBosses*>(this));
}

bool CCoalitionBosses::SetMission(IMission* mission)
{
    return RecordParent(registry_, static_cast<ICoalitionBosses*>(this), mission, &IRuntimeBossInfo::SetMission);
}

CCountryBosses::~CCountryBosses() = default;

MVNPtr<ICoalition> CCountryBosses::GetCoalition()
{
    if (!registry_)
        return {};
    return registry_->GetCoalition(static_cast<ICountryBosses*>(this));
}

MVNPtr<IMission> CCountryBosses::GetMission()
{
    // Empty when no coalition is recorded; otherwise the coalition's own bosses answer.
    return AskParent(GetCoalition(), &ICoalitionBosses::GetMission);
}

bool CCountryBosses::SetCoalition(ICoalition* coalition)
{
    return RecordParent(registry_, static_cast<ICountryBosses*>(this), coalition, &IRuntimeBossInfo::SetCoalition);
}

CGroupBosses::~CGroupBosses() = default;

MVNPtr<ICountry> CGroupBosses::GetCountry()
{
    if (!registry_)
        return {};
    return registry_->GetCountry(static_cast<IGroupBosses*>(this));
}

MVNPtr<ICoalition> CGroupBosses::GetCoalition()
{
    return AskParent(GetCountry(), &ICountryBosses::GetCoalition);
}

MVNPtr<IMission> CGroupBosses::GetMission()
{
    return AskParent(GetCountry(), &ICountryBosses::GetMission);
}

bool CGroupBosses::SetCountry(ICountry* country)
{
    return RecordParent(registry_, static_cast<IGroupBosses*>(this), country, &IRuntimeBossInfo::SetCountry);
}

CSubGroupBosses::~CSubGroupBosses() = default;

MVNPtr<IGroup> CSubGroupBosses::GetGroup()
{
    if (!registry_)
        return {};
    // The cast selects the ISubGroupBosses overload of the registry's GetGroup rather than the
    // IRouteBosses one.
    return registry_->GetGroup(static_cast<ISubGroupBosses*>(this));
}

MVNPtr<ICountry> CSubGroupBosses::GetCountry()
{
    return AskParent(GetGroup(), &IGroupBosses::GetCountry);
}

MVNPtr<ICoalition> CSubGroupBosses::GetCoalition()
{
    return AskParent(GetGroup(), &IGroupBosses::GetCoalition);
}

MVNPtr<IMission> CSubGroupBosses::GetMission()
{
    return AskParent(GetGroup(), &IGroupBosses::GetMission);
}

bool CSubGroupBosses::SetGroup(IGroup* group)
{
    // Same checks and call as RecordParent, written directly against the ISubGroupBosses overload
    // of the registry's SetGroup.
    if (!group || !registry_)
        return false;
    registry_->SetGroup(static_cast<ISubGroupBosses*>(this), group);
    return true;
}

CUnitBosses::~CUnitBosses() = default;

MVNPtr<ISubGroup> CUnitBosses::GetSubGroup()
{
    if (!registry_)
        return {};
    return registry_->GetSubGroup(static_cast<IUnitBosses*>(this));
}

MVNPtr<IGroup> CUnitBosses::GetGroup()
{
    return AskParent(GetSubGroup(), &ISubGroupBosses::GetGroup);
}

MVNPtr<ICountry> CUnitBosses::GetCountry()
{
    return AskParent(GetSubGroup(), &ISubGroupBosses::GetCountry);
}

MVNPtr<ICoalition> CUnitBosses::GetCoalition()
{
    return AskParent(GetSubGroup(), &ISubGroupBosses::GetCoalition);
}

MVNPtr<IMission> CUnitBosses::GetMission()
{
    // Example, when each parent's bosses come from this file: the registry gives the subgroup. Its
    // bosses find the group and ask the group's bosses, which go through the country to the
    // coalition. Only at the coalition is the registry asked for the mission. Each step repeats a
    // registry lookup.
    return AskParent(GetSubGroup(), &ISubGroupBosses::GetMission);
}

MVNPtr<IRuntimeBossInfo> CUnitBosses::GetRuntimeBossInfo()
{
    // Hands out the registry even when it is empty.
    return registry_;
}

bool CUnitBosses::SetSubGroup(ISubGroup* subGroup)
{
    return RecordParent(registry_, static_cast<IUnitBosses*>(this), subGroup, &IRuntimeBossInfo::SetSubGroup);
}

CCommanderBosses::~CCommanderBosses() = default;

MVNPtr<IUnit> CCommanderBosses::GetUnit()
{
    if (!registry_)
        return {};
    return registry_->GetUnit(static_cast<ICommanderBosses*>(this));
}

MVNPtr<ISubGroup> CCommanderBosses::GetSubGroup()
{
    // Every answer above the unit goes through the unit's GetUnitBosses.
    return AskParent(GetUnit(), &IUnitBosses::GetSubGroup);
}

MVNPtr<IGroup> CCommanderBosses::GetGroup()
{
    return AskParent(GetUnit(), &IUnitBosses::GetGroup);
}

MVNPtr<ICountry> CCommanderBosses::GetCountry()
{
    return AskParent(GetUnit(), &IUnitBosses::GetCountry);
}

MVNPtr<ICoalition> CCommanderBosses::GetCoalition()
{
    return AskParent(GetUnit(), &IUnitBosses::GetCoalition);
}

MVNPtr<IMission> CCommanderBosses::GetMission()
{
    return AskParent(GetUnit(), &IUnitBosses::GetMission);
}

bool CCommanderBosses::SetUnit(IUnit* unit)
{
    return RecordParent(registry_, static_cast<ICommanderBosses*>(this), unit, &IRuntimeBossInfo::SetUnit);
}

CRouteBosses::~CRouteBosses() = default;

MVNPtr<IGroup> CRouteBosses::GetGroup()
{
    if (!registry_)
        return {};
    return registry_->GetGroup(static_cast<IRouteBosses*>(this));
}

bool CRouteBosses::SetGroup(IGroup* group)
{
    if (!group || !registry_)
        return false;
    registry_->SetGroup(static_cast<IRouteBosses*>(this), group);
    return true;
}

CRoutePointBosses::~CRoutePointBosses() = default;

// A route point's group is its route's group.
MVNPtr<IGroup> CRoutePointBosses::GetGroup()
{
    return AskParent(GetRoute(), &IRouteBosses::GetGroup);
}

MVNPtr<IRoute> CRoutePointBosses::GetRoute()
{
    if (!registry_)
        return {};
    return registry_->GetRoute(static_cast<IRoutePointBosses*>(this));
}

bool CRoutePointBosses::SetRoute(IRoute* route)
{
    if (!route)
        return false;
    registry_->SetRoute(static_cast<IRoutePointBosses*>(this), route);
    return true;
}

CStageBosses::~CStageBosses() = default;

MVNPtr<ICampaign> CStageBosses::GetCampaign()
{
    // The campaign side uses the public CampaignBossInfo member rather than registry_.
    if (!CampaignBossInfo)
        return {};
    return CampaignBossInfo->GetCampaign(this);
}

void CStageBosses::SetCampaign(ICampaign* campaign)
{
    // Without a campaign registry this does nothing and reports nothing. A null campaign is passed
    // on to the registry.
    if (CampaignBossInfo)
        CampaignBossInfo->SetCampaign(this, campaign);
}

CMissionBosses::~CMissionBosses() = default;

MVNPtr<IStage> CMissionBosses::GetStage()
{
    if (!CampaignBossInfo)
        return {};
    return CampaignBossInfo->GetStage(this);
}

MVNPtr<ICampaign> CMissionBosses::GetCampaign()
{
    // A mission's campaign is its stage's campaign.
    return AskParent(GetStage(), &IStageBosses::GetCampaign);
}

void CMissionBosses::SetStage(IStage* stage)
{
    // Unlike SetCampaign, a null stage is dropped here.
    if (stage && CampaignBossInfo)
        CampaignBossInfo->SetStage(this, stage);
}

}  // namespace mervane
