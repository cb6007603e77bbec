// The rows of weather, goals and options, and the single-object documents
// that carry options and weather on their own.
#include <gtest/gtest.h>

#include <string>

#include "mission/goal.h"
#include "mission/options.h"
#include "mission/weather.h"
#include "persistence/persistence_fixture.h"
#include "platform/memory_stream.h"

namespace mervane::testing {
namespace {

// CLSIDs used only as keys for looking up handbook objects through GetWorldService. The tests
// compare the objects found and never their text.
constexpr const char* kRain = "{8F23B903-5566-44F7-80A2-DD480FEC5EA4}";
constexpr const char* kWinter = "{9C22B98C-6340-46D8-AA08-4020E303FB14}";

// Wraps the persistor's single-object documents. The int kind chooses what a document carries:
// these tests use 1 for player options, 2 for mission options and 3 for weather. Kinds 0, 4 and 5
// are rejected.
class RowsTest : public PersistenceTest {
protected:
    std::string Written(int kind, IShared* object)
    {
        MVNPtr<Stream> stream = CreateMemoryStream();
        // The write result is only checked with EXPECT, so a failed write still returns whatever
        // bytes the stream holds and the test keeps going.
        EXPECT_TRUE(persistor->WriteObjectStream(stream.get(), kind, object));
        return dynamic_cast<MemoryStream&>(*stream).Bytes();
    }

    template <class T>
    MVNPtr<T> Read(int kind, const std::string& xml)
    {
        MVNPtr<Stream> stream = CreateMemoryStream();
        stream->Write(xml.data(), xml.size(), nullptr);
        // The stream is rewound after the write. Without this the reader would start at the end
        // and find no document.
        stream->Seek(0, SeekOrigin::Begin, nullptr);
        IShared* raw = nullptr;
        // A failed read gives an empty pointer, which the tests check with ASSERT_TRUE or
        // EXPECT_FALSE.
        if (!persistor->ReadObjectStream(stream.get(), kind, &raw))
            return {};
        // The raw pointer from ReadObjectStream is taken over with adopt, so no extra reference is
        // added on top of the one the read handed out.
        return MVNPtr<T>(MVNPtr<IShared>(raw, adopt));
    }

