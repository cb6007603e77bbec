/*
 * Tests the Bosses objects through which mission and campaign elements reach their owners. Bosses
 * made directly with MakeInstance, not taken from a registry, answer empty and refuse to record.
 * OwnerNavigationTest builds a mission, coalition, country, group, subgroup, unit and route, and
 * takes each Bosses from a registry keyed by its parent; a walk upward then steps from one
 * parent's Bosses to the next. A parent without Bosses makes the walk throw code 1, while an
 * unrecorded parent ends it empty. The campaign registry follows the same pattern for stages and
 * missions.
 */
#include "forces/bosses.h"

#include <gtest/gtest.h>

#include "forces/campaign_boss_info.h"
#include "support/errors.h"
#include "support/fake_forces.h"

namespace mervane {
namespace {

using namespace testing;

TEST(UnboundBossesTest, AnswerEmptyAndRefuseToRecord)
{
    const auto mission = MakeInstance<StubMission>();
    const auto coalition = MakeInstance<FakeCoalition>();
    const auto country = MakeInstance<BoundCountry>();
    const auto group = MakeInstance<FakeGroup>();
    const auto subGroup = MakeInstance<FakeSubGroup>();
    const auto unit = MakeInstance<BoundUnit>();

    const auto coalitionBosses = MakeInstance<CCoalitionBosses>();
    // Bosses made outside a registry answer empty, and their setters return false even for real
    // arguments.
    EXPECT_FALSE(coalitionBosses->GetMission());
    EXPECT_FALSE(coalitionBosses->SetMission(mission.get()));

    const auto countryBosses = MakeInstance<CCountryBosses>();
    EXPECT_FALSE(countryBosses->GetCoalition());
    EXPECT_FALSE(countryBosses->GetMission());
    EXPECT_FALSE(countryBosses->SetCoalition(coalition.get()));

    const auto groupBosses = MakeInstance<CGroupBosses>();
    EXPECT_FALSE(groupBosses->GetCountry());
    EXPECT_FALSE(groupBosses->GetCoalition());
    EXPECT_FALSE(groupBosses->GetMission());
    EXPECT_FALSE(groupBosses->SetCountry(country.get()));

    const auto subGroupBosses = MakeInstance<CSubGroupBosses>();
    EXPECT_FALSE(subGroupBosses->GetGroup());
    EXPECT_FALSE(subGroupBosses->GetMission());
    EXPECT_FALSE(subGroupBosses->SetGroup(group.get()));

    const auto unitBosses = MakeInstance<CUnitBosses>();
    EXPECT_FALSE(unitBosses->GetSubGroup());
    EXPECT_FALSE(unitBosses->GetMission());
    EXPECT_FALSE(unitBosses->GetRuntimeBossInfo());
    EXPECT_FALSE(unitBosses->SetSubGroup(subGroup.get()));

    const auto commanderBosses = MakeInstance<CCommanderBosses>();
    EXPECT_FALSE(commanderBosses->GetUnit());
    EXPECT_FALSE(commanderBosses->GetMission());
    EXPECT_FALSE(commanderBosses->SetUnit(unit.get()));

    const auto routeBosses = MakeInstance<CRouteBosses>();
    EXPECT_FALSE(routeBosses->GetGroup());
    EXPECT_FALSE(routeBosses->SetGroup(group.get()));

    const auto routePointBosses = MakeInstance<CRoutePointBosses>();
    EXPECT_FALSE(routePointBosses->GetRoute());
    EXPECT_FALSE(routePointBosses->GetGroup());
    // SetRoute(nullptr) returns false, but a real route makes an unbound route point Bosses throw
    // code 1 instead.
    EXPECT_FALSE(routePointBosses->SetRoute(nullptr));
    const auto route = MakeInstance<FakeRoute>();
    EXPECT_EQ(ErrorCodeOf([&] { routePointBosses->SetRoute(route.get()); }), 1);
}

TEST(UnboundBossesTest, CampaignSideAnswersEmptyAndRecordsNothing)
{
    // Campaign-side setters return nothing; the getters show that nothing was recorded.
    const auto stageBosses = MakeInstance<CStageBosses>();
    stageBosses->SetCampaign(MakeInstance<StubCampaign>().get());
    EXPECT_FALSE(stageBosses->GetCampaign());

    const auto missionBosses = MakeInstance<CMissionBosses>();
    missionBosses->SetStage(MakeInstance<BoundStage>().get());
    EXPECT_FALSE(missionBosses->GetStage());
    EXPECT_FALSE(missionBosses->GetCampaign());
}

// A mission's forces bound the way their owners bind them.
class OwnerNavigationTest : public ::testing::Test {
protected:
    OwnerNavigationTest()
    {
        // The mission gets the registry first, and each Bosses object is then taken with its
        // parent as key, so the unit's walk upward passes through every parent's own Bosses.
        mission->registry = registry.registry;
        coalition->Bosses = registry->GetCoalitionBosses(mission.get());
        country->Bosses = registry->GetCountryBosses(coalition.get());
        group->Bosses = registry->GetGroupBosses(country.get());
        subGroup->Bosses = registry->GetSubGroupBosses(group.get());
        unit->SetUnitBosses(registry->GetUnitBosses(subGroup.get()).get());
        route->SetRouteBosses(registry->GetRouteBosses(group.get()).get());
    }
    // The mission drops its registry in the destructor body, which runs before the members are
    // destroyed.
    ~OwnerNavigationTest() override { mission->registry.Reset(); }

