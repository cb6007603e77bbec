#pragma once

// The forces of a mission (coalitions, countries, groups, subgroups,
// commanders, units), the fixed world objects, and the registries and bosses
// objects through which every element finds its owners.

#include <cstdint>
#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/interfaces.h"
#include "mervane/core/ptr.h"

namespace mervane {

// Mission elements never point at their owners: the registry records, per
// owner, the bosses object its children share and the way back to the owner.
// It also keeps everything that belongs to the running mission as a whole.
class MERVANE_API IRuntimeBossInfo : public virtual IShared {
public:
    ~IRuntimeBossInfo() override;

    // Made on first request and keyed by the world ID alone.
    virtual MVNPtr<ILandObject> GetLandObjectByCLSID(std::string specificationCLSID, std::int32_t worldID) = 0;
    virtual MVNPtr<ILandObject> GetLandObject(std::int32_t specificationID, std::int32_t worldID) = 0;
    virtual MVNPtr<IWorldObjects> GetTargetObjects(ITargetInfo* target) = 0;
    virtual MVNPtr<IRoute> GetRoute(IRoutePointBosses* bosses) = 0;
    virtual void SetRoute(IRoutePointBosses* bosses, IRoute* route) = 0;
    virtual MVNPtr<ILifeEventsSubscribers> GetLifeEventsSubscribers(ILifeEventsNotificator* notificator) = 0;
    virtual MVNPtr<IGroup> GetGroup(IRouteBosses* bosses) = 0;
    virtual void SetGroup(IRouteBosses* bosses, IGroup* group) = 0;
    virtual MVNPtr<ISubGroup> GetSubGroup(IUnitBosses* bosses) = 0;
    virtual void SetSubGroup(IUnitBosses* bosses, ISubGroup* subGroup) = 0;
    virtual MVNPtr<IGroup> GetGroup(ISubGroupBosses* bosses) = 0;
    virtual void SetGroup(ISubGroupBosses* bosses, IGroup* group) = 0;
    virtual MVNPtr<ICountry> GetCountry(IGroupBosses* bosses) = 0;
    virtual void SetCountry(IGroupBosses* bosses, ICountry* country) = 0;
    virtual MVNPtr<IMission> GetMission(ICoalitionBosses* bosses) = 0;
    virtual void SetMission(ICoalitionBosses* bosses, IMission* mission) = 0;
    virtual MVNPtr<IAirports> GetAirports() = 0;
    virtual void SetAirports(IAirports* airports) = 0;
    virtual MVNPtr<ICoalition> GetCoalition(ICountryBosses* bosses) = 0;
    virtual void SetCoalition(ICountryBosses* bosses, ICoalition* coalition) = 0;
    virtual MVNPtr<IUnit> GetUnit(ICommanderBosses* bosses) = 0;
    virtual void SetUnit(ICommanderBosses* bosses, IUnit* unit) = 0;
    // One bosses object per parent, made on first request and shared by all
    // of that parent's children.
    virtual MVNPtr<ICoalitionBosses> GetCoalitionBosses(IMission* mission) = 0;
    virtual MVNPtr<ICountryBosses> GetCountryBosses(ICoalition* coalition) = 0;
    virtual MVNPtr<IGroupBosses> GetGroupBosses(ICountry* country) = 0;
    virtual MVNPtr<ISubGroupBosses> GetSubGroupBosses(IGroup* group) = 0;
    virtual MVNPtr<IUnitBosses> GetUnitBosses(ISubGroup* subGroup) = 0;
    virtual MVNPtr<ICommanderBosses> GetCommanderBosses(IUnit* unit) = 0;
    virtual MVNPtr<IRouteBosses> GetRouteBosses(IGroup* group) = 0;
    virtual MVNPtr<IRoutePointBosses> GetRoutePointBosses(IRoute* route) = 0;
    virtual MVNPtr<IPlaneCustomData> GetPlaneCustomData(std::string key) = 0;
    // The groups whose routes depart from or arrive at the object.
    virtual MVNPtr<IWorldObjects> GetLinkedObjects(IWorldObject* object) = 0;
    virtual MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification* plane, ITask* task) = 0;
    virtual std::int32_t GetOrAssignID(IShared* object) = 0;
    // Binds only when neither the object nor the ID is bound elsewhere; the
    // counter is left alone, so a reader restores LastMissionID first.
    virtual void SetID(IShared* object, std::int32_t id) = 0;
    virtual std::int32_t FindID(IShared* object) = 0;
    virtual MVNPtr<IShared> GetObjectByID(std::int32_t id) = 0;
    // Keeps only the link between the mission and its coalition bosses.
    virtual bool ClearAll() = 0;
    // At most one registered object per specification.
    virtual bool RegisterLandObject(IWorldObject* object) = 0;

