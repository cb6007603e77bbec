/*
 * Builds test doubles that take part in registry binding. Owners create a CRuntimeBossInfo or
 * CCampaignBossInfo in FinalConstruct and end it in FinalRelease, and forces elements keep the
 * bosses object a registry hands them. Mortal lets each object raise a shared Deaths counter as it
 * is destroyed and hold children, so a test can check what releasing an owner frees.
 * ScopedRegistry and the owning classes end their registry explicitly because the registry and its
 * elements reference each other. RecordingSubscriber logs life events and can run a hook during a
 * notification walk. BoundStage relinks its mission's Bosses whenever its stage bosses or its
 * mission changes.
 */
#pragma once

// Stand-ins for the owners and elements that bind themselves to the
// registries: a mission and a campaign that own their registry, and forces
// elements that hold their bosses object the way the real ones do. Every
// operation the registry tests do not need is a stub. Each object can count
// its destruction.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forces/campaign_boss_info.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "forces/runtime_boss_info.h"
#include "handbook/world_object_specifications.h"
#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/fake_elements.h"

namespace mervane::testing {

// Counts destructions; objects that are handed one add to it as they die.
struct Deaths {
    // Several Mortal objects may share one Deaths; each adds one as it is destroyed.
    int count = 0;
};

class Mortal {
public:
    // A null deaths pointer means the object is not counted.
    explicit Mortal(Deaths* deaths = nullptr) : deaths_(deaths) {}
    ~Mortal()
    {
        // This runs in the destructor body, before the children member is destroyed, so a child
        // that dies with its parent is counted after the parent.
        if (deaths_)
            ++deaths_->count;
    }

    // Children an element owns, as a parent's lists would hold them.
    std::vector<MVNPtr<IShared>> children;

private:
    // Not owned: the Deaths must outlive every Mortal that points at it.
    Deaths* deaths_;
};

// A land-object specification entered in the process-wide handbook under a
// world id and a CLSID, as the handbook file's ground objects are.
inline MVNPtr<ILandObjectSpecification> HandbookLandObject(std::int32_t worldId, const std::string& clsid)
{
    // The specification is made with MakeInstance, and the returned pointer keeps it alive for the
    // test as well as in the handbook.
    const auto specification = MakeInstance<CLandObjectSpecification>();
    specification->CLSID = clsid;
    // The same object is registered under both the numeric world id and the CLSID, so a lookup by
    // either key finds it; nothing here removes the entries from the process-wide service.
    const MVNPtr<IWLService> handbook = GetWorldService();
    handbook->RegisterLandObjectSpecificationById(worldId, specification.get());
    handbook->RegisterLandObjectSpecification(clsid, specification.get());
    return specification;
}

// A registry ended when the test ends, as its owner would end it; without
// that, what it holds and what holds it keep each other alive.
struct ScopedRegistry {
    // The registry member holds the registry from construction; the destructor body calls TearDown
    // before that member is destroyed, so the mutual references are broken while the registry is
    // still held.
    ScopedRegistry() : registry(MakeInstance<CRuntimeBossInfo>()) {}
    ~ScopedRegistry() { registry->TearDown(); }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    // These let a test use the wrapper like a pointer to the concrete CRuntimeBossInfo, reaching
    // members beyond IRuntimeBossInfo.
    CRuntimeBossInfo* operator->() const { return registry.get(); }
    CRuntimeBossInfo& operator*() const { return *registry; }
    CRuntimeBossInfo* get() const { return registry.get(); }

    MVNPtr<CRuntimeBossInfo> registry;
};

// Records the events it receives; the hook lets a test act during a walk.
class RecordingSubscriber : public ILifeEventsSubscriberImpl<RecordingSubscriber>, public Mortal {
public:
    // The log may be null; the subscriber then only updates last_sender and runs the hook.
    RecordingSubscriber(std::vector<std::string>* log, std::string name, Deaths* deaths = nullptr)
        : Mortal(deaths), log_(log), name_(std::move(name))
    {
    }

    bool OnDamaged(IShared* sender) override { return Record("damaged", sender); }
    bool OnRemoved(IShared* sender) override { return Record("removed", sender); }
    bool OnDestroyed(IShared* sender) override { return Record("destroyed", sender); }

