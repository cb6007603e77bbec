/*
 * Keeps a target bound to one world object of its mission and passes that object's damage, removal
 * and destruction on to its own subscribers. The registry must be set before SetWorldObject,
 * GetTargetObjects, AddTargetObject or RemoveTargetObject do anything, as TargetFor does when it
 * makes a target. Binding an object unsubscribes from the previous one, binds the object to the
 * same registry and subscribes to it. Events from any sender but the bound object are ignored, and
 * a removal ends the binding before it is announced.
 */
#include "forces/target.h"

#include "forces/target_table.h"

namespace mervane {

CTarget::CTarget()
{
    Priority = 2;
    Action = kDestroyAction;
}

CTarget::~CTarget() = default;

MVNPtr<IWorldObjects> CTarget::GetTargetObjects()
{
    // With no registry there is no list, so AddTargetObject and RemoveTargetObject report false.
    if (!registry_)
        return {};
    return registry_->GetTargetObjects(this);
}

MVNPtr<IWorldObject> CTarget::GetWorldObject()
{
    return Target;
}

void CTarget::SetWorldObject(IWorldObject* object)
{
    if (!object || !registry_)
        return;
    // Both references keep the target and the object alive while subscriptions change.
    const MVNPtr<CTarget> self(this);
    const MVNPtr<IWorldObject> hold(object);
    const MVNPtr<IMissionElementService> element(object);
    // An object the mission may not target (another mission's, or one that
    // left it) stays bound where it is, and the target as it was.
    if (element && !MayTarget(*object, *registry_))
        return;
    if (const MVNPtr<ILifeEventsNotificator> old = Target)
        old->Unsubscribe(this);
    if (!element)
        return;
    // The object now answers to this target's registry, so later MayTarget checks against that
    // registry accept it.
    element->SetRuntimeBossInfo(registry_.get());
    Target = object;
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(object))
        notificator->Subscribe(this);
}

bool CTarget::RemoveTargetObject(IWorldObject* object)
{
    const MVNPtr<IWorldObjects> list = GetTargetObjects();
    if (!list)
        return false;
    list->Remove(object);
    return true;
}

bool CTarget::AddTargetObject(IWorldObject* object)
{
    const MVNPtr<IWorldObjects> list = GetTargetObjects();
    if (!list)
        return false;
    list->Add(object);
    return true;
}

bool CTarget::IsOwnObject(IShared* sender) const
{
    // A null Target or a null sender never matches.
    return Target && sender && MVNPtr<IWorldObject>(sender) == Target;
}

bool CTarget::OnDamaged(IShared* sender)
{
    if (IsOwnObject(sender))
        NotifyDamaged();
    return true;
}

bool CTarget::OnRemoved(IShared* sender)
{
    if (!IsOwnObject(sender))
        return true;
    // The object leaves the mission: nothing of it may reach this target again.
    if (const MVNPtr<ILifeEventsNotificator> old = Target)
        old->Unsubscribe(this);
    // Cleared before the announcement, so TargetFor no longer counts this target as watching and
    // makes a new one if the object comes back.
    Target = nullptr;
    NotifyRemoved();
    return true;
}

bool CTarget::OnDestroyed(IShared* sender)
{
    if (IsOwnObject(sender))
        NotifyDestroyed();
    return true;
}

}  // namespace mervane
