#include "forces/bosses.h"

#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"

namespace mervane {

namespace {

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
    const MVNPtr<ICoalition> coalition = GetCoalition();
    if (!coalition)
        return {};
    return coalition->Bosses->GetMission();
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
    const MVNPtr<ICountry> country = GetCountry();
    if (!country)
        return {};
    return country->Bosses->GetCoalition();
}

MVNPtr<IMission> CGroupBosses::GetMission()
{
    const MVNPtr<ICountry> country = GetCountry();
    if (!country)
        return {};
    return country->Bosses->GetMission();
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
    return registry_->GetGroup(static_cast<ISubGroupBosses*>(this));
}

MVNPtr<ICountry> CSubGroupBosses::GetCountry()
{
    const MVNPtr<IGroup> group = GetGroup();
    if (!group)
        return {};
    return group->Bosses->GetCountry();
}

MVNPtr<ICoalition> CSubGroupBosses::GetCoalition()
{
    const MVNPtr<IGroup> group = GetGroup();
    if (!group)
        return {};
    return group->Bosses->GetCoalition();
}

MVNPtr<IMission> CSubGroupBosses::GetMission()
{
    const MVNPtr<IGroup> group = GetGroup();
    if (!group)
        return {};
    return group->Bosses->GetMission();
}

bool CSubGroupBosses::SetGroup(IGroup* group)
{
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
    const MVNPtr<ISubGroup> subGroup = GetSubGroup();
    if (!subGroup)
        return {};
    return subGroup->Bosses->GetGroup();
}

MVNPtr<ICountry> CUnitBosses::GetCountry()
{
    const MVNPtr<ISubGroup> subGroup = GetSubGroup();
    if (!subGroup)
        return {};
    return subGroup->Bosses->GetCountry();
}

MVNPtr<ICoalition> CUnitBosses::GetCoalition()
{
    const MVNPtr<ISubGroup> subGroup = GetSubGroup();
    if (!subGroup)
        return {};
    return subGroup->Bosses->GetCoalition();
}

MVNPtr<IMission> CUnitBosses::GetMission()
{
    const MVNPtr<ISubGroup> subGroup = GetSubGroup();
    if (!subGroup)
        return {};
    return subGroup->Bosses->GetMission();
}

MVNPtr<IRuntimeBossInfo> CUnitBosses::GetRuntimeBossInfo()
{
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
    const MVNPtr<IUnit> unit = GetUnit();
    if (!unit)
        return {};
    return unit->GetUnitBosses()->GetSubGroup();
}

MVNPtr<IGroup> CCommanderBosses::GetGroup()
{
    const MVNPtr<IUnit> unit = GetUnit();
    if (!unit)
        return {};
    return unit->GetUnitBosses()->GetGroup();
}

MVNPtr<ICountry> CCommanderBosses::GetCountry()
{
    const MVNPtr<IUnit> unit = GetUnit();
    if (!unit)
        return {};
    return unit->GetUnitBosses()->GetCountry();
}

MVNPtr<ICoalition> CCommanderBosses::GetCoalition()
{
    const MVNPtr<IUnit> unit = GetUnit();
    if (!unit)
        return {};
    return unit->GetUnitBosses()->GetCoalition();
}

MVNPtr<IMission> CCommanderBosses::GetMission()
{
    const MVNPtr<IUnit> unit = GetUnit();
    if (!unit)
        return {};
    return unit->GetUnitBosses()->GetMission();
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

MVNPtr<IGroup> CRoutePointBosses::GetGroup()
{
    const MVNPtr<IRoute> route = GetRoute();
    if (!route)
        return {};
    return route->GetRouteBosses()->GetGroup();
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
    if (!CampaignBossInfo)
        return {};
    return CampaignBossInfo->GetCampaign(this);
}

void CStageBosses::SetCampaign(ICampaign* campaign)
{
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
    const MVNPtr<IStage> stage = GetStage();
    if (!stage)
        return {};
    return stage->GetStageBosses()->GetCampaign();
}

void CMissionBosses::SetStage(IStage* stage)
{
    if (stage && CampaignBossInfo)
        CampaignBossInfo->SetStage(this, stage);
}

}  // namespace mervane