    IShared* last_sender = nullptr;
    std::function<void(RecordingSubscriber&)> on_event;

private:
    // last_sender and the log entry are updated before the hook runs, so the hook sees this event
    // already recorded; every handler answers true.
    bool Record(const char* event, IShared* sender)
    {
        last_sender = sender;
        if (log_)
            log_->push_back(name_ + " " + event);
        // The hook receives the subscriber itself and runs inside the notifier's delivery, so a
        // test can act mid-walk, for example by unsubscribing or releasing objects.
        if (on_event)
            on_event(*this);
        return true;
    }

    std::vector<std::string>* log_;
    std::string name_;
};

class StubMission : public IMission, public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<ILandObject> FindLandObjectAt(double, double) override { return {}; }
    MVNPtr<IPlace> AddPlace(double, double) override { return {}; }
    MVNPtr<ICommanders> GetCommanders(std::int32_t, std::int32_t) override { return {}; }
    MVNPtr<ICoalition> GetRedCoalition() override { return {}; }
    MVNPtr<ICoalition> GetBlueCoalition() override { return {}; }
    MVNPtr<ICoalitions> GetCoalitions() override { return {}; }
    MVNPtr<IAirports> GetAirports() override { return {}; }
    bool IsLocked() override { return false; }
    bool IsReadOnly() override { return false; }
    // Echoes the requested flag without storing it, so IsReadOnly still answers false afterward.
    bool SetReadOnly(bool readOnly) override { return readOnly; }
    // Every commander id is treated as editable.
    bool IsEditable(std::int32_t) override { return true; }
    bool ResetDeadUnits() override { return false; }
    bool Unlock(std::string) override { return false; }
    bool SetPassword(std::string) override { return false; }
    bool MergeGroups(IMission*) override { return false; }
    bool Clear() override { return false; }
    MVNPtr<ILandObject> GetLandObjectByCLSID(std::string, std::int32_t) override { return {}; }
    MVNPtr<ILandObject> GetLandObject(std::int32_t, std::int32_t) override { return {}; }
    bool CanTakeSkill(ICommander*, ISkill*) override { return false; }
    MVNPtr<ISkills> GetUnitSkills(IUnit*) override { return {}; }
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification*, ITask*) override { return {}; }
    MVNPtr<IShared> GetObjectByID(std::int32_t) override { return {}; }
    std::int32_t FindID(IShared*) override { return 0; }
    void SetRedCoalition(ICoalition*) override {}
    void SetBlueCoalition(ICoalition*) override {}
    // Returns whatever registry the test or subclass stored; for a bare StubMission it is empty.
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return registry; }
    std::string GetPassword() override { return {}; }
    bool ResetStatistics() override { return false; }
    bool ForgetObject(IUnit*) override { return false; }
    bool RemoveTargetsOfSubGroup(ISubGroup*) override { return false; }
    bool RemoveTargetsOfGroup(IGroup*) override { return false; }
    bool TransferGroup(IGroup*, ICountry*) override { return false; }
    bool OnLoaded() override { return false; }
    bool SettlePlayerCommander() override { return false; }
    bool SetPlayerCommander(ICommander*) override { return false; }

    // Public, so a test can install a registry on a StubMission directly.
    MVNPtr<IRuntimeBossInfo> registry;
};

// Owns its registry as the library's mission does: made in FinalConstruct
// together with the coalitions' bosses object, cleared and ended in
// FinalRelease.
class OwningMission : public StubMission {
public:
    using StubMission::StubMission;

    bool FinalConstruct() override
    {
        // Creates the mission's own CRuntimeBossInfo and stores it with the adopt tag.
        registry = MVNPtr<IRuntimeBossInfo>(CreateInstance<CRuntimeBossInfo>(), adopt);
        // This needs registry to be set first; keeping coalitionBosses ties that bosses object to
        // the mission's life.
        coalitionBosses = registry->GetCoalitionBosses(this);
        return true;
    }

    void FinalRelease() override
    {
        // The registry is emptied with ClearAll first and ended second; the registry member itself
        // is released only afterwards, when the object is destroyed.
        registry->ClearAll();
        TearDownRuntimeBossInfo(registry.get());
    }

    MVNPtr<ICoalitionBosses> coalitionBosses;
};