    std::string MissionDocument()
    {
        MVNPtr<Stream> stream = CreateMemoryStream();
        // Writes the fixture's whole mission. This is used where goal conditions live inside the
        // mission rather than in a single-object document.
        EXPECT_TRUE(persistor->WriteMissionStream(stream.get(), mission.get()));
        return dynamic_cast<MemoryStream&>(*stream).Bytes();
    }
};

TEST_F(RowsTest, MissionOptionsStandAloneWithTheirPartsInTheirOwnTables)
{
    MVNPtr<IMissionOptions> options = MakeInstance<CMissionOptions>();
    options->SetMissilesEffectiveness(30);
    options->WorldDensity = 1;
    options->UserID = -7;
    options->GetPlayerOptions()->Immortal = true;
    options->GetPlayerOptions()->AwacsViewFilter = 5;
    options->MissionFailures->SetProbability(80);
    options->MissionFailures->AddFailure("Radar")->To = 5.5;
    options->MissionFailures->AddFailure("Engine")->From = 1e-5;
    // Kind 2 writes mission options. The root attribute names the options' ID, and each part gets
    // its own table in the order the next check fixes.
    const std::string xml = Written(2, options.get());
    EXPECT_EQ(Attribute(xml, "", "MissionOptionsID"), "1");
    EXPECT_EQ(Children(xml, ""), (std::vector<std::string>{"MissionOptions", "MissionFailures", "PlayerOptions"}));
    EXPECT_EQ(Children(xml, "MissionOptions"), std::vector<std::string>{"MissionOption#1"});
    // MissionFailure holds only ID and Probability. Each added failure becomes a nested
    // DeviceFailurePeriod child with a name and two bounds.
    EXPECT_EQ(AttributeOrder(xml, "MissionFailure"), (std::vector<std::string>{"ID", "Probability"}));
    EXPECT_EQ(AttributeOrder(xml, "DeviceFailurePeriod"),
              (std::vector<std::string>{"DeviceName", "FailureFrom", "FailureTo"}));
    std::vector<std::string> flags = AttributeOrder(xml, "PlayerOption");
    // Nineteen attributes: ID, then eighteen flags, with Immortal first and AwacsViewFilter last.
    ASSERT_EQ(flags.size(), 19u);
    EXPECT_EQ(flags[1], "Immortal");
    EXPECT_EQ(flags[16], "MiniHUD");
    EXPECT_EQ(flags[17], "GEffects");
    EXPECT_EQ(flags[18], "AwacsViewFilter");

    MVNPtr<IMissionOptions> back = Read<IMissionOptions>(2, xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetMissilesEffectiveness(), 30);
    EXPECT_EQ(back->WorldDensity, 1);
    EXPECT_EQ(back->UserID, -7);
    MVNPtr<IPlayerOptions> player = back->GetPlayerOptions();
    MVNPtr<IPlayerOptions> original = options->GetPlayerOptions();
    // Flags this test did not set are compared with the original object rather than with fixed
    // values, so the checks hold whatever the defaults are.
    EXPECT_EQ(player->Immortal, original->Immortal);
    EXPECT_EQ(player->ExternalView, original->ExternalView);
    EXPECT_EQ(player->MiniHUD, original->MiniHUD);
    EXPECT_EQ(player->AwacsViewFilter, 5);
    EXPECT_EQ(player->GEffects, original->GEffects);
    EXPECT_EQ(back->MissionFailures->GetProbability(), 80);
    MVNPtr<IDeviceFailurePeriods> periods = back->MissionFailures->DeviceFailurePeriods;
    ASSERT_EQ(periods->GetCount(), 2);
    // Periods are indexed from 1 and come back in the order they were added.
    EXPECT_EQ(periods->GetItem(1)->DeviceName, "Radar");
    EXPECT_DOUBLE_EQ(periods->GetItem(1)->Period->To, 5.5);
    EXPECT_EQ(periods->GetItem(2)->DeviceName, "Engine");
    EXPECT_DOUBLE_EQ(periods->GetItem(2)->Period->From, 1e-5);
}

TEST_F(RowsTest, HandWrittenOptionRowsReadAsTheirAttributesSay)
{
    const std::string xml =
        "<Talvex_Objects MissionOptionsID=\"1\">"
        "<MissionOptions><MissionOption ID=\"1\" MissilesEffectiveness=\"250\" PlayerOptionsID=\"1\" "
        "MissionFailuresID=\"1\"/></MissionOptions>"
        "<MissionFailures><MissionFailure ID=\"1\" Probability=\"-4\">"
        "<DeviceFailurePeriod DeviceName=\"Gear\" FailureFrom=\"2.5\"/>"
        "<DeviceFailurePeriod FailureTo=\"9\"/></MissionFailure></MissionFailures>"
        "<PlayerOptions><PlayerOption ID=\"1\" Immortal=\"true\"/></PlayerOptions>"
        "</Talvex_Objects>";
    MVNPtr<IMissionOptions> options = Read<IMissionOptions>(2, xml);
    ASSERT_TRUE(options);
    // The row says 250 and reads as 100, and the probability row says -4 and reads as 0.
    // WorldDensity is absent from the row and reads as 0.
    EXPECT_EQ(options->GetMissilesEffectiveness(), 100);
    EXPECT_EQ(options->WorldDensity, 0);
    EXPECT_EQ(options->MissionFailures->GetProbability(), 0);
    MVNPtr<IDeviceFailurePeriods> periods = options->MissionFailures->DeviceFailurePeriods;
    ASSERT_EQ(periods->GetCount(), 2);
    EXPECT_EQ(periods->GetItem(1)->DeviceName, "Gear");
    EXPECT_DOUBLE_EQ(periods->GetItem(1)->Period->From, 2.5);
    // A period with a bound missing reads that bound as 0.0. A period without DeviceName reads the
    // name as empty.
    EXPECT_DOUBLE_EQ(periods->GetItem(1)->Period->To, 0.0);
    EXPECT_EQ(periods->GetItem(2)->DeviceName, "");
    EXPECT_DOUBLE_EQ(periods->GetItem(2)->Period->To, 9.0);
    // Absent flags read as off, although a new object has ExternalView on.
    EXPECT_TRUE(MakeInstance<CPlayerOptions>()->ExternalView);
    EXPECT_TRUE(options->GetPlayerOptions()->Immortal);
    EXPECT_FALSE(options->GetPlayerOptions()->ExternalView);
    EXPECT_EQ(options->GetPlayerOptions()->AwacsViewFilter, 0);
}

TEST_F(RowsTest, WeatherStandsAloneWithItsPartsInTheOrderTheMeteoReachesThem)
{
    MVNPtr<IMeteo> meteo = MakeInstance<CMeteo>();
    meteo->Season = MVNPtr<ISeason>(GetWorldService()->FindObject(kWinter));
    meteo->Precipitation = MVNPtr<IPrecipitation>(GetWorldService()->FindObject(kRain));
    ASSERT_TRUE(meteo->Season && meteo->Precipitation);
    meteo->GetAtmLayer(8000)->Turbulance = 9;
    // Edge values: Direction -1 as an unsigned value is 4294967295, and Turbulance is INT32_MIN
    // cast to unsigned, which is 2147483648, as checked after the read.
    meteo->GetAtmLayer(0)->Wind->Direction = static_cast<std::uint32_t>(-1);
    meteo->GetAtmLayer(0)->Turbulance = static_cast<std::uint32_t>(-2147483647 - 1);
    const std::string xml = Written(3, meteo.get());
    EXPECT_EQ(Attribute(xml, "", "MeteoOptionsID"), "1");
    // The expected list fixes the order of the tables, so any change in the order of writing fails
    // here.
    EXPECT_EQ(Children(xml, ""), (std::vector<std::string>{"Meteos", "Clouds", "Fogs", "Seasons", "Precipitations",
                                                           "AtmLayers", "Winds"}));
    EXPECT_EQ(Attribute(xml, "AtmLayers/AtmLayer", "Turbulance"), "9");
    EXPECT_EQ(Attribute(xml, "Meteos/Meteo", "PrecipitationID"), "1");

    MVNPtr<IMeteo> back = Read<IMeteo>(3, xml);
    ASSERT_TRUE(back);
    // Season and precipitation read back equal to the handbook objects they were set from.
    EXPECT_EQ(back->Season, meteo->Season);
    EXPECT_EQ(back->Precipitation, meteo->Precipitation);
    EXPECT_EQ(back->GetAtmLayer(8000)->Turbulance, 9u);
    EXPECT_EQ(back->GetAtmLayer(0)->Wind->Direction, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(back->GetAtmLayer(0)->Turbulance, 2147483648u);

    // Without precipitation, the Meteo row drops PrecipitationID and no Precipitations table is
    // written at all.
    meteo->Precipitation = nullptr;
    const std::string dry = Written(3, meteo.get());
    EXPECT_EQ(Attribute(dry, "Meteos/Meteo", "PrecipitationID"), "<absent>");
    const auto tables = Children(dry, "");
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "Precipitations"), 0);
}

TEST_F(RowsTest, HandWrittenWeatherRowsKeepTheDefaultsTheyDoNotName)
{
    const std::string xml =
        "<Talvex_Objects MeteoOptionsID=\"1\">"
        "<Meteos><Meteo ID=\"1\" Temperature=\"-12\" SeasonID=\"0\" FogID=\"5\" PrecipitationID=\"1\">"
        "<AtmLayer ID=\"2\" Height=\"5\"/><AtmLayer ID=\"1\" Height=\"100\"/><AtmLayer ID=\"9\" Height=\"0\"/>"
        "</Meteo></Meteos>"
        "<AtmLayers><AtmLayer ID=\"1\" Turbulance=\"4\" WindID=\"1\"/>"
        "<AtmLayer ID=\"2\" Turbulance=\"3\" WindID=\"7\"/></AtmLayers>"
        "<Winds><Wind ID=\"1\" Speed=\"2.5\" Direction=\"-45\"/></Winds>"
        "<Precipitations><Precipitation ID=\"1\" CLSID=\"{00000000-0000-0000-0000-000000000000}\"/></Precipitations>"
        "</Talvex_Objects>";
    MVNPtr<IMeteo> meteo = Read<IMeteo>(3, xml);
    ASSERT_TRUE(meteo);
    EXPECT_EQ(meteo->Temperature, -12);
    // Visibility is not in the row, so it reads as 0.
    EXPECT_EQ(meteo->Visibility, 0u);
    EXPECT_EQ(meteo->Season, CMeteo::FindDefaultSeason());
    EXPECT_TRUE(meteo->Fog);
    EXPECT_FALSE(meteo->Precipitation);
    // Both children name heights of the second layer: the later one wins.
    EXPECT_EQ(meteo->GetAtmLayer(2000)->Turbulance, 4u);
    ASSERT_TRUE(meteo->GetAtmLayer(2000)->Wind);
    EXPECT_EQ(meteo->GetAtmLayer(2000)->Wind->Direction, static_cast<std::uint32_t>(-45));
    // The ground layer keeps Turbulance 0, because its child points at AtmLayer row 9, which the
    // table does not hold.
    EXPECT_EQ(meteo->GetAtmLayer(0)->Turbulance, 0u);

    const std::string placeholder =
        "<Talvex_Objects MeteoOptionsID=\"1\"><Meteos><Meteo ID=\"1\" SeasonID=\"1\"/></Meteos>"
        "<Seasons><Season ID=\"1\" CLSID=\"\"/></Seasons></Talvex_Objects>";
    MVNPtr<IMeteo> unknown = Read<IMeteo>(3, placeholder);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Season->Name, "Unknown Season");
    EXPECT_EQ(unknown->Season->CLSID, "");
}

