#pragma once

// Life events: a notificator keeps no list of its own; its subscribers live
// in the runtime registry it is bound to, so an unbound object can neither be
// subscribed to nor reach anyone.

#include <cstdint>
#include <vector>

#include "core/first_exception.h"
#include "mervane/core/collections.h"
#include "mervane/core/interfaces.h"
#include "mervane/forces/interfaces.h"

namespace mervane {

// T is the class mixing this in; it answers GetRuntimeBossInfo.
template <class T>
class ILifeEventsNotificatorImpl : public ILifeEventsNotificator {
public:
    bool Unsubscribe(ILifeEventsSubscriber* subscriber) override
    {
        if (!subscriber)
            return false;
        const MVNPtr<ILifeEventsSubscribers> list = Subscribers();
        if (!list)
            return false;
        list->Remove(subscriber);
        return true;
    }

    bool Subscribe(ILifeEventsSubscriber* subscriber) override
    {
        if (!subscriber)
            return false;
        const MVNPtr<ILifeEventsSubscribers> list = Subscribers();
        if (!list)
            return false;
        list->Add(subscriber);
        return true;
    }

    bool NotifyDamaged() override { return Notify(&ILifeEventsSubscriber::OnDamaged); }
    bool NotifyRemoved() override { return Notify(&ILifeEventsSubscriber::OnRemoved); }
    bool NotifyDestroyed() override { return Notify(&ILifeEventsSubscriber::OnDestroyed); }

private:
    MVNPtr<ILifeEventsSubscribers> Subscribers()
    {
        const MVNPtr<IRuntimeBossInfo> registry = static_cast<T*>(this)->GetRuntimeBossInfo();
        if (!registry)
            return {};
        return registry->GetLifeEventsSubscribers(this);
    }

    // Delivered to a snapshot taken in subscription order: handlers may
    // subscribe or unsubscribe during the walk, and the snapshot's references
    // keep every subscriber of this walk alive until it ends. A handler that
    // throws (a host's) keeps no later one from hearing: its exception passes
    // on after the walk. The sender outlives a handler that lets go of it.
    bool Notify(bool (ILifeEventsSubscriber::*handler)(IShared*))
    {
        const MVNPtr<ILifeEventsNotificator> self(static_cast<ILifeEventsNotificator*>(this));
        const MVNPtr<ILifeEventsSubscribers> list = Subscribers();
        if (!list)
            return false;
        std::vector<MVNPtr<ILifeEventsSubscriber>> snapshot;
        const std::int32_t count = list->GetCount();
        snapshot.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 1; i <= count; ++i)
            snapshot.push_back(list->GetItem(i));
        IShared* sender = static_cast<T*>(this);
        FirstException failure;
        for (const MVNPtr<ILifeEventsSubscriber>& subscriber : snapshot)
            failure.Run([&] { ((*subscriber).*handler)(sender); });
        failure.Rethrow();
        return true;
    }
};

// Each child announces its own removal. The parent steps out of the child's
// subscribers for the call, so the news does not come back to it, and steps in
// again after, also when a host's handler throws; every child is told before
// the first exception passes on.
template <class Child>
void NotifyChildrenRemoved(ILifeEventsSubscriber* parent, const std::vector<MVNPtr<Child>>& children)
{
    FirstException failure;
    for (const MVNPtr<Child>& child : children) {
        const MVNPtr<ILifeEventsNotificator> notificator(child);
        if (!notificator)
            continue;
        notificator->Unsubscribe(parent);
        failure.Run([&] { notificator->NotifyRemoved(); });
        notificator->Subscribe(parent);
    }
    failure.Rethrow();
}

// The same over a list, taken whole before the first child hears.
template <class Child>
void NotifyChildrenRemoved(ILifeEventsSubscriber* parent, ICollectionImpl<Child>& children)
{
    std::vector<MVNPtr<Child>> snapshot;
    const std::int32_t count = children.GetCount();
    for (std::int32_t i = 1; i <= count; ++i)
        snapshot.push_back(children.GetItem(i));
    NotifyChildrenRemoved(parent, snapshot);
}

// Handlers that do nothing; T overrides the ones it reacts to.
template <class T>
class ILifeEventsSubscriberImpl : public ILifeEventsSubscriber {
public:
    bool OnDamaged(IShared*) override { return false; }
    bool OnRemoved(IShared*) override { return false; }
    bool OnDestroyed(IShared*) override { return false; }
};

}  // namespace mervane