// Registry binding comes from IMissionElementServiceImpl and death counting from Mortal; every
// coalition operation is a stub.
class FakeCoalition : public IMissionElementServiceImpl<ICoalition>, public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<ITargetInfo> GetTargetInfo(IWorldObject*) override { return {}; }
    MVNPtr<ICommanders> GetCommanders(std::int32_t, std::int32_t) override { return {}; }
    MVNPtr<IUnits> GetUnits(ICategory*) override { return {}; }
    MVNPtr<ICountry> CreateCountry(ICountrySpecification*) override { return {}; }
    MVNPtr<ITargetInfos> GetTargetInfos() override { return {}; }
    bool RemoveCountry(ICountry*) override { return false; }
    bool Clear() override { return false; }
    void SetTargetInfo(IWorldObject*, ITargetInfo*) override {}
    bool AddCountry(ICountry*) override { return false; }
    bool CheckTargets() override { return false; }
    bool ForgetObject(IUnit*) override { return false; }
    bool RemoveTargetsOfSubGroup(ISubGroup*) override { return false; }
    bool RemoveTargetsOfGroup(IGroup*) override { return false; }
};

// Country stubs layered on IMissionElementServiceImpl rather than on ElementServiceStub, whose
// accessors ignore what they are given.
class BoundCountry : public CountryStub<IMissionElementServiceImpl<ICountry>>, public Mortal {
public:
    using Mortal::Mortal;
};

// The notificator mix-in lets subscribers such as RecordingSubscriber or FakeSubGroup be attached
// to this group.
class FakeGroup : public IMissionElementServiceImpl<IGroup>,
                  public ILifeEventsNotificatorImpl<FakeGroup>,
                  public Mortal {
public:
    using Mortal::Mortal;

    bool CanLandAt(IWorldObject*) override { return false; }
    bool CanTakeOffFrom(IWorldObject*) override { return false; }
    MVNPtr<IUnits> GetUnits(ICategory*) override { return {}; }
    MVNPtr<ISubGroup> CreateSubGroup() override { return {}; }
    MVNPtr<ICommanders> GetCommanders(std::int32_t) override { return {}; }
    MVNPtr<ISubGroups> GetSubGroups() override { return {}; }
    MVNPtr<IRoute> GetRoute() override { return {}; }
    float GetMaxSpeed() override { return 0.0f; }
    std::int32_t GetMaxHeight() override { return 0; }
    MVNPtr<ITasks> GetTasks() override { return {}; }
    MVNPtr<ICategory> GetCategory() override { return {}; }
    MVNPtr<ITargetInfos> GetTargetInfos() override { return {}; }
    void SetRoute(IRoute*) override {}
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IRoutePoint*) override { return {}; }
    bool ContainsUnit(IUnit*) override { return false; }
    bool DeleteSubGroup(ISubGroup*) override { return false; }
    bool AddSubGroup(ISubGroup*) override { return false; }
    bool CheckTargets() override { return false; }
    bool AdjustRoute(IUnit*) override { return false; }
    bool RemoveTargetsOfObject(IUnit*) override { return false; }
    bool RemoveTargetsOfSubGroup(ISubGroup*) override { return false; }
    bool RemoveTargetsOfGroup(IGroup*) override { return false; }
};