    // The last mission ID handed out; the next one is LastMissionID + 1.
    std::int32_t LastMissionID = 0;
};

// The campaign's counterpart of the runtime registry, for stages and the
// missions they hold.
class MERVANE_API ICampaignBossInfo : public virtual IShared {
public:
    ~ICampaignBossInfo() override;

    virtual MVNPtr<ICampaign> GetCampaign(IStageBosses* bosses) = 0;
    virtual void SetCampaign(IStageBosses* bosses, ICampaign* campaign) = 0;
    virtual MVNPtr<IStage> GetStage(IMissionBosses* bosses) = 0;
    virtual void SetStage(IMissionBosses* bosses, IStage* stage) = 0;
    virtual MVNPtr<IStageBosses> GetStageBosses(ICampaign* campaign) = 0;
    virtual MVNPtr<IMissionBosses> GetMissionBosses(IStage* stage) = 0;
};

// Bosses objects: one per parent, shared by its children. Each answers its own
// parent and walks up through the registry for the owners above it.

class MERVANE_API ICoalitionBosses : public virtual IShared {
public:
    ~ICoalitionBosses() override;

    virtual MVNPtr<IMission> GetMission() = 0;
    virtual bool SetMission(IMission* mission) = 0;
};

class MERVANE_API ICountryBosses : public virtual IShared {
public:
    ~ICountryBosses() override;

    virtual MVNPtr<ICoalition> GetCoalition() = 0;
    virtual MVNPtr<IMission> GetMission() = 0;
    virtual bool SetCoalition(ICoalition* coalition) = 0;
};

class MERVANE_API IGroupBosses : public virtual IShared {
public:
    ~IGroupBosses() override;

    virtual MVNPtr<ICountry> GetCountry() = 0;
    virtual MVNPtr<ICoalition> GetCoalition() = 0;
    virtual MVNPtr<IMission> GetMission() = 0;
    virtual bool SetCountry(ICountry* country) = 0;
};

class MERVANE_API ISubGroupBosses : public virtual IShared {
public:
    ~ISubGroupBosses() override;

    virtual MVNPtr<IGroup> GetGroup() = 0;
    virtual MVNPtr<ICountry> GetCountry() = 0;
    virtual MVNPtr<ICoalition> GetCoalition() = 0;
    virtual MVNPtr<IMission> GetMission() = 0;
    virtual bool SetGroup(IGroup* group) = 0;
};

class MERVANE_API IUnitBosses : public virtual IShared {
public:
    ~IUnitBosses() override;

    virtual MVNPtr<ISubGroup> GetSubGroup() = 0;
    virtual MVNPtr<IGroup> GetGroup() = 0;
    virtual MVNPtr<ICountry> GetCountry() = 0;
    virtual MVNPtr<ICoalition> GetCoalition() = 0;
    virtual MVNPtr<IMission> GetMission() = 0;
    // Units reach their registry through here.
    virtual MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() = 0;
    virtual bool SetSubGroup(ISubGroup* subGroup) = 0;
};

class MERVANE_API ICommanderBosses : public virtual IShared {
public:
    ~ICommanderBosses() override;

