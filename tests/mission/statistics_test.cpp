/*
 * Checks CStatistics scoring and event reporting, and CNetPlayer's unit binding, against fake
 * forces and a RecordingWorld whose events and on_event callback the tests read. The fixture binds
 * statistics to one red plane whose bosses lead to a mission whose World is the recording world,
 * so reports about that plane reach the world as codes. The matching text is read through
 * GetLastEventText during the callback. Enemy kills stay pending until the flight ends by landing,
 * ejection or crash, which bank all, 70 or 10 percent of them, while a friendly kill costs twice
 * its rate at once. A missing link raises error code 1 after the score is banked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "handbook/plane_specification.h"
#include "mission/goal.h"
#include "mission/statistics.h"
#include "support/errors.h"
#include "support/fake_forces.h"
#include "tests/mission/doubles.h"

namespace mervane {
namespace {

using namespace testing;

// Wires own through FixedUnitBosses to a SidedMission whose World is the RecordingWorld, so each
// report about own reaches world.
class StatisticsTest : public ::testing::Test {
protected:
    StatisticsTest()
    {
        // These IDs pick the side word in texts: 1 prints RED and 2 prints BLUE, as the expected
        // texts show.
        red->WorldTypeID = 1;
        blue->WorldTypeID = 2;
        mission->red = red;
        mission->World = world;
        // own flies a Falcon of rate 0 with commander Ace. It is the RED "Ace"(Falcon) that opens
        // every text.
        own = Unit<TestPlane>(red.get(), "Ace", "Falcon", 0);
        statistics->SetUnit(own.get());
    }

    ~StatisticsTest() override
    {
        // world and mission point at each other, so both links are cleared before the members go.
        world->mission = nullptr;
        mission->World = nullptr;
    }

    // Builds a unit of type U on the given side in the fixture's mission, with a commander of the
    // given name and a plane specification carrying the type name and the rate that a kill of it
    // scores. Cars and ships get a plane specification too.
    template <class U>
    MVNPtr<U> Unit(ICoalition* side, const std::string& commander, const std::string& type, std::int32_t rate)
    {
        const auto unit = MakeInstance<U>();
        const auto bosses = MakeInstance<FixedUnitBosses>();
        bosses->coalition = side;
        bosses->mission = mission;
        unit->SetUnitBosses(bosses.get());
        const auto crew = MakeInstance<FakeCommander>();
        crew->Name = commander;
        unit->Commander = crew;
        const auto specification = MakeInstance<CPlaneSpecification>();
        specification->Name = type;
        specification->Rate = rate;
        unit->Specification = specification;
        return unit;
    }

    // Builds an airport whose specification supplies the name used in landing texts.
    MVNPtr<IAirport> Airport(const std::string& name)
    {
        const auto airport = MakeInstance<FakeAirport>();
        const auto specification = MakeInstance<FakeAirportSpecification>();
        specification->Name = name;
        airport->Specification = specification;
        return airport;
    }

    // A goal of the mission, current in the world, with one destroy or
    // protect condition per action, each watching an object of its own.
    std::vector<MVNPtr<IWorldObject>> WatchedByGoal(IRuntimeBossInfo* registry, std::vector<std::int32_t> actions)
    {
        // The goal becomes the mission's goal and the mission becomes the world's, which is where
        // OnDestroyed finds it. Tests using this unset MissionGoal themselves.
        const auto goal = MakeInstance<CMissionGoal>();
        goal->SetRuntimeBossInfo(registry);
        mission->MissionGoal = goal;
        world->mission = mission;
        std::vector<MVNPtr<IWorldObject>> objects;
        for (std::int32_t action : actions) {
            objects.push_back(MakeInstance<FakeWorldObject>());
            const auto target = MakeInstance<CTarget>();
            // Destroying an object with Action 1 completes its goal and with Action 2 fails it, as
            // DestroyingAGoalsObjectReportsTheGoalEvent shows.
            target->Action = action;
            target->Target = objects.back();
            goal->AddVictoryCondition(target.get());
        }
        return objects;
    }

    // The text the host reads during each callback.
    std::vector<std::string> TextsSeenByTheHost()
    {
        std::vector<std::string> texts;
        world->on_event = [this, &texts](std::int32_t code) {
            texts.push_back(std::to_string(code) + ": " + statistics->GetLastEventText());
        };
        return texts;
    }

    MVNPtr<RecordingWorld> world = MakeInstance<RecordingWorld>();
    MVNPtr<SidedMission> mission = MakeInstance<SidedMission>();
    MVNPtr<FakeCoalition> red = MakeInstance<FakeCoalition>();
    MVNPtr<FakeCoalition> blue = MakeInstance<FakeCoalition>();
    MVNPtr<TestPlane> own;
    MVNPtr<CStatistics> statistics = MakeInstance<CStatistics>();
};

TEST_F(StatisticsTest, AnEnemyKillIsBankedInFullOnLanding)
{
    std::vector<std::string> texts;
    // Texts are read inside the callback, because the text is cleared once it has been read.
    world->on_event = [&](std::int32_t code) {
        texts.push_back(std::to_string(code) + ": " + statistics->GetLastEventText());
    };
    const auto bandit = Unit<TestPlane>(blue.get(), "Bandit", "Vulture", 10);
    // The kill is only pending, so the score stays 0 until the flight ends.
    EXPECT_TRUE(statistics->ReportPlaneKill(bandit.get(), "cannon"));
    EXPECT_EQ(statistics->GetScore(), 0);
    EXPECT_EQ(statistics->GetPlaneKills(), 1);
    // Landing banks the pending 10 in full.
    EXPECT_TRUE(statistics->ReportLanding(2, Airport("Northfield").get()));
    EXPECT_EQ(statistics->GetScore(), 10);

    // The kill's 8 and the landing's 64 are followed by 32, whose text is empty.
    EXPECT_EQ(world->Codes(), (std::vector<std::int32_t>{8, 64, 32}));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "8: RED \"Ace\"(Falcon) kill BLUE \"Bandit\"(Vulture) by cannon",
                         "64: RED \"Ace\"(Falcon) land at BLUE Northfield",
                         "32: ",
                     }));
    // Every event carries own's identity as the unit.
    for (const RecordingWorld::Event& event : world->events)
        EXPECT_EQ(event.unit, own.Identity());
}

TEST_F(StatisticsTest, EjectionBanksSeventyPerCentAndACrashTen)
{
    // Ejection banks 70 percent of the pending rate: 10 gives 7, and 15 gives 10 because 10.5 is
    // truncated. A crash banks 10 percent: 19 gives 1 and 9 gives 0. With {4, 6} the percentage
    // applies to the sum of 10, giving 7 rather than 2 + 4.
    const struct Case {
        std::vector<std::int32_t> killed;
        bool eject;
        std::int32_t score;
        std::int32_t crashes;
        std::vector<std::int32_t> endCodes;
    } cases[] = {
        {{10}, true, 7, 0, {128, 32}},
        {{15}, true, 10, 0, {128, 32}},
        {{19}, false, 1, 1, {1, 32}},
        {{9}, false, 0, 1, {1, 32}},
        {{4, 6}, true, 7, 0, {128, 32}},
    };
    for (const Case& c : cases) {
        // Reset clears score and counts between cases while keeping own bound.
        statistics->Reset();
        for (std::int32_t rate : c.killed)
            statistics->ReportPlaneKill(Unit<TestPlane>(blue.get(), "Bandit", "Vulture", rate).get(), "gun");
        // Only the events of the flight's end are checked, so those of the kills are dropped.
        world->events.clear();
        EXPECT_TRUE(c.eject ? statistics->ReportEject() : statistics->ReportCrash());
        EXPECT_EQ(statistics->GetScore(), c.score);
        EXPECT_EQ(statistics->GetCrashes(), c.crashes);
        EXPECT_EQ(world->Codes(), c.endCodes);
        // Nothing is left pending for the next flight.
        statistics->ReportLanding(0, nullptr);
        EXPECT_EQ(statistics->GetScore(), c.score);
    }
}

TEST_F(StatisticsTest, AFriendlyKillCostsTwiceItsRateAtOnce)
{
    const auto wingman = Unit<TestPlane>(red.get(), "Buddy", "Falcon", 10);
    // A RED victim of rate 10 costs 2 × 10 = 20 at once, with no landing needed.
    EXPECT_TRUE(statistics->ReportPlaneKill(wingman.get(), "missile"));
    EXPECT_EQ(statistics->GetScore(), -20);
    // Here 32 comes before the kill's 8, unlike an enemy kill.
    EXPECT_EQ(world->Codes(), (std::vector<std::int32_t>{32, 8}));
    EXPECT_EQ(statistics->GetLastEventText(), "RED \"Ace\"(Falcon) kill RED \"Buddy\"(Falcon) by missile");
    // Reading the text clears it, so the second read gives an empty string.
    EXPECT_EQ(statistics->GetLastEventText(), "");
    // Landing banks nothing more, because the penalty was never pending.
    statistics->ReportLanding(1, nullptr);
    EXPECT_EQ(statistics->GetScore(), -20);
}

TEST_F(StatisticsTest, KillsAreSortedByTheVictimsKind)
{
    const auto truck = Unit<TestCar>(blue.get(), "Driver", "Hauler", 3);
    const auto boat = Unit<TestShip>(blue.get(), "Skipper", "Corvette", 5);
    const auto bunker = Unit<TestFortification>(blue.get(), "Guard", "Pillbox", 7);

    // Cars and ships are counted apart and report codes 2 and 16. Their texts name only the unit
    // type, without a commander.
    EXPECT_TRUE(statistics->ReportKill(truck.get(), "rockets"));
    EXPECT_EQ(statistics->GetLastEventText(), "RED \"Ace\"(Falcon) kill BLUE \"Hauler\" by rockets");
    EXPECT_TRUE(statistics->ReportKill(boat.get(), "bombs"));
    EXPECT_EQ(statistics->GetLastEventText(), "RED \"Ace\"(Falcon) kill BLUE \"Corvette\" by bombs");
    // A fortification or a null victim is refused and counted nowhere.
    EXPECT_FALSE(statistics->ReportKill(bunker.get(), "bombs"));
    EXPECT_FALSE(statistics->ReportKill(nullptr, "bombs"));

    EXPECT_EQ(statistics->GetCarKills(), 1);
    EXPECT_EQ(statistics->GetShipKills(), 1);
    EXPECT_EQ(statistics->GetPlaneKills(), 0);
    EXPECT_EQ(world->Codes(), (std::vector<std::int32_t>{2, 16}));
    // Landing banks 3 + 5 = 8.
    statistics->ReportLanding(0, nullptr);
    EXPECT_EQ(statistics->GetScore(), 8);
}

TEST_F(StatisticsTest, LandingNamesTheSideAndAnAirportOrShip)
{
    const auto carrier = Unit<TestShip>(red.get(), "Captain", "Flattop", 0);
    // Side 0 prints NEUTRAL, 1 RED and 2 BLUE, while 5 prints no side word. A ship as landing
    // place is named by its type, and a null place leaves the name empty.
    const struct Case {
        std::int32_t side;
        MVNPtr<IShared> place;
        std::string text;
    } cases[] = {
        {0, Airport("Northfield"), "RED \"Ace\"(Falcon) land at NEUTRAL Northfield"},
        {1, carrier, "RED \"Ace\"(Falcon) land at RED Flattop"},
        {5, Airport("Northfield"), "RED \"Ace\"(Falcon) land at Northfield"},
        {2, nullptr, "RED \"Ace\"(Falcon) land at BLUE "},
    };
    for (const Case& c : cases) {
        std::string seen;
        // Only the landing's text, code 64, is kept.
        world->on_event = [&](std::int32_t code) {
            if (code == 64)
                seen = statistics->GetLastEventText();
        };
        EXPECT_TRUE(statistics->ReportLanding(c.side, c.place.get()));
        EXPECT_EQ(seen, c.text);
    }
}

// The flight is over however its text fares: the score is banked before a
// missing link raises, and the host hears of neither.
TEST_F(StatisticsTest, AFlightsEndBanksTheScoreBeforeAMissingLinkRaises)
{
    // pilot keeps own's commander, so it can be put back after a case removes it.
    const MVNPtr<ICommander> pilot = own->Commander;
    const auto nameless = MakeInstance<FakeAirport>();
    // Each end raises error code 1 yet still banks. At a nameless airport the pending 10 is banked
    // in full, ejection banks 70 percent of 10, which is 7, and a crash banks 10 percent of 19,
    // which is 1.
    const struct Case {
        const char* name;
        std::int32_t pending;
        bool withPilot;
        std::function<bool()> end;
        std::int32_t score;
        std::int32_t crashes;
    } cases[] = {
        {"landing at an airport without specification", 10, true,
         [&] { return statistics->ReportLanding(1, nameless.get()); }, 10, 0},
        {"ejection without a commander", 10, false, [&] { return statistics->ReportEject(); }, 7, 0},
        {"crash without a commander", 19, false, [&] { return statistics->ReportCrash(); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->Commander = pilot;
        statistics->Reset();
        statistics->ReportPlaneKill(Unit<TestPlane>(blue.get(), "Bandit", "Vulture", c.pending).get(), "gun");
        world->events.clear();
        // The link goes missing only after the kill, so the kill itself reports normally.
        own->Commander = c.withPilot ? pilot : nullptr;

        EXPECT_EQ(ErrorCodeOf(c.end), 1);
        EXPECT_EQ(statistics->GetScore(), c.score);
        EXPECT_EQ(statistics->GetCrashes(), c.crashes);
        // When the end raises, the world hears neither the end event nor the 32.
        EXPECT_TRUE(world->events.empty());

        own->Commander = pilot;
        // With pilot restored, a normal landing succeeds and adds nothing.
        EXPECT_TRUE(statistics->ReportLanding(1, Airport("Northfield").get()));
        EXPECT_EQ(statistics->GetScore(), c.score) << "nothing was left pending";
    }
}

// The player's new unit is kept even when it has no mission to take the
// world from; the previous unit's world then hears nothing of it.
TEST_F(StatisticsTest, AUnitWithoutAMissionIsBoundAndThenRaises)
{
    // The goal watches one object with Action 1, so the world would hear a completion if the
    // report reached it.
    ScopedRegistry registry;
    const MVNPtr<IWorldObject> watched = WatchedByGoal(registry.get(), {1}).front();
    const auto orphaned = MakeInstance<FixedUnitBosses>();
    orphaned->coalition = red;
    for (IUnitBosses* bosses : std::initializer_list<IUnitBosses*>{nullptr, orphaned.get()}) {
        SCOPED_TRACE(bosses ? "bosses without a mission" : "no bosses");
        // Each pass starts from own, which reaches the world through its mission.
        statistics->SetUnit(own.get());
        const auto stray = MakeInstance<TestCar>();
        stray->SetUnitBosses(bosses);

        // SetUnit raises error code 1 but has already bound stray.
        EXPECT_EQ(ErrorCodeOf([&] { statistics->SetUnit(stray.get()); }), 1);
        EXPECT_EQ(statistics->GetUnit(), MVNPtr<IUnit>(stray));
        world->events.clear();
        // OnDestroyed still succeeds, yet with stray bound no goal event reaches the world.
        EXPECT_TRUE(statistics->OnDestroyed(watched.get()));
        EXPECT_TRUE(world->events.empty());
    }
    // The goal is unset before registry goes out of scope at the end of the test.
    mission->MissionGoal = nullptr;
}

TEST_F(StatisticsTest, WithoutAWorldItCountsButTellsNobody)
{
    // With the mission's World cleared, quiet has no world to tell.
    mission->World = nullptr;
    const auto quiet = MakeInstance<CStatistics>();
    quiet->SetUnit(own.get());
    EXPECT_TRUE(quiet->ReportPlaneKill(Unit<TestPlane>(blue.get(), "Bandit", "Vulture", 4).get(), "gun"));
    EXPECT_EQ(quiet->GetPlaneKills(), 1);
    // The text is still built even though nobody is told.
    EXPECT_NE(quiet->GetLastEventText(), "");
    EXPECT_TRUE(world->events.empty());
}

TEST_F(StatisticsTest, ResetKeepsTheUnitAndTheText)
{
    statistics->ReportPlaneKill(Unit<TestPlane>(blue.get(), "Bandit", "Vulture", 4).get(), "gun");
    statistics->ReportCrash();
    statistics->ReportCarKill(Unit<TestCar>(red.get(), "Driver", "Hauler", 2).get(), "gun");
    // Reset zeroes score and counts but leaves the unit bound and the last text readable.
    EXPECT_TRUE(statistics->Reset());
    EXPECT_EQ(statistics->GetPlaneKills(), 0);
    EXPECT_EQ(statistics->GetCarKills(), 0);
    EXPECT_EQ(statistics->GetCrashes(), 0);
    EXPECT_EQ(statistics->GetScore(), 0);
    EXPECT_EQ(statistics->GetUnit(), MVNPtr<IUnit>(own));
    // This is the text of the car kill, whose victim is on RED.
    EXPECT_EQ(statistics->GetLastEventText(), "RED \"Ace\"(Falcon) kill RED \"Hauler\" by gun");
}

TEST_F(StatisticsTest, WithoutAUnitNothingIsReported)
{
    const auto idle = MakeInstance<CStatistics>();
    const auto bandit = Unit<TestPlane>(blue.get(), "Bandit", "Vulture", 4);
    // idle was never given a unit, so every report returns false and nothing is counted or
    // written.
    EXPECT_FALSE(idle->ReportPlaneKill(bandit.get(), "gun"));
    EXPECT_FALSE(idle->ReportCarKill(Unit<TestCar>(blue.get(), "Driver", "Hauler", 2).get(), "gun"));
    EXPECT_FALSE(idle->ReportShipKill(Unit<TestShip>(blue.get(), "Skipper", "Corvette", 2).get(), "gun"));
    EXPECT_FALSE(idle->ReportCrash());
    EXPECT_FALSE(idle->ReportEject());
    EXPECT_FALSE(idle->ReportLanding(1, nullptr));
    EXPECT_EQ(idle->GetCrashes(), 0);
    EXPECT_EQ(idle->GetPlaneKills() + idle->GetCarKills() + idle->GetShipKills(), 0);
    EXPECT_EQ(idle->GetLastEventText(), "");

    // A plane kill needs a plane of one's own.
    statistics->SetUnit(Unit<TestCar>(red.get(), "Driver", "Hauler", 2).get());
    // Bound to a car, statistics refuses plane kills, and no event is raised.
    EXPECT_FALSE(statistics->ReportPlaneKill(bandit.get(), "gun"));
    EXPECT_TRUE(world->events.empty());
}

TEST_F(StatisticsTest, DestroyingAGoalsObjectReportsTheGoalEvent)
{
    ScopedRegistry registry;
    // With actions {2, 1, 1, 2}, objects[2] has action 1 and objects[3] has action 2. Goals are
    // named by their position counted from 1, so these are GOAL-3 and GOAL-4.
    const std::vector<MVNPtr<IWorldObject>> objects = WatchedByGoal(registry.get(), {2, 1, 1, 2});
    std::vector<std::string> texts;
    world->on_event = [&](std::int32_t code) {
        texts.push_back(std::to_string(code) + ": " + statistics->GetLastEventText());
    };
    EXPECT_TRUE(statistics->OnDestroyed(objects[2].get()));
    EXPECT_TRUE(statistics->OnDestroyed(objects[3].get()));
    // An object that no goal watches is accepted without an event, while null is refused.
    EXPECT_TRUE(statistics->OnDestroyed(MakeInstance<FakeWorldObject>().get()));
    EXPECT_FALSE(statistics->OnDestroyed(nullptr));
    EXPECT_EQ(texts, (std::vector<std::string>{"32: RED \"Ace\"(Falcon) complete GOAL-3",
                                               "32: RED \"Ace\"(Falcon) fail GOAL-4"}));
    mission->MissionGoal = nullptr;
}

TEST_F(StatisticsTest, AWorldWithoutAMissionOrGoalHearsNoGoalEvent)
{
    const MVNPtr<IWorldObject> object = MakeInstance<FakeWorldObject>();
    // The world has no mission yet, because only WatchedByGoal and the next line set one.
    EXPECT_TRUE(statistics->OnDestroyed(object.get()));
    world->mission = mission;
    EXPECT_TRUE(statistics->OnDestroyed(object.get())) << "a mission without a goal";
    EXPECT_TRUE(world->events.empty());
}

TEST_F(StatisticsTest, AFlightsEndIsReadInItsOwnCallbackAndThenCleared)
{
    std::vector<std::string> texts;
    world->on_event = [&](std::int32_t code) {
        texts.push_back(std::to_string(code) + ": " + statistics->GetLastEventText());
    };
    EXPECT_TRUE(statistics->ReportEject());
    EXPECT_TRUE(statistics->ReportCrash());
    // Each end is followed by 32 with empty text, and the text stays empty afterwards.
    EXPECT_EQ(texts, (std::vector<std::string>{"128: RED \"Ace\"(Falcon) eject", "32: ",
                                               "1: RED \"Ace\"(Falcon) crash", "32: "}));
    EXPECT_EQ(statistics->GetLastEventText(), "");
}

TEST(NetPlayerTest, ThePlayerFliesOnePlaneAtATime)
{
    const auto player = MakeInstance<CNetPlayer>();
    // A new player starts with PlayerValue 0 and already has statistics.
    EXPECT_EQ(player->PlayerValue, 0);
    ASSERT_TRUE(player->GetStatistics());
    const auto mission = MakeInstance<StubMission>();
    const auto bosses = MakeInstance<FixedUnitBosses>();
    bosses->mission = mission;
    const auto first = MakeInstance<TestPlane>();
    const auto second = MakeInstance<TestPlane>();
    const auto car = MakeInstance<TestCar>();
    // All three units share one set of bosses naming a StubMission, so each unit has a mission.
    for (IUnit* unit : std::initializer_list<IUnit*>{first.get(), second.get(), car.get()})
        unit->SetUnitBosses(bosses.get());

    player->SetUnit(first.get());
    EXPECT_EQ(first->NetPlayer, MVNPtr<INetPlayer>(player));
    EXPECT_EQ(player->GetUnit(), MVNPtr<IUnit>(first));
    // Moving the player to a new unit clears NetPlayer on the previous one.
    player->SetUnit(second.get());
    EXPECT_FALSE(first->NetPlayer);
    EXPECT_EQ(second->NetPlayer, MVNPtr<INetPlayer>(player));
    // A car is accepted as the player's unit as well.
    player->SetUnit(car.get());
    EXPECT_FALSE(second->NetPlayer);
    EXPECT_EQ(player->GetUnit(), MVNPtr<IUnit>(car));
    player->SetUnit(nullptr);
    EXPECT_FALSE(player->GetUnit());

    // A plane of no mission: the player lets go of the first and is on the
    // new one when the missing mission raises.
    player->SetUnit(first.get());
    const auto stray = MakeInstance<TestPlane>();
    // stray has no bosses, so binding it raises error code 1, after first has been released and
    // stray bound.
    EXPECT_EQ(ErrorCodeOf([&] { player->SetUnit(stray.get()); }), 1);
    EXPECT_FALSE(first->NetPlayer);
    EXPECT_EQ(player->GetUnit(), MVNPtr<IUnit>(stray));
    // Unbinds stray before the test ends.
    player->SetUnit(nullptr);
}

}  // namespace
}  // namespace mervane
