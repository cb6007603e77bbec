/*
 * Checks that a place takes part in life events only once a registry is bound. Before that,
 * Subscribe and NotifyRemoved return false; after it, subscribers hear damaged and removed with
 * the place itself as sender.
 */
#include "world/place.h"

#include <gtest/gtest.h>

#include "support/fake_forces.h"

namespace mervane {
namespace {

using namespace testing;

TEST(PlaceEventsTest, ABoundPlaceAnnouncesItsLifeEvents)
{
    const MVNPtr<CPlace> place = MakeInstance<CPlace>();
    std::vector<std::string> log;
    const auto target = MakeInstance<RecordingSubscriber>(&log, "target");
    EXPECT_FALSE(place->Subscribe(target.get())) << "in no mission yet";
    EXPECT_FALSE(place->NotifyRemoved());

    ScopedRegistry registry;
    // Binding after the failed calls shows that the earlier refusals left nothing behind that
    // blocks a later subscription.
    place->SetRuntimeBossInfo(registry.get());
    EXPECT_EQ(place->GetRuntimeBossInfo(), MVNPtr<IRuntimeBossInfo>(registry.get()));
    EXPECT_TRUE(place->Subscribe(target.get()));
    EXPECT_TRUE(place->NotifyDamaged());
    EXPECT_TRUE(place->NotifyRemoved());
    EXPECT_EQ(log, (std::vector<std::string>{"target damaged", "target removed"}));
    EXPECT_EQ(target->last_sender, static_cast<IShared*>(place.get()));
}

}  // namespace
}  // namespace mervane
