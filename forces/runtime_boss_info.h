#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "world/life_events.h"
#include "mervane/forces/interfaces.h"

namespace mervane {

// The mission's runtime registry: the ownership links between elements and
// their bosses objects, mission IDs, subscriber lists, target and linked
// objects, land objects and the mission's airports.
//
// Everything it records is held by a counted reference, except its own
// mission (the mission whose GetRuntimeBossInfo answers this registry): that
// link is a plain back-link, so a mission is freed once its outside
// references are gone. The owner ends the registry with TearDown from its
// own teardown (see docs/ownership.md).
class CRuntimeBossInfo : public IRuntimeBossInfo, public ILifeEventsSubscriberImpl<CRuntimeBossInfo> {
public:
    CRuntimeBossInfo();
    ~CRuntimeBossInfo() override;

    bool FinalConstruct() override;
    void FinalRelease() override;

    MVNPtr<ILandObject> GetLandObjectByCLSID(std::string specificationCLSID, std::int32_t worldID) override;
    MVNPtr<ILandObject> GetLandObject(std::int32_t specificationID, std::int32_t worldID) override;
    MVNPtr<IWorldObjects> GetTargetObjects(ITargetInfo* target) override;
    MVNPtr<IRoute> GetRoute(IRoutePointBosses* bosses) override;
    void SetRoute(IRoutePointBosses* bosses, IRoute* route) override;
    MVNPtr<ILifeEventsSubscribers> GetLifeEventsSubscribers(ILifeEventsNotificator* notificator) override;
    MVNPtr<IGroup> GetGroup(IRouteBosses* bosses) override;
    void SetGroup(IRouteBosses* bosses, IGroup* group) override;
    MVNPtr<ISubGroup> GetSubGroup(IUnitBosses* bosses) override;
    void SetSubGroup(IUnitBosses* bosses, ISubGroup* subGroup) override;
    MVNPtr<IGroup> GetGroup(ISubGroupBosses* bosses) override;
    void SetGroup(ISubGroupBosses* bosses, IGroup* group) override;
    MVNPtr<ICountry> GetCountry(IGroupBosses* bosses) override;
    void SetCountry(IGroupBosses* bosses, ICountry* country) override;
    MVNPtr<IMission> GetMission(ICoalitionBosses* bosses) override;
    void SetMission(ICoalitionBosses* bosses, IMission* mission) override;
    MVNPtr<IAirports> GetAirports() override;
    void SetAirports(IAirports* airports) override;
    MVNPtr<ICoalition> GetCoalition(ICountryBosses* bosses) override;
    void SetCoalition(ICountryBosses* bosses, ICoalition* coalition) override;
    MVNPtr<IUnit> GetUnit(ICommanderBosses* bosses) override;
    void SetUnit(ICommanderBosses* bosses, IUnit* unit) override;
    MVNPtr<ICoalitionBosses> GetCoalitionBosses(IMission* mission) override;
    MVNPtr<ICountryBosses> GetCountryBosses(ICoalition* coalition) override;
    MVNPtr<IGroupBosses> GetGroupBosses(ICountry* country) override;
    MVNPtr<ISubGroupBosses> GetSubGroupBosses(IGroup* group) override;
    MVNPtr<IUnitBosses> GetUnitBosses(ISubGroup* subGroup) override;
    MVNPtr<ICommanderBosses> GetCommanderBosses(IUnit* unit) override;
    MVNPtr<IRouteBosses> GetRouteBosses(IGroup* group) override;
    MVNPtr<IRoutePointBosses> GetRoutePointBosses(IRoute* route) override;
    MVNPtr<IPlaneCustomData> GetPlaneCustomData(std::string key) override;
    MVNPtr<IWorldObjects> GetLinkedObjects(IWorldObject* object) override;
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification* plane, ITask* task) override;
    // Never hands out an ID that SetID bound; 0 once the counter reaches the
    // 32-bit limit.
    std::int32_t GetOrAssignID(IShared* object) override;
    // 0 means "no ID" and is never bound.
    void SetID(IShared* object, std::int32_t id) override;
    std::int32_t FindID(IShared* object) override;
    MVNPtr<IShared> GetObjectByID(std::int32_t id) override;
    bool ClearAll() override;
    // Refused, with nothing recorded, when the registry cannot subscribe to
    // the object (an object bound to no registry).
    bool RegisterLandObject(IWorldObject* object) override;

    // Frees the registered object's specification for the next registration.
    bool OnRemoved(IShared* sender) override;

    // The owner's end of the registry: empties every map, the mission's own
    // links too, and from then on records nothing, so objects released later
    // cannot tie themselves to it again. Get-or-create operations still
    // answer a new object, which is no longer kept.
    void TearDown();
    bool IsTornDown() const noexcept { return tornDown_; }

private:
    struct MissionLinks;
    struct Storage;

    // A link to a mission: without a count for the owner, counted otherwise.
    struct MissionRef {
        IMission* mission = nullptr;
        MVNPtr<IMission> held;
    };
    MissionRef RefTo(IMission* mission);

    template <class Make>
    MVNPtr<ILandObject> LandObject(std::int32_t worldID, Make findSpecification);

    std::unique_ptr<MissionLinks> links_;
    std::unique_ptr<Storage> storage_;
    bool tornDown_ = false;
};

// Ends a registry made by CRuntimeBossInfo; any other object is left alone.
void TearDownRuntimeBossInfo(IRuntimeBossInfo* registry);

}  // namespace mervane
