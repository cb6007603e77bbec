/*
 * Declares the mission goal and its victory conditions. A CMissionGoal holds a collection of
 * conditions and a map from world objects to target infos. Each CVictoryCondition is bound to one
 * target info and keeps a progress value. It also subscribes to life events (damage, removal,
 * destruction) from senders and notifies its own subscribers, so it can follow what happens to its
 * target. A condition's Status and Progress come from recounting the units when the target's
 * object is a group.
 */
#pragma once

#include <cstdint>
#include <map>

#include "forces/identity.h"
#include "forces/target.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

class CVictoryConditions : public IVictoryConditions {
public:
    ~CVictoryConditions() override;
};

class CVictoryCondition : public IVictoryCondition,
                          public IMissionElementServiceImpl<IMissionElementService>,
                          public ILifeEventsNotificatorImpl<CVictoryCondition>,
                          public ILifeEventsSubscriberImpl<CVictoryCondition> {
public:
    ~CVictoryCondition() override;

    bool FinalConstruct() override;

    MVNPtr<ITargetInfo> GetTargetInfo() override;
    void SetTargetInfo(ITargetInfo* target) override;
    std::int32_t GetProgress() override;
    bool Update() override;
    bool Reset() override;

    // After its subscribers heard of the removal the condition lets go of
    // its target.
    bool NotifyRemoved() override;

    bool OnDamaged(IShared* sender) override;
    bool OnRemoved(IShared* sender) override;
    bool OnDestroyed(IShared* sender) override;

private:
    // Decides whether an event sender concerns this condition's own target; the three event
    // handlers receive any sender.
    bool IsOwnTarget(IShared* sender) const;
    // Status and Progress from the units of a group target; false when the
    // target's object is no group.
    bool Recount();
    void DropTarget();

    // Starts at 0 until the condition counts its target.
    std::int32_t progress_ = 0;
    // Empty until SetTargetInfo binds a target; DropTarget and NotifyRemoved let it go again.
    MVNPtr<ITargetInfo> target_;
};

class CMissionGoal : public IMissionElementServiceImpl<IMissionGoal>, public ILifeEventsSubscriberImpl<CMissionGoal> {
public:
    ~CMissionGoal() override;

    bool FinalConstruct() override;

    MVNPtr<ITargetInfo> GetTarget(IWorldObject* object) override;
    MVNPtr<IVictoryCondition> AddVictoryCondition(ITargetInfo* target) override;
    MVNPtr<IVictoryConditions> GetVictoryConditions() override;
    std::int32_t Evaluate() override;
    bool ReleaseConditions() override;
    bool ResetConditions() override;
    bool UpdateConditions() override;
    bool RemoveVictoryCondition(IVictoryCondition* condition) override;
    bool InsertVictoryCondition(IVictoryCondition* condition) override;
    bool RebindTargets() override;

    bool OnRemoved(IShared* sender) override;

private:
    MVNPtr<IVictoryConditions> conditions_;
    // Ordered by the ByIdentity comparator, so each world object, as that comparator sees it, has
    // at most one target info.
    std::map<MVNPtr<IWorldObject>, MVNPtr<ITargetInfo>, ByIdentity> targets_;
};

}  // namespace mervane
