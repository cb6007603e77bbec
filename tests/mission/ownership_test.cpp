// Releasing the owner of a campaign or a mission frees its whole graph, in
// every order in which the host may let go, with the real classes
// throughout. Tokens kept in the graph count what has been freed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mission/campaign.h"
#include "mission/mission.h"
#include "mission/statistics.h"
#include "mission/world.h"
#include "support/fake_forces.h"
#include "tests/mission/mission_fixture.h"
#include "mervane/platform/stream.h"

namespace mervane {
namespace {

using namespace testing;

// Has no state of its own. Each token is built with &deaths, and ExpectAllFreed relies on every
// token raising deaths.count once when it is destroyed.
class Token : public IShared, public Mortal {
public:
    using Mortal::Mortal;
};

// Every stream operation reports failure. The stream is only held by a stage as a world stream and
// counted in deaths like a Token.
class CountedStream : public Stream, public Mortal {
public:
    using Mortal::Mortal;

    bool Read(void*, std::size_t, std::size_t*) override { return false; }
    bool Write(const void*, std::size_t, std::size_t*) override { return false; }
    bool Seek(std::int64_t, SeekOrigin, std::uint64_t*) override { return false; }
    bool GetSize(std::uint64_t*) override { return false; }
    bool SetSize(std::uint64_t) override { return false; }
};

class MissionOwnershipTest : public MissionTest {
protected:
    // A mission with forces down to units, a goal on one of them, a net
    // player in one plane, and tokens in the mission and in each commander.
    void Populate(IMission& target)
    {
        // Each call adds three tokens: this one and one on each of the two commanders below. The
        // tokens field must rise by the same count, or ExpectAllFreed fails.
        MVNPtr<IAttributesKeeper>(&target)->SetObjectAttribute("token", MakeInstance<Token>(&deaths).get());
        ++tokens;
        const MVNPtr<ICountry> country = Country(*target.GetRedCoalition(), kArvenia);
        const MVNPtr<ISubGroup> flight = SubGroup(*Group(*country));
        std::vector<MVNPtr<IUnit>> units{Unit(*flight), Unit(*flight)};
        for (const MVNPtr<IUnit>& unit : units) {
            MVNPtr<IAttributesKeeper>(unit->Commander)->SetObjectAttribute("token", MakeInstance<Token>(&deaths).get());
            ++tokens;
        }
        // The blue side gets a country with no forces, so both coalitions of the mission hold
        // something.
        Country(*target.GetBlueCoalition(), kDuskland);
        // The goal targets the second unit, so the graph also links from the goal into the forces.
        target.MissionGoal->AddVictoryCondition(target.MissionGoal->GetTarget(units[1].get()).get());
        // The local reference to the player goes when Populate returns, leaving the player only to
        // whatever SetUnit linked it to.
        const auto player = MakeInstance<CNetPlayer>();
        player->SetUnit(units[0].get());
        // The mission's registry is kept, so that after the release ExpectAllFreed can check that
        // only this reference is left on it.
        registries.push_back(target.GetRuntimeBossInfo());
    }

    MVNPtr<CCampaign> Campaign(int stages)
    {
        // Each stage adds five tokens: three from Populate and the two streams. Campaign(3)
        // therefore expects 15 deaths and Campaign(2) expects 10.
        auto made = MakeInstance<CCampaign>();
        for (int i = 0; i < stages; ++i) {
            const MVNPtr<IStage> stage = made->CreateStage();
            Populate(*stage->GetMission());
            const MVNPtr<IStageStreamService> streams = MVNPtr<IStageStreamService>(stage);
            streams->SetStartUpWorldStream(MakeInstance<CountedStream>(&deaths).get());
            streams->SetFinalWorldStream(MakeInstance<CountedStream>(&deaths).get());
            tokens += 2;
        }
        // The registries collected are one per stage's mission plus the campaign's own.
        registries.push_back(made->GetCampaignBossInfo());
        return made;
    }

    // Every registry is held by what it serves; only ours is left.
    void ExpectAllFreed()
    {
        EXPECT_EQ(deaths.count, tokens);
        // A count of 1 means the freed graph let go of every reference it held on this registry.
        for (const MVNPtr<IShared>& registry : registries)
            EXPECT_EQ(registry->GetRef(), 1);
    }

