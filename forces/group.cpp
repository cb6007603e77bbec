/*
 * Implements a group that holds an ordered, 1-based list of subgroups, a route, a category set
 * once, and the mission registry it was bound with. Most queries fold over the subgroups in list
 * order; category-dependent ones go to GroupLogic and answer 0 or null without it. AddSubGroup
 * binds a subgroup to the registry's bosses and subscribes to its life events, and the OnRemoved
 * and OnDestroyed callbacks keep the list and the destroyed set in step. LeaveOtherMission unlinks
 * route ends from an old mission, and BindMembers rebinds everything to the current one.
 */
#include "forces/group.h"

#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "forces/factories.h"
#include "forces/member_list.h"
#include "forces/route.h"
#include "forces/subgroup.h"
#include "handbook/service.h"

namespace mervane {

// The list can outlive the group through GetSubGroups, so its back pointer is cleared before the
// group goes.
CGroup::~CGroup()
{
    if (subGroups_)
        subGroups_->SetOwner(nullptr);
    destroyed_.clear();
}

// route_ is created here and only ever replaced by a non-null route, so BindMembers and
// LeaveOtherMission use it without a check.
bool CGroup::FinalConstruct()
{
    Visible = true;
    Name = "NoName Group";
    subGroups_ = MakeInstance<CSubGroupList>();
    subGroups_->SetOwner(this);
    // Bound to the mission once the group receives its registry.
    route_ = MVNPtr<IRoute>(CreateRoute(), adopt);
    return true;
}

// The registry is kept even when it has no route bosses for this group; the route is rebound only
// when it does.
void CGroup::SetRuntimeBossInfo(IRuntimeBossInfo* info)
{
    if (!info)
        return;
    registry_ = info;
    if (!route_)
        return;
    const MVNPtr<IRouteBosses> bosses = info->GetRouteBosses(this);
    if (!bosses)
        return;
    route_->SetRuntimeBossInfo(info);
    route_->SetRouteBosses(bosses.get());
}

// Every subgroup must accept the object, so one refusal decides; a group without subgroups accepts
// any non-null object, and CanTakeOffFrom follows the same rule.
bool CGroup::CanLandAt(IWorldObject* object)
{
    if (!object)
        return false;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        if (!subGroups_->GetItem(i)->CanLandAt(object))
            return false;
    return true;
}

bool CGroup::CanTakeOffFrom(IWorldObject* object)
{
    if (!object)
        return false;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        if (!subGroups_->GetItem(i)->CanTakeOffFrom(object))
            return false;
    return true;
}

// Gathers each subgroup's units of that category into a new collection, subgroups in list order.
MVNPtr<IUnits> CGroup::GetUnits(ICategory* category)
{
    if (!category)
        return {};
    MVNPtr<IUnits> result = MakeInstance<CUnits>();
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i) {
        const MVNPtr<IUnits> units = subGroups_->GetItem(i)->GetUnits(category);
        for (std::int32_t j = 1; j <= units->GetCount(); ++j)
            result->Add(units->GetItem(j).get());
    }
    return result;
}

// The subgroup gets the first task the handbook lists for the group's category, or none if that
// list is empty; without a category, handbook or task list it is released and null answered.
MVNPtr<ISubGroup> CGroup::CreateSubGroup()
{
    MVNPtr<ISubGroup> subGroup(mervane::CreateSubGroup(), adopt);
    if (!category_)
        return {};
    const MVNPtr<IWLService> handbook = GetWorldService();
    if (!handbook)
        return {};
    const MVNPtr<ITasks> tasks = handbook->GetTasksByCategoryId(category_->WorldTypeID);
    if (!tasks)
        return {};
    if (const MVNPtr<ITask> first = tasks->GetItem(1))
        subGroup->SetTask(first.get());
    AddSubGroup(subGroup.get());
    return subGroup;
}