    ScopedRegistry registry;
    MVNPtr<StubMission> mission = MakeInstance<StubMission>();
    MVNPtr<FakeCoalition> coalition = MakeInstance<FakeCoalition>();
    MVNPtr<BoundCountry> country = MakeInstance<BoundCountry>();
    MVNPtr<FakeGroup> group = MakeInstance<FakeGroup>();
    MVNPtr<FakeSubGroup> subGroup = MakeInstance<FakeSubGroup>();
    MVNPtr<BoundUnit> unit = MakeInstance<BoundUnit>();
    MVNPtr<FakeRoute> route = MakeInstance<FakeRoute>();
};

TEST_F(OwnerNavigationTest, CommanderWalksUpToTheMission)
{
    // A commander Bosses keyed by the unit walks all six levels, from unit up to mission.
    const auto bosses = registry->GetCommanderBosses(unit.get());
    EXPECT_EQ(bosses->GetUnit(), MVNPtr<IUnit>(unit));
    EXPECT_EQ(bosses->GetSubGroup(), MVNPtr<ISubGroup>(subGroup));
    EXPECT_EQ(bosses->GetGroup(), MVNPtr<IGroup>(group));
    EXPECT_EQ(bosses->GetCountry(), MVNPtr<ICountry>(country));
    EXPECT_EQ(bosses->GetCoalition(), MVNPtr<ICoalition>(coalition));
    EXPECT_EQ(bosses->GetMission(), MVNPtr<IMission>(mission));
}

TEST_F(OwnerNavigationTest, EveryLevelAnswersItsOwners)
{
    EXPECT_EQ(unit->bosses->GetMission(), MVNPtr<IMission>(mission));
    // A unit's Bosses also gives the runtime boss info, which is the registry itself.
    EXPECT_EQ(unit->bosses->GetRuntimeBossInfo(), MVNPtr<IRuntimeBossInfo>(registry.get()));
    EXPECT_EQ(subGroup->Bosses->GetCoalition(), MVNPtr<ICoalition>(coalition));
    EXPECT_EQ(group->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(country->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(route->bosses->GetGroup(), MVNPtr<IGroup>(group));
    // A route point's Bosses reaches the group through the route's own Bosses.
    EXPECT_EQ(registry->GetRoutePointBosses(route.get())->GetGroup(), MVNPtr<IGroup>(group));
}

TEST_F(OwnerNavigationTest, ParentWithoutBossesObjectIsAnError)
{
    // Once the subgroup has no Bosses, the unit still knows its subgroup directly, but every level
    // above needs the subgroup's Bosses and throws code 1.
    subGroup->Bosses.Reset();
    EXPECT_EQ(unit->bosses->GetSubGroup(), MVNPtr<ISubGroup>(subGroup));
    EXPECT_EQ(ErrorCodeOf([&] { unit->bosses->GetGroup(); }), 1);
    EXPECT_EQ(ErrorCodeOf([&] { unit->bosses->GetMission(); }), 1);

    route->bosses.Reset();
    EXPECT_EQ(ErrorCodeOf([&] { registry->GetRoutePointBosses(route.get())->GetGroup(); }), 1);
}

TEST_F(OwnerNavigationTest, UnrecordedParentEndsTheWalkEmpty)
{
    // The coalition's new Bosses is recorded against no mission, so the walk ends empty instead of
    // throwing.
    coalition->Bosses = registry->GetCoalitionBosses(nullptr);
    EXPECT_EQ(unit->bosses->GetCoalition(), MVNPtr<ICoalition>(coalition));
    EXPECT_FALSE(unit->bosses->GetMission());
}

TEST_F(OwnerNavigationTest, AfterClearAllOnlyTheCoalitionsStillFindTheirMission)
{
    // After ClearAll the coalition's Bosses still gives its mission, but the country's has lost
    // its coalition, so the unit's walk ends empty.
    registry->ClearAll();
    EXPECT_EQ(coalition->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_FALSE(country->Bosses->GetCoalition());
    EXPECT_FALSE(unit->bosses->GetMission());
    // Units still reach the registry, and are numbered afresh.
    EXPECT_EQ(unit->GetMissionID(), 1);
}

TEST_F(OwnerNavigationTest, SetterRecordsRefusesNullAndOverwrites)
{
    const auto other = MakeInstance<StubMission>();
    // SetMission(nullptr) returns false and keeps the old mission; a non-null mission overwrites
    // it, and the unit's walk picks up the new one.
    EXPECT_FALSE(coalition->Bosses->SetMission(nullptr));
    EXPECT_EQ(coalition->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_TRUE(coalition->Bosses->SetMission(other.get()));
    EXPECT_EQ(coalition->Bosses->GetMission(), MVNPtr<IMission>(other));
    EXPECT_EQ(unit->bosses->GetMission(), MVNPtr<IMission>(other));
}

class CampaignBossInfoTest : public ::testing::Test {
protected:
    // The campaign is released in the destructor body, which runs before the members are
    // destroyed.
    ~CampaignBossInfoTest() override { campaign.Reset(); }

    MVNPtr<OwningCampaign> campaign = MakeInstance<OwningCampaign>();
    // registry refers into the campaign's registry, so it is declared after campaign and stays
    // valid only while campaign holds it.
    ICampaignBossInfo& registry = *campaign->registry;
};

TEST_F(CampaignBossInfoTest, OneStageBossesObjectPerCampaign)
{
    const auto other = MakeInstance<StubCampaign>();
    // One campaign always gets the same stage Bosses and another campaign a different one; a null
    // key gets its own shared Bosses that answers no campaign.
    const auto bosses = registry.GetStageBosses(campaign.get());
    EXPECT_EQ(registry.GetStageBosses(campaign.get()), bosses);
    EXPECT_NE(registry.GetStageBosses(other.get()), bosses);
    EXPECT_EQ(bosses->GetCampaign(), MVNPtr<ICampaign>(campaign));
    // The stage Bosses carries the registry it came from.
    EXPECT_EQ(MVNPtr<ICampaignElementService>(bosses)->CampaignBossInfo, campaign->registry);

    const auto orphan = registry.GetStageBosses(nullptr);
    EXPECT_EQ(registry.GetStageBosses(nullptr), orphan);
    EXPECT_FALSE(orphan->GetCampaign());
}

TEST_F(CampaignBossInfoTest, StagesAndTheirMissionsFindTheCampaign)
{
    const auto stage = MakeInstance<BoundStage>();
    stage->SetMission(MakeInstance<StubMission>().get());
    // After adoption, the stage's mission holds the registry's mission Bosses for that stage,
    // which reaches the campaign through the stage.
    campaign->Adopt(stage.get());

    const auto missionBosses = stage->mission->Bosses;
    ASSERT_TRUE(missionBosses);
    EXPECT_EQ(registry.GetMissionBosses(stage.get()), missionBosses);
    EXPECT_EQ(missionBosses->GetStage(), MVNPtr<IStage>(stage));
    EXPECT_EQ(missionBosses->GetCampaign(), MVNPtr<ICampaign>(campaign));
}

TEST_F(CampaignBossInfoTest, StageWithoutStageBossesIsAnErrorForTheWalkUp)
{
    const auto stage = MakeInstance<BoundStage>();
    // The stage was never adopted, so the mission Bosses knows its stage but throws code 1 when
    // the walk needs the stage's Bosses.
    const auto missionBosses = registry.GetMissionBosses(stage.get());
    EXPECT_EQ(missionBosses->GetStage(), MVNPtr<IStage>(stage));
    EXPECT_EQ(ErrorCodeOf([&] { missionBosses->GetCampaign(); }), 1);
}

TEST_F(CampaignBossInfoTest, RecordsRefuseNullsAndOverwrite)
{
    const auto bosses = registry.GetStageBosses(campaign.get());
    const auto other = MakeInstance<StubCampaign>();
    // Null setters, including SetCampaign with a null key, change nothing; a non-null campaign
    // overwrites the record.
    bosses->SetCampaign(nullptr);
    registry.SetCampaign(nullptr, other.get());
    EXPECT_EQ(bosses->GetCampaign(), MVNPtr<ICampaign>(campaign));
    bosses->SetCampaign(other.get());
    EXPECT_EQ(bosses->GetCampaign(), MVNPtr<ICampaign>(other));

    // Mission Bosses keyed by null stay empty, and the registry's lookups by null return nothing.
    const auto missionBosses = registry.GetMissionBosses(nullptr);
    missionBosses->SetStage(nullptr);
    EXPECT_FALSE(missionBosses->GetStage());
    EXPECT_FALSE(registry.GetStage(nullptr));
    EXPECT_FALSE(registry.GetCampaign(nullptr));
}

}  // namespace
}  // namespace mervane
