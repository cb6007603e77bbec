#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "forces/board_numbers.h"
#include "forces/identity.h"
#include "forces/member_list.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// A country's unit of command: one category, one route, and its subgroups.
// What depends on the category is asked of the group logic the country
// hands it.
class CGroup : public IMissionElementServiceImpl<IGroup>,
               public IGroupInit,
               public IMapObject,
               public ILifeEventsNotificatorImpl<CGroup>,
               public ILifeEventsSubscriberImpl<CGroup>,
               public MemberOwner<ISubGroup> {
public:
    ~CGroup() override;

    bool FinalConstruct() override;

    // Also binds the route to the registry and the group's route bosses.
    void SetRuntimeBossInfo(IRuntimeBossInfo* info) override;

    bool CanLandAt(IWorldObject* object) override;
    bool CanTakeOffFrom(IWorldObject* object) override;
    MVNPtr<IUnits> GetUnits(ICategory* category) override;
    MVNPtr<ISubGroup> CreateSubGroup() override;
    MVNPtr<ICommanders> GetCommanders(std::int32_t skillID) override;
    MVNPtr<ISubGroups> GetSubGroups() override;
    MVNPtr<IRoute> GetRoute() override;
    float GetMaxSpeed() override;
    std::int32_t GetMaxHeight() override;
    MVNPtr<ITasks> GetTasks() override;
    MVNPtr<ICategory> GetCategory() override;
    MVNPtr<ITargetInfos> GetTargetInfos() override;
    // Kept only when the registry can bind it; the route it replaces gives
    // up its departure and arrival.
    void SetRoute(IRoute* route) override;
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IRoutePoint* point) override;
    bool ContainsUnit(IUnit* unit) override;
    bool DeleteSubGroup(ISubGroup* subGroup) override;
    bool AddSubGroup(ISubGroup* subGroup) override;
    bool CheckTargets() override;
    bool AdjustRoute(IUnit* unit) override;
    bool RemoveTargetsOfObject(IUnit* unit) override;
    bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) override;
    bool RemoveTargetsOfGroup(IGroup* group) override;

    void SetCategory(ICategory* category) override;

    // Passes a subgroup's damage on as its own.
    bool OnDamaged(IShared* sender) override;
    bool OnRemoved(IShared* sender) override;
    // Announces its own destruction once every current subgroup has
    // reported, and again on each later report.
    bool OnDestroyed(IShared* sender) override;

    // After telling its own subscribers, the group has each subgroup
    // announce its removal too, while keeping them in its list.
    bool NotifyRemoved() override;

    // A subgroup the host puts in the list joins as AddSubGroup adds it.
    void Join(ICollectionImpl<ISubGroup>& list, ISubGroup& subGroup) override;

    // A group bound to another mission leaves it as its removal would take
    // it, letting go of the end objects of its route there.
    void LeaveOtherMission(IRuntimeBossInfo* registry);
    // Binds every subgroup the group's registry does not yet know as its own
    // (a group from another mission, or one kept over a cleared mission),
    // and their units, as AddSubGroup does.
    void BindMembers();
    // Kept from one plane joining the group to the next.
    GroupBoardNumbers& BoardNumbers();

private:
    void Adopt(ISubGroup& subGroup, ISubGroupBosses* bosses);

    bool AllSubGroupsDestroyed();

    MVNPtr<CSubGroupList> subGroups_;
    MVNPtr<IRoute> route_;
    MVNPtr<ICategory> category_;
    std::set<MVNPtr<ISubGroup>, ByIdentity> destroyed_;
    // Ends forgotten unannounced on leaving a mission that is gone: their
    // points take the default task once the group is bound again.
    bool forgotDeparture_ = false;
    bool forgotArrival_ = false;
    std::unique_ptr<GroupBoardNumbers> boardNumbers_;
};

}  // namespace mervane
