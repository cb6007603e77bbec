/*
 * Tests three mixins of the world elements in isolation. The first is the attribute keeper, which
 * holds text and object attributes by name. The second is the element's slot for the runtime
 * registry, checked through reference counts from GetRef. The third is the unit's mission id,
 * handed out from the registry's LastMissionID counter.
 */
#include "world/element_mixins.h"

#include <gtest/gtest.h>

#include <string>

#include "forces/bosses.h"
#include "support/fake_forces.h"
#include "support/probe.h"

namespace mervane {
namespace {

using namespace testing;

// Keeper is the smallest class built on the mixin, so the keeper's behaviour is tested with
// nothing else mixed in.
class Keeper : public IAttributesKeeperImpl<Keeper> {};

TEST(AttributesKeeperTest, TextAndObjectAttributesAreSeparateAndTheLastSetWins)
{
    const auto keeper = MakeInstance<Keeper>();
    EXPECT_EQ(keeper->GetAttribute("fileName"), "");
    // An unset name reads as empty text and as a null object.
    EXPECT_FALSE(keeper->GetObjectAttribute("fileName"));

    keeper->SetAttribute("fileName", "a.mis");
    keeper->SetAttribute("fileName", "b.mis");
    const auto options = MakeInstance<Probe>(nullptr, "options");
    // The object attribute shares its name with a text attribute, but it must not overwrite that
    // text.
    keeper->SetObjectAttribute("fileName", options.get());

    EXPECT_EQ(keeper->GetAttribute("fileName"), "b.mis");
    EXPECT_EQ(keeper->GetObjectAttribute("fileName"), MVNPtr<IShared>(options));
    EXPECT_EQ(keeper->GetAttribute("FileName"), "");  // names compare exactly
}

TEST(AttributesKeeperTest, ObjectAttributeHoldsAReferenceUntilReplacedOrTheKeeperDies)
{
    EventLog log;
    auto keeper = MakeInstance<Keeper>();
    keeper->SetObjectAttribute("Options", MakeInstance<Probe>(&log, "options").get());
    // The temporary Probe dies at the end of this statement unless the keeper holds a reference.
    // So the last log entry must still be its construction.
    EXPECT_EQ(log.back(), "options: final construct");

    keeper->SetObjectAttribute("Options", nullptr);
    // Setting null releases the keeper's reference, which was the only one, so the probe is
    // destroyed at once.
    EXPECT_EQ(log.back(), "options: destroy");
    EXPECT_FALSE(keeper->GetObjectAttribute("Options"));

    keeper->SetObjectAttribute("Other", MakeInstance<Probe>(&log, "other").get());
    // Dropping the last reference to the keeper must release the object attributes it still holds.
    keeper.Reset();
    EXPECT_EQ(log.back(), "other: destroy");
}

TEST(MissionElementServiceTest, StoresReplacesAndClearsTheRegistry)
{
    const auto element = MakeInstance<FakeCoalition>();
    EXPECT_FALSE(element->GetRuntimeBossInfo());

    ScopedRegistry first;
    ScopedRegistry second;
    element->SetRuntimeBossInfo(first.get());
    EXPECT_EQ(element->GetRuntimeBossInfo(), MVNPtr<IRuntimeBossInfo>(first.get()));
    // Two references: one from the ScopedRegistry and one from the element.
    EXPECT_EQ(first->GetRef(), 2);

    element->SetRuntimeBossInfo(second.get());
    // Replacing the registry releases the old one and adds a reference to the new one.
    EXPECT_EQ(first->GetRef(), 1);
    EXPECT_EQ(second->GetRef(), 2);

    element->SetRuntimeBossInfo(nullptr);
    EXPECT_FALSE(element->GetRuntimeBossInfo());
    EXPECT_EQ(second->GetRef(), 1);
}

TEST(MissionElementServiceTest, StoringTheHeldRegistryAgainKeepsItAlive)
{
    const auto element = MakeInstance<FakeCoalition>();
    IRuntimeBossInfo* registry = CreateInstance<CRuntimeBossInfo>();
    element->SetRuntimeBossInfo(registry);
    // After this Release the element's reference is the only one keeping the registry alive.
    registry->Release();  // the element's reference is now the only one

    // Storing the same pointer again must not release before adding a reference. Otherwise the
    // count would hit zero and the registry would be destroyed while it is still stored.
    element->SetRuntimeBossInfo(registry);
    ASSERT_EQ(registry->GetRef(), 1);
    EXPECT_EQ(element->GetRuntimeBossInfo()->LastMissionID, 0);
}

class MissionIDTest : public ::testing::Test {
protected:
    ScopedRegistry registry;
    MVNPtr<FakeSubGroup> subGroup = MakeInstance<FakeSubGroup>();
    MVNPtr<BoundUnit> unit = MakeInstance<BoundUnit>();
};

TEST_F(MissionIDTest, UnitOutsideAnySubGroupHasNoIDAndGetsNone)
{
    EXPECT_EQ(unit->GetMissionID(), 0);
    // Asking for an id without bosses must not advance the registry's counter.
    EXPECT_EQ(registry->LastMissionID, 0);
}

TEST_F(MissionIDTest, UnitBossesWithoutRegistryGiveNoID)
{
    // Bosses made directly, rather than by a registry, carry no registry to number from.
    unit->SetUnitBosses(MakeInstance<CUnitBosses>().get());
    EXPECT_EQ(unit->GetMissionID(), 0);
}

TEST_F(MissionIDTest, FirstRequestNumbersTheUnitAndLaterOnesRepeatIt)
{
    // The next id is LastMissionID plus one, so 41 gives 42. Later requests return the stored 42,
    // and the counter stays at 42.
    registry->LastMissionID = 41;
    unit->SetUnitBosses(registry->GetUnitBosses(subGroup.get()).get());

    EXPECT_EQ(unit->GetMissionID(), 42);
    EXPECT_EQ(unit->GetMissionID(), 42);
    EXPECT_EQ(registry->FindID(unit.get()), 42);
    EXPECT_EQ(registry->LastMissionID, 42);
}

}  // namespace
}  // namespace mervane
