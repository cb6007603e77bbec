// Releasing the last outside reference to a registry's owner frees the whole
// graph: the owner, its elements, the registry and everything it made.

#include <gtest/gtest.h>

#include "core/concrete_collections.h"
#include "forces/bosses.h"
#include "forces/campaign_boss_info.h"
#include "world/land_object.h"
#include "forces/runtime_boss_info.h"
#include "support/fake_elements.h"
#include "support/fake_forces.h"
#include "support/process_fixture.h"
#include "mission/campaign.h"
#include "tests/mission/mission_fixture.h"

namespace mervane {
namespace {

using namespace testing;

class OwnershipTest : public ProcessTest {};

// A mission with one element at every level, bound, subscribed, numbered
// and linked the way the forces will do it.
struct MissionGraph {
    // Builds the chain mission, coalition, country, group, subgroup and route, unit. Each element
    // is bound to the mission's registry and given the bosses the registry hands out for its
    // parent. The constructor then fills every other kind of registry entry: commander and route
    // point bosses, subscriptions, a land object, an ID, target and linked objects, airports and
    // handbook land objects. A teardown that missed any one of these kinds would leave a reference
    // behind.
    explicit MissionGraph(Deaths* deaths)
    {
        // Only the mission is kept in a member, and every local below drops its reference when the
        // constructor returns. After construction each element lives only through the links the
        // graph itself holds.
        mission = MakeInstance<OwningMission>(deaths);
        IRuntimeBossInfo& registry = *mission->registry;
        const auto coalition = MakeInstance<FakeCoalition>(deaths);
        const auto country = MakeInstance<BoundCountry>(deaths);
        const auto group = MakeInstance<FakeGroup>(deaths);
        const auto subGroup = MakeInstance<FakeSubGroup>(deaths);
        const auto unit = MakeInstance<BoundUnit>(deaths);
        const auto route = MakeInstance<FakeRoute>(deaths);
        const auto target = MakeInstance<FakeTargetInfo>();
        const auto listener = MakeInstance<RecordingSubscriber>(nullptr, "listener", deaths);
        const auto airports = MakeInstance<CAirports>();

        // From here on, each parent keeps its children in its children list, which is what lets
        // releasing the mission reach the whole tree.
        mission->children.emplace_back(coalition);
        coalition->SetRuntimeBossInfo(&registry);
        coalition->Bosses = mission->coalitionBosses;
        coalition->children.emplace_back(country);
        coalition->children.emplace_back(target);
        country->SetRuntimeBossInfo(&registry);
        country->Bosses = registry.GetCountryBosses(coalition.get());
        country->children.emplace_back(group);
        group->SetRuntimeBossInfo(&registry);
        group->Bosses = registry.GetGroupBosses(country.get());
        group->children.emplace_back(subGroup);
        group->children.emplace_back(route);
        subGroup->SetRuntimeBossInfo(&registry);
        subGroup->Bosses = registry.GetSubGroupBosses(group.get());
        subGroup->children.emplace_back(unit);
        unit->SetRuntimeBossInfo(&registry);
        unit->SetUnitBosses(registry.GetUnitBosses(subGroup.get()).get());
        route->SetRuntimeBossInfo(&registry);
        route->SetRouteBosses(registry.GetRouteBosses(group.get()).get());

        // These results are thrown away. The calls are made so that the registry creates commander
        // and route point bosses and holds them until the graph is released.
        registry.GetCommanderBosses(unit.get());
        registry.GetRoutePointBosses(route.get());
        unit->Subscribe(subGroup.get());
        unit->Subscribe(listener.get());
        group->Subscribe(listener.get());
        unit->Specification = MakeInstance<FakeUnitSpecification>();
        registry.RegisterLandObject(unit.get());
        unit->GetMissionID();
        // The unit is both a target object and a key with the group linked to it, so the
        // registry's object tables point back into the element tree.
        registry.GetTargetObjects(target.get())->Add(unit.get());
        registry.GetLinkedObjects(unit.get())->Add(group.get());
        airports->Add(MakeInstance<FakeAirport>().get());
        registry.SetAirports(airports.get());
        // The handbook entry lets the registry build land objects from it, once by number and once
        // by the CLSID string. The second object gets the listener as a subscriber, so the
        // listener is reachable from a land object as well as from the unit and group.
        HandbookLandObject(9101, "{OWNERSHIP-TEST-LAND}");
        registry.GetLandObject(9101, 6);
        // The temporary pointer lives only for this statement. The land object stays alive only
        // through whatever the registry keeps.
        MVNPtr<ILifeEventsNotificator>(registry.GetLandObjectByCLSID("{OWNERSHIP-TEST-LAND}", 7))
            ->Subscribe(listener.get());
    }

