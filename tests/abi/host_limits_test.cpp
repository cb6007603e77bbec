// What the library leaves to its host: text is UTF-8, and one thread drives
// it. Seen, as a host sees it, through CreateApplication alone.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "mervane/interfaces.h"
#include "mervane/platform/file_content.h"
#include "support/small_stack.h"

namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, "." and ".." left out, in order.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class HostLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::mkdtemp(folder_));
        ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
    }

    void TearDown() override
    {
        for (const std::string& name : Entries(folder_))
            ::unlink(File(name).c_str());
        ::rmdir(folder_);
    }

    std::string Folder() const { return folder_; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }

    MVNPtr<IApplication> application = CreateApplication();

private:
    char folder_[32] = "/tmp/mervane-limits-XXXXXX";
};

TEST_F(HostLimitsTest, ATitleThatIsNotUtf8IsNotSavedAndTheOldFileStays)
{
    const MVNPtr<IMissionFileSerializer> serializer = application->GetMissionFileSerializer();
    const MVNPtr<IMission> mission = application->CreateMission();
    const std::string file = File("pass.mis");

    // Two-, three- and four-byte sequences are text like any other.
    mission->Title = "Pass of \xC3\x89lor \xE2\x80\x94 \xF0\x9F\x9B\xA9";
    ASSERT_TRUE(serializer->SaveMission(file, mission.get()));
    const std::string saved = Bytes(file);
    const MVNPtr<IMission> loaded = serializer->LoadMission(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, mission->Title);

    const struct Case {
        const char* name;
        std::string title;
    } cases[] = {
        {"a single byte of another code page", "Pass of \xC9lor"},
        {"a continuation byte alone", "Pass \x80"},
        {"a sequence cut short", "Pass \xE2\x80"},
        {"a sequence cut short at the end", "Pass \xC3"},
        {"an overlong form", "Pass \xC0\xAF"},
        {"a surrogate half", "Pass \xED\xA0\x80"},
        {"beyond the last code point", "Pass \xF4\x90\x80\x80"},
        {"a byte no sequence starts with", "Pass \xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mission->Title = c.title;
        EXPECT_FALSE(serializer->SaveMission(file, mission.get()));
        EXPECT_EQ(Bytes(file), saved);
        EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"pass.mis"}) << "no half-written file is left";
        EXPECT_FALSE(serializer->SaveMission(File("new.mis"), mission.get()));
        EXPECT_EQ(::access(File("new.mis").c_str(), F_OK), -1);
    }
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// No file has a NUL byte in its name: a name holding one is refused whole,
// never taken as the name up to the NUL, by every call that takes a file name.
TEST_F(HostLimitsTest, ANameHoldingANulByteNamesNoFile)
{
    const MVNPtr<IMissionFileSerializer> missions = application->GetMissionFileSerializer();
    const MVNPtr<ICampaignFileSerializer> campaigns = application->GetCampaignFileSerializer();
    const MVNPtr<IMission> mission = application->CreateMission();
    mission->Title = "Saved whole";
    const MVNPtr<ICampaign> campaign = application->CreateCampaign();
    campaign->CreateStage()->SetMission(mission.get());
    const std::string strings = R"(<Strings><All><String ID="1">One</String></All></Strings>)";

    // What the name up to its NUL byte would reach: loadable files, each kind.
    ASSERT_TRUE(missions->SaveMission(File("a"), mission.get()));
    ASSERT_TRUE(campaigns->SaveCampaign(File("c"), campaign.get()));
    Write(File("s"), strings);
    Write(File("m"), Bytes(kSamples + "/MECustom.xml"));
    Write(File("h"), Bytes(kSamples + "/MEInit.xml"));
    ASSERT_TRUE(missions->LoadMission(File("a")));
    ASSERT_TRUE(campaigns->LoadCampaign(File("c")));
    ASSERT_TRUE(application->GetUserInterface()->LoadStrings(File("s")));
    const std::vector<std::string> names = Entries(Folder());
    const std::string mission_bytes = Bytes(File("a"));
    const std::string campaign_bytes = Bytes(File("c"));

    auto nul = [&](const char* name) { return File(name) + std::string(1, '\0') + "b.txt"; };
    EXPECT_FALSE(missions->LoadMission(nul("a")));
    EXPECT_FALSE(campaigns->LoadCampaign(nul("c")));
    EXPECT_FALSE(campaigns->IsCampaignFile(nul("c")));
    EXPECT_FALSE(application->GetUserInterface()->LoadStrings(nul("s")));
    EXPECT_EQ(application->GetUserInterface()->GetString(1), "");
    const MVNPtr<IApplicationCustomData> custom = application->GetCustomData();
    EXPECT_FALSE(custom->LoadCustomData(nul("m")));
    EXPECT_EQ(custom->GetAllies()->GetCount(), 0);
    EXPECT_FALSE(application->GetWLService()->LoadHandBook(nul("h")));
    ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));

    mission->Title = "Written over";
    EXPECT_FALSE(missions->SaveMission(nul("a"), mission.get()));
    EXPECT_FALSE(MVNPtr<IMissionFileSerializerEx>(missions)->UpdateMissionFile(nul("a"), mission.get()));
    EXPECT_FALSE(campaigns->SaveCampaign(nul("c"), campaign.get()));
    EXPECT_FALSE(MVNPtr<ICampaignFileSerializerEx>(campaigns)->UpdateCampaignFile(nul("c"), campaign.get()));
    EXPECT_FALSE(ReplaceFileContent(nul("a"), "text"));
    EXPECT_FALSE(ReplaceFileContent(nul("new"), "text"));
    EXPECT_FALSE(custom->SetAllies(application->GetWLService()->GetCountrySpecifications().get()))
        << "the file named by FileName is the one asked for";

    EXPECT_EQ(Entries(Folder()), names) << "nothing was written";
    EXPECT_EQ(Bytes(File("a")), mission_bytes);
    EXPECT_EQ(Bytes(File("c")), campaign_bytes);
    EXPECT_EQ(Bytes(File("m")), Bytes(kSamples + "/MECustom.xml"));
}