    virtual MVNPtr<IUnit> GetUnit() = 0;
    virtual MVNPtr<ISubGroup> GetSubGroup() = 0;
    virtual MVNPtr<IGroup> GetGroup() = 0;
    virtual MVNPtr<ICountry> GetCountry() = 0;
    virtual MVNPtr<ICoalition> GetCoalition() = 0;
    virtual MVNPtr<IMission> GetMission() = 0;
    virtual bool SetUnit(IUnit* unit) = 0;
};

class MERVANE_API IRouteBosses : public virtual IShared {
public:
    ~IRouteBosses() override;

    virtual MVNPtr<IGroup> GetGroup() = 0;
    virtual bool SetGroup(IGroup* group) = 0;
};

class MERVANE_API IRoutePointBosses : public virtual IShared {
public:
    ~IRoutePointBosses() override;

    virtual MVNPtr<IGroup> GetGroup() = 0;
    virtual MVNPtr<IRoute> GetRoute() = 0;
    virtual bool SetRoute(IRoute* route) = 0;
};

class MERVANE_API IStageBosses : public virtual IShared {
public:
    ~IStageBosses() override;

    virtual MVNPtr<ICampaign> GetCampaign() = 0;
    virtual void SetCampaign(ICampaign* campaign) = 0;
};

class MERVANE_API IMissionBosses : public virtual IShared {
public:
    ~IMissionBosses() override;

    virtual MVNPtr<IStage> GetStage() = 0;
    virtual MVNPtr<ICampaign> GetCampaign() = 0;
    virtual void SetStage(IStage* stage) = 0;
};

// One side of a mission: WorldTypeID is 1 for red, 2 for blue.
class MERVANE_API ICoalition : public IMissionElementService, public IWorldTypeIDKeeper {
public:
    ~ICoalition() override;

    // One target info per world object, made on first request; none for an
    // object of another mission or one that has left this one.
    virtual MVNPtr<ITargetInfo> GetTargetInfo(IWorldObject* object) = 0;
    // kind selects groups as ICountry::GetGroups does; skillID -1 takes all.
    virtual MVNPtr<ICommanders> GetCommanders(std::int32_t kind, std::int32_t skillID) = 0;
    virtual MVNPtr<IUnits> GetUnits(ICategory* category) = 0;
    virtual MVNPtr<ICountry> CreateCountry(ICountrySpecification* specification) = 0;
    virtual MVNPtr<ITargetInfos> GetTargetInfos() = 0;
    virtual bool RemoveCountry(ICountry* country) = 0;
    virtual bool Clear() = 0;
    virtual void SetTargetInfo(IWorldObject* object, ITargetInfo* target) = 0;
    virtual bool AddCountry(ICountry* country) = 0;
    virtual bool CheckTargets() = 0;
    // A unit leaving the mission.
    virtual bool ForgetObject(IUnit* unit) = 0;
    virtual bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) = 0;
    virtual bool RemoveTargetsOfGroup(IGroup* group) = 0;

    MVNPtr<ICoalitionBosses> Bosses;
    MVNPtr<ICountries> Countries;
};

class MERVANE_API ICountry : public IMissionElementService {
public:
    ~ICountry() override;

    virtual MVNPtr<IUnits> GetUnits(ICategory* category) = 0;
    // The new group's route starts at the start time of the country's own
    // mission; only a country bound to no mission reads the runtime world's
    // current one.
    virtual MVNPtr<IGroup> CreateGroup(std::int32_t kind) = 0;
    virtual MVNPtr<ICommanders> GetCommanders(std::int32_t kind, std::int32_t skillID) = 0;
    // kind is a category kind, or 1 for all groups, or 30 for planes then
    // helicopters; a category kind answers the country's own list.
    virtual MVNPtr<IGroups> GetGroups(std::int32_t kind) = 0;
    virtual MVNPtr<ITargetInfos> GetTargetInfos() = 0;
    virtual bool RemoveGroup(IGroup* group) = 0;
    virtual bool Clear() = 0;
    virtual MVNPtr<IGroups> GetSingleUnitGroups() = 0;
    virtual bool IsBoardNumFree(std::int32_t boardNum) = 0;
    virtual MVNPtr<IGroups> GetGroupsOfCategory(std::string categoryCLSID) = 0;
    virtual bool AddGroup(std::string categoryCLSID, IGroup* group) = 0;
    virtual bool CheckTargets() = 0;
    // A unit leaving the mission.
    virtual bool ForgetObject(IUnit* unit) = 0;
    virtual bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) = 0;
    virtual bool RemoveTargetsOfGroup(IGroup* group) = 0;
    virtual bool AddBoardNum(std::int32_t boardNum) = 0;
    virtual bool RemoveBoardNum(std::int32_t boardNum) = 0;

    MVNPtr<ICountrySpecification> Specification;
    MVNPtr<ICountryBosses> Bosses;
};