    MVNPtr<OwningMission> mission;
};

// mission, coalition, country, group, subgroup, unit, route, listener
constexpr int kCountedObjects = 8;

TEST_F(OwnershipTest, ReleasingTheMissionFreesItsWholeGraph)
{
    Deaths deaths;
    MissionGraph graph(&deaths);
    // A count of exactly 1 shows that nothing in the graph holds a counted reference back to the
    // mission, so the Reset below frees it at once.
    ASSERT_EQ(graph.mission->GetRef(), 1);

    graph.mission.Reset();
    // Only the eight objects built with the Deaths pointer report their end. The target, airports
    // and bosses objects are not counted, which is why the total equals kCountedObjects.
    EXPECT_EQ(deaths.count, kCountedObjects);
}

// Every bosses object, land object and bound element holds a reference to
// the registry, and the listener is held only by a subscriber list: a watch
// on the registry left as its only holder shows that they are all gone.
TEST_F(OwnershipTest, RegistryOutlivesNothingItMade)
{
    Deaths deaths;
    MissionGraph graph(&deaths);
    // This extra reference keeps the registry alive after the mission goes, so its final state can
    // be read.
    const MVNPtr<IRuntimeBossInfo> registry = graph.mission->registry;
    // Before release the registry is held by every bound element, bosses object and land object,
    // so its count is well above 10.
    ASSERT_GT(registry->GetRef(), 10);

    graph.mission.Reset();
    EXPECT_EQ(deaths.count, kCountedObjects);
    EXPECT_EQ(registry->GetRef(), 1);
    // The reference form of dynamic_cast throws std::bad_cast if the registry is not a
    // CRuntimeBossInfo, so the test also pins the concrete type.
    EXPECT_TRUE(dynamic_cast<CRuntimeBossInfo&>(*registry).IsTornDown());
}

// The coalition bosses reach the mission through the registry, yet the mission's count stays 1.
// The owner link is uncounted, and ClearAll neither drops it nor adds a count.
TEST_F(OwnershipTest, TheOwnerIsNotCountedByItsRegistry)
{
    const auto mission = MakeInstance<OwningMission>();
    EXPECT_EQ(mission->GetRef(), 1);
    EXPECT_EQ(mission->coalitionBosses->GetMission(), MVNPtr<IMission>(mission));
    mission->registry->ClearAll();
    EXPECT_EQ(mission->coalitionBosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(mission->GetRef(), 1);
}

// Another mission recorded in the registry is counted: it cannot vanish
// from under the link, and the owner's end frees it.
TEST_F(OwnershipTest, AnotherMissionRecordedThereLivesUntilTheOwnerEnds)
{
    Deaths deaths;
    auto owner = MakeInstance<OwningMission>();
    auto stranger = MakeInstance<StubMission>(&deaths);
    // Recording the stranger gives the registry a counted reference. After the stranger's own
    // pointer is reset, deaths stays 0.
    const auto bosses = owner->registry->GetCoalitionBosses(stranger.get());
    stranger.Reset();
    EXPECT_EQ(deaths.count, 0);
    EXPECT_TRUE(bosses->GetMission());

    // Only the owner's end frees the stranger, so deaths goes to 1. The bosses we still hold then
    // report no mission.
    owner.Reset();
    EXPECT_EQ(deaths.count, 1);
    EXPECT_FALSE(bosses->GetMission());
}

// Counts and numbers itself again in the registry while it dies.
class CallsBack : public IShared {
public:
    explicit CallsBack(IRuntimeBossInfo* registry, IWorldObject* key) : registry_(registry), key_(key) {}
    // Re-enters the registry while it is being cleared. It adds a linked entry and an ID for key_,
    // then starts a nested ClearAll, which must not trip over the outer one.
    ~CallsBack() override
    {
        registry_->GetLinkedObjects(key_)->Add(key_);
        registry_->GetOrAssignID(key_);
        registry_->ClearAll();
    }

private:
    IRuntimeBossInfo* registry_;
    IWorldObject* key_;
};

TEST_F(OwnershipTest, ObjectsCallingBackWhileClearedFindTheRegistryConsistent)
{
    auto mission = MakeInstance<OwningMission>();
    IRuntimeBossInfo& registry = *mission->registry;
    const auto key = MakeInstance<FakeWorldObject>();
    // The temporary from MakeInstance dies at the end of each statement. After that, only the
    // registry's ID entry keeps the CallsBack alive, so ClearAll is what runs its destructor.
    registry.GetOrAssignID(MakeInstance<CallsBack>(&registry, key.get()).get());
    registry.GetOrAssignID(MakeInstance<CallsBack>(&registry, key.get()).get());

    EXPECT_TRUE(registry.ClearAll());
    // Each destructor re-adds key's entries, and each nested ClearAll then removes what was added.
    // The key is left with no ID, which FindID reports as 0.
    EXPECT_EQ(registry.FindID(key.get()), 0);  // the second call back cleared it

    // This CallsBack is still in the registry when the mission goes, so the teardown itself runs
    // the call back. A key count back at 1 shows that no link or ID entry survives it.
    registry.GetOrAssignID(MakeInstance<CallsBack>(&registry, key.get()).get());
    mission.Reset();
    EXPECT_EQ(key->GetRef(), 1);
}

TEST_F(OwnershipTest, TornDownRegistryRecordsNothingMore)
{
    auto mission = MakeInstance<OwningMission>();
    const MVNPtr<CRuntimeBossInfo> registry = mission->registry;
    // The registry outlives its mission only through our pointer, and it is torn down by now.
    mission.Reset();

    const auto unit = MakeInstance<BoundUnit>();
    unit->SetRuntimeBossInfo(registry.get());
    unit->Specification = MakeInstance<FakeUnitSpecification>();
    // Every recording call on the torn-down registry is refused. No ID is given, SetID stores
    // nothing, subscribers are not kept, RegisterLandObject fails and airports are not stored. A
    // unit count of 1 shows that nothing took a reference.
    EXPECT_EQ(registry->GetOrAssignID(unit.get()), 0);
    registry->SetID(unit.get(), 3);
    EXPECT_FALSE(registry->GetObjectByID(3));
    // The unit still reports success, but the registry's subscriber list for it stays empty.
    EXPECT_TRUE(unit->Subscribe(MakeInstance<RecordingSubscriber>(nullptr, "s").get()));
    EXPECT_EQ(registry->GetLifeEventsSubscribers(unit.get())->GetCount(), 0);
    EXPECT_FALSE(registry->RegisterLandObject(unit.get()));
    registry->SetAirports(MakeInstance<CAirports>().get());
    EXPECT_FALSE(registry->GetAirports());
    EXPECT_EQ(unit->GetRef(), 1);
    HandbookLandObject(9102, "{OWNERSHIP-TEST-KEPT-NOWHERE}");
    // Land objects are still built from the handbook, but none is kept. Each call for the same
    // number and argument returns a new object.
    const auto land = registry->GetLandObject(9102, 7);
    ASSERT_TRUE(land);
    EXPECT_NE(registry->GetLandObject(9102, 7), land);
}

// A campaign with two stages, each holding a mission that owns a registry.
struct CampaignGraph {
    explicit CampaignGraph(Deaths* deaths)
    {
        campaign = MakeInstance<OwningCampaign>(deaths);
        for (int i = 0; i < 2; ++i) {
            const auto stage = MakeInstance<BoundStage>(deaths);
            // Both temporaries die at the end of the statement, so from here the stage's link is
            // what keeps the mission alive.
            stage->SetMission(MVNPtr<IMission>(MakeInstance<OwningMission>(deaths)).get());
            campaign->Adopt(stage.get());
        }
    }

    MVNPtr<OwningCampaign> campaign;
};

TEST_F(OwnershipTest, ReleasingTheCampaignFreesStagesMissionsAndRegistries)
{
    Deaths deaths;
    CampaignGraph graph(&deaths);
    const MVNPtr<ICampaignBossInfo> registry = graph.campaign->registry;
    ASSERT_EQ(graph.campaign->GetRef(), 1);
    ASSERT_EQ(graph.campaign->stages[0]->GetRef(), 1);
    ASSERT_EQ(registry->GetRef(), 5);  // campaign, stage bosses, two mission bosses, ours

    graph.campaign.Reset();
    // Five deaths: the campaign, both stages and both missions.
    EXPECT_EQ(deaths.count, 5);
    EXPECT_EQ(registry->GetRef(), 1);
}

TEST_F(OwnershipTest, StageLeavingTheCampaignIsForgottenByItsRegistry)
{
    Deaths deaths;
    CampaignGraph graph(&deaths);
    ICampaignBossInfo& registry = *graph.campaign->registry;
    const MVNPtr<IMission> mission = graph.campaign->stages[0]->GetMission();
    const MVNPtr<IMissionBosses> missionBosses = mission->Bosses;

    graph.campaign->stages.erase(graph.campaign->stages.begin());
    EXPECT_EQ(deaths.count, 1);
    // The campaign registry has dropped the departed stage. Its mission bosses report neither a
    // stage nor a campaign.
    EXPECT_FALSE(missionBosses->GetStage());
    EXPECT_FALSE(missionBosses->GetCampaign());
    EXPECT_EQ(missionBosses->GetRef(), 2);  // the mission's and ours
    // The remaining stage gets bosses of its own, not the departed stage's object.
    EXPECT_NE(MVNPtr<IShared>(registry.GetMissionBosses(graph.campaign->stages[0].get())),
              MVNPtr<IShared>(missionBosses));
}

TEST_F(OwnershipTest, StageMovedToAnotherCampaignLeavesNoLinkBehind)
{
    auto first = MakeInstance<OwningCampaign>();
    const auto second = MakeInstance<OwningCampaign>();
    auto stage = MakeInstance<BoundStage>();
    stage->SetMission(MakeInstance<StubMission>().get());
    first->Adopt(stage.get());
    const MVNPtr<IMissionBosses> firstBosses = stage->mission->Bosses;
    // The second adoption must unhook the stage from the first campaign. Once both stage lists are
    // cleared and our pointer is reset, the first campaign's bosses and registry still refer to no
    // stage.
    second->Adopt(stage.get());
    first->stages.clear();
    stage.Reset();
    second->stages.clear();

    EXPECT_FALSE(firstBosses->GetStage());
    EXPECT_FALSE(first->registry->GetStage(firstBosses.get()));
}

TEST_F(OwnershipTest, StageOfNoCampaignRecordedThereIsCounted)
{
    const auto campaign = MakeInstance<OwningCampaign>();
    auto stage = MakeInstance<FakeStage>();
    // The stage was never adopted, but recording it in the registry takes a counted reference.
    // After our Reset the raw pointer still reaches a live stage, and GetStage returns it.
    const auto missionBosses = campaign->registry->GetMissionBosses(stage.get());
    IStage* raw = stage.get();
    stage.Reset();
    EXPECT_EQ(missionBosses->GetStage().get(), raw);
}

// The same graphs on the real classes: missions with forces down to units,
// each element bound to its mission's registry, and a campaign of them. Every
// element and bosses object holds its registry, so a registry left with our
// reference alone shows that all of them are gone.
class RealOwnershipTest : public MissionTest {
protected:
    // Gives the mission a red country with one group and a two-unit flight, plus an empty blue
    // country. The leader becomes a victory target. The mission's registry is kept so that it can
    // be checked after release.
    void Populate(IMission& target)
    {
        const MVNPtr<ISubGroup> flight = SubGroup(*Group(*Country(*target.GetRedCoalition(), kArvenia)));
        const MVNPtr<IUnit> leader = Unit(*flight);
        Unit(*flight);
        Country(*target.GetBlueCoalition(), kDuskland);
        target.MissionGoal->AddVictoryCondition(target.MissionGoal->GetTarget(leader.get()).get());
        registries.push_back(target.GetRuntimeBossInfo());
    }

    // A count of 1 means the vector's reference is the last one, so every element and bosses
    // object that held that registry is gone.
    void ExpectRegistriesFreed()
    {
        for (const MVNPtr<IShared>& registry : registries)
            EXPECT_EQ(registry->GetRef(), 1);
    }

    std::vector<MVNPtr<IShared>> registries;
};

TEST_F(RealOwnershipTest, ReleasingTheMissionFreesItsWholeGraph)
{
    Populate(*mission);
    // Before release, the registry is held by every element of the populated forces.
    ASSERT_GT(registries[0]->GetRef(), 10);
    mission.Reset();
    ExpectRegistriesFreed();
}

TEST_F(RealOwnershipTest, ReleasingTheCampaignFreesStagesMissionsAndRegistries)
{
    auto campaign = MakeInstance<CCampaign>();
    // Each CreateStage brings a mission with its own registry. Together with the campaign's
    // registry, three registries are checked after release.
    for (int i = 0; i < 2; ++i)
        Populate(*campaign->CreateStage()->GetMission());
    registries.push_back(campaign->GetCampaignBossInfo());
    campaign.Reset();
    ExpectRegistriesFreed();
}

}  // namespace
}  // namespace mervane
