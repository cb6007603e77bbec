/*
 * Judges a mission's goal from victory conditions, each following one target's life events and
 * scoring it as undecided, failed, partly achieved or achieved. A condition subscribes to its
 * target and recounts the target's group on damage or destruction. The goal subscribes to each
 * condition, and its OnRemoved takes a condition that reports its removal out of the list.
 * UpdateConditions brings every condition up to date and marks the goal captured, ResetConditions
 * undoes both, and Evaluate stays undecided until a capture. RebindTargets lets conditions on one
 * object share the goal's target for it.
 */
#include "mission/goal.h"

#include <set>
#include <vector>

#include "core/first_exception.h"
#include "forces/target_table.h"

namespace mervane {

namespace {

// Condition statuses, which are also the results of Evaluate; Evaluate weighs achieved as 4,
// partly achieved as 1 and failed as 0.
constexpr std::int32_t kUndecided = 0;
constexpr std::int32_t kFailed = 1;
constexpr std::int32_t kAchieved = 2;
constexpr std::int32_t kPartlyAchieved = 3;

}  // namespace

CVictoryConditions::~CVictoryConditions() = default;

// Victory conditions

CVictoryCondition::~CVictoryCondition() = default;

bool CVictoryCondition::FinalConstruct()
{
    progress_ = 0;
    return true;
}

MVNPtr<ITargetInfo> CVictoryCondition::GetTargetInfo()
{
    return target_;
}

void CVictoryCondition::SetTargetInfo(ITargetInfo* target)
{
    // A null target leaves the current target and its subscription.
    if (!target)
        return;
    // The subscription moves with the target, so the condition hears only the new target's events.
    if (const MVNPtr<ILifeEventsNotificator> old = target_)
        old->Unsubscribe(this);
    target_ = target;
    if (const MVNPtr<ILifeEventsNotificator> notificator = target_)
        notificator->Subscribe(this);
    // A destroy target starts with nothing destroyed (0), any other with everything standing
    // (100); Status is kept.
    progress_ = target_->Action == kDestroyAction ? 0 : 100;
}

std::int32_t CVictoryCondition::GetProgress()
{
    return progress_;
}

bool CVictoryCondition::Recount()
{
    // Only group targets can be recounted; false sends callers to their own rules for other
    // objects.
    const MVNPtr<IGroup> group(target_->GetWorldObject());
    if (!group)
        return false;
    std::int32_t units = 0;
    std::int32_t dead = 0;
    const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        const MVNPtr<IUnits> members = subGroup->GetAllUnits();
        const std::int32_t count = members->GetCount();
        units += count;
        for (std::int32_t j = 1; j <= count; ++j) {
            if (subGroup->IsUnitDead(members->GetItem(j).get()))
                ++dead;
        }
    }
    std::int32_t counted = 0;
    // Destroy counts the dead and starts undecided; other actions count the survivors and start
    // failed.
    if (target_->Action == kDestroyAction) {
        counted = dead;
        Status = kUndecided;
    } else {
        counted = units - dead;
        Status = kFailed;
    }
    // 64-bit: four times a count near the 32-bit limit must not wrap.
    const std::int64_t weighed = 4 * static_cast<std::int64_t>(counted);
    // A quarter counted gives partly achieved, three quarters achieved. Example: 8 units with 6
    // dead under destroy give 24 >= 24, achieved, progress 75; with 1 dead, 4 < 8 and it stays
    // undecided. No units give achieved under either action.
    if (weighed >= units)
        Status = kPartlyAchieved;
    if (weighed >= 3 * static_cast<std::int64_t>(units))
        Status = kAchieved;
    // A group without units has nothing left standing: fully destroyed.
    progress_ = units == 0 ? 100 : static_cast<std::int32_t>(100 * static_cast<std::int64_t>(counted) / units);
    return true;
}

bool CVictoryCondition::Update()
{
    if (!target_)
        return false;
    // After a recount, a destroy target still undecided (under a quarter dead) becomes failed, so
    // a recounted condition leaves Update decided.
    if (Recount()) {
        if (Status == kUndecided)
            Status = kFailed;
        return true;
    }
    // A non-group target keeps a status its events already decided; otherwise a protect target
    // that came through is achieved and any other is failed.
    if (Status != kUndecided)
        return false;
    Status = target_->Action == kProtectAction ? kAchieved : kFailed;
    return true;
}

bool CVictoryCondition::Reset()
{
    Status = kUndecided;
    // Without a target the progress is 0.
    progress_ = !target_ || target_->Action == kDestroyAction ? 0 : 100;
    return true;
}

void CVictoryCondition::DropTarget()
{
    if (const MVNPtr<ILifeEventsNotificator> old = target_)
        old->Unsubscribe(this);
    target_ = nullptr;
}