class MERVANE_API IGroup : public IWorldObject, public IMissionElementService {
public:
    ~IGroup() override;

    virtual bool CanLandAt(IWorldObject* object) = 0;
    virtual bool CanTakeOffFrom(IWorldObject* object) = 0;
    virtual MVNPtr<IUnits> GetUnits(ICategory* category) = 0;
    virtual MVNPtr<ISubGroup> CreateSubGroup() = 0;
    virtual MVNPtr<ICommanders> GetCommanders(std::int32_t skillID) = 0;
    virtual MVNPtr<ISubGroups> GetSubGroups() = 0;
    virtual MVNPtr<IRoute> GetRoute() = 0;
    // Limits of the slowest and lowest-flying unit; 0 means none.
    virtual float GetMaxSpeed() = 0;
    virtual std::int32_t GetMaxHeight() = 0;
    virtual MVNPtr<ITasks> GetTasks() = 0;
    virtual MVNPtr<ICategory> GetCategory() = 0;
    virtual MVNPtr<ITargetInfos> GetTargetInfos() = 0;
    virtual void SetRoute(IRoute* route) = 0;
    virtual MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IRoutePoint* point) = 0;
    virtual bool ContainsUnit(IUnit* unit) = 0;
    virtual bool DeleteSubGroup(ISubGroup* subGroup) = 0;
    virtual bool AddSubGroup(ISubGroup* subGroup) = 0;
    virtual bool CheckTargets() = 0;
    // Brings the route into line with a unit that just joined.
    virtual bool AdjustRoute(IUnit* unit) = 0;
    // A unit leaving the mission.
    virtual bool RemoveTargetsOfObject(IUnit* unit) = 0;
    virtual bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) = 0;
    virtual bool RemoveTargetsOfGroup(IGroup* group) = 0;

    std::string Name;
    MVNPtr<IGroupBosses> Bosses;
};

// What a country sets up when it registers a group.
class MERVANE_API IGroupInit : public virtual IShared {
public:
    ~IGroupInit() override;

    virtual MVNPtr<ICategory> GetCategory() = 0;
    // The first category set stays.
    virtual void SetCategory(ICategory* category) = 0;

    MVNPtr<IGroupLogic> GroupLogic;
};

// The rules that depend on the kind of group (air, vehicle, ship, static).
class MERVANE_API IGroupLogic : public virtual IShared {
public:
    ~IGroupLogic() override;

    virtual MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup* group, IRoutePoint* point) = 0;
    // 0 means no limit.
    virtual float GetMaxSpeed(IGroup* group) = 0;
    virtual std::int32_t GetMaxHeight(IGroup* group) = 0;
    // The task a new route point gets.
    virtual MVNPtr<IRouteTask> GetDefaultRouteTask() = 0;
    virtual bool AdjustRoute(IGroup* group, IUnit* unit) = 0;
};

class MERVANE_API ISubGroup : public IMissionElementService {
public:
    ~ISubGroup() override;

