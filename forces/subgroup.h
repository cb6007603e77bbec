#pragma once

#include <cstdint>
#include <set>

#include "core/concrete_collections.h"
#include "forces/identity.h"
#include "forces/member_list.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// The subgroup that lists the unit, as the unit's bosses name it, of any
// mission; empty when it lists the unit no more.
MVNPtr<ISubGroup> ListingSubGroup(IUnit& unit);

// The level between a group and its units: it owns the units, their task,
// the targets assigned at each route point with the weapon category chosen
// for each, and the record of which units are dead.
class CSubGroup : public IMissionElementServiceImpl<ISubGroup>,
                  public ILifeEventsSubscriberImpl<CSubGroup>,
                  public ILifeEventsNotificatorImpl<CSubGroup>,
                  public MemberOwner<IUnit> {
public:
    CSubGroup();
    ~CSubGroup() override;

    bool FinalConstruct() override;

    bool IsUnitDead(IUnit* unit) override;
    bool CanLandAt(IWorldObject* object) override;
    bool CanTakeOffFrom(IWorldObject* object) override;
    MVNPtr<IUnits> GetUnits(ICategory* category) override;
    MVNPtr<ICommanders> GetCommanders(std::int32_t skillID) override;
    MVNPtr<IUnit> CreateUnitAt(std::int32_t index, IUnitSpecification* specification) override;
    MVNPtr<IUnit> CreateUnit(IUnitSpecification* specification) override;
    MVNPtr<ITask> GetTask() override;
    // A new task gives every plane its type's default payload.
    void SetTask(ITask* task) override;
    // The subgroup's own list.
    MVNPtr<IUnits> GetAllUnits() override;
    MVNPtr<ITasks> GetTasks() override;
    MVNPtr<ITargetInfos> GetTargetInfos(IRoutePoint* point) override;
    MVNPtr<ICategories> GetCategories() override;
    MVNPtr<ICategory> GetTargetWeaponCategory(ITargetInfo* target) override;
    void AddTargetInfo(ITargetInfo* target, ICategory* weaponCategory) override;
    MVNPtr<ITargetInfos> GetAllTargetInfos() override;
    bool ResetDeadUnits() override;
    bool ClearTargetInfos(IRoutePoint* point) override;
    bool RemoveTargetInfo(IRoutePoint* point, ITargetInfo* target) override;
    bool AddTargetInfoAt(IRoutePoint* point, ITargetInfo* target) override;
    bool DeleteUnit(IUnit* unit) override;
    bool HasTargetFor(IWorldObject* object) override;
    bool ContainsUnit(IUnit* unit) override;
    bool SetUnitDead(IUnit* unit) override;
    bool CheckTargets() override;
    // A unit another subgroup lists leaves it first, announcing its removal:
    // a unit is listed by one subgroup at a time.
    bool AddUnit(IUnit* unit) override;
    bool PruneTargetWeaponCategories() override;
    bool RemoveTargetsOfObject(IUnit* unit) override;
    bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) override;
    bool RemoveTargetsOfGroup(IGroup* group) override;

    bool OnRemoved(IShared* sender) override;
    // Announces its own destruction once every current unit is dead (again
    // on each later report), and its damage on every report.
    bool OnDestroyed(IShared* sender) override;

    // After telling its own subscribers, the subgroup has each unit announce
    // its removal while keeping it, and gives up its targets.
    bool NotifyRemoved() override;

    // A unit the host puts in the list is bound as AddUnit binds it; its
    // route and board number are left as they are.
    void Join(ICollectionImpl<IUnit>& list, IUnit& unit) override;

    // Lets go of every target at once, telling no one: for a subgroup left
    // outside any mission (a damaged file read so), whose targets can lead
    // back to its own group and would keep both alive.
    void ReleaseTargets() noexcept;

    // Binds the subgroup and its units to `registry` under `bosses`, as a
    // group adding it does. Targets whose records the registry no longer
    // holds (a cleared mission) are given up unannounced.
    void BindTo(IRuntimeBossInfo* registry, ISubGroupBosses* bosses);
    // One bound to another mission leaves it first, as its removal would
    // take it: its group there lets go of it and its targets are given up.
    void LeaveOtherMission(IRuntimeBossInfo* registry);
    // Every target the subgroup holds, at a route point or for its weapon,
    // lets go of its world object: two groups that target each other hold
    // each other through their subgroups.
    void UnbindTargets() noexcept;
    // Whether ReleaseTargets would let go of anything.
    bool HoldsTargets() const noexcept { return !routePointTargets_.empty() || !weaponCategories_.empty(); }

private:
    using WorldObjectSet = std::set<const IShared*>;

    MVNPtr<IGroup> OwnGroup();
    void BindUnit(IUnit& unit, IUnitBosses* bosses);
    void LeaveOtherSubGroup(IUnit& unit);
    static bool OnOwnRoute(IGroup& group, IRoutePoint* point);
    bool AllUnitsDead();
    // Takes out of every route point's list each target info watching one
    // of the objects, and lets go of those no route point holds any more.
    void RemoveTargetsWatching(const WorldObjectSet& objects);
    bool HoldsTarget(ITargetInfo* target);
    // Whether another subgroup of the group holds the target at a route point.
    bool OtherSubGroupHolds(IGroup& group, ITargetInfo* target);
    // Undoes what an assignment linked, as far as no other holder needs it.
    void LetGoOfTarget(ITargetInfo* target, IGroup* group);
    void ForgetWeapon(ITargetInfo* target);

    MVNPtr<CUnitList> units_;
    MVNPtr<ITask> task_;
    IdentityMap<IRoutePoint, ITargetInfos> routePointTargets_;
    IdentityMap<ITargetInfo, ICategory> weaponCategories_;
    std::set<MVNPtr<IUnit>, ByIdentity> dead_;
};

}  // namespace mervane
