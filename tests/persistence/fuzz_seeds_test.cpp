// The fuzzers of mission and campaign files start from files the library
// wrote (tests/data/persistence). This test keeps those seeds loading; run it
// with MERVANE_WRITE_SEEDS=1 to write them anew after a change of format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mission/campaign.h"
#include "persistence/persistence_fixture.h"
#include "platform/memory_stream.h"

namespace mervane::testing {
namespace {

class FuzzSeedsTest : public PersistenceTest {
protected:
    // Seed paths sit under the test data folder's "persistence" directory.
    static std::string Seed(const std::string& name) { return std::string(MERVANE_TEST_DATA) + "/persistence/" + name; }

    // Creates any missing parent folders, then overwrites the file with the given bytes.
    static void WriteText(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(FuzzSeedsTest, TheSeedsAreFilesThisLibraryWritesAndReads)
{
    // getenv returns non-null for any value, even an empty one, so setting the variable at all
    // rewrites the seeds before they are loaded.
    if (std::getenv("MERVANE_WRITE_SEEDS")) {
        mission->Title = "Seed";
        // -10 wraps to 4294967286 in the unsigned direction field, so the seed carries a value at
        // the top of that range.
        mission->Meteo->GetAtmLayer(0)->Wind->Direction = static_cast<std::uint32_t>(-10);
        mission->MissionOptions->MissionFailures->AddFailure("Radio")->To = 3.5;
        mission->SetPassword("seed");
        std::filesystem::create_directories(Seed("mission"));
        ASSERT_TRUE(persistor->SaveMission(Seed("mission/seed.mis"), mission.get()));
        // A plain XML copy of the mission stream is written next to the compound file.
        WriteText(Seed("mission/seed.xml"), StreamOf(Seed("mission/seed.mis"), "Talvex_Mission"));

        MVNPtr<ICampaign> campaign = MakeInstance<CCampaign>();
        campaign->Title = "Seed";
        // Two stages are created; only the first gets a five-byte final world stream.
        campaign->CreateStage();
        MVNPtr<IStage> second = campaign->CreateStage();
        MVNPtr<Stream> state = CreateMemoryStream();
        state->Write("state", 5, nullptr);
        MVNPtr<IStageStreamService>(campaign->GetStages()->GetItem(1))->SetFinalWorldStream(state.get());
        std::filesystem::create_directories(Seed("campaign"));
        ASSERT_TRUE(campaigns->SaveCampaign(Seed("campaign/seed.cmp"), campaign.get()));
        WriteText(Seed("campaign/seed.xml"), StreamOf(Seed("campaign/seed.cmp"), "Talvex_Campaign"));
    }
    // These loads run in both modes, so a rewritten seed is checked at once and committed seeds
    // stay loadable.
    MVNPtr<IMission> loaded = persistor->LoadMission(Seed("mission/seed.mis"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, "Seed");
    MVNPtr<ICampaign> campaign = campaigns->LoadCampaign(Seed("campaign/seed.cmp"));
    ASSERT_TRUE(campaign);
    EXPECT_EQ(campaign->GetStages()->GetCount(), 2);
}

}  // namespace
}  // namespace mervane::testing
