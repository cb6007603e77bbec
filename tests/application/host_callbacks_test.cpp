// Hosts whose callbacks re-enter the library, let go of what it is working
// on, or throw.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mission/world.h"
#include "mervane/platform/debug_output.h"
#include "mervane/interfaces.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "tests/mission/mission_fixture.h"

namespace mervane::testing {
namespace {

// What the host's player-event callback does; reset by every test.
std::function<void(IShared* player, std::int32_t code)> g_onPlayerEvent;

void PlayerEvent(IShared* player, void*, std::int32_t code)
{
    g_onPlayerEvent(player, code);
}

// Which copies of a callable holding one exist.
std::set<const void*> g_liveProbes;

struct Probe {
    Probe() { g_liveProbes.insert(this); }
    Probe(const Probe&) { g_liveProbes.insert(this); }
    Probe& operator=(const Probe&) = default;
    ~Probe() { g_liveProbes.erase(this); }
};

class HostCallbacksTest : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        GetWorld()->SetMission(mission.get());
        ASSERT_TRUE(MVNPtr<IWorldInit>(GetWorld())->SetPlayerEventCallback(&PlayerEvent, nullptr));
    }

    void TearDown() override
    {
        g_onPlayerEvent = nullptr;
        MissionTest::TearDown();
    }

    static std::int32_t Rate(IUnit& unit) { return MVNPtr<IUnitSpecification>(unit.Specification)->Rate; }
};

// The host unbinds its player on the score event of a friendly kill, the
// plane holding the player's last reference: the kill is still counted and
// described, the host's pointer stays good for the whole call, and the
// unbound player hears nothing more.
TEST_F(HostCallbacksTest, AScoreEventThatUnbindsThePlayerEndsTheKillSoundly)
{
    const MVNPtr<ICountry> arvenia = Country(*mission->GetRedCoalition(), kArvenia);
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*arvenia));
    const MVNPtr<IUnit> own = Unit(*flight);
    const MVNPtr<IUnit> wingman = Unit(*flight);
    const MVNPtr<ISubGroup> column = SubGroup(*Group(*arvenia, CategoryKind::Cars));
    const MVNPtr<IUnit> truck = column->CreateUnit(
        MVNPtr<IUnitSpecification>(GetWorldService()->FindCarSpecification("Halvard MBT-3")).get());
    ASSERT_TRUE(truck);
    const MVNPtr<IPlane> plane(own);

    const struct Case {
        const char* name;
        IUnit* victim;
        std::function<std::int32_t(IStatistics&)> kills;
        std::string text;
    } cases[] = {
        {"plane", wingman.get(), [](IStatistics& s) { return s.GetPlaneKills(); },
         "RED \"NoName Commander\"(Stormcrest V-12) kill RED \"NoName Commander\"(Stormcrest V-12) by cannon"},
        {"ground vehicle", truck.get(), [](IStatistics& s) { return s.GetCarKills(); },
         "RED \"NoName Commander\"(Stormcrest V-12) kill RED \"Halvard MBT-3\" by cannon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MVNPtr<INetPlayer>(GetWorld()->CreateNetPlayer())->SetUnit(own.get());
        const MVNPtr<IStatistics> statistics = plane->NetPlayer->GetStatistics();
        std::vector<std::int32_t> codes;
        bool unbound = false;
        g_onPlayerEvent = [&](IShared* player, std::int32_t code) {
            codes.push_back(code);
            auto* netPlayer = dynamic_cast<INetPlayer*>(player);
            netPlayer->SetUnit(nullptr);
            unbound = !netPlayer->GetUnit();
        };

        EXPECT_TRUE(statistics->ReportKill(c.victim, "cannon"));
        EXPECT_TRUE(unbound);
        EXPECT_FALSE(plane->NetPlayer);
        EXPECT_EQ(codes, std::vector<std::int32_t>{32});
        EXPECT_EQ(statistics->GetScore(), -2 * Rate(*c.victim));
        EXPECT_EQ(c.kills(*statistics), 1);
        EXPECT_EQ(statistics->GetLastEventText(), c.text);
    }
}