bool CVictoryCondition::NotifyRemoved()
{
    // The local reference keeps the condition alive while listeners such as the goal let go of it.
    const MVNPtr<CVictoryCondition> self(this);
    bool notified = false;
    FirstException failure;
    // FirstException holds an exception from the notification, so the target is still dropped and
    // the condition reset; the exception is raised again afterwards.
    failure.Run([&] { notified = ILifeEventsNotificatorImpl<CVictoryCondition>::NotifyRemoved(); });
    if (target_) {
        DropTarget();
        Reset();
    }
    failure.Rethrow();
    return notified;
}

bool CVictoryCondition::IsOwnTarget(IShared* sender) const
{
    return MVNPtr<ITargetInfo>(sender) == target_;
}

bool CVictoryCondition::OnDamaged(IShared* sender)
{
    // Events from objects other than the condition's own target are ignored.
    if (!sender || !target_ || !IsOwnTarget(sender))
        return false;
    if (Recount())
        return true;
    // For a non-group target, the first damage makes an undecided condition partly achieved; a
    // decided one is left as it is.
    if (Status != kUndecided)
        return false;
    Status = kPartlyAchieved;
    return true;
}

bool CVictoryCondition::OnDestroyed(IShared* sender)
{
    // A condition already failed or achieved ignores further destruction.
    if (!sender || !target_ || Status == kFailed || Status == kAchieved || !IsOwnTarget(sender))
        return false;
    if (Recount())
        return true;
    // A destroyed non-group target decides the condition outright: achieved at 100 for destroy,
    // failed at 0 otherwise.
    if (target_->Action == kDestroyAction) {
        Status = kAchieved;
        progress_ = 100;
    } else {
        Status = kFailed;
        progress_ = 0;
    }
    return true;
}

bool CVictoryCondition::OnRemoved(IShared* sender)
{
    if (!sender || !target_)
        return false;
    // Another object's removal is accepted without change.
    if (!IsOwnTarget(sender))
        return true;
    // Keeps this condition alive while the goal lets go of it.
    const MVNPtr<IVictoryCondition> self(this);
    // The target is dropped before listeners hear of the removal, so NotifyRemoved skips its own
    // drop and reset. Reset runs here afterwards, even when a listener threw.
    DropTarget();
    FirstException failure;
    failure.Run([this] { NotifyRemoved(); });
    Reset();
    failure.Rethrow();
    return true;
}

// The goal

CMissionGoal::~CMissionGoal()
{
    targets_.clear();
}

bool CMissionGoal::FinalConstruct()
{
    conditions_ = MakeInstance<CVictoryConditions>();
    return true;
}

MVNPtr<ITargetInfo> CMissionGoal::GetTarget(IWorldObject* object)
{
    if (!object || !registry_)
        return {};
    return TargetFor(targets_, object, registry_.get());
}

MVNPtr<IVictoryCondition> CMissionGoal::AddVictoryCondition(ITargetInfo* target)
{
    if (!target || !registry_)
        return {};
    // The condition gets the registry and subscribes to the target; InsertVictoryCondition then
    // subscribes the goal to it and lists it.
    const MVNPtr<CVictoryCondition> condition = MakeInstance<CVictoryCondition>();
    condition->SetRuntimeBossInfo(registry_.get());
    condition->SetTargetInfo(target);
    InsertVictoryCondition(condition.get());
    return condition;
}

MVNPtr<IVictoryConditions> CMissionGoal::GetVictoryConditions()
{
    return conditions_;
}

std::int32_t CMissionGoal::Evaluate()
{
    // The goal is undecided until UpdateConditions has run since the last reset or release.
    if (!Captured)
        return kUndecided;
    const std::int32_t count = conditions_->GetCount();
    // A goal without conditions is failed.
    if (count == 0)
        return kFailed;
    std::int64_t destroyCount = 0;
    std::int64_t protectCount = 0;
    std::int64_t destroyWeight = 0;
    std::int64_t protectWeight = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IVictoryCondition> condition = conditions_->GetItem(i);
        if (!condition)
            continue;
        const MVNPtr<ITargetInfo> target = condition->GetTargetInfo();
        if (!target)
            continue;
        const std::int32_t action = target->Action;
        if (action == kDestroyAction)
            ++destroyCount;
        else if (action == kProtectAction)
            ++protectCount;
        std::int64_t weight = 0;
        switch (condition->Status) {
        // One undecided condition leaves the whole goal undecided.
        case kUndecided:
            return kUndecided;
        case kAchieved:
            weight = 4;
            break;
        case kPartlyAchieved:
            weight = 1;
            break;
        default:
            break;
        }
        if (action == kDestroyAction)
            destroyWeight += weight;
        else if (action == kProtectAction)
            protectWeight += weight;
    }
    // Each action kind is judged against its own count: achieved needs an average of 3 per
    // condition, partly achieved an average of 1. Example: two destroy conditions, one achieved
    // and one partly achieved, weigh 5, and 5 < 6 but 5 >= 2 gives partly achieved. A kind with no
    // conditions passes with 0 >= 0.
    if (destroyWeight >= 3 * destroyCount && protectWeight >= 3 * protectCount)
        return kAchieved;
    if (destroyWeight >= destroyCount && protectWeight >= protectCount)
        return kPartlyAchieved;
    return kFailed;
}

