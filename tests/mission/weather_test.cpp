/*
 * Tests for CMeteo. They cover how an altitude selects one of its three atmosphere layers, and how
 * each call for the layer list returns a new list over shared layers. They also check that Reset
 * brings every weather value back to its default. Finally they check how the season comes from the
 * world service under the default season CLSID, with a placeholder used when no season is
 * registered there.
 */
#include <gtest/gtest.h>

#include "support/process_fixture.h"

#include <cstdint>
#include <limits>

#include "handbook/season.h"
#include "handbook/service.h"
#include "mission/weather.h"

namespace mervane {
namespace {

// The CLSID under which these tests register a default season with the world service.
constexpr const char* kDefaultSeasonClsid = "{E87084B2-8469-46F1-8FDB-71A2F73E97B6}";

class WeatherTest : public testing::ProcessTest {
protected:

    // Builds a season with the given name and the default CLSID, registers it, and returns it so
    // tests can compare by identity.
    static MVNPtr<ISeason> RegisterDefaultSeason(const char* name)
    {
        const MVNPtr<ISeason> season = MakeInstance<CSeason>();
        season->Name = name;
        season->CLSID = kDefaultSeasonClsid;
        GetWorldService()->RegisterObject(kDefaultSeasonClsid, season.get());
        return season;
    }
};

TEST_F(WeatherTest, AltitudePicksGroundLowOrHighLayer)
{
    const auto meteo = MakeInstance<CMeteo>();
    const MVNPtr<IAtmLayers> layers = meteo->GetAtmLayers();
    ASSERT_EQ(layers->GetCount(), 3);
    const struct {
        std::uint32_t altitude;
        std::int32_t layer;
    } cases[] = {{0, 1}, {1, 2}, {7999, 2}, {8000, 3}, {std::numeric_limits<std::uint32_t>::max(), 3}};
    for (const auto& c : cases)
        EXPECT_EQ(meteo->GetAtmLayer(c.altitude), layers->GetItem(c.layer)) << c.altitude;
}

// Two calls give distinct list objects, but each position holds the same layer, and the three
// layers differ from one another.
TEST_F(WeatherTest, EachListIsNewButTheLayersAreShared)
{
    const auto meteo = MakeInstance<CMeteo>();
    const MVNPtr<IAtmLayers> first = meteo->GetAtmLayers();
    const MVNPtr<IAtmLayers> second = meteo->GetAtmLayers();
    EXPECT_NE(first, second);
    for (std::int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(first->GetItem(i), second->GetItem(i));
    EXPECT_NE(first->GetItem(1), first->GetItem(2));
    EXPECT_NE(first->GetItem(2), first->GetItem(3));
}

TEST_F(WeatherTest, ResetRestoresEveryValue)
{
    const auto meteo = MakeInstance<CMeteo>();
    EXPECT_EQ(meteo->Temperature, 20);
    EXPECT_EQ(meteo->Visibility, 80u);
    meteo->Temperature = -15;
    meteo->Visibility = 3;
    meteo->Fog->Density = 4;
    meteo->Fog->Thickness = 200;
    meteo->Clouds->Base = 1500;
    meteo->Clouds->Density = 7;
    meteo->Clouds->Thickness = 300;
    meteo->Precipitation = MakeInstance<CPrecipitation>();
    // Altitudes 0, 100 and 9000 reach all three layers under the mapping above, so every layer is
    // dirtied.
    for (std::uint32_t altitude : {0u, 100u, 9000u}) {
        const MVNPtr<IAtmLayer> layer = meteo->GetAtmLayer(altitude);
        layer->Turbulance = 5;
        layer->Wind->Speed = 12.5f;
        layer->Wind->Direction = 270;
    }

    EXPECT_TRUE(meteo->Reset());
    EXPECT_EQ(meteo->Temperature, 20);
    EXPECT_EQ(meteo->Visibility, 80u);
    EXPECT_EQ(meteo->Fog->Density, 0u);
    EXPECT_EQ(meteo->Fog->Thickness, 0u);
    EXPECT_EQ(meteo->Clouds->Base, 0u);
    EXPECT_EQ(meteo->Clouds->Density, 0u);
    EXPECT_EQ(meteo->Clouds->Thickness, 0u);
    // Reset leaves no precipitation object at all, not a zeroed one.
    EXPECT_FALSE(meteo->Precipitation);
    for (std::uint32_t altitude : {0u, 100u, 9000u}) {
        const MVNPtr<IAtmLayer> layer = meteo->GetAtmLayer(altitude);
        EXPECT_EQ(layer->Turbulance, 0u);
        EXPECT_EQ(layer->Wind->Speed, 0.0f);
        EXPECT_EQ(layer->Wind->Direction, 0u);
    }
}

TEST_F(WeatherTest, WithoutTheDefaultSeasonAPlaceholderStandsIn)
{
    const auto meteo = MakeInstance<CMeteo>();
    ASSERT_TRUE(meteo->Season);
    // With nothing registered under the default CLSID, the meteo builds a season named "Unknown
    // Season" with an empty CLSID.
    EXPECT_EQ(meteo->Season->Name, "Unknown Season");
    EXPECT_EQ(meteo->Season->CLSID, "");

    // Reset makes no placeholder of its own and keeps what is there.
    const MVNPtr<ISeason> kept = meteo->Season;
    meteo->Reset();
    EXPECT_EQ(meteo->Season, kept);
}

TEST_F(WeatherTest, TheHandbooksDefaultSeasonIsTakenAndTakenBackOnReset)
{
    // Registered before the meteo is made, and the new meteo holds this very object.
    const MVNPtr<ISeason> spring = RegisterDefaultSeason("Thaw");
    const auto meteo = MakeInstance<CMeteo>();
    EXPECT_EQ(meteo->Season, spring);

    // The season is replaced by hand, and Reset brings back the registered one.
    meteo->Season = MakeInstance<CSeason>();
    meteo->Reset();
    EXPECT_EQ(meteo->Season, spring);
}

TEST_F(WeatherTest, ASeasonlessDefaultEntryIsNoSeason)
{
    // An object of another type under the default CLSID is not taken as a season, so the
    // placeholder is used.
    GetWorldService()->RegisterObject(kDefaultSeasonClsid, MakeInstance<CPrecipitation>().get());
    const auto meteo = MakeInstance<CMeteo>();
    EXPECT_EQ(meteo->Season->Name, "Unknown Season");
}

}  // namespace
}  // namespace mervane
