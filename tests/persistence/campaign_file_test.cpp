/*
 * Tests how the campaigns serializer writes and reads compound files. Each file holds an XML
 * campaign stream, an empty world-states storage, and one stream per distinct stage world state,
 * numbered from 1. SetUp builds a three-stage campaign with titled missions. Failure tests inject
 * a FailingFileSystem through SetActiveFileSystem and restore the default with nullptr before
 * checking that the old file's bytes are untouched. Other tests decide which files count as
 * campaigns and what an update keeps.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "mission/campaign.h"
#include "persistence/persistence_fixture.h"
#include "platform/memory_stream.h"
#include "support/broken_stream.h"
#include "support/failing_file_system.h"
#include "support/host_checks.h"
#include "support/pipe_without_writer.h"

namespace mervane::testing {
namespace {

// Produces deterministic bytes from the index and the seed. The i / 251 term shifts the sequence
// every 251 bytes, so it does not simply repeat every 256. For example, i=2 with seed 1 gives
// 262+17+0 = 279, and 279 & 0xFF = 23.
std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed) * 17 + i / 251) & 0xFF);
    return bytes;
}

MVNPtr<Stream> StreamOfBytes(const std::string& bytes)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write(bytes.data(), bytes.size(), nullptr);
    return stream;
}

std::string BytesOf(Stream* raw)
{
    const MVNPtr<Stream> stream(raw, adopt);
    return stream ? host::ContentOf(*stream) : "<none>";
}

// The stage viewed as IStageStreamService, where its start-up and final world streams are set and
// read.
MVNPtr<IStageStreamService> Streams(const MVNPtr<IStage>& stage) { return MVNPtr<IStageStreamService>(stage); }

class CampaignFileTest : public PersistenceTest {
protected:
    // Stage(i) uses the indices 1 to 3 in the order the stages were created.
    void SetUp() override
    {
        PersistenceTest::SetUp();
        campaign = MakeInstance<CCampaign>();
        campaign->Title = "Vesk valley";
        campaign->Description = "Three days in the valley";
        campaign->ResultDescription = "The valley held";
        for (const char* title : {"Day one", "Day two", "Day three"})
            campaign->CreateStage()->GetMission()->Title = title;
    }
    void TearDown() override
    {
        campaign.Reset();
        PersistenceTest::TearDown();
    }

    MVNPtr<IStage> Stage(int i) { return campaign->GetStages()->GetItem(i); }

    MVNPtr<CCampaign> campaign;
};

TEST_F(CampaignFileTest, ACampaignRoundTripsWithItsStagesInOrder)
{
    // Only stage 2 saves, so the round trip shows the flag is kept per stage.
    Stage(2)->IsSave = true;
    const std::string file = Path("valley.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    EXPECT_EQ(campaign->GetAttribute("fileName"), file);

    const std::string xml = StreamOf(file, "Talvex_Campaign");
    EXPECT_EQ(Attribute(xml, "", "CampaignID"), "1");
    EXPECT_EQ(Children(xml, "Objects").front(), "Campaigns");
    EXPECT_EQ(Children(xml, "Objects/Campaigns/Campaign"),
              (std::vector<std::string>{"Stage#1", "Stage#2", "Stage#3"}));
    EXPECT_EQ(AttributeOrder(xml, "Campaign"),
              (std::vector<std::string>{"ID", "version", "Description", "ResultDescription", "Title"}));
    // The item of stage 1 (the Campaign's own "Stage" children carry the ID alone).
    EXPECT_EQ(AttributeOrder(xml, "Stage ID=\"1\""), (std::vector<std::string>{"IsSave", "MissionID"}));
    // A stage without streams names none.
    EXPECT_EQ(Attribute(xml, "Objects/Stages/Stage", "StartUpWorldStreamID"), "<absent>");
    EXPECT_EQ(Attribute(xml, "Objects/Stages/Stage", "FinalWorldStreamID"), "<absent>");

    CompoundElement root;
    ASSERT_TRUE(ReadCompoundFile(file, root));
    // The file holds exactly two elements: the campaign stream and an empty storage.
    ASSERT_TRUE(root.Child("Talvex_World_States"));
    EXPECT_TRUE(root.Child("Talvex_World_States")->is_storage);
    EXPECT_TRUE(root.Child("Talvex_World_States")->children.empty());
    EXPECT_EQ(root.children.size(), 2u);

    MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(MVNPtr<IAttributesKeeper>(loaded)->GetAttribute("fileName"), file);
    EXPECT_EQ(loaded->Title, "Vesk valley");
    EXPECT_EQ(loaded->Description, "Three days in the valley");
    EXPECT_EQ(loaded->ResultDescription, "The valley held");
    ASSERT_EQ(loaded->GetStages()->GetCount(), 3);
    EXPECT_EQ(loaded->GetStages()->GetItem(1)->GetMission()->Title, "Day one");
    EXPECT_EQ(loaded->GetStages()->GetItem(2)->GetMission()->Title, "Day two");
    EXPECT_EQ(loaded->GetStages()->GetItem(3)->GetMission()->Title, "Day three");
    EXPECT_FALSE(loaded->GetStages()->GetItem(1)->IsSave);
    EXPECT_TRUE(loaded->GetStages()->GetItem(2)->IsSave);
    EXPECT_EQ(loaded->GetStages()->GetItem(2)->GetPreviousStage(), loaded->GetStages()->GetItem(1));
    // Missions read from a campaign come back locked.
    EXPECT_TRUE(loaded->GetStages()->GetItem(1)->GetMission()->IsLocked());
}

TEST_F(CampaignFileTest, AStreamSharedByTwoStagesIsStoredOnce)
{
    const MVNPtr<Stream> shared = StreamOfBytes("end of day one");
    // The same stream object is the final state of stage 1. It is stored once, as stream "1", and
    // stage 2's start-up ID refers to it even though it was never set there; streams 2 and 3
    // follow in order.
    Streams(Stage(1))->SetFinalWorldStream(shared.get());
    // Stage 2 has no start-up stream of its own: it starts from stage 1's end.
    Streams(Stage(3))->SetStartUpWorldStream(StreamOfBytes("a fresh start").get());
    Streams(Stage(3))->SetFinalWorldStream(StreamOfBytes("the end").get());
    const std::string file = Path("shared.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));

    const std::string xml = StreamOf(file, "Talvex_Campaign");
    XmlDocument document;
    ASSERT_TRUE(document.LoadBuffer(xml));
    const XmlElement stages = document.DocumentElement().SelectFirst("Objects/Stages");
    auto attribute = [&](int index, const char* name) {
        const char* value = stages.Select("Stage").Item(index).Attribute(name);
        return std::string(value ? value : "<absent>");
    };
    EXPECT_EQ(attribute(0, "FinalWorldStreamID"), "1");
    EXPECT_EQ(attribute(0, "StartUpWorldStreamID"), "<absent>");
    EXPECT_EQ(attribute(1, "StartUpWorldStreamID"), "1");
    EXPECT_EQ(attribute(1, "FinalWorldStreamID"), "<absent>");
    EXPECT_EQ(attribute(2, "StartUpWorldStreamID"), "2");
    EXPECT_EQ(attribute(2, "FinalWorldStreamID"), "3");
    EXPECT_EQ(StreamOf(file, "1"), "end of day one");
    EXPECT_EQ(StreamOf(file, "2"), "a fresh start");
    EXPECT_EQ(StreamOf(file, "3"), "the end");

    MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
    ASSERT_TRUE(loaded);
    const auto one = Streams(loaded->GetStages()->GetItem(1));
    const auto two = Streams(loaded->GetStages()->GetItem(2));
    EXPECT_EQ(BytesOf(one->GetFinalWorldStream()), "end of day one");
    const MVNPtr<Stream> final(one->GetFinalWorldStream(), adopt);
    const MVNPtr<Stream> startUp(two->GetStartUpWorldStream(), adopt);
    // After loading, both stages hand out the same stream object; both raw references are adopted
    // so neither leaks.
    EXPECT_EQ(final, startUp);
    EXPECT_EQ(BytesOf(Streams(loaded->GetStages()->GetItem(3))->GetStartUpWorldStream()), "a fresh start");
}

TEST_F(CampaignFileTest, StreamBytesOfEverySizeComeBackWhole)
{
    // The sizes straddle the 4096 boundary and end above 3 MiB: (3 << 20) + 17 = 3145745. The seed
    // is size % 7, so 4096 gets seed 1.
    const std::size_t sizes[] = {0, 1, 4095, 4096, 4097, (3u << 20) + 17};
    for (std::size_t size : sizes) {
        const std::string bytes = Pattern(size, static_cast<int>(size % 7));
        Streams(Stage(1))->SetFinalWorldStream(StreamOfBytes(bytes).get());
        const std::string file = Path("sizes.cmp");
        // The same file is overwritten on every round.
        ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get())) << size;
        EXPECT_EQ(StreamOf(file, "1").size(), size);
        MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
        ASSERT_TRUE(loaded) << size;
        EXPECT_TRUE(BytesOf(Streams(loaded->GetStages()->GetItem(1))->GetFinalWorldStream()) == bytes) << size;
    }
}

TEST_F(CampaignFileTest, AWorldStateThatCannotBeCopiedFailsTheSave)
{
    const std::string file = Path("kept.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    const std::string before = ReadFile(file);
    // A stream that cannot be copied fails all three kinds of save. The old file keeps its bytes,
    // and no new.cmp or other file is left in the folder.
    Streams(Stage(2))->SetFinalWorldStream(MakeInstance<BrokenStream>(100).get());
    EXPECT_FALSE(campaigns->SaveCampaign(Path("new.cmp"), campaign.get()));
    EXPECT_FALSE(campaigns->SaveCampaign(file, campaign.get()));
    EXPECT_FALSE(campaigns->UpdateCampaignFile(file, campaign.get()));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.cmp"});
}

TEST_F(CampaignFileTest, ASaveFailingAtEachStepLeavesTheOldFileAsItWas)
{
    const std::string file = Path("kept.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    const std::string before = ReadFile(file);
    campaign->Title = "changed";
    Streams(Stage(1))->SetFinalWorldStream(StreamOfBytes(Pattern(10000, 1)).get());
    using Call = FailingFileSystem::Call;
    // Each file-system step fails once, for both save and update. The old bytes remain every time
    // and no extra file is left behind, so the title still loads as the original.
    for (Call call : {Call::CreateNew, Call::Write, Call::Sync, Call::Close, Call::Rename}) {
        for (bool update : {false, true}) {
            FailingFileSystem failing(call, 1);
            SetActiveFileSystem(&failing);
            EXPECT_FALSE(update ? campaigns->UpdateCampaignFile(file, campaign.get())
                                : campaigns->SaveCampaign(file, campaign.get()));
            SetActiveFileSystem(nullptr);
            EXPECT_EQ(ReadFile(file), before);
        }
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.cmp"});
    EXPECT_EQ(campaigns->LoadCampaign(file)->Title, "Vesk valley");
}

// The rename puts the whole new file in place: a folder sync failing after it
// leaves a saved file, so every save and update answers true and says so in
// the debug output.
TEST_F(CampaignFileTest, AFolderSyncFailingAfterTheRenameIsASave)
{
    const std::string cmp = Path("synced.cmp");
    const std::string mis = Path("synced.mis");
    const MVNPtr<IMission> day_one = Stage(1)->GetMission();
    struct Case {
        const char* what;
        const std::string& file;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"SaveCampaign", cmp, [&] { return campaigns->SaveCampaign(cmp, campaign.get()); }},
        {"UpdateCampaignFile", cmp, [&] { return campaigns->UpdateCampaignFile(cmp, campaign.get()); }},
        {"SaveMission", mis, [&] { return persistor->SaveMission(mis, day_one.get()); }},
        {"UpdateMissionFile", mis, [&] { return persistor->UpdateMissionFile(mis, day_one.get()); }},
    };
    for (const Case& c : cases) {
        campaign->Title = std::string("by ") + c.what;
        day_one->Title = std::string("by ") + c.what;
        std::string debug;
        // Collects debug output; an empty function switches the sink off again.
        SetDebugSink([&](std::string_view text) { debug += text; });
        // Only the folder sync fails, after the rename; the save still answers true and the debug
        // text names the file.
        FailingFileSystem failing(FailingFileSystem::Call::SyncFolder, 1);
        SetActiveFileSystem(&failing);
        EXPECT_TRUE(c.save()) << c.what;
        SetActiveFileSystem(nullptr);
        SetDebugSink({});
        EXPECT_TRUE(failing.Fired()) << c.what;
        EXPECT_NE(debug.find(c.file), std::string::npos) << c.what << ": " << debug;
    }
    // The update ran last for each file, so its title is the one that loads.
    EXPECT_EQ(campaigns->LoadCampaign(cmp)->Title, "by UpdateCampaignFile");
    EXPECT_EQ(persistor->LoadMission(mis)->Title, "by UpdateMissionFile");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"synced.cmp", "synced.mis"}));
}

// What is no regular file is refused unread: a pipe that nobody writes to
// does not hold the caller, and a device is not read up to the maximum.
TEST_F(CampaignFileTest, PipesAndDevicesAreNoFilesToLoad)
{
    PipeWithoutWriter pipe(Path("pipe.cmp"));
    for (const std::string& name : {pipe.path(), std::string("/dev/urandom"), std::string("/dev/zero")}) {
        // Counts calls without failing; a CreateNew count of 0 shows the update never began
        // writing.
        FailingFileSystem counting;
        SetActiveFileSystem(&counting);
        EXPECT_FALSE(campaigns->IsCampaignFile(name)) << name;
        EXPECT_FALSE(campaigns->LoadCampaign(name)) << name;
        EXPECT_FALSE(persistor->LoadMission(name)) << name;
        EXPECT_FALSE(campaigns->UpdateCampaignFile(name, campaign.get())) << name;
        SetActiveFileSystem(nullptr);
        EXPECT_EQ(counting.Count(FailingFileSystem::Call::CreateNew), 0) << name;
    }
    // Per its message, Released staying false means no load waited for a writer.
    EXPECT_FALSE(pipe.Released()) << "a load waited for a writer";
}

TEST_F(CampaignFileTest, IsCampaignFileNeedsTheStreamAndTheEmptyStorage)
{
    const std::string saved = Path("saved.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(saved, campaign.get()));
    const std::string document = StreamOf(saved, "Talvex_Campaign");
    const std::string mission = Path("a.mis");
    ASSERT_TRUE(persistor->SaveMission(mission, this->mission.get()));
    struct Case {
        const char* name;
        std::vector<CompoundElement> elements;
        bool expected;
    };
    // A file counts as a campaign only when it has both the stream and a storage named for the
    // world states; a stream under that name is not enough.
    const Case cases[] = {
        {"both", {CompoundElement::Stream("Talvex_Campaign", document), CompoundElement::Storage("Talvex_World_States")},
         true},
        {"no storage", {CompoundElement::Stream("Talvex_Campaign", document)}, false},
        {"no stream", {CompoundElement::Storage("Talvex_World_States")}, false},
        {"a stream in place of the storage",
         {CompoundElement::Stream("Talvex_Campaign", document), CompoundElement::Stream("Talvex_World_States", "")},
         false},
    };
    for (const Case& c : cases) {
        const std::string file = Path("case.cmp");
        WriteFile(file, c.elements);
        EXPECT_EQ(campaigns->IsCampaignFile(file), c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(campaigns->LoadCampaign(file)), c.expected) << c.name;
    }
    EXPECT_TRUE(campaigns->IsCampaignFile(saved));
    EXPECT_FALSE(campaigns->IsCampaignFile(mission));
    EXPECT_FALSE(campaigns->IsCampaignFile(Path("missing.cmp")));
    // A folder, a mission file and a missing path are refused, and so is a plain text file holding
    // the campaign XML.
    EXPECT_FALSE(campaigns->IsCampaignFile(folder.path()));
    const std::string text = Path("text.cmp");
    std::ofstream(text) << document;
    EXPECT_FALSE(campaigns->IsCampaignFile(text));
    EXPECT_FALSE(campaigns->LoadCampaign(text));
    EXPECT_FALSE(campaigns->LoadCampaign(mission));
}

TEST_F(CampaignFileTest, UpdateKeepsOtherElementsAndCreatesOnlyMissingFiles)
{
    const std::string file = Path("update.cmp");
    // The update keeps the unknown streams "9" and "Notes" and empties the world-states storage.
    // Unlike SaveCampaign, it leaves the fileName attribute empty.
    WriteFile(file, {CompoundElement::Stream("9", "stale state"), CompoundElement::Stream("Notes", "keep"),
                     CompoundElement::Storage("Talvex_World_States", {CompoundElement::Stream("x", "y")})});
    ASSERT_TRUE(campaigns->UpdateCampaignFile(file, campaign.get()));
    EXPECT_EQ(campaign->GetAttribute("fileName"), "");
    EXPECT_EQ(StreamOf(file, "9"), "stale state");
    EXPECT_EQ(StreamOf(file, "Notes"), "keep");
    CompoundElement root;
    ASSERT_TRUE(ReadCompoundFile(file, root));
    EXPECT_TRUE(root.Child("Talvex_World_States")->children.empty());
    EXPECT_TRUE(campaigns->IsCampaignFile(file));
    EXPECT_EQ(campaigns->LoadCampaign(file)->GetStages()->GetCount(), 3);

    // Updating a path that does not exist creates a new campaign file.
    ASSERT_TRUE(campaigns->UpdateCampaignFile(Path("created.cmp"), campaign.get()));
    EXPECT_TRUE(campaigns->IsCampaignFile(Path("created.cmp")));

    const std::string text = Path("text.cmp");
    std::ofstream(text) << "not a compound file";
    // A file that is not compound is refused and left unchanged, and a null campaign is refused by
    // both update and save.
    EXPECT_FALSE(campaigns->UpdateCampaignFile(text, campaign.get()));
    EXPECT_EQ(ReadFile(text), "not a compound file");
    EXPECT_FALSE(campaigns->UpdateCampaignFile(file, nullptr));
    EXPECT_FALSE(campaigns->SaveCampaign(file, nullptr));
}

TEST_F(CampaignFileTest, AStageStreamMissingFromTheFileReadsAsNone)
{
    Streams(Stage(1))->SetFinalWorldStream(StreamOfBytes("state").get());
    const std::string file = Path("lost.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    CompoundElement root;
    ASSERT_TRUE(ReadCompoundFile(file, root));
    // With stream "1" removed, the campaign still loads, and the stage's final stream reads as
    // none.
    ASSERT_TRUE(root.Remove("1"));
    ASSERT_TRUE(WriteCompoundFile(file, root));
    MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BytesOf(Streams(loaded->GetStages()->GetItem(1))->GetFinalWorldStream()), "<none>");
}

}  // namespace
}  // namespace mervane::testing
