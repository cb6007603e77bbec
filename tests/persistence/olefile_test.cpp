// Mission and campaign files as an independent reader sees them: Python's
// olefile lists every element and reads every stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "mission/campaign.h"
#include "persistence/persistence_fixture.h"

namespace mervane::testing {
namespace {

// Lists "kind path size" per element, sorted, and writes each stream's bytes
// to `<out>/<path with / as _>`.
constexpr const char* kLister = R"(import os, sys
import olefile
path, out = sys.argv[1], sys.argv[2]
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
lines = []
for entry in ole.listdir(streams=True, storages=True):
    name = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STREAM:
        data = ole.openstream(entry).read()
        lines.append("stream %s %d" % (name, len(data)))
        with open(os.path.join(out, name.replace("/", "_")), "wb") as f:
            f.write(data)
    else:
        lines.append("storage %s" % name)
print("\n".join(sorted(lines)))
)";

// Runs each saved compound file through a Python script built on olefile, so the files are checked
// by a reader outside this code base. SetUp looks for a python3 that can import olefile and skips
// the test when there is none; it then writes the lister script and its output folder, which List
// needs. Each test saves a file and compares the sorted listing with the expected element names
// and sizes. It also compares the dumped stream bytes with the bytes StreamOf gets through
// ReadCompoundFile.
class OlefileTest : public PersistenceTest {
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        // The system's Python is the one Debian's python3-olefile serves.
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            // std::system returns 0 only when the import succeeds, and the output is discarded.
            // The first candidate that passes is used, so the fixed path is tried before the
            // python3 found on PATH.
            if (std::system((std::string(candidate) + " -c 'import olefile' >/dev/null 2>&1").c_str()) == 0) {
                python_ = candidate;
                break;
            }
        }
        if (python_.empty())
            GTEST_SKIP() << "no python3 with olefile";
        std::ofstream(Path("lister.py")) << kLister;
        std::filesystem::create_directories(Path("out"));
    }

    std::string List(const std::string& file)
    {
        // Stdout and stderr both go to the listing file, so when the script fails its error text
        // is what the expectation prints.
        const std::string command =
            python_ + " '" + Path("lister.py") + "' '" + file + "' '" + Path("out") + "' > '" + Path("listing") + "' 2>&1";
        // EXPECT rather than ASSERT, so the listing is still returned and the caller's comparison
        // shows what differs.
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(Path("listing"));
        return ReadFile(Path("listing"));
    }

    std::string python_;
};

TEST_F(OlefileTest, ReadsASavedMission)
{
    mission->Title = "Read elsewhere";
    const std::string file = Path("a.mis");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    const std::string document = StreamOf(file, "Talvex_Mission");
    // One line is expected, with no storage. The size comes from StreamOf, so both readers must
    // agree on the stream's length.
    EXPECT_EQ(List(file), "stream Talvex_Mission " + std::to_string(document.size()) + "\n");
    EXPECT_EQ(ReadFile(Path("out/Talvex_Mission")), document);
}

TEST_F(OlefileTest, ReadsASavedCampaignWithItsWorldStates)
{
    MVNPtr<ICampaign> campaign = MakeInstance<CCampaign>();
    campaign->CreateStage();
    campaign->CreateStage();
    // 5000 bytes is more than the 4096-byte cutoff below which compound files keep a stream in the
    // mini stream, while stage 2's stream is 1 byte, so both ways of storing a stream are read.
    std::string big(5000, 'x');
    // Each byte is i * 7 cut to a char, so the content varies from byte to byte and a misplaced
    // sector shows up as a mismatch.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    MVNPtr<Stream> first = CreateMemoryStream();
    first->Write(big.data(), big.size(), nullptr);
    MVNPtr<Stream> second = CreateMemoryStream();
    second->Write("z", 1, nullptr);
    MVNPtr<IStageStreamService>(campaign->GetStages()->GetItem(1))->SetFinalWorldStream(first.get());
    MVNPtr<IStageStreamService>(campaign->GetStages()->GetItem(2))->SetFinalWorldStream(second.get());
    const std::string file = Path("a.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    const std::string document = StreamOf(file, "Talvex_Campaign");
    // Sorting puts "storage" before "stream" because 'o' < 'r', and "1" < "2" < "Talvex_Campaign"
    // because digits come before letters.
    EXPECT_EQ(List(file), "storage Talvex_World_States\nstream 1 5000\nstream 2 1\nstream Talvex_Campaign " +
                              std::to_string(document.size()) + "\n");
    EXPECT_EQ(ReadFile(Path("out/1")), big);
    EXPECT_EQ(ReadFile(Path("out/2")), "z");
    EXPECT_EQ(ReadFile(Path("out/Talvex_Campaign")), document);
}

}  // namespace
}  // namespace mervane::testing