MVNPtr<ICommanders> CGroup::GetCommanders(std::int32_t skillID)
{
    MVNPtr<ICommanders> result = MakeInstance<CCommanders>();
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i) {
        const MVNPtr<ICommanders> commanders = subGroups_->GetItem(i)->GetCommanders(skillID);
        for (std::int32_t j = 1; j <= commanders->GetCount(); ++j)
            result->Add(commanders->GetItem(j).get());
    }
    return result;
}

MVNPtr<ISubGroups> CGroup::GetSubGroups()
{
    return subGroups_;
}

MVNPtr<IRoute> CGroup::GetRoute()
{
    return route_;
}

// 0 without a group logic, the same value a logic uses for no limit.
float CGroup::GetMaxSpeed()
{
    return GroupLogic ? GroupLogic->GetMaxSpeed(this) : 0.0f;
}

std::int32_t CGroup::GetMaxHeight()
{
    return GroupLogic ? GroupLogic->GetMaxHeight(this) : 0;
}

// The set compares by identity, so a task several subgroups share appears once; the result follows
// the set's order, not subgroup order.
MVNPtr<ITasks> CGroup::GetTasks()
{
    std::set<MVNPtr<ITask>, ByIdentity> distinct;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i) {
        const MVNPtr<ITasks> tasks = subGroups_->GetItem(i)->GetTasks();
        for (std::int32_t j = 1; j <= tasks->GetCount(); ++j)
            distinct.insert(tasks->GetItem(j));
    }
    MVNPtr<ITasks> result = MakeInstance<CTasks>();
    for (const MVNPtr<ITask>& task : distinct)
        result->Add(task.get());
    return result;
}

MVNPtr<ICategory> CGroup::GetCategory()
{
    return category_;
}

// The category can be set only once: setting A and then B keeps A, while setting A again is
// accepted. Null is ignored.
void CGroup::SetCategory(ICategory* category)
{
    if (!category || (category_ && category_.Identity() != static_cast<IShared*>(category)))
        return;
    category_ = category;
}

// get_Item hands a reference out through raw, which adopt takes over; an index it cannot answer is
// skipped rather than ending the walk.
MVNPtr<ITargetInfos> CGroup::GetTargetInfos()
{
    MVNPtr<ITargetInfos> result = MakeInstance<CTargetInfos>();
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i) {
        const MVNPtr<ITargetInfos> targets = subGroups_->GetItem(i)->GetAllTargetInfos();
        const std::int32_t count = targets->GetCount();
        for (std::int32_t j = 1; j <= count; ++j) {
            ITargetInfo* raw = nullptr;
            if (!targets->get_Item(j, &raw))
                continue;
            const MVNPtr<ITargetInfo> target(raw, adopt);
            if (target)
                result->Add(target.get());
        }
    }
    return result;
}

// Without a registry or route bosses the call is ignored and the old route stays. Passing the
// current route again keeps its ends and only rebinds it.
void CGroup::SetRoute(IRoute* route)
{
    if (!route || !registry_)
        return;
    const MVNPtr<IRouteBosses> bosses = registry_->GetRouteBosses(this);
    if (!bosses)
        return;
    // The route replaced lets go of its ends first: it would otherwise keep
    // the group linked to objects the new route may not use, and keep
    // hearing from them.
    const MVNPtr<IRoute> previous = route_;
    if (previous && previous.Identity() != static_cast<IShared*>(route)) {
        if (previous->GetArrival())
            previous->SetArrival(nullptr);
        if (previous->GetDeparture())
            previous->SetDeparture(nullptr);
    }
    route_ = route;
    route_->SetRuntimeBossInfo(registry_.get());
    route_->SetRouteBosses(bosses.get());
}

MVNPtr<IRouteTaskCategories> CGroup::GetRouteTaskCategories(IRoutePoint* point)
{
    if (!GroupLogic)
        return {};
    return GroupLogic->GetRouteTaskCategories(this, point);
}

bool CGroup::ContainsUnit(IUnit* unit)
{
    if (!unit)
        return false;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        if (subGroups_->GetItem(i)->ContainsUnit(unit))
            return true;
    return false;
}

