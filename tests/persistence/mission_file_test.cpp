/*
 * Exercises the persistor's mission file handling, using the mission, persistor and temporary
 * folder that PersistenceTest provides. The tests cover a full round trip of a mission without
 * forces, the order of tables and attributes in the XML document, stored passwords, misnamed or
 * damaged streams, and saves that fail partway. A file is a compound file whose mission document
 * sits in a stream named "Talvex_Mission". SaveMission sets the mission's fileName;
 * UpdateMissionFile swaps only that stream and keeps the file's other streams and storages; the
 * stream calls read and write at the stream's current position. Tests that swap the file system
 * with SetActiveFileSystem put the default back with nullptr before checking results, and the last
 * test covers ScramblePassword, the transform behind the stored "CS" attribute.
 */
#include <gtest/gtest.h>

#include <string>

#include <fstream>

#include "mission/options.h"
#include "mission/weather.h"
#include "platform/memory_stream.h"
#include "persistence/password_scramble.h"
#include "support/failing_file_system.h"
#include "persistence/persistence_fixture.h"

namespace mervane::testing {
namespace {

class MissionFileTest : public PersistenceTest {
protected:
    // Gives each field a value that differs from its default and probes edges: negative floats,
    // negative numbers wrapped into unsigned fields, a value above the signed 32-bit range,
    // fractional failure times and a password.
    void Fill(IMission& m)
    {
        m.Title = "Ridge crossing";
        m.Description = "Two flights over the Vesk ridge";
        // 3600 * 7 = 25200, compared as the same number after loading.
        m.StartTime = 3600 * 7;
        m.MapPositionLeft = -1.5f;
        m.MapPositionTop = 2.25f;
        m.MapPositionRight = 1000.5f;
        m.MapPositionBottom = -3.0f;
        m.Meteo->Temperature = -5;
        m.Meteo->Visibility = 60;
        m.Meteo->Fog->Density = 3;
        m.Meteo->Fog->Thickness = 400;
        m.Meteo->Clouds->Base = 1200;
        // Each call passes the same key, 2000, so each setter and the later check reach the same
        // layer; -3 is stored as 4294967293 in the unsigned field.
        m.Meteo->GetAtmLayer(2000)->Turbulance = static_cast<std::uint32_t>(-3);
        m.Meteo->GetAtmLayer(2000)->Wind->Direction = static_cast<std::uint32_t>(-90);
        m.Meteo->GetAtmLayer(2000)->Wind->Speed = 7.5f;
        // 4000000000 is above 2147483647, so it only survives if the value is written and read as
        // unsigned.
        m.Meteo->GetAtmLayer(8000)->Wind->Direction = 4000000000u;
        m.MissionOptions->SetMissilesEffectiveness(70);
        m.MissionOptions->WorldDensity = 3;
        m.MissionOptions->UserID = 4;
        m.MissionOptions->GetPlayerOptions()->ExternalView = false;
        m.MissionOptions->GetPlayerOptions()->GEffects = 2;
        m.MissionOptions->MissionFailures->SetProbability(40);
        MVNPtr<ITimePeriod> period = m.MissionOptions->MissionFailures->AddFailure("Hydraulics");
        period->From = 10.5;
        period->To = 20.25;
        m.MissionGoal->Description = "Hold the pass";
        m.MissionGoal->Captured = true;
        ASSERT_TRUE(m.SetPassword("s3cret"));
    }
};

TEST_F(MissionFileTest, AMissionWithoutForcesRoundTrips)
{
    Fill(*mission);
    const std::string file = Path("ridge.mis");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    // The save records the path it wrote to, but it leaves the in-memory goal captured and
    // CleanSave off, although the file stores the goal uncaptured (see the check after loading).
    EXPECT_EQ(mission->GetAttribute("fileName"), file);
    EXPECT_TRUE(mission->MissionGoal->Captured);
    EXPECT_FALSE(mission->CleanSave);

    MVNPtr<IMission> loaded = persistor->LoadMission(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(MVNPtr<IAttributesKeeper>(loaded)->GetAttribute("fileName"), file);
    EXPECT_EQ(loaded->Title, "Ridge crossing");
    EXPECT_EQ(loaded->Description, "Two flights over the Vesk ridge");
    EXPECT_EQ(loaded->StartTime, 3600 * 7);
    EXPECT_FLOAT_EQ(loaded->MapPositionLeft, -1.5f);
    EXPECT_FLOAT_EQ(loaded->MapPositionTop, 2.25f);
    EXPECT_FLOAT_EQ(loaded->MapPositionRight, 1000.5f);
    EXPECT_FLOAT_EQ(loaded->MapPositionBottom, -3.0f);
    EXPECT_EQ(loaded->Meteo->Temperature, -5);
    EXPECT_EQ(loaded->Meteo->Visibility, 60u);
    EXPECT_EQ(loaded->Meteo->Fog->Density, 3u);
    EXPECT_EQ(loaded->Meteo->Fog->Thickness, 400u);
    EXPECT_EQ(loaded->Meteo->Clouds->Base, 1200u);
    EXPECT_EQ(loaded->Meteo->GetAtmLayer(2000)->Turbulance, static_cast<std::uint32_t>(-3));
    EXPECT_EQ(loaded->Meteo->GetAtmLayer(2000)->Wind->Direction, static_cast<std::uint32_t>(-90));
    EXPECT_FLOAT_EQ(loaded->Meteo->GetAtmLayer(2000)->Wind->Speed, 7.5f);
    EXPECT_EQ(loaded->Meteo->GetAtmLayer(8000)->Wind->Direction, 4000000000u);
    // Fill never sets the season, so the loaded one only has to match the default the new mission
    // had.
    EXPECT_EQ(loaded->Meteo->Season, mission->Meteo->Season);
    EXPECT_EQ(loaded->MissionOptions->GetMissilesEffectiveness(), 70);
    EXPECT_EQ(loaded->MissionOptions->WorldDensity, 3);
    EXPECT_EQ(loaded->MissionOptions->UserID, 4);
    EXPECT_FALSE(loaded->MissionOptions->GetPlayerOptions()->ExternalView);
    EXPECT_EQ(loaded->MissionOptions->GetPlayerOptions()->GEffects, 2);
    EXPECT_EQ(loaded->MissionOptions->MissionFailures->GetProbability(), 40);
    MVNPtr<IDeviceFailurePeriods> periods = loaded->MissionOptions->MissionFailures->DeviceFailurePeriods;
    ASSERT_EQ(periods->GetCount(), 1);
    EXPECT_EQ(periods->GetItem(1)->DeviceName, "Hydraulics");
    EXPECT_DOUBLE_EQ(periods->GetItem(1)->Period->From, 10.5);
    EXPECT_DOUBLE_EQ(periods->GetItem(1)->Period->To, 20.25);
    EXPECT_EQ(loaded->MissionGoal->Description, "Hold the pass");
    // Captured was true when saved; the file holds it as false, while the saved mission still says
    // true.
    EXPECT_FALSE(loaded->MissionGoal->Captured);
    EXPECT_TRUE(loaded->GetRedCoalition());
    EXPECT_TRUE(loaded->GetBlueCoalition());
    // Red is world type 1 and blue 2, even though the document gives red the row ID 2 and blue the
    // row ID 1.
    EXPECT_EQ(loaded->GetRedCoalition()->WorldTypeID, 1);
    EXPECT_EQ(loaded->GetBlueCoalition()->WorldTypeID, 2);
    // Every loaded mission starts locked and read-only.
    EXPECT_TRUE(loaded->IsLocked());
    EXPECT_TRUE(loaded->IsReadOnly());
    EXPECT_FALSE(loaded->Unlock("wrong"));
    EXPECT_TRUE(loaded->Unlock("s3cret"));
}

TEST_F(MissionFileTest, AnEmptyPasswordIsStoredEmptyAndStillLocks)
{
    const std::string xml = StreamDocument(*mission);
    // A new mission has no password, so "CS" is written as an empty value rather than left out.
    EXPECT_EQ(Attribute(xml, "Objects/Missions/Mission", "CS"), "");
    MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write(xml.data(), xml.size(), nullptr);
    // The stream is read from its current position, so it is rewound after the write.
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    MVNPtr<IMission> loaded = persistor->ReadMissionStream(stream.get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsLocked());
    EXPECT_TRUE(loaded->IsReadOnly());
    // Even an empty stored password leaves the loaded mission locked and read-only.
    EXPECT_EQ(loaded->GetPassword(), "");
}

TEST_F(MissionFileTest, TheDocumentHasItsTablesItemsAndAttributesInOrder)
{
    const std::string xml = StreamDocument(*mission);
    // The root's MissionID names the row of the Missions table that is the mission; Children lists
    // items as name#ID.
    EXPECT_EQ(Attribute(xml, "", "MissionID"), "1");
    EXPECT_EQ(Children(xml, ""), std::vector<std::string>{"Objects"});
    const std::vector<std::string> tables = Children(xml, "Objects");
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(tables.front(), "Missions");
    EXPECT_EQ(Children(xml, "Objects/Missions"), std::vector<std::string>{"Mission#1"});
    EXPECT_EQ(AttributeOrder(xml, "Mission"),
              (std::vector<std::string>{"ID", "version", "Title", "Description", "StartTime", "RedCoalitionID",
                                        "BlueCoalitionID", "MeteoID", "MissionGoalID", "MissionOptionsID",
                                        "ReadOnly", "MapPositionLeft", "MapPositionTop", "MapPositionRight",
                                        "MapPositionBottom", "CS", "LastMissionID"}));
    // The format version is written as this exact text.
    EXPECT_EQ(Attribute(xml, "Objects/Missions/Mission", "version"), "0.96");
    // Blue is written before red.
    EXPECT_EQ(Attribute(xml, "Objects/Missions/Mission", "BlueCoalitionID"), "1");
    EXPECT_EQ(Attribute(xml, "Objects/Missions/Mission", "RedCoalitionID"), "2");
    EXPECT_EQ(Children(xml, "Objects/Coalitions"), (std::vector<std::string>{"Coalition#1", "Coalition#2"}));
    // Options first, then what they reach, then the goal and the weather.
    auto at = [&](const std::string& table) {
        return std::find(tables.begin(), tables.end(), table) - tables.begin();
    };
    EXPECT_LT(at("MissionOptions"), at("MissionFailures"));
    EXPECT_LT(at("MissionFailures"), at("PlayerOptions"));
    EXPECT_LT(at("PlayerOptions"), at("MissionGoals"));
    EXPECT_LT(at("MissionGoals"), at("Meteos"));
    EXPECT_LT(at("Meteos"), at("Clouds"));
    EXPECT_LT(at("Clouds"), at("Fogs"));
    EXPECT_LT(at("AtmLayers"), at("Winds"));
    EXPECT_LT(at("Winds"), at("Coalitions"));
    EXPECT_EQ(AttributeOrder(xml, "MissionOption"),
              (std::vector<std::string>{"ID", "MissilesEffectiveness", "WorldDensity", "UserID", "PlayerOptionsID",
                                        "MissionFailuresID"}));
    EXPECT_EQ(AttributeOrder(xml, "Meteo"),
              (std::vector<std::string>{"ID", "Temperature", "Visibility", "SeasonID", "FogID", "CloudsID"}));
    // The high layer is written first; the children list ground, low, high.
    EXPECT_EQ(Children(xml, "Objects/Meteos/Meteo"),
              (std::vector<std::string>{"AtmLayer#3", "AtmLayer#2", "AtmLayer#1"}));
}

// A hand-edited "CS" whose password could not be set by a host (its stored
// form holds a tab or a line end) still locks the loaded mission, through
// the file and through a caller's stream, and saves back as it was. One that
// holds what XML does not allow leaves no mission at all.
TEST_F(MissionFileTest, AStoredPasswordIsTakenAsItStandsAndAlwaysLocks)
{
    // Each byte's lowest bit is flipped: 's' (0x73) becomes 'r' (0x72), '3' becomes '2', and so
    // on, which gives "r2bsdu".
    ASSERT_TRUE(mission->SetPassword("s3cret"));
    const std::string saved = StreamDocument(*mission);
    ASSERT_NE(saved.find("CS=\"r2bsdu\""), std::string::npos);
    const struct {
        const char* stored;
        // Each case pairs the text put in the "CS" attribute with the password it must load as.
        // "q`rr" unscrambles to "pass", and "&#9;" is a tab, 0x09, which unscrambles to 0x08. Tab,
        // line feed and carriage return are the only control characters below 0x20 that XML 1.0
        // allows, so "&#1;" and "&#0;" make the document unreadable.
        const char* password;  // null: no mission
    } cases[] = {
        {"q`rr&#9;", "pass\x08"},
        {"q`rr&#10;", "pass\x0B"},
        {"q`rr&#13;", "pass\x0C"},
        {"&#x9;&#xA;", "\x08\x0B"},
        {"q`rr&#1;", nullptr},
        {"q`rr&#0;", nullptr},
    };
    for (const auto& c : cases) {
        std::string xml = saved;
        // Replaces the 6 characters of the scrambled "s3cret" with the edited text.
        xml.replace(xml.find("r2bsdu"), 6, c.stored);
        const std::string file = Path("edited.mis");
        WriteFile(file, {CompoundElement::Stream("Talvex_Mission", xml)});
        MVNPtr<Stream> stream = CreateMemoryStream();
        stream->Write(xml.data(), xml.size(), nullptr);
        stream->Seek(0, SeekOrigin::Begin, nullptr);
        // The same edited text is loaded through a compound file and through a caller's memory
        // stream, and each result is checked alike.
        const MVNPtr<IMission> loaded[] = {persistor->LoadMission(file), persistor->ReadMissionStream(stream.get())};
        for (const MVNPtr<IMission>& m : loaded) {
            if (!c.password) {
                EXPECT_FALSE(m) << c.stored;
                continue;
            }
            ASSERT_TRUE(m) << c.stored;
            // SetPassword refuses these control characters, so only a hand edit can produce such a
            // password.
            EXPECT_FALSE(m->SetPassword(c.password)) << "a host cannot set it: " << c.stored;
            EXPECT_EQ(m->GetPassword(), c.password) << c.stored;
            EXPECT_TRUE(m->IsLocked()) << c.stored;
            EXPECT_TRUE(m->IsReadOnly()) << c.stored;
            // The stored form is not cut down to its readable part: "pass" alone does not unlock.
            EXPECT_FALSE(m->Unlock("pass")) << c.stored;

            const std::string again = Path("again.mis");
            // A loaded mission with such a password saves, reloads with the same password, and
            // unlocks with it.
            ASSERT_TRUE(persistor->SaveMission(again, m.get())) << c.stored;
            const MVNPtr<IMission> reloaded = persistor->LoadMission(again);
            ASSERT_TRUE(reloaded) << c.stored;
            EXPECT_EQ(reloaded->GetPassword(), c.password) << c.stored;
            EXPECT_TRUE(reloaded->IsLocked()) << c.stored;
            EXPECT_TRUE(reloaded->Unlock(c.password)) << c.stored;
        }
    }
}

// Files whose mission stream has the older name, both names, or something
// that is no mission.
TEST_F(MissionFileTest, StreamNamesAndDamagedDocuments)
{
    // Two documents that differ only in their title, so each case's title shows which stream was
    // read.
    mission->Title = "new";
    const std::string current = StreamDocument(*mission);
    mission->Title = "old";
    const std::string older = StreamDocument(*mission);
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::vector<CompoundElement> elements;
        const char* title;  // null: no mission
    };
    // When a file holds both names, "Talvex_Mission" is read. An empty item ID ahead of the real
    // row is passed over, but an ID that is not a number, or a MissionID with no row, refuses the
    // mission.
    const Case cases[] = {
        {"older name", {CompoundElement::Stream("Mission", older)}, "old"},
        {"both names", {CompoundElement::Stream("Mission", older), CompoundElement::Stream("Talvex_Mission", current)},
         "new"},
        {"neither", {CompoundElement::Stream("Other", current)}, nullptr},
        {"a storage of the name", {CompoundElement::Storage("Talvex_Mission")}, nullptr},
        {"wrong document element",
         {CompoundElement::Stream("Talvex_Mission", replace(replace(current, "<Talvex_Mission", "<Talvex_Other"),
                                                            "</Talvex_Mission>", "</Talvex_Other>"))},
         nullptr},
        {"no Objects",
         {CompoundElement::Stream("Talvex_Mission", replace(replace(current, "<Objects>", "<Things>"), "</Objects>",
                                                            "</Things>"))},
         nullptr},
        {"not XML", {CompoundElement::Stream("Talvex_Mission", "<Talvex_Mission")}, nullptr},
        {"a mission ID its table lacks",
         {CompoundElement::Stream("Talvex_Mission", replace(current, "MissionID=\"1\"", "MissionID=\"7\""))}, nullptr},
        {"an item ID that is no number",
         {CompoundElement::Stream("Talvex_Mission", replace(current, "<Meteo ID=\"1\"", "<Meteo ID=\"1st\""))},
         nullptr},
        {"an empty item ID before the item",
         {CompoundElement::Stream("Talvex_Mission",
                                  replace(current, "<Mission ID=\"1\"", "<Mission ID=\"\"/><Mission ID=\"1\""))},
         "new"},
    };
    for (const Case& c : cases) {
        const std::string file = Path("case.mis");
        WriteFile(file, c.elements);
        MVNPtr<IMission> loaded;
        // Every damaged case must give a null mission, not an exception.
        EXPECT_NO_THROW(loaded = persistor->LoadMission(file)) << c.name;
        if (c.title) {
            ASSERT_TRUE(loaded) << c.name;
            EXPECT_EQ(loaded->Title, c.title) << c.name;
        } else {
            EXPECT_FALSE(loaded) << c.name;
        }
    }
    const std::string text = Path("text.mis");
    // The bare XML written as a plain file, a path with no file and a folder path are all refused.
    std::ofstream(text) << current;
    EXPECT_FALSE(persistor->LoadMission(text));
    EXPECT_FALSE(persistor->LoadMission(Path("missing.mis")));
    EXPECT_FALSE(persistor->LoadMission(folder.path()));
}

TEST_F(MissionFileTest, FileNameIsSetByLoadAndSaveOnly)
{
    const std::string file = Path("a.mis");
    // Neither UpdateMissionFile nor WriteMissionStream records a file name; only SaveMission does.
    ASSERT_TRUE(persistor->UpdateMissionFile(file, mission.get()));
    EXPECT_EQ(mission->GetAttribute("fileName"), "");
    MVNPtr<Stream> stream = CreateMemoryStream();
    ASSERT_TRUE(persistor->WriteMissionStream(stream.get(), mission.get()));
    EXPECT_EQ(mission->GetAttribute("fileName"), "");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    EXPECT_EQ(mission->GetAttribute("fileName"), file);
}

// A save that fails at any call leaves the old file byte for byte, the goal
// captured and the mission's CleanSave as they were.
TEST_F(MissionFileTest, ASaveFailingAtEachStepLeavesTheOldFileAsItWas)
{
    const std::string file = Path("kept.mis");
    mission->Title = "first";
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    const std::string before = ReadFile(file);
    ASSERT_FALSE(before.empty());
    mission->Title = "second";
    mission->MissionGoal->Captured = true;

    using Call = FailingFileSystem::Call;
    // Each pass makes one of the five file calls of a save fail. The default file system is
    // restored right after the save, so the checks and the next pass run without the fault.
    for (Call call : {Call::CreateNew, Call::Write, Call::Sync, Call::Close, Call::Rename}) {
        FailingFileSystem failing(call, 1);
        SetActiveFileSystem(&failing);
        EXPECT_FALSE(persistor->SaveMission(file, mission.get())) << static_cast<int>(call);
        SetActiveFileSystem(nullptr);
        // Fired confirms the failure was actually reached, so the save did not fail for some other
        // reason.
        EXPECT_TRUE(failing.Fired());
        EXPECT_EQ(ReadFile(file), before) << static_cast<int>(call);
        EXPECT_TRUE(mission->MissionGoal->Captured);
        EXPECT_FALSE(mission->CleanSave);
        // Only the original file is left in the folder, so a failed save leaves no partial file
        // behind.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.mis"});
    }
    // A write that fails like a full disk, with ENOSPC, also keeps the old file, which still loads
    // with its first title.
    FailingFileSystem full(Call::Write, 1, FailingFileSystem::Effect::FullDisk, ENOSPC);
    SetActiveFileSystem(&full);
    EXPECT_FALSE(persistor->SaveMission(file, mission.get()));
    SetActiveFileSystem(nullptr);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(persistor->LoadMission(file)->Title, "first");
}

TEST_F(MissionFileTest, ARowThatFailsFailsTheSaveAndKeepsTheOldFile)
{
    const std::string file = Path("kept.mis");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    const std::string before = ReadFile(file);
    mission->MissionGoal->Captured = true;
    // Removing the failure periods makes a row fail to write. The whole save then fails, as do
    // UpdateMissionFile and a save of a null mission, and the file stays byte for byte the same.
    mission->MissionOptions->MissionFailures->DeviceFailurePeriods = nullptr;
    EXPECT_FALSE(persistor->SaveMission(file, mission.get()));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(mission->MissionGoal->Captured);
    EXPECT_FALSE(mission->CleanSave);
    EXPECT_FALSE(persistor->UpdateMissionFile(file, mission.get()));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(persistor->SaveMission(file, nullptr));
    EXPECT_EQ(ReadFile(file), before);
}

// A reader would refuse the document, so it is not written: the library
// saves nothing it cannot load.
TEST_F(MissionFileTest, TextThatXmlCannotHoldFailsTheSaveAndKeepsTheOldFile)
{
    const std::string file = Path("kept.mis");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    const std::string before = ReadFile(file);
    // The first two titles hold control characters below 0x20 other than tab and line ends; each
    // title is refused without touching the file.
    for (const char* title : {"a\x01b", "\x1B[0m", "\xEF\xBF\xBE"}) {
        mission->Title = title;
        EXPECT_FALSE(persistor->SaveMission(file, mission.get())) << title;
        EXPECT_EQ(ReadFile(file), before) << title;
    }
    // Tab, CR and LF are allowed, and the title loads back exactly, CR LF included, so line ends
    // are not normalised.
    mission->Title = "tab\tand line\r\nends";
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    EXPECT_EQ(persistor->LoadMission(file)->Title, mission->Title);
}

TEST_F(MissionFileTest, ASaveIntoAFolderThatCannotBeWrittenFails)
{
    EXPECT_FALSE(persistor->SaveMission(Path("no/such/folder.mis"), mission.get()));
    // A failed save does not record the path either.
    EXPECT_EQ(mission->GetAttribute("fileName"), "");
}

TEST_F(MissionFileTest, UpdateReplacesTheMissionStreamOnlyAndCreatesOnlyMissingFiles)
{
    const std::string file = Path("update.mis");
    // Builds a compound file whose mission stream holds text that is not a mission, beside a
    // "Notes" stream and an "Extra" storage that the update must keep.
    WriteFile(file, {CompoundElement::Stream("Talvex_Mission", "old"), CompoundElement::Stream("Notes", "keep me"),
                     CompoundElement::Storage("Extra")});
    mission->Title = "updated";
    mission->MissionGoal->Captured = true;
    ASSERT_TRUE(persistor->UpdateMissionFile(file, mission.get()));
    EXPECT_EQ(StreamOf(file, "Notes"), "keep me");
    CompoundElement root;
    ASSERT_TRUE(ReadCompoundFile(file, root));
    EXPECT_TRUE(root.Child("Extra") && root.Child("Extra")->is_storage);
    // The rows see the mission as it is: no clean save here.
    EXPECT_EQ(Attribute(StreamOf(file, "Talvex_Mission"), "Objects/MissionGoals/MissionGoal", "Captured"), "true");
    EXPECT_EQ(persistor->LoadMission(file)->Title, "updated");

    const std::string created = Path("created.mis");
    // A path with no file gets a new file that loads.
    ASSERT_TRUE(persistor->UpdateMissionFile(created, mission.get()));
    EXPECT_TRUE(persistor->LoadMission(created));

    // Anything else that is not a compound file stays as it was.
    for (const std::string& text : {std::string("plain text, not a compound file"), std::string()}) {
        const std::string other = Path("other.mis");
        std::ofstream(other, std::ios::binary | std::ios::trunc) << text;
        EXPECT_FALSE(persistor->UpdateMissionFile(other, mission.get()));
        EXPECT_EQ(ReadFile(other), text);
    }
    std::string damaged = ReadFile(created);
    // A compound file cut to half its length is refused and not overwritten.
    damaged.resize(damaged.size() / 2);
    const std::string half = Path("half.mis");
    std::ofstream(half, std::ios::binary) << damaged;
    EXPECT_FALSE(persistor->UpdateMissionFile(half, mission.get()));
    EXPECT_EQ(ReadFile(half), damaged);
}

TEST_F(MissionFileTest, TheMissionStreamIsReadAndWrittenAtTheStreamsPosition)
{
    Fill(*mission);
    MVNPtr<Stream> stream = CreateMemoryStream();
    // Four bytes go ahead of the document, so the write starts at offset 4 and the read must seek
    // back to 4.
    stream->Write("head", 4, nullptr);
    ASSERT_TRUE(persistor->WriteMissionStream(stream.get(), mission.get()));
    stream->Seek(4, SeekOrigin::Begin, nullptr);
    MVNPtr<IMission> loaded = persistor->ReadMissionStream(stream.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, mission->Title);
    // The stream document is written as the mission stands.
    EXPECT_TRUE(loaded->MissionGoal->Captured);
    EXPECT_FALSE(persistor->ReadMissionStream(nullptr));
    EXPECT_FALSE(persistor->WriteMissionStream(nullptr, mission.get()));
    EXPECT_FALSE(persistor->WriteMissionStream(stream.get(), nullptr));
    MVNPtr<Stream> empty = CreateMemoryStream();
    // Null arguments and an empty stream each make the call fail.
    EXPECT_FALSE(persistor->ReadMissionStream(empty.get()));
}

TEST_F(MissionFileTest, RuntimeIdsContinueAfterTheStoredCounter)
{
    // The stored counter is written as the mission's LastMissionID attribute.
    mission->GetRuntimeBossInfo()->LastMissionID = 41;
    const std::string xml = StreamDocument(*mission);
    EXPECT_EQ(Attribute(xml, "Objects/Missions/Mission", "LastMissionID"), "41");
    MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write(xml.data(), xml.size(), nullptr);
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    MVNPtr<IMission> loaded = persistor->ReadMissionStream(stream.get());
    ASSERT_TRUE(loaded);
    auto place = MakeInstance<CFog>();
    // After loading, the next ID handed out is 41 + 1 = 42; a CFog serves as an object that has no
    // ID yet.
    EXPECT_EQ(loaded->GetRuntimeBossInfo()->GetOrAssignID(place.get()), 42);
}

TEST(PasswordScramble, EveryByteFlipsItsLowestBitUpToTheFirstZero)
{
    struct Case {
        std::string text;
        std::string stored;
    };
    // Worked examples: "abc" becomes "`cb" ('a' 0x61 to 0x60, 'b' 0x62 to 0x63, 'c' to 'b'). A
    // zero byte ends the text, so "ab\0cd" gives only "`c". 0x01 flips to a zero byte, which is
    // kept in the output.
    const Case cases[] = {
        {"", ""},
        {"abc", "`cb"},
        {"s3cret", "r2bsdu"},
        {std::string("ab\0cd", 5), "`c"},
        {"\x01\xFF", std::string("\x00\xFE", 2)},
    };
    for (const Case& c : cases) {
        // Starting with text shows that the result replaces the old content rather than being
        // appended to it.
        std::string out = "previous";
        ASSERT_TRUE(ScramblePassword(c.text, &out));
        EXPECT_EQ(out, c.stored);
        std::string back;
        ScramblePassword(out, &back);
        // A round trip is checked only when neither side holds a zero byte, because scrambling
        // stops at the first zero. For "\x01\xFF" the output begins with zero, so scrambling it
        // back would give an empty string.
        if (c.text.find('\0') == std::string::npos && out.find('\0') == std::string::npos) {
            EXPECT_EQ(back, c.text);
        }
    }
    // With no output string the call fails.
    EXPECT_FALSE(ScramblePassword("abc", nullptr));
}

}  // namespace
}  // namespace mervane::testing