TEST_F(RowsTest, ObjectDocumentsRefuseWrongKindsAndMissingStreams)
{
    MVNPtr<IPlayerOptions> player = MakeInstance<CPlayerOptions>();
    MVNPtr<Stream> stream = CreateMemoryStream();
    // Player options are not kind 2, and 0 and 4 are not kinds the writer takes, so all three
    // fail. A null stream or a null object fails as well.
    EXPECT_FALSE(persistor->WriteObjectStream(stream.get(), 2, player.get()));
    EXPECT_FALSE(persistor->WriteObjectStream(stream.get(), 0, player.get()));
    EXPECT_FALSE(persistor->WriteObjectStream(stream.get(), 4, player.get()));
    EXPECT_FALSE(persistor->WriteObjectStream(nullptr, 1, player.get()));
    EXPECT_FALSE(persistor->WriteObjectStream(stream.get(), 1, nullptr));

    const std::string weather = Written(3, mission->Meteo.get());
    // Reading a weather document as kind 1 fails: the kind asked for must match the kind written.
    EXPECT_FALSE(Read<IPlayerOptions>(1, weather));
    EXPECT_TRUE(Read<IMeteo>(3, weather));

    IShared* out = player.get();
    // A null stream fails before out is touched, so out keeps its old value. With a real stream
    // and an unknown kind, out is cleared to null.
    EXPECT_FALSE(persistor->ReadObjectStream(nullptr, 1, &out));
    EXPECT_EQ(out, player.get());
    MVNPtr<Stream> source = CreateMemoryStream();
    source->Write(weather.data(), weather.size(), nullptr);
    source->Seek(0, SeekOrigin::Begin, nullptr);
    EXPECT_FALSE(persistor->ReadObjectStream(source.get(), 5, &out));
    EXPECT_EQ(out, nullptr);
    // A null out pointer also fails the read.
    EXPECT_FALSE(persistor->ReadObjectStream(source.get(), 1, nullptr));

    // Each of these fails: empty text, a mission root where an objects root is expected, a root ID
    // that is not a number, and text that does not parse.
    for (const char* text : {"", "<Talvex_Mission/>", "<Talvex_Objects PlayerOptionsID=\"x\"/>", "<<"})
        EXPECT_FALSE(Read<IPlayerOptions>(1, text)) << text;

    const std::string options = Written(1, player.get());
    MVNPtr<IPlayerOptions> back = Read<IPlayerOptions>(1, options);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ExternalView, player->ExternalView);
    EXPECT_EQ(back->AdvancedFlightModel, player->AdvancedFlightModel);
    EXPECT_EQ(back->GEffects, player->GEffects);
}