// Nothing is detached here: the subgroup announces its removal, and this group, subscribed in
// Adopt, detaches it in OnRemoved. self and hold keep both objects alive while subscribers run.
bool CGroup::DeleteSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CGroup> self(this);
    if (!subGroup)
        return false;
    const MVNPtr<ISubGroup> hold(subGroup);
    MVNPtr<ILifeEventsNotificator>(hold)->NotifyRemoved();
    return true;
}

// Fails without a registry or subgroup bosses. A throw while the subgroup leaves its previous
// mission is held, so the subgroup is still bound and listed before the first exception is
// rethrown.
bool CGroup::AddSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CGroup> self(this);
    if (!subGroup || !registry_)
        return false;
    const MVNPtr<ISubGroupBosses> bosses = registry_->GetSubGroupBosses(this);
    if (!bosses)
        return false;
    const MVNPtr<ISubGroup> hold(subGroup);
    FirstException failure;
    if (auto* own = dynamic_cast<CSubGroup*>(subGroup))
        failure.Run([&] { own->LeaveOtherMission(registry_.get()); });
    Adopt(*subGroup, bosses.get());
    subGroups_->Attach(subGroup);
    failure.Rethrow();
    return true;
}

void CGroup::Join(ICollectionImpl<ISubGroup>&, ISubGroup& subGroup)
{
    AddSubGroup(&subGroup);
}

// Concrete subgroups bind themselves through BindTo; any other implementation gets registry and
// bosses set directly. The subscription routes the subgroup's life events to this group's On
// handlers.
void CGroup::Adopt(ISubGroup& subGroup, ISubGroupBosses* bosses)
{
    if (auto* own = dynamic_cast<CSubGroup*>(&subGroup)) {
        own->BindTo(registry_.get(), bosses);
    } else {
        subGroup.SetRuntimeBossInfo(registry_.get());
        subGroup.Bosses = bosses;
    }
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(&subGroup))
        notificator->Subscribe(this);
}

void CGroup::BindMembers()
{
    // std::exchange resets each flag, so an end forgotten in LeaveOtherMission is cleared once,
    // now through the current registry.
    if (std::exchange(forgotDeparture_, false))
        route_->SetDeparture(nullptr);
    if (std::exchange(forgotArrival_, false))
        route_->SetArrival(nullptr);
    const MVNPtr<ISubGroupBosses> bosses = registry_ ? registry_->GetSubGroupBosses(this) : MVNPtr<ISubGroupBosses>();
    if (!bosses)
        return;
    // Subgroups already holding these bosses and this registry are left as they are; nothing is
    // bound without a registry that answers bosses.
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups_->GetItem(i);
        if (subGroup->Bosses != bosses || subGroup->GetRuntimeBossInfo() != registry_)
            Adopt(*subGroup, bosses.get());
    }
}

// An end whose mission is gone cannot be unlinked there: it is forgotten.
void CGroup::LeaveOtherMission(IRuntimeBossInfo* registry)
{
    // Nothing happens while unbound or when the given registry is already the group's own.
    if (!registry_ || registry_ == MVNPtr<IRuntimeBossInfo>(registry))
        return;
    FirstException failure;
    // The removal notice runs under FirstException so the route ends are still handled if a
    // subscriber throws.
    failure.Run([this] { NotifyRemoved(); });
    // Clearing an end unlinks it through the old mission; once that mission
    // is gone the end stays set, and only then is it forgotten.
    if (route_->GetDeparture()) {
        route_->SetDeparture(nullptr);
        // The flag keeps ForgetEndObject's answer so BindMembers clears that end again once the
        // group is rebound.
        forgotDeparture_ = route_->ForgetEndObject(route_->GetDeparture().get());
    }
    if (route_->GetArrival()) {
        route_->SetArrival(nullptr);
        forgotArrival_ = route_->ForgetEndObject(route_->GetArrival().get());
    }
    failure.Rethrow();
}