    virtual bool IsUnitDead(IUnit* unit) = 0;
    virtual bool CanLandAt(IWorldObject* object) = 0;
    virtual bool CanTakeOffFrom(IWorldObject* object) = 0;
    virtual MVNPtr<IUnits> GetUnits(ICategory* category) = 0;
    virtual MVNPtr<ICommanders> GetCommanders(std::int32_t skillID) = 0;
    // index below 0 inserts first, beyond the count appends.
    virtual MVNPtr<IUnit> CreateUnitAt(std::int32_t index, IUnitSpecification* specification) = 0;
    virtual MVNPtr<IUnit> CreateUnit(IUnitSpecification* specification) = 0;
    virtual MVNPtr<ITask> GetTask() = 0;
    virtual void SetTask(ITask* task) = 0;
    virtual MVNPtr<IUnits> GetAllUnits() = 0;
    virtual MVNPtr<ITasks> GetTasks() = 0;
    virtual MVNPtr<ITargetInfos> GetTargetInfos(IRoutePoint* point) = 0;
    // The target categories the planes' payloads can serve.
    virtual MVNPtr<ICategories> GetCategories() = 0;
    virtual MVNPtr<ICategory> GetTargetWeaponCategory(ITargetInfo* target) = 0;
    virtual void AddTargetInfo(ITargetInfo* target, ICategory* weaponCategory) = 0;
    virtual MVNPtr<ITargetInfos> GetAllTargetInfos() = 0;
    virtual bool ResetDeadUnits() = 0;
    // Called for a route point that left the group's route.
    virtual bool ClearTargetInfos(IRoutePoint* point) = 0;
    virtual bool RemoveTargetInfo(IRoutePoint* point, ITargetInfo* target) = 0;
    virtual bool AddTargetInfoAt(IRoutePoint* point, ITargetInfo* target) = 0;
    virtual bool DeleteUnit(IUnit* unit) = 0;
    virtual bool HasTargetFor(IWorldObject* object) = 0;
    virtual bool ContainsUnit(IUnit* unit) = 0;
    // Records a death without firing any event (restoring a saved mission).
    virtual bool SetUnitDead(IUnit* unit) = 0;
    virtual bool CheckTargets() = 0;
    virtual bool AddUnit(IUnit* unit) = 0;
    // Drops weapon categories that no plane of the subgroup carries any more.
    virtual bool PruneTargetWeaponCategories() = 0;
    virtual bool RemoveTargetsOfObject(IUnit* unit) = 0;
    virtual bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) = 0;
    virtual bool RemoveTargetsOfGroup(IGroup* group) = 0;

    std::string Name;
    MVNPtr<ISubGroupBosses> Bosses;
    MVNPtr<ICallSign> CallSign;
    bool IsHumanCrashed = false;
};

// The crew of a unit, carrying its skill.
class MERVANE_API ICommander : public IMissionElementService {
public:
    ~ICommander() override;

    virtual MVNPtr<ISkill> GetSkill() = 0;
    // The commander's own mission may refuse the skill; only a commander
    // bound to no mission asks the runtime world's current one.
    virtual void SetSkill(ISkill* skill) = 0;

    std::string Name;
    MVNPtr<ICommanderBosses> Bosses;
};

class MERVANE_API IUnit : public IWorldObject, public IMissionElementService {
public:
    ~IUnit() override;

    virtual bool CanLandAt(IWorldObject* object) = 0;
    virtual bool CanTakeOffFrom(IWorldObject* object) = 0;
    // The skills the mission lets this unit's commander take.
    virtual MVNPtr<ISkills> GetSkills() = 0;
    virtual MVNPtr<IPosition> GetPosition() = 0;
    // Copies the values; the unit keeps its own position object.
    virtual void SetPosition(IPosition* position) = 0;
    virtual MVNPtr<IUnitBosses> GetUnitBosses() = 0;
    virtual float GetDetectionRange() = 0;
    virtual float GetThreatRange() = 0;
    virtual void SetUnitBosses(IUnitBosses* bosses) = 0;

    MVNPtr<ICommander> Commander;
    std::int32_t UnitValue = 0;
};

class MERVANE_API ICar : public IUnit {
public:
    ~ICar() override;
};