// A host that throws on the score event leaves the kill counted with its score.
TEST_F(HostCallbacksTest, AScoreEventThatThrowsLeavesScoreAndKillsAgreeing)
{
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia)));
    const MVNPtr<IUnit> own = Unit(*flight);
    const MVNPtr<IUnit> wingman = Unit(*flight);
    const MVNPtr<INetPlayer> player(GetWorld()->CreateNetPlayer());
    player->SetUnit(own.get());
    const MVNPtr<IStatistics> statistics = player->GetStatistics();
    g_onPlayerEvent = [](IShared*, std::int32_t) { throw std::runtime_error("host"); };

    EXPECT_THROW(statistics->ReportPlaneKill(MVNPtr<IPlane>(wingman).get(), "cannon"), std::runtime_error);
    EXPECT_EQ(statistics->GetScore(), -2 * Rate(*wingman));
    EXPECT_EQ(statistics->GetPlaneKills(), 1);
    player->SetUnit(nullptr);
}

// The host reports through a pointer it does not hold and unbinds the
// player on the first event, the plane holding the player's last reference:
// the statistics go with the player once that event is over, not during the
// report.
TEST_F(HostCallbacksTest, AReportOutlivesTheHostLettingGoOfThePlayer)
{
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia)));
    const MVNPtr<IUnit> own = Unit(*flight);
    const MVNPtr<IPlane> wingman(Unit(*flight));
    const struct Case {
        const char* name;
        std::function<bool(IStatistics&)> report;
        std::int32_t firstCode;
    } cases[] = {
        {"crash", [](IStatistics& s) { return s.ReportCrash(); }, 1},
        {"friendly kill", [&](IStatistics& s) { return s.ReportPlaneKill(wingman.get(), "cannon"); }, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MVNPtr<INetPlayer>(GetWorld()->CreateNetPlayer())->SetUnit(own.get());
        IStatistics* statistics = MVNPtr<IPlane>(own)->NetPlayer->GetStatistics().get();
        std::vector<std::int32_t> codes;
        g_onPlayerEvent = [&](IShared* player, std::int32_t code) {
            codes.push_back(code);
            dynamic_cast<INetPlayer*>(player)->SetUnit(nullptr);
        };

        EXPECT_TRUE(c.report(*statistics));
        EXPECT_EQ(codes, std::vector<std::int32_t>{c.firstCode});
    }
}

// The sink replaces itself while it runs, during a load that meets a number
// it cannot read: the running sink is not destroyed under it.
TEST_F(HostCallbacksTest, ADebugSinkThatReplacesItselfRunsToItsEnd)
{
    TemporaryFolder folder;
    std::string text = ReadFile(std::string(MERVANE_SAMPLE_DATA) + "/MECustom.xml");
    const std::string density = "WorldDensity=\"2\"";
    ASSERT_NE(text.find(density), std::string::npos);
    text.replace(text.find(density), density.size(), "WorldDensity=\"zz\"");
    TemporaryFolder::Write(folder / "MECustom.xml", text);

    static std::vector<bool> aliveAfterReplacing;
    aliveAfterReplacing.clear();
    SetDebugSink([probe = Probe()](std::string_view) {
        SetDebugSink([](std::string_view) {});
        aliveAfterReplacing.push_back(g_liveProbes.contains(&probe));
    });
    CreateApplication()->GetCustomData()->LoadCustomData(folder / "MECustom.xml");
    EXPECT_EQ(aliveAfterReplacing, std::vector<bool>{true}) << "the first message reached the first sink only";
    EXPECT_TRUE(g_liveProbes.empty());
}

// The request callback drops the host's last reference to the application
// after refilling the players: the call still answers the refilled list.
TEST_F(HostCallbacksTest, GetPlayersOutlivesTheHostLettingGoOfTheApplication)
{
    static MVNPtr<IApplication> application;
    application = CreateApplication();
    const MVNPtr<ICountrySpecification> country = GetWorldService()->GetCountrySpecifications()->GetItem(1);
    static ICountrySpecification* playersCountry;
    playersCountry = country.get();
    ASSERT_TRUE(MVNPtr<IWorldInit>(application->GetWorld())->SetRequestCallback(
        [](std::int32_t, std::int32_t, void*) {
            MVNPtr<IPilotLogBookService>(application)->AddPlayer("Vell", playersCountry);
            application = nullptr;
        },
        nullptr));

    const MVNPtr<IPlayers> players = application->GetPlayers();
    EXPECT_FALSE(application);
    ASSERT_TRUE(players);
    ASSERT_EQ(players->GetCount(), 1);
    EXPECT_EQ(players->GetItem(1)->Name, "Vell");
}

}  // namespace
}  // namespace mervane::testing