bool CGroup::CheckTargets()
{
    const MVNPtr<CGroup> self(this);
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        subGroups_->GetItem(i)->CheckTargets();
    return true;
}

GroupBoardNumbers& CGroup::BoardNumbers()
{
    // Created on first use only.
    if (!boardNumbers_)
        boardNumbers_ = std::make_unique<GroupBoardNumbers>();
    return *boardNumbers_;
}

bool CGroup::AdjustRoute(IUnit* unit)
{
    if (!unit || !GroupLogic)
        return false;
    return GroupLogic->AdjustRoute(this, unit);
}

bool CGroup::RemoveTargetsOfObject(IUnit* unit)
{
    // hold keeps the unit alive while the route forgets it as an end object and each subgroup
    // drops targets on it.
    const MVNPtr<CGroup> self(this);
    const MVNPtr<IUnit> hold(unit);
    if (!unit)
        return false;
    if (route_)
        route_->ForgetEndObject(unit);
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        subGroups_->GetItem(i)->RemoveTargetsOfObject(unit);
    return true;
}

bool CGroup::RemoveTargetsOfSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CGroup> self(this);
    const MVNPtr<ISubGroup> hold(subGroup);
    if (!subGroup)
        return false;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        subGroups_->GetItem(i)->RemoveTargetsOfSubGroup(subGroup);
    return true;
}

bool CGroup::RemoveTargetsOfGroup(IGroup* group)
{
    const MVNPtr<CGroup> self(this);
    const MVNPtr<IGroup> hold(group);
    if (!group)
        return false;
    for (std::int32_t i = 1; i <= subGroups_->GetCount(); ++i)
        subGroups_->GetItem(i)->RemoveTargetsOfGroup(group);
    return true;
}

bool CGroup::OnDamaged(IShared* sender)
{
    // Only senders that are subgroups count; any other sender is ignored.
    if (MVNPtr<ISubGroup>(sender))
        NotifyDamaged();
    return true;
}

bool CGroup::OnRemoved(IShared* sender)
{
    const MVNPtr<ISubGroup> subGroup(sender);
    if (!subGroup)
        return true;
    // Unsubscribing before detaching stops further events from a subgroup no longer listed, and
    // erasing it from destroyed_ keeps that set limited to members.
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(subGroup))
        notificator->Unsubscribe(this);
    subGroups_->Detach(subGroup.get());
    destroyed_.erase(subGroup);
    return true;
}

bool CGroup::OnDestroyed(IShared* sender)
{
    const MVNPtr<CGroup> self(this);
    const MVNPtr<ISubGroup> subGroup(sender);
    if (!subGroup)
        return true;
    // Example: with two subgroups, the first report leaves one unreported and nothing is
    // announced; the second makes every member reported and NotifyDestroyed fires. A repeated
    // report adds nothing to the set.
    destroyed_.insert(subGroup);
    if (AllSubGroupsDestroyed())
        NotifyDestroyed();
    return true;
}

// Decided by the current members: a subgroup that reported and then left
// the list by any way no longer counts.
bool CGroup::AllSubGroupsDestroyed()
{
    const std::int32_t count = subGroups_->GetCount();
    // An empty group never counts as destroyed.
    if (count == 0)
        return false;
    for (std::int32_t i = 1; i <= count; ++i)
        if (!destroyed_.contains(subGroups_->GetItem(i)))
            return false;
    return true;
}

bool CGroup::NotifyRemoved()
{
    const MVNPtr<CGroup> self(this);
    bool told = false;
    // Both steps run even if the first throws, and the first exception is rethrown afterwards;
    // told is the group's own notification result.
    FirstException failure;
    failure.Run([&] { told = ILifeEventsNotificatorImpl<CGroup>::NotifyRemoved(); });
    failure.Run([this] { NotifyChildrenRemoved(this, *subGroups_); });
    failure.Rethrow();
    return told;
}

}  // namespace mervane