    Deaths deaths;
    int tokens = 0;
    std::vector<MVNPtr<IShared>> registries;
};

TEST_F(MissionOwnershipTest, ReleasingAMissionFreesItsForces)
{
    Populate(*mission);
    mission.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, GroupsThatTargetEachOtherAreFreedWithTheMission)
{
    {
        // This inner scope drops every local reference before mission.Reset, so afterwards the two
        // groups are held only through the mission and through each other's target info.
        const MVNPtr<ICoalition> sides[] = {mission->GetRedCoalition(), mission->GetBlueCoalition()};
        const MVNPtr<IGroup> groups[] = {Group(*Country(*sides[0], kArvenia)), Group(*Country(*sides[1], kDuskland))};
        MVNPtr<ISubGroup> flights[2];
        MVNPtr<IRoutePoint> points[2];
        for (int i = 0; i < 2; ++i) {
            flights[i] = SubGroup(*groups[i]);
            const MVNPtr<IUnit> unit = Unit(*flights[i]);
            MVNPtr<IAttributesKeeper>(unit->Commander)->SetObjectAttribute("token", MakeInstance<Token>(&deaths).get());
            ++tokens;
            points[i] = groups[i]->GetRoute()->AppendRoutePoint();
            ASSERT_TRUE(points[i]);
        }
        // Each flight targets the other side's group at its own route point, so the two groups
        // refer to each other.
        for (int i = 0; i < 2; ++i) {
            const MVNPtr<ITargetInfo> other = sides[i]->GetTargetInfo(groups[1 - i].get());
            ASSERT_TRUE(flights[i]->AddTargetInfoAt(points[i].get(), other.get()));
        }
        registries.push_back(mission->GetRuntimeBossInfo());
    }
    mission.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, ReleasingACampaignFreesEveryStageAndMission)
{
    // Nothing may die while the campaign is still held; its release must then account for all 15
    // tokens.
    MVNPtr<CCampaign> campaign = Campaign(3);
    EXPECT_EQ(deaths.count, 0);
    campaign.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, AStageTheHostLetGoOfFirstGoesWithTheCampaign)
{
    MVNPtr<CCampaign> campaign = Campaign(2);
    // Collection items count from 1 here, so item 2 is the second and last of the two stages.
    MVNPtr<IStage> stage = campaign->GetStages()->GetItem(2);
    // Dropping this extra reference must free nothing while the campaign still holds the stage.
    stage.Reset();
    EXPECT_EQ(deaths.count, 0);
    campaign.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, AStageHeldAfterItsCampaignIsFreedWithTheLastReference)
{
    MVNPtr<CCampaign> campaign = Campaign(2);
    MVNPtr<IStage> stage = campaign->GetStages()->GetItem(2);
    campaign.Reset();
    // Once the campaign is gone, the stage still keeps its mission but reports no next stage.
    EXPECT_TRUE(stage->GetMission());
    EXPECT_FALSE(stage->GetNextStage());
    // Part of the graph must still be alive, at least this stage's tokens, until stage.Reset drops
    // the last reference.
    EXPECT_LT(deaths.count, tokens);
    stage.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, AMissionHeldAfterItsCampaignKeepsNoLinkToItsStage)
{
    MVNPtr<CCampaign> campaign = Campaign(2);
    MVNPtr<IMission> kept = campaign->GetStages()->GetItem(1)->GetMission();
    campaign.Reset();
    // The mission's own Stage link and the one in its Bosses are both empty once the campaign is
    // gone.
    EXPECT_FALSE(kept->Stage);
    EXPECT_FALSE(kept->Bosses->GetStage());
    EXPECT_LT(deaths.count, tokens);
    kept.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, ARemovedStageIsFreedWithTheLastReference)
{
    MVNPtr<CCampaign> campaign = Campaign(2);
    MVNPtr<IStage> removed = campaign->GetStages()->GetItem(1);
    // After removal the campaign no longer holds the stage, so dropping the local reference must
    // free something at once.
    EXPECT_TRUE(campaign->RemoveStage(removed.get()));
    const int before = deaths.count;
    removed.Reset();
    EXPECT_GT(deaths.count, before);
    campaign.Reset();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, TheWorldsEndFreesTheStageItPlays)
{
    MVNPtr<CCampaign> campaign = Campaign(2);
    // The world now holds the stage, and the stage's mission names the world back. The campaign's
    // release must therefore leave this part alive until ReleaseEveryWorld.
    GetWorld()->SetCurrentStage(campaign->GetStages()->GetItem(2).get());
    GetWorld()->GetMission()->World = GetWorld();
    campaign.Reset();
    EXPECT_LT(deaths.count, tokens);
    ReleaseEveryWorld();
    ExpectAllFreed();
}

TEST_F(MissionOwnershipTest, AMissionPlayedByTheWorldIsFreedWhenTheWorldGoes)
{
    Populate(*mission);
    // The world takes the mission, so dropping the test's reference must not free it.
    GetWorld()->SetMission(mission.get());
    mission.Reset();
    EXPECT_LT(deaths.count, tokens);
    ReleaseEveryWorld();
    ExpectAllFreed();
}

// Whichever way a plane leaves the mission, the player flying it is let go
// of, and the plane no longer names a player; the player itself stays usable.
TEST_F(MissionOwnershipTest, APlaneThatLeavesLetsGoOfItsNetPlayer)
{
    // Each way takes the whole chain of owners, so one signature serves every removal; each lambda
    // uses only the parts it needs.
    struct Way {
        const char* name;
        void (*leave)(IMission&, ICountry&, IGroup&, ISubGroup&, IUnit&);
    };
    const Way ways[] = {
        {"DeleteUnit", [](IMission&, ICountry&, IGroup&, ISubGroup& flight, IUnit& plane) { flight.DeleteUnit(&plane); }},
        {"DeleteSubGroup",
         [](IMission&, ICountry&, IGroup& group, ISubGroup& flight, IUnit&) { group.DeleteSubGroup(&flight); }},
        {"RemoveGroup", [](IMission&, ICountry& country, IGroup& group, ISubGroup&, IUnit&) { country.RemoveGroup(&group); }},
        {"RemoveCountry",
         [](IMission& owner, ICountry& country, IGroup&, ISubGroup&, IUnit&) {
             owner.GetRedCoalition()->RemoveCountry(&country);
         }},
        {"ICountry::Clear", [](IMission&, ICountry& country, IGroup&, ISubGroup&, IUnit&) { country.Clear(); }},
        {"IMission::Clear", [](IMission& owner, ICountry&, IGroup&, ISubGroup&, IUnit&) { owner.Clear(); }},
    };
    // Each pass builds a fresh red country, group, flight and two planes, then removes the country
    // at the end so that passes share no forces.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const MVNPtr<ICountry> country = Country(*mission->GetRedCoalition(), kArvenia);
        const MVNPtr<IGroup> group = Group(*country);
        const MVNPtr<ISubGroup> flight = SubGroup(*group);
        const MVNPtr<IPlane> flown(Unit(*flight));
        const MVNPtr<IPlane> left(Unit(*flight));
        const auto player = MakeInstance<CNetPlayer>();
        player->SetUnit(flown.get());
        // A player who has moved on to another plane is only dropped.
        const auto former = MakeInstance<CNetPlayer>();
        // The former player is set on the plane directly, not through SetUnit.
        left->NetPlayer = former;
        way.leave(*mission, *country, *group, *flight, *flown);
        EXPECT_FALSE(player->GetUnit());
        EXPECT_FALSE(flown->NetPlayer);
        EXPECT_TRUE(player->GetStatistics());
        // DeleteUnit removes only the flown plane, so the other plane stays in the flight with its
        // player. Every other way removes both planes.
        if (&way != &ways[0]) {
            EXPECT_FALSE(left->NetPlayer);
        }
        // The result is not checked, because some ways have already removed the country.
        mission->GetRedCoalition()->RemoveCountry(country.get());
    }
}

}  // namespace
}  // namespace mervane
