// Missions whose references chain far deeper than a thread's stack: each
// group's subgroup targets the next group, so writing or reading the first
// group leads through all the others.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mission/campaign.h"
#include "mervane/platform/debug_output.h"
#include "persistence/persistence_fixture.h"
#include "support/small_stack.h"

namespace mervane::testing {
namespace {

constexpr int kGroups = 20000;

class DeepChainTest : public PersistenceTest {
protected:
    // Built through the editing interfaces, as an editor would. The groups
    // stand in the country in chain order, so the first one written leads
    // through all the others.
    static void BuildChain(IMission& mission)
    {
        ICoalition& red = *mission.GetRedCoalition();
        const MVNPtr<ICountry> country = samples::AddCountry(red, kArvenia);
        MVNPtr<IGroup> previous;
        MVNPtr<ISubGroup> previousSubGroup;
        MVNPtr<IRoutePoint> previousPoint;
        for (int i = 1; i <= kGroups; ++i) {
            const MVNPtr<IGroup> group = samples::AddGroup(*country, CategoryKind::Cars, "Column " + std::to_string(i));
            const MVNPtr<ISubGroup> subGroup = samples::AddSubGroup(*group, "Column " + std::to_string(i));
            samples::AddUnit(*subGroup, samples::kHalvard, 10.0 * i, 20.0);
            const MVNPtr<IRoutePoint> point = samples::AddPoint(*group, 10.0 * i, 20.0, 30.0f);
            if (previous) {
                ASSERT_TRUE(samples::Target(red, *previousSubGroup, *previousPoint, group.get()));
            }
            previous = group;
            previousSubGroup = subGroup;
            previousPoint = point;
        }
    }

    static void Open(IMission& loaded)
    {
        ASSERT_TRUE(loaded.Unlock(loaded.GetPassword()));
        loaded.SetReadOnly(false);
    }

    static int GroupCount(IMission& m)
    {
        const MVNPtr<ICountry> country = m.GetRedCoalition()->Countries->Find(kArvenia);
        return country ? country->GetGroupsOfCategory(CategoryClsid(CategoryKind::Cars))->GetCount() : 0;
    }
};

TEST_F(DeepChainTest, AChainOfGroupsSavesAndLoadsBackToTheSameDocument)
{
    BuildChain(*mission);
    const std::string document = StreamDocument(*mission);
    ASSERT_NE(document.find("<Group ID=\"" + std::to_string(kGroups) + "\""), std::string::npos);

    // A mission file.
    const std::string file = Path("chain.mis");
    ASSERT_TRUE(persistor->SaveMission(file, mission.get()));
    EXPECT_EQ(StreamOf(file, "Talvex_Mission"), document);
    const MVNPtr<IMission> loaded = persistor->LoadMission(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GroupCount(*loaded), kGroups);
    Open(*loaded);
    EXPECT_EQ(StreamDocument(*loaded), document);

    // A caller's stream.
    const MVNPtr<IMission> read = ReadMission(document);
    ASSERT_TRUE(read);
    Open(*read);
    EXPECT_EQ(StreamDocument(*read), document);

    // Damaged in the item read deepest: the load fails as a shallow one does.
    std::string damaged = document;
    const std::size_t course = damaged.rfind("Course=\"");
    ASSERT_NE(course, std::string::npos);
    damaged[course + 8] = ':';
    EXPECT_FALSE(ReadMission(damaged));
}

// From a host thread with a small stack the walk goes on on the helper
// thread's large one.
TEST_F(DeepChainTest, AChainOfGroupsSavesAndLoadsFromASmallThreadStack)
{
    BuildChain(*mission);
    const std::string file = Path("chain.mis");
    bool saved = false;
    MVNPtr<IMission> loaded;
    ASSERT_TRUE(RunOnSmallStack([&] {
        saved = persistor->SaveMission(file, mission.get());
        loaded = persistor->LoadMission(file);
    }));
    EXPECT_TRUE(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GroupCount(*loaded), kGroups);
}

TEST_F(DeepChainTest, AChainOfGroupsInsideACampaignSavesAndLoadsBack)
{
    const MVNPtr<CCampaign> campaign = MakeInstance<CCampaign>();
    campaign->Title = "Long column";
    const MVNPtr<IMission> stage = campaign->CreateStage()->GetMission();
    BuildChain(*stage);
    const std::string file = Path("chain.cmp");
    ASSERT_TRUE(campaigns->SaveCampaign(file, campaign.get()));
    const std::string document = StreamOf(file, "Talvex_Campaign");

    const MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetStages()->GetCount(), 1);
    const MVNPtr<IMission> loadedStage = loaded->GetStages()->GetItem(1)->GetMission();
    EXPECT_EQ(GroupCount(*loadedStage), kGroups);
    Open(*loadedStage);
    ASSERT_TRUE(campaigns->SaveCampaign(Path("again.cmp"), loaded.get()));
    EXPECT_EQ(StreamOf(Path("again.cmp"), "Talvex_Campaign"), document);
}

// Rows read far down go on on the library's helper thread while the caller
// waits, and so do the host's callbacks they make, the debug sink among them.
TEST_F(DeepChainTest, TheSinkHearsTheDeepestRowsOnTheHelperThread)
{
    BuildChain(*mission);
    std::string document = StreamDocument(*mission);
    // The position read deepest carries a course that is no number: the
    // read names it in the debug output and fails.
    const std::size_t course = document.rfind("Course=\"");
    ASSERT_NE(course, std::string::npos);
    document[course + 8] = ':';
    std::vector<std::thread::id> threads;
    SetDebugSink([&threads](std::string_view) { threads.push_back(std::this_thread::get_id()); });
    const MVNPtr<IMission> read = ReadMission(document);
    SetDebugSink({});
    EXPECT_FALSE(read);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

}  // namespace
}  // namespace mervane::testing