// Subscribes to its units as a subgroup does.
class FakeSubGroup : public IMissionElementServiceImpl<ISubGroup>,
                     public ILifeEventsSubscriberImpl<FakeSubGroup>,
                     public Mortal {
public:
    using Mortal::Mortal;

    // No unit is ever reported dead, and SetUnitDead below records nothing, so this stays false.
    bool IsUnitDead(IUnit*) override { return false; }
    bool CanLandAt(IWorldObject*) override { return false; }
    bool CanTakeOffFrom(IWorldObject*) override { return false; }
    MVNPtr<IUnits> GetUnits(ICategory*) override { return {}; }
    MVNPtr<ICommanders> GetCommanders(std::int32_t) override { return {}; }
    MVNPtr<IUnit> CreateUnitAt(std::int32_t, IUnitSpecification*) override { return {}; }
    MVNPtr<IUnit> CreateUnit(IUnitSpecification*) override { return {}; }
    MVNPtr<ITask> GetTask() override { return {}; }
    void SetTask(ITask*) override {}
    MVNPtr<IUnits> GetAllUnits() override { return {}; }
    MVNPtr<ITasks> GetTasks() override { return {}; }
    MVNPtr<ITargetInfos> GetTargetInfos(IRoutePoint*) override { return {}; }
    MVNPtr<ICategories> GetCategories() override { return {}; }
    MVNPtr<ICategory> GetTargetWeaponCategory(ITargetInfo*) override { return {}; }
    void AddTargetInfo(ITargetInfo*, ICategory*) override {}
    MVNPtr<ITargetInfos> GetAllTargetInfos() override { return {}; }
    bool ResetDeadUnits() override { return false; }
    bool ClearTargetInfos(IRoutePoint*) override { return false; }
    bool RemoveTargetInfo(IRoutePoint*, ITargetInfo*) override { return false; }
    bool AddTargetInfoAt(IRoutePoint*, ITargetInfo*) override { return false; }
    bool DeleteUnit(IUnit*) override { return false; }
    bool HasTargetFor(IWorldObject*) override { return false; }
    bool ContainsUnit(IUnit*) override { return false; }
    bool SetUnitDead(IUnit*) override { return false; }
    bool CheckTargets() override { return false; }
    bool AddUnit(IUnit*) override { return false; }
    bool PruneTargetWeaponCategories() override { return false; }
    bool RemoveTargetsOfObject(IUnit*) override { return false; }
    bool RemoveTargetsOfSubGroup(ISubGroup*) override { return false; }
    bool RemoveTargetsOfGroup(IGroup*) override { return false; }
};

// A unit with the notificator and the mission-ID mix-ins.
class BoundUnit : public UnitStub<IMissionElementServiceImpl<IUnit>>,
                  public ILifeEventsNotificatorImpl<BoundUnit>,
                  public IMissionIDKeeperImpl<BoundUnit>,
                  public Mortal {
public:
    using Mortal::Mortal;

    // Returns what SetUnitBosses stored, so a test can read back the binding a registry gave this
    // unit.
    MVNPtr<IUnitBosses> GetUnitBosses() override { return bosses; }
    // Any value is stored, null included, unlike BoundStage::SetStageBosses, which ignores null.
    void SetUnitBosses(IUnitBosses* unitBosses) override { bosses = unitBosses; }

    // Public, so a test can preset or inspect the binding directly.
    MVNPtr<IUnitBosses> bosses;
};

class FakeRoute : public IMissionElementServiceImpl<IRoute>, public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<IRoutePoint> CreateRoutePoint(std::int32_t) override { return {}; }
    MVNPtr<IRoutePoint> AppendRoutePoint() override { return {}; }
    std::int32_t GetStartTime() override { return 0; }
    // Echoes the requested time without storing it, so GetStartTime still returns 0.
    std::int32_t SetStartTime(std::int32_t seconds) override { return seconds; }
    MVNPtr<IWorldObject> GetDeparture() override { return {}; }
    void SetDeparture(IWorldObject*) override {}
    MVNPtr<IWorldObject> GetArrival() override { return {}; }
    void SetArrival(IWorldObject*) override {}
    bool RemovePoint(IRoutePoint*) override { return false; }
    bool IsTaskAllowed(IRoutePoint*, IRouteTask*) override { return false; }
    std::int32_t GetPointTime(IRoutePoint*) override { return 0; }
    // Route bosses round-trip through the public bosses field exactly as the unit's do.
    MVNPtr<IRouteBosses> GetRouteBosses() override { return bosses; }
    void SetRouteBosses(IRouteBosses* routeBosses) override { bosses = routeBosses; }
    void SetDepartureDirect(IWorldObject*) override {}
    void SetArrivalDirect(IWorldObject*) override {}
    bool AttachRoutePoint(IRoutePoint*) override { return false; }
    bool ValidatePointTask(IRoutePoint*) override { return false; }
    bool ForgetEndObject(IWorldObject*) override { return false; }

    MVNPtr<IRouteBosses> bosses;
};

class StubCampaign : public ICampaign, public Mortal {
public:
    using Mortal::Mortal;