class MERVANE_API IFortification : public IUnit {
public:
    ~IFortification() override;
};

class MERVANE_API IHeliport : public IUnit {
public:
    ~IHeliport() override;

    // The groups whose routes use this heliport as a base.
    virtual MVNPtr<IGroups> GetGroups() = 0;
};

class MERVANE_API IShip : public IUnit {
public:
    ~IShip() override;

    // The groups whose routes use this ship as a base.
    virtual MVNPtr<IGroups> GetGroups() = 0;
};

class MERVANE_API IPlane : public IUnit {
public:
    ~IPlane() override;

    // A new payload with a fresh CLSID; it is not attached to the plane.
    virtual MVNPtr<IPayloadSpecification> CreateCustomPayload(std::string name) = 0;
    virtual MVNPtr<IPayloadSpecification> GetPayload() = 0;
    virtual void SetPayload(IPayloadSpecification* payload) = 0;
    virtual float GetFuelQuantity() = 0;
    // Keeps the previous value when the new one would exceed the tanks or
    // the take-off weight; read GetFuelQuantity to learn what was kept.
    virtual void SetFuelQuantity(float quantity) = 0;
    virtual MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) = 0;
    virtual float GetTotalWeight() = 0;
    virtual MVNPtr<ICategories> GetPayloadCategories() = 0;
    virtual std::int32_t GetBoardNum() = 0;
    virtual std::int32_t SetBoardNum(std::int32_t boardNum) = 0;
    // Offset of the centre of mass from the centre line, in per cent of the
    // half span.
    virtual std::int32_t GetLateralBalance() = 0;
    virtual bool UnmountLauncher(std::int32_t pylon) = 0;
    virtual bool MountLauncher(std::int32_t pylon, ILauncherSpecification* launcher) = 0;

    MVNPtr<IPaintScheme> PaintScheme;
    MVNPtr<INetPlayer> NetPlayer;
};

// Used by readers to restore a plane.
class MERVANE_API IPlaneInit : public virtual IShared {
public:
    ~IPlaneInit() override;

    virtual bool SetFuelQuantity(float quantity) = 0;
    // No range check: a stored board number is taken as it is.
    virtual bool SetBoardNum(std::int32_t boardNum) = 0;
};

// Host functions that receive a unit's input; the context comes back as given.
using InputCallback = void (*)(std::int32_t value, void* context);
using InputXYCallback = void (*)(std::int32_t x, std::int32_t y, void* context);

// Relays input to the callbacks the host installed; false when none is.
class MERVANE_API IUserInput : public virtual IShared {
public:
    ~IUserInput() override;

    virtual bool SendInput(std::int32_t value) = 0;
    virtual bool SendInputXY(std::int32_t x, std::int32_t y) = 0;
};

class MERVANE_API IUserInputInit : public virtual IShared {
public:
    ~IUserInputInit() override;

    virtual bool SetInputXYCallback(InputXYCallback callback, void* context) = 0;
    virtual bool SetInputCallback(InputCallback callback, void* context) = 0;
};

// A ground object of the map, known by its identifier in the host's world.
class MERVANE_API ILandObject : public IWorldObject {
public:
    ~ILandObject() override;

    virtual MVNPtr<IPosition> GetPosition() = 0;

    std::int32_t LandObjectID = 0;
};

class MERVANE_API IAirport : public IWorldObject {
public:
    ~IAirport() override;

    // Groups whose routes depart from or arrive at the airport.
    virtual MVNPtr<IGroups> GetGroups() = 0;
    virtual MVNPtr<IGroups> GetDepartingGroups() = 0;
};

class MERVANE_API IPlace : public IWorldObject {
public:
    ~IPlace() override;

    virtual MVNPtr<IPosition> GetPosition() = 0;
    // Copies the coordinates only; course, pitch and bank stay the place's.
    virtual void SetPosition(IPosition* position) = 0;
};

class MERVANE_API ICannon : public IWorldObject {
public:
    ~ICannon() override;
};

}  // namespace mervane