bool CMissionGoal::ReleaseConditions()
{
    const MVNPtr<CMissionGoal> self(this);
    // A copy is taken because each notified condition reaches the goal's OnRemoved and leaves
    // conditions_, which would shift the indexes under a loop over the list; self keeps the goal
    // alive meanwhile.
    std::vector<MVNPtr<IVictoryCondition>> copy;
    for (std::int32_t i = 1; i <= conditions_->GetCount(); ++i)
        copy.push_back(conditions_->GetItem(i));
    FirstException failure;
    for (const MVNPtr<IVictoryCondition>& condition : copy) {
        // Every condition is notified even after one throws; the first exception is raised once
        // Captured is cleared.
        if (const MVNPtr<ILifeEventsNotificator> notificator = condition)
            failure.Run([&] { notificator->NotifyRemoved(); });
    }
    Captured = false;
    failure.Rethrow();
    return true;
}

bool CMissionGoal::ResetConditions()
{
    const std::int32_t count = conditions_->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        if (const MVNPtr<IVictoryCondition> condition = conditions_->GetItem(i))
            condition->Reset();
    }
    // Clearing Captured makes Evaluate undecided until the next UpdateConditions.
    Captured = false;
    return true;
}

bool CMissionGoal::UpdateConditions()
{
    const std::int32_t count = conditions_->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        if (const MVNPtr<IVictoryCondition> condition = conditions_->GetItem(i))
            condition->Update();
    }
    Captured = true;
    return true;
}

bool CMissionGoal::RemoveVictoryCondition(IVictoryCondition* condition)
{
    if (!condition)
        return false;
    // The goal stops listening to the condition before it leaves the list; any non-null condition
    // is reported as removed.
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(condition))
        notificator->Unsubscribe(this);
    conditions_->Remove(condition);
    return true;
}

bool CMissionGoal::InsertVictoryCondition(IVictoryCondition* condition)
{
    if (!condition || !registry_)
        return false;
    // Only conditions offering IMissionElementService can be put in, and they get the goal's
    // registry.
    const MVNPtr<IMissionElementService> element(condition);
    if (!element)
        return false;
    element->SetRuntimeBossInfo(registry_.get());
    // The goal subscribes so that the condition's removal reaches OnRemoved and takes it out of
    // the list.
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(condition))
        notificator->Subscribe(this);
    conditions_->Add(condition);
    return true;
}

// Conditions watching one object share the goal's target for it, as long as
// they agree on its settings; a condition that wants other settings keeps a
// target of its own, bound to the object all the same.
bool CMissionGoal::RebindTargets()
{
    if (!registry_)
        return false;
    // Identities of shared targets whose settings a condition has already set in this pass.
    std::set<const IShared*> settled;
    const std::int32_t count = conditions_->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IVictoryCondition> condition = conditions_->GetItem(i);
        if (!condition)
            continue;
        const MVNPtr<ITargetInfo> own = condition->GetTargetInfo();
        if (!own)
            continue;
        const MVNPtr<IWorldObject> object = own->GetWorldObject();
        if (!object)
            continue;
        const MVNPtr<ITargetInfo> shared = GetTarget(object.get());
        if (!shared)
            continue;
        // The first condition on a shared target sets that target's priority and action from its
        // own. Later conditions with the same settings take the shared target; ones that differ
        // keep their own, given the registry and the object. Example: a destroy condition and then
        // a protect condition on one object make the shared target destroy, and the second keeps
        // its own target.
        if (settled.insert(shared.Identity()).second) {
            const std::int32_t priority = own->Priority;
            const std::int32_t action = own->Action;
            shared->Priority = priority;
            shared->Action = action;
            condition->SetTargetInfo(shared.get());
        } else if (shared->Priority == own->Priority && shared->Action == own->Action) {
            condition->SetTargetInfo(shared.get());
        } else if (shared != own) {
            own->SetRuntimeBossInfo(registry_.get());
            own->SetWorldObject(object.get());
        }
    }
    return true;
}

bool CMissionGoal::OnRemoved(IShared* sender)
{
    // A removed condition is taken out of the goal; other senders are ignored.
    if (const MVNPtr<IVictoryCondition> condition = MVNPtr<IVictoryCondition>(sender))
        RemoveVictoryCondition(condition.get());
    return false;
}

}  // namespace mervane