    bool AddStage(IStage*) override { return false; }
    MVNPtr<IStage> CreateStage() override { return {}; }
    MVNPtr<IStages> GetStages() override { return {}; }
    MVNPtr<IStage> GetCurrentStage() override { return {}; }
    bool IsCleanSave() override { return false; }
    void SetCleanSave(bool) override {}
    bool ResetStages() override { return false; }
    bool RemoveStage(IStage*) override { return false; }
    MVNPtr<IStage> GetNextStage(IStage*) override { return {}; }
    MVNPtr<IStage> GetPreviousStage(IStage*) override { return {}; }
    // Returns the stored campaign registry, which stays empty unless a subclass or test sets it.
    MVNPtr<ICampaignBossInfo> GetCampaignBossInfo() override { return registry; }

    MVNPtr<ICampaignBossInfo> registry;
};

// Owns its registry as the library's campaign does and ends it as it dies.
class OwningCampaign : public StubCampaign {
public:
    using StubCampaign::StubCampaign;

    bool FinalConstruct() override
    {
        // The new CCampaignBossInfo is stored with the adopt tag; unlike OwningMission, no bosses
        // object is fetched at construction.
        registry = MVNPtr<ICampaignBossInfo>(CreateInstance<CCampaignBossInfo>(), adopt);
        return true;
    }

    // The registry is ended without being cleared first, unlike OwningMission::FinalRelease.
    void FinalRelease() override { TearDownCampaignBossInfo(registry.get()); }

    // Binds a stage as the campaign's AddStage does.
    void Adopt(IStage* stage)
    {
        // The temporary MVNPtr from GetStageBosses lives only to the end of this statement, so the
        // stage must keep its own reference; for a BoundStage this triggers Relink.
        stage->SetStageBosses(registry->GetStageBosses(this).get());
        // The stage is kept in the list after binding, so it lives at least as long as the
        // campaign holds the list.
        stages.emplace_back(stage);
    }

    // Public, so a test can see the adopted stages in the order they were added.
    std::vector<MVNPtr<IStage>> stages;
};

// Keeps its stage bosses and its mission's bosses object, and tells its
// campaign registry when it dies, as a stage of the library does.
class BoundStage : public IStage, public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<IMission> GetMission() override { return mission; }
    MVNPtr<IStage> GetNextStage() override { return {}; }
    MVNPtr<IStage> GetPreviousStage() override { return {}; }
    bool IsCompleted() override { return false; }
    bool ResetStage() override { return false; }
    MVNPtr<IStageBosses> GetStageBosses() override { return bosses; }
    void SetStageBosses(IStageBosses* stageBosses) override
    {
        // Null is ignored, leaving any current binding in place.
        if (!stageBosses)
            return;
        // When an earlier binding converts to a non-empty campaign element service, its campaign
        // registry forgets this stage before the new bosses object replaces it.
        if (const MVNPtr<ICampaignElementService> previous = bosses)
            ForgetStage(previous->CampaignBossInfo.get(), this);
        bosses = stageBosses;
        // Whichever of SetStageBosses and SetMission runs last makes the link, because Relink
        // needs both fields.
        Relink();
    }
    void SetMission(IMission* newMission) override
    {
        // A null mission is ignored; a new one replaces the old, and the old mission's Bosses is
        // not touched.
        if (!newMission)
            return;
        mission = newMission;
        Relink();
    }

    // The stage does the same forgetting as when it is rebound, here once as its last reference
    // goes.
    void FinalRelease() override
    {
        if (const MVNPtr<ICampaignElementService> service = bosses)
            ForgetStage(service->CampaignBossInfo.get(), this);
    }

    // Public, so a test can inspect both bindings or preset them without triggering Relink.
    MVNPtr<IStageBosses> bosses;
    MVNPtr<IMission> mission;

private:
    void Relink()
    {
        const MVNPtr<ICampaignElementService> service = bosses;
        // The link is made only when the bosses object has a campaign registry and a mission is
        // set. For example, SetStageBosses with no mission yet does nothing; the later SetMission
        // then overwrites mission->Bosses with the registry's mission bosses keyed by this stage.
        if (service && service->CampaignBossInfo && mission)
            mission->Bosses = service->CampaignBossInfo->GetMissionBosses(this);
    }
};

}  // namespace mervane::testing
