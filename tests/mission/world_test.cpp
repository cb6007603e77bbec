/*
 * Tests the world that GetWorld hands out: its current stage and that stage's mission point back
 * at each other, and SetMission and SetCurrentStage must keep the Stage and World back links
 * consistent. Callbacks are installed through the IWorldInit view of the world. They are plain
 * functions that record into the globals g_calls and g_requests, and the fixture empties these
 * before every test. The last tests follow reference counts through ReleaseWorld and
 * ReleaseEveryWorld to show what each release lets go of.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mission/campaign.h"
#include "mission/mission.h"
#include "mission/statistics.h"
#include "mission/world.h"
#include "support/process_fixture.h"
#include "tests/mission/doubles.h"

namespace mervane {
namespace {

using namespace testing;

// One player-event callback invocation, kept exactly as the world passed it so a test can compare
// player, context and code one by one.
struct Call {
    IShared* player;
    void* context;
    std::int32_t code;
};

// These are globals because the callbacks are bare function pointers that cannot capture anything;
// each test reads them after acting on the world.
std::vector<Call> g_calls;
std::vector<std::int32_t> g_requests;

void RecordEvent(IShared* player, void* context, std::int32_t code)
{
    g_calls.push_back({player, context, code});
}

// Appends three numbers per call: the request, the argument, and the context pointer turned back
// into an integer. A context built from 77 therefore reads back as 77, and one call yields exactly
// {1, 0, 77}.
void RecordRequest(std::int32_t request, std::int32_t argument, void* context)
{
    g_requests.insert(g_requests.end(), {request, argument, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(context))});
}

// Pushes only -1, so the last element tells which of the two installed functions the world called.
void OtherRequest(std::int32_t, std::int32_t, void*)
{
    g_requests.push_back(-1);
}

class WorldTest : public ProcessTest {
protected:
    // Googletest builds a new fixture for each test, so clearing here stops an earlier test's
    // records from deciding this test's size checks.
    WorldTest()
    {
        g_calls.clear();
        g_requests.clear();
    }

    // Every call builds a fresh IWorldInit view of the world that GetWorld returns; the callback
    // setters live on that interface.
    static MVNPtr<IWorldInit> Init() { return MVNPtr<IWorldInit>(GetWorld()); }
};

TEST_F(WorldTest, OneWorldWithAStageAndAMission)
{
    const MVNPtr<IWorld> world = GetWorld();
    // A second GetWorld within the same test returns the same world.
    EXPECT_EQ(GetWorld(), world);
    const MVNPtr<IStage> stage = world->GetCurrentStage();
    ASSERT_TRUE(stage);
    ASSERT_TRUE(world->GetMission());
    EXPECT_EQ(world->GetMission(), stage->GetMission());
    EXPECT_TRUE(world->Idle());
    EXPECT_TRUE(MVNPtr<INetPlayer>(world->CreateNetPlayer()));
}

TEST_F(WorldTest, TheRequestCallbackIsCalledWithOneAndZero)
{
    const MVNPtr<IWorld> world = GetWorld();
    // With no request callback, RequestPlayers answers false, and installing a null function is
    // refused with false.
    EXPECT_FALSE(world->RequestPlayers());
    EXPECT_FALSE(Init()->SetRequestCallback(nullptr, nullptr));
    EXPECT_TRUE(g_requests.empty());

    EXPECT_TRUE(Init()->SetRequestCallback(&RecordRequest, reinterpret_cast<void*>(std::intptr_t{77})));
    // Once a function is installed, a null function is still refused and RecordRequest stays in
    // place, so the next request reaches it.
    EXPECT_FALSE(Init()->SetRequestCallback(nullptr, nullptr));
    EXPECT_TRUE(world->RequestPlayers());
    EXPECT_EQ(g_requests, (std::vector<std::int32_t>{1, 0, 77}));

    // A second install replaces the first; the -1 shows OtherRequest was called.
    EXPECT_TRUE(Init()->SetRequestCallback(&OtherRequest, nullptr));
    EXPECT_TRUE(world->RequestPlayers());
    EXPECT_EQ(g_requests.back(), -1);
}

TEST_F(WorldTest, PlayerEventsReachTheHostOnlyForAPlaneWithANetPlayer)
{
    const MVNPtr<IWorld> world = GetWorld();
    const auto plane = MakeInstance<TestPlane>();
    const auto car = MakeInstance<TestCar>();
    const auto player = MakeInstance<CNetPlayer>();
    int context = 0;

    // No callback installed yet.
    plane->NetPlayer = player;
    // NotifyPlayerEvent answers true even though no callback exists, so its result does not show
    // whether the host was reached.
    EXPECT_TRUE(world->NotifyPlayerEvent(plane.Identity(), 8));
    EXPECT_TRUE(g_calls.empty());

    EXPECT_TRUE(Init()->SetPlayerEventCallback(&RecordEvent, &context));
    // A car, a null unit and a plane without a net player each yield no call.
    EXPECT_TRUE(world->NotifyPlayerEvent(car.Identity(), 2));
    EXPECT_TRUE(world->NotifyPlayerEvent(nullptr, 2));
    plane->NetPlayer = nullptr;
    EXPECT_TRUE(world->NotifyPlayerEvent(plane.Identity(), 8));
    EXPECT_TRUE(g_calls.empty());

    plane->NetPlayer = player;
    // Only a plane whose NetPlayer is set reaches the host. The callback receives the net player
    // rather than the plane, along with the context given at install.
    EXPECT_TRUE(world->NotifyPlayerEvent(plane.Identity(), 64));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].player, player.Identity());
    EXPECT_EQ(g_calls[0].context, &context);
    EXPECT_EQ(g_calls[0].code, 64);

    // A null function switches notification off.
    EXPECT_TRUE(Init()->SetPlayerEventCallback(nullptr, nullptr));
    EXPECT_TRUE(world->NotifyPlayerEvent(plane.Identity(), 64));
    EXPECT_EQ(g_calls.size(), 1u);
    // Unties the plane from the player before both are released.
    plane->NetPlayer = nullptr;
}

TEST_F(WorldTest, AStatisticsEventTravelsThroughTheWorldToTheHost)
{
    const MVNPtr<IWorld> world = GetWorld();
    const MVNPtr<IMission> mission = world->GetMission();
    // Plays the world's own mission again; the later SetMission tests show this keeps the stage
    // and sets the mission's World to this world.
    world->SetMission(mission.get());
    const auto red = MakeInstance<FakeCoalition>();
    red->WorldTypeID = 1;
    // The bosses tie the plane to coalition red (WorldTypeID 1) and to the mission.
    const auto bosses = MakeInstance<FixedUnitBosses>();
    bosses->coalition = red;
    bosses->mission = mission;
    const auto plane = MakeInstance<TestPlane>();
    plane->SetUnitBosses(bosses.get());
    plane->Commander = MakeInstance<FakeCommander>();
    plane->Specification = MakeInstance<FakeUnitSpecification>();
    // The net player comes from the world and flies the plane, so its statistics reports can reach
    // the world's player-event callback.
    const MVNPtr<INetPlayer> player = MVNPtr<INetPlayer>(world->CreateNetPlayer());
    player->SetUnit(plane.get());
    Init()->SetPlayerEventCallback(&RecordEvent, nullptr);

    // One ReportEject produces two callbacks for this player: code 128 first, then 32.
    player->GetStatistics()->ReportEject();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].player, player.Identity());
    EXPECT_EQ(g_calls[0].code, 128);
    EXPECT_EQ(g_calls[1].code, 32);
    player->SetUnit(nullptr);
}

TEST_F(WorldTest, ANullStageIsReplacedByAFreshOne)
{
    const MVNPtr<IWorld> world = GetWorld();
    const MVNPtr<IStage> before = world->GetCurrentStage();
    // Setting a null stage does not leave the world without one. A new stage with a new mission
    // replaces it, and that mission's Stage points back at it.
    world->SetCurrentStage(nullptr);
    const MVNPtr<IStage> after = world->GetCurrentStage();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    ASSERT_TRUE(after->GetMission());
    EXPECT_NE(after->GetMission(), before->GetMission());
    EXPECT_EQ(after->GetMission()->Stage, after);
}

TEST_F(WorldTest, SetMissionMakesItTheCurrentStagesMission)
{
    const MVNPtr<IWorld> world = GetWorld();
    const auto mission = MakeInstance<CMission>();
    // After a null mission, a fresh mission becomes the current stage's mission, and its World and
    // Stage are set to this world and that stage.
    world->SetMission(nullptr);
    world->SetMission(mission.get());
    EXPECT_EQ(mission->World, world);
    EXPECT_EQ(world->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(world->GetCurrentStage()->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(mission->Stage, world->GetCurrentStage());
}

// Only the world member changes: the stage stays current, in its campaign,
// with its neighbours.
TEST_F(WorldTest, SetMissionWithTheCurrentStagesOwnMissionKeepsTheStage)
{
    const MVNPtr<IWorld> world = GetWorld();
    const auto campaign = MakeInstance<CCampaign>();
    // Two stages are created so the first has a next stage; that link and the count of 2 show the
    // campaign was left untouched.
    const MVNPtr<IStage> first = campaign->CreateStage();
    const MVNPtr<IStage> second = campaign->CreateStage();
    const MVNPtr<IMission> own = first->GetMission();
    world->SetCurrentStage(first.get());

    world->SetMission(own.get());
    EXPECT_EQ(world->GetCurrentStage(), first);
    EXPECT_EQ(world->GetMission(), own);
    EXPECT_EQ(own->Stage, first);
    EXPECT_EQ(own->World, world);
    EXPECT_EQ(own->Stage->GetNextStage(), second);
    EXPECT_EQ(campaign->GetStages()->GetCount(), 2);

    // The fresh stage that replaces the null one belongs to no campaign.
    world->SetCurrentStage(nullptr);
    const MVNPtr<IStage> loose = world->GetCurrentStage();
    world->SetMission(loose->GetMission().get());
    EXPECT_EQ(world->GetCurrentStage(), loose) << "a stage of no campaign stays as well";
    EXPECT_EQ(loose->GetMission()->Stage, loose);
}

TEST_F(WorldTest, SetMissionLeavesACampaignsStageAlone)
{
    const MVNPtr<IWorld> world = GetWorld();
    const auto campaign = MakeInstance<CCampaign>();
    const MVNPtr<IStage> stage = campaign->CreateStage();
    const MVNPtr<IMission> own = stage->GetMission();
    world->SetCurrentStage(stage.get());

    const auto other = MakeInstance<CMission>();
    // When a campaign stage is current, a foreign mission is not placed in it: the stage keeps its
    // own mission and the world moves to another current stage.
    world->SetMission(other.get());
    EXPECT_EQ(stage->GetMission(), own);
    EXPECT_EQ(own->Stage, stage);
    EXPECT_EQ(world->GetMission(), MVNPtr<IMission>(other));
    EXPECT_NE(world->GetCurrentStage(), stage);
    EXPECT_EQ(other->World, world);
}

// A stage taken out of its campaign and given a mission there names itself
// to that mission once the world plays it.
TEST_F(WorldTest, ALooseStageTheWorldTakesUpIsItsMissionsStage)
{
    const auto campaign = MakeInstance<CCampaign>();
    const MVNPtr<IStage> stage = campaign->CreateStage();
    campaign->CreateStage();
    // The stage leaves its campaign before it gets its mission, so it is loose when the world
    // takes it up.
    ASSERT_TRUE(campaign->RemoveStage(stage.get()));
    const auto mission = MakeInstance<CMission>();
    stage->SetMission(mission.get());
    GetWorld()->SetCurrentStage(stage.get());
    EXPECT_EQ(mission->Stage, stage);
    EXPECT_EQ(GetWorld()->GetMission(), MVNPtr<IMission>(mission));
}

TEST_F(WorldTest, TheElementsBelowReachThePlayedMission)
{
    // There is no mission before the first GetWorld and none again after ReleaseWorld.
    EXPECT_FALSE(CurrentWorldMission());
    const MVNPtr<IWorld> world = GetWorld();
    EXPECT_EQ(CurrentWorldMission(), world->GetMission());
    ReleaseWorld();
    EXPECT_FALSE(CurrentWorldMission());
}

// Releasing the library-wide reference is what an application's end does;
// whoever holds the world goes on with it as it was.
TEST_F(WorldTest, AWorldReleasedByTheLibraryKeepsWorking)
{
    const MVNPtr<IWorld> world = GetWorld();
    const auto mission = MakeInstance<CMission>();
    world->SetMission(mission.get());
    const MVNPtr<IStage> stage = world->GetCurrentStage();
    ASSERT_TRUE(Init()->SetRequestCallback(&RecordRequest, nullptr));

    // After the release, GetWorld makes a new world, while the one still held keeps its stage,
    // mission and request callback; the null context reads back as 0.
    ReleaseWorld();
    EXPECT_NE(GetWorld(), world);
    EXPECT_EQ(world->GetCurrentStage(), stage);
    EXPECT_EQ(world->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(mission->Stage, stage);
    EXPECT_TRUE(world->RequestPlayers());
    EXPECT_EQ(g_requests, (std::vector<std::int32_t>{1, 0, 0}));
}

// The world, its stage and the stage's mission hold each other; the end of
// every world breaks that, so whatever the host still holds is all that is left.
TEST_F(WorldTest, TheEndOfEveryWorldFreesWhatItPlayed)
{
    MVNPtr<IWorld> world = GetWorld();
    const auto mission = MakeInstance<CMission>();
    world->SetMission(mission.get());
    // Held so the end of the test can show only this reference is left.
    const MVNPtr<IRuntimeBossInfo> registry = mission->GetRuntimeBossInfo();
    ReleaseWorld();
    EXPECT_EQ(world->GetRef(), 3) << "ours, the mission's and the creation's";

    // Clears the mission's Stage, which costs the world one reference (3 to 2).
    ReleaseEveryWorld();
    EXPECT_FALSE(mission->Stage);
    EXPECT_EQ(world->GetRef(), 2);  // ours and the mission's
    // The const_cast is needed because mission was declared const. Dropping the test's reference
    // frees the mission together with its hold on the world, leaving one reference on each.
    const_cast<MVNPtr<CMission>&>(mission).Reset();
    EXPECT_EQ(world->GetRef(), 1);
    EXPECT_EQ(registry->GetRef(), 1);
}

}  // namespace
}  // namespace mervane
