#pragma once

#include <cstdint>

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// The values of a target's Action. Destroying the object of a target of
// kDestroyAction achieves its condition.
inline constexpr std::int32_t kDestroyAction = 1;
inline constexpr std::int32_t kProtectAction = 2;

// Stands for one world object of the mission and passes its life events on
// to the conditions that watch it. The world object is the public Target.
class CTarget : public IMissionElementServiceImpl<ITargetInfo>,
                public ILifeEventsNotificatorImpl<CTarget>,
                public ILifeEventsSubscriberImpl<CTarget> {
public:
    CTarget();
    ~CTarget() override;

    MVNPtr<IWorldObjects> GetTargetObjects() override;
    MVNPtr<IWorldObject> GetWorldObject() override;
    // Leaves the target as it was for an object the mission may not target
    // (MayTarget).
    void SetWorldObject(IWorldObject* object) override;
    bool RemoveTargetObject(IWorldObject* object) override;
    bool AddTargetObject(IWorldObject* object) override;

    bool OnDamaged(IShared* sender) override;
    bool OnRemoved(IShared* sender) override;
    bool OnDestroyed(IShared* sender) override;

private:
    bool IsOwnObject(IShared* sender) const;
};

}  // namespace mervane
