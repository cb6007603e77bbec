/*
 * Exercises the life-event subscriber list that a registry keeps for each notifier: subscribing,
 * unsubscribing, the damaged, removed and destroyed broadcasts, and changes made to the list from
 * inside a handler. A land object serves as the notifier. RecordingSubscriber instances append
 * "name event" lines to one shared log, so delivery order is checked by comparing whole logs.
 * Without a registry every call answers false and the subscriber gains no reference.
 */
#include "world/life_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/land_object.h"
#include "support/fake_forces.h"

namespace mervane {
namespace {

using namespace testing;
using Log = std::vector<std::string>;

class LifeEventsTest : public ::testing::Test {
protected:
    // The notifier is bound to the registry before any Subscribe, because the subscriber list
    // lives in the registry and not in the object.
    LifeEventsTest() { notifier->SetRuntimeBossInfo(registry.get()); }

    // Every subscriber writes to the fixture's log; deaths, when given, counts the subscriber's
    // destruction.
    MVNPtr<RecordingSubscriber> Subscriber(const std::string& name, Deaths* deaths = nullptr)
    {
        return MakeInstance<RecordingSubscriber>(&log, name, deaths);
    }

    ScopedRegistry registry;
    MVNPtr<CLandObject> notifier = MakeInstance<CLandObject>();
    Log log;
};

TEST_F(LifeEventsTest, EachEventReachesSubscribersInSubscriptionOrderWithTheSender)
{
    const auto a = Subscriber("a");
    const auto b = Subscriber("b");
    ASSERT_TRUE(notifier->Subscribe(a.get()));
    ASSERT_TRUE(notifier->Subscribe(b.get()));
    ASSERT_TRUE(notifier->Subscribe(a.get()));  // stays once

    EXPECT_TRUE(notifier->NotifyDamaged());
    EXPECT_TRUE(notifier->NotifyRemoved());
    EXPECT_TRUE(notifier->NotifyDestroyed());

    // Each event goes to the whole list before the next event starts, in order of first
    // subscription; the repeated subscription of a added no second entry.
    EXPECT_EQ(log, (Log{"a damaged", "b damaged", "a removed", "b removed", "a destroyed", "b destroyed"}));
    EXPECT_EQ(a->last_sender, static_cast<IShared*>(notifier.get()));
}

TEST_F(LifeEventsTest, UnsubscribedSubscriberHearsNothingMore)
{
    const auto a = Subscriber("a");
    const auto b = Subscriber("b");
    notifier->Subscribe(a.get());
    notifier->Subscribe(b.get());
    EXPECT_TRUE(notifier->Unsubscribe(a.get()));
    EXPECT_TRUE(notifier->Unsubscribe(a.get()));  // not in the list: still true

    notifier->NotifyDamaged();
    EXPECT_EQ(log, (Log{"b damaged"}));
}

TEST_F(LifeEventsTest, SubscriberLeavingDuringTheWalkIsCalledThisTimeOnly)
{
    const auto a = Subscriber("a");
    const auto b = Subscriber("b");
    // a unsubscribes itself from inside its own handler; it still got this event, and b, next in
    // the list, is not skipped.
    a->on_event = [this](RecordingSubscriber& self) { notifier->Unsubscribe(&self); };
    notifier->Subscribe(a.get());
    notifier->Subscribe(b.get());

    notifier->NotifyDamaged();
    notifier->NotifyDamaged();
    // The second walk starts from the changed list, so only b hears it.
    EXPECT_EQ(log, (Log{"a damaged", "b damaged", "b damaged"}));
}

TEST_F(LifeEventsTest, SubscriberAddedDuringTheWalkIsCalledFromTheNextOne)
{
    const auto a = Subscriber("a");
    const auto late = Subscriber("late");
    // Each call of a's handler subscribes late; the repeat in the second walk adds no second
    // entry, as the single late line shows.
    a->on_event = [this, &late](RecordingSubscriber&) { notifier->Subscribe(late.get()); };
    notifier->Subscribe(a.get());

    notifier->NotifyDestroyed();
    // late joined during this walk but is not reached by it.
    EXPECT_EQ(log, (Log{"a destroyed"}));
    notifier->NotifyDestroyed();
    EXPECT_EQ(log, (Log{"a destroyed", "a destroyed", "late destroyed"}));
}

// A subscriber held only by the list, leaving during the walk, lives until
// the walk is over: a later handler of the same walk still reaches it.
TEST_F(LifeEventsTest, SubscriberWhoseLastHolderWasTheListOutlivesTheWalk)
{
    Deaths deaths;
    RecordingSubscriber* leaving = nullptr;
    {
        const auto held = Subscriber("leaving", &deaths);
        leaving = held.get();
        notifier->Subscribe(leaving);
    }
    // Only the list's own reference keeps the subscriber alive once held is gone.
    ASSERT_EQ(deaths.count, 0);
    const auto after = Subscriber("after");
    notifier->Subscribe(after.get());
    leaving->on_event = [this](RecordingSubscriber& self) { notifier->Unsubscribe(&self); };
    after->on_event = [this, &deaths, leaving](RecordingSubscriber&) {
        EXPECT_EQ(deaths.count, 0);
        EXPECT_EQ(leaving->last_sender, static_cast<IShared*>(notifier.get()));
    };

    // leaving drops out of the list in its handler, which releases its last reference; deaths
    // stays 0 until the walk ends and becomes 1 after.
    notifier->NotifyRemoved();
    EXPECT_EQ(log, (Log{"leaving removed", "after removed"}));
    EXPECT_EQ(deaths.count, 1);
}

TEST_F(LifeEventsTest, NullSubscriberIsRefused)
{
    EXPECT_FALSE(notifier->Subscribe(nullptr));
    EXPECT_FALSE(notifier->Unsubscribe(nullptr));
}

TEST(LifeEventsUnboundTest, NotificatorWithoutRegistryAnswersFalseToEverything)
{
    Log log;
    const auto notifier = MakeInstance<CLandObject>();
    const auto subscriber = MakeInstance<RecordingSubscriber>(&log, "a");
    // With no registry there is no list to join: no handler runs, and the reference count of 1
    // shows that the notifier kept no reference.
    EXPECT_FALSE(notifier->Subscribe(subscriber.get()));
    EXPECT_FALSE(notifier->Unsubscribe(subscriber.get()));
    EXPECT_FALSE(notifier->NotifyDamaged());
    EXPECT_FALSE(notifier->NotifyRemoved());
    EXPECT_FALSE(notifier->NotifyDestroyed());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(subscriber->GetRef(), 1);
}

TEST_F(LifeEventsTest, ClearAllDropsEverySubscription)
{
    const auto a = Subscriber("a");
    notifier->Subscribe(a.get());
    // ClearAll empties the list and releases its reference, so the count drops back to the
    // caller's single one; notifying still succeeds with nobody left to tell.
    registry->ClearAll();

    EXPECT_TRUE(notifier->NotifyDestroyed());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->GetRef(), 1);
}

TEST_F(LifeEventsTest, SubscriberListLivesInTheRegistry)
{
    const auto a = Subscriber("a");
    notifier->Subscribe(a.get());
    const MVNPtr<ILifeEventsSubscribers> list = registry->GetLifeEventsSubscribers(notifier.get());
    ASSERT_EQ(list->GetCount(), 1);
    // Items in the list are numbered from 1.
    EXPECT_EQ(list->GetItem(1), MVNPtr<ILifeEventsSubscriber>(a));
}

TEST(LifeEventsSubscriberImplTest, DefaultHandlersDoNothingAndAnswerFalse)
{
    // A subscriber that overrides nothing gets handlers that accept any sender, null included, and
    // return false.
    class Quiet : public ILifeEventsSubscriberImpl<Quiet> {};
    const auto quiet = MakeInstance<Quiet>();
    EXPECT_FALSE(quiet->OnDamaged(quiet.get()));
    EXPECT_FALSE(quiet->OnRemoved(nullptr));
    EXPECT_FALSE(quiet->OnDestroyed(quiet.get()));
}

}  // namespace
}  // namespace mervane