TEST_F(RowsTest, GoalConditionsKeepTheirOrderAndOnlyActionTwoKeepsItsStatus)
{
    std::vector<MVNPtr<IVictoryCondition>> conditions;
    // Three conditions with actions 1, 2 and 2 all get Status 2. Afterwards the third is changed
    // to 3.
    for (std::int32_t action : {1, 2, 2}) {
        MVNPtr<ITargetInfo> target = MakeInstance<CTarget>();
        target->Action = action;
        MVNPtr<IVictoryCondition> condition = mission->MissionGoal->AddVictoryCondition(target.get());
        ASSERT_TRUE(condition);
        condition->Status = 2;
        conditions.push_back(condition);
    }
    conditions[2]->Status = 3;
    mission->MissionGoal->Description = "Take the bridge";
    const std::string xml = MissionDocument();
    EXPECT_EQ(Children(xml, "Objects/MissionGoals/MissionGoal"),
              (std::vector<std::string>{"VictoryCondition#1", "VictoryCondition#2", "VictoryCondition#3"}));
    // MissionGoal's own attributes are ID, Description and Captured in that order. Its conditions
    // are child rows numbered 1 to 3.
    EXPECT_EQ(AttributeOrder(xml, "MissionGoal"), (std::vector<std::string>{"ID", "Description", "Captured"}));
    XmlDocument document;
    ASSERT_TRUE(document.LoadBuffer(xml));
    const XmlNodeList items = document.DocumentElement().Select("Objects/VictoryConditions/VictoryCondition");
    ASSERT_EQ(items.Length(), 3);
    // Status is written only for action 2. The action-1 condition has no Status attribute and
    // reads back as 0, while the other two keep 2 and 3.
    EXPECT_EQ(items.Item(0).Attribute("Status"), nullptr);
    EXPECT_STREQ(items.Item(1).Attribute("Status"), "2");
    EXPECT_STREQ(items.Item(2).Attribute("Status"), "3");
    // The third condition points at TargetInfo row 3, so target rows follow the order of the
    // conditions.
    EXPECT_STREQ(items.Item(2).Attribute("TargetInfoID"), "3");

    MVNPtr<IMission> loaded = ReadMission(xml);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->MissionGoal->Description, "Take the bridge");
    MVNPtr<IVictoryConditions> read = loaded->MissionGoal->GetVictoryConditions();
    ASSERT_EQ(read->GetCount(), 3);
    EXPECT_EQ(read->GetItem(1)->Status, 0);
    EXPECT_EQ(read->GetItem(2)->Status, 2);
    EXPECT_EQ(read->GetItem(3)->Status, 3);
}

TEST_F(RowsTest, AConditionWithoutATargetFailsTheWrite)
{
    MVNPtr<IVictoryCondition> condition = MakeInstance<CVictoryCondition>();
    // A condition inserted without a target info makes the whole mission write fail, rather than
    // being written as a row with no target.
    ASSERT_TRUE(mission->MissionGoal->InsertVictoryCondition(condition.get()));
    MVNPtr<Stream> stream = CreateMemoryStream();
    EXPECT_FALSE(persistor->WriteMissionStream(stream.get(), mission.get()));
}

}  // namespace
}  // namespace mervane::testing