// A job system's worker or a fiber has a small stack, and the library's
// thread-local storage comes out of it too: a load, a save and a load of the
// copy fit in 64 KiB.
TEST_F(HostLimitsTest, ARoundTripFitsOnASmallThreadStack)
{
    const MVNPtr<IMissionFileSerializer> serializer = application->GetMissionFileSerializer();
    const std::string copy = File("small.mis");
    MVNPtr<IMission> mission;
    MVNPtr<IMission> reloaded;
    bool saved = false;
    ASSERT_TRUE(testing::RunOnSmallStack([&] {
        mission = serializer->LoadMission(kSamples + "/small.mis");
        saved = mission && serializer->SaveMission(copy, mission.get());
        reloaded = serializer->LoadMission(copy);
    }));
    ASSERT_TRUE(mission);
    EXPECT_TRUE(saved);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->Title, mission->Title);
    EXPECT_EQ(reloaded->GetRedCoalition()->Countries->GetCount(), mission->GetRedCoalition()->Countries->GetCount());
}

// Threads of the process, as the kernel lists them.
std::size_t ThreadCount()
{
    return Entries("/proc/self/task").size();
}

// Where the host's request callback was called from.
void RecordThread(std::int32_t, std::int32_t, void* context)
{
    *static_cast<std::thread::id*>(context) = std::this_thread::get_id();
}

// The work of a session, and the host called back on the thread that asked.
TEST_F(HostLimitsTest, TheLibraryStartsNoThreadOfItsOwn)
{
    const std::size_t before = ThreadCount();
    ASSERT_GE(before, 1u);
    ASSERT_TRUE(application->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    const MVNPtr<IMissionFileSerializer> missions = application->GetMissionFileSerializer();
    const MVNPtr<IMission> mission = missions->LoadMission(kSamples + "/rich.mis");
    ASSERT_TRUE(mission);
    ASSERT_TRUE(missions->SaveMission(File("rich.mis"), mission.get()));
    const MVNPtr<ICampaign> campaign = application->GetCampaignFileSerializer()->LoadCampaign(kSamples + "/demo.cmp");
    ASSERT_TRUE(campaign);
    std::thread::id called;
    ASSERT_TRUE(MVNPtr<IWorldInit>(application->GetWorld())->SetRequestCallback(&RecordThread, &called));
    application->GetPlayers();
    EXPECT_EQ(called, std::this_thread::get_id());
    EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
}  // namespace mervane
