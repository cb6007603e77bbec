#pragma once

// Bosses objects: one per parent, shared by all its children, made only by
// the registries. Each answers its own parent through its registry and asks
// the parent's own bosses object for the owners above.

#include "world/element_mixins.h"
#include "mervane/core/interfaces.h"
#include "mervane/forces/interfaces.h"

namespace mervane {

// Mission side: bound to the mission's runtime registry.

class CCoalitionBosses : public ICoalitionBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CCoalitionBosses() override;

    MVNPtr<IMission> GetMission() override;
    bool SetMission(IMission* mission) override;
};

class CCountryBosses : public ICountryBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CCountryBosses() override;

    MVNPtr<ICoalition> GetCoalition() override;
    MVNPtr<IMission> GetMission() override;
    bool SetCoalition(ICoalition* coalition) override;
};

class CGroupBosses : public IGroupBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CGroupBosses() override;

    MVNPtr<ICountry> GetCountry() override;
    MVNPtr<ICoalition> GetCoalition() override;
    MVNPtr<IMission> GetMission() override;
    bool SetCountry(ICountry* country) override;
};

class CSubGroupBosses : public ISubGroupBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CSubGroupBosses() override;

    MVNPtr<IGroup> GetGroup() override;
    MVNPtr<ICountry> GetCountry() override;
    MVNPtr<ICoalition> GetCoalition() override;
    MVNPtr<IMission> GetMission() override;
    bool SetGroup(IGroup* group) override;
};

class CUnitBosses : public IUnitBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CUnitBosses() override;

    MVNPtr<ISubGroup> GetSubGroup() override;
    MVNPtr<IGroup> GetGroup() override;
    MVNPtr<ICountry> GetCountry() override;
    MVNPtr<ICoalition> GetCoalition() override;
    MVNPtr<IMission> GetMission() override;
    // Serves both interfaces: units reach their registry through here.
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override;
    bool SetSubGroup(ISubGroup* subGroup) override;
};

class CCommanderBosses : public ICommanderBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CCommanderBosses() override;

    MVNPtr<IUnit> GetUnit() override;
    MVNPtr<ISubGroup> GetSubGroup() override;
    MVNPtr<IGroup> GetGroup() override;
    MVNPtr<ICountry> GetCountry() override;
    MVNPtr<ICoalition> GetCoalition() override;
    MVNPtr<IMission> GetMission() override;
    bool SetUnit(IUnit* unit) override;
};

class CRouteBosses : public IRouteBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CRouteBosses() override;

    MVNPtr<IGroup> GetGroup() override;
    bool SetGroup(IGroup* group) override;
};

class CRoutePointBosses : public IRoutePointBosses, public IMissionElementServiceImpl<IMissionElementService> {
public:
    ~CRoutePointBosses() override;

    MVNPtr<IGroup> GetGroup() override;
    MVNPtr<IRoute> GetRoute() override;
    // Without a registry this raises _com_error(1) where the other setters
    // answer false.
    bool SetRoute(IRoute* route) override;
};

// Campaign side: bound to the campaign registry through CampaignBossInfo.

class CStageBosses : public IStageBosses, public ICampaignElementService {
public:
    ~CStageBosses() override;

    MVNPtr<ICampaign> GetCampaign() override;
    void SetCampaign(ICampaign* campaign) override;
};

class CMissionBosses : public IMissionBosses, public ICampaignElementService {
public:
    ~CMissionBosses() override;

    MVNPtr<IStage> GetStage() override;
    MVNPtr<ICampaign> GetCampaign() override;
    void SetStage(IStage* stage) override;
};

}  // namespace mervane
