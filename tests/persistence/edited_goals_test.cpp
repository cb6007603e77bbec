// Goals a user edited by hand: a victory condition whose target does not
// come back is dropped with a message, and the mission or campaign loads,
// saves and loads back to the same document.

#include <gtest/gtest.h>

#include <string>

#include "mervane/platform/debug_output.h"
#include "persistence/persistence_fixture.h"
#include "support/files.h"

namespace mervane::testing {
namespace {

// The first of the sample goals' three conditions, as the samples store it.
constexpr const char* kFirstCondition = R"(<VictoryCondition ID="1" TargetInfoID="1"/>)";

// The fixture gathers every debug message into messages, so that a test can check which condition
// the load dropped.
class EditedGoalsTest : public PersistenceTest {
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        SetDebugSink([this](std::string_view text) { messages += text; });
    }

    // The sink is cleared before the base teardown because its lambda captures this. Left in
    // place, it would write into a destroyed fixture.
    void TearDown() override
    {
        SetDebugSink(nullptr);
        PersistenceTest::TearDown();
    }

    // Only the first match is replaced. A miss is reported as a test failure and the document is
    // returned unchanged.
    static std::string Replaced(std::string document, const std::string& from, const std::string& to)
    {
        const std::size_t at = document.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            document.replace(at, from.size(), to);
        return document;
    }

    // Saved, read back and saved again, the campaign document stays the same.
    void ExpectSettled(ICampaign& loaded)
    {
        // The first save is compared with the second rather than with the edited input, since the
        // loaded campaign no longer holds the dropped condition.
        const std::string first = Path("first.cmp");
        ASSERT_TRUE(campaigns->SaveCampaign(first, &loaded));
        const MVNPtr<ICampaign> again = campaigns->LoadCampaign(first);
        ASSERT_TRUE(again);
        const std::string second = Path("second.cmp");
        ASSERT_TRUE(campaigns->SaveCampaign(second, again.get()));
        EXPECT_EQ(StreamOf(second, "Talvex_Campaign"), StreamOf(first, "Talvex_Campaign"));
    }

    std::string messages;
};

// One hand edit of the first condition: a name for the trace and the text that replaces it.
struct Edit {
    const char* name;
    const char* condition;
};

// No reference at all, a reference to nothing, and one to an item the
// document lacks.
constexpr Edit kEdits[] = {
    {"without TargetInfoID", R"(<VictoryCondition ID="1"/>)"},
    {"TargetInfoID 0", R"(<VictoryCondition ID="1" TargetInfoID="0"/>)"},
    {"an item the document lacks", R"(<VictoryCondition ID="1" TargetInfoID="99"/>)"},
};

TEST_F(EditedGoalsTest, AConditionWhoseTargetDoesNotComeBackIsDroppedFromAMission)
{
    // The sample mission must store the first condition exactly as kFirstCondition, or no edit
    // would apply.
    const std::string rich = StreamOf(std::string(MERVANE_SAMPLE_DATA) + "/rich.mis", "Talvex_Mission");
    ASSERT_NE(rich.find(kFirstCondition), std::string::npos);
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.name);
        messages.clear();
        const MVNPtr<IMission> loaded = ReadMission(Replaced(rich, kFirstCondition, edit.condition));
        ASSERT_TRUE(loaded);
        // The message names the dropped item by its item name and ID.
        EXPECT_NE(messages.find("VictoryCondition 1"), std::string::npos) << messages;
        const MVNPtr<IVictoryConditions> conditions = loaded->MissionGoal->GetVictoryConditions();
        // The sample has three conditions. Dropping one leaves two, and each of them must still
        // have its target.
        ASSERT_EQ(conditions->GetCount(), 2) << "the other two stay";
        for (std::int32_t i = 1; i <= conditions->GetCount(); ++i)
            EXPECT_TRUE(conditions->GetItem(i)->GetTargetInfo());

        // Saving and reading the result again must reproduce the same document, so the dropped
        // condition does not return.
        const std::string saved = StreamDocument(*loaded);
        ASSERT_FALSE(saved.empty()) << "the mission saves";
        const MVNPtr<IMission> again = ReadMission(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(StreamDocument(*again), saved);
    }
}

TEST_F(EditedGoalsTest, AConditionWhoseTargetDoesNotComeBackIsDroppedFromACampaign)
{
    CompoundElement root;
    // The sample campaign is read as a compound file, and its campaign stream is edited in memory.
    ASSERT_TRUE(ReadCompoundFile(std::string(MERVANE_SAMPLE_DATA) + "/demo.cmp", root));
    const std::string demo = root.Child("Talvex_Campaign")->bytes;
    ASSERT_NE(demo.find(kFirstCondition), std::string::npos);
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.name);
        messages.clear();
        // The edited stream is put into the sample's compound root, which is then written out as a
        // new file.
        root.Put(CompoundElement::Stream("Talvex_Campaign", Replaced(demo, kFirstCondition, edit.condition)));
        const std::string file = Path("edited.cmp");
        ASSERT_TRUE(WriteCompoundFile(file, root));
        const MVNPtr<ICampaign> loaded = campaigns->LoadCampaign(file);
        ASSERT_TRUE(loaded);
        EXPECT_NE(messages.find("VictoryCondition 1"), std::string::npos) << messages;
        const MVNPtr<IStages> stages = loaded->GetStages();
        ASSERT_EQ(stages->GetCount(), 2);
        // The second stage is expected to keep two conditions after the drop.
        EXPECT_EQ(stages->GetItem(2)->GetMission()->MissionGoal->GetVictoryConditions()->GetCount(), 2);
        // Saving and reloading the loaded campaign must settle on one document.
        ExpectSettled(*loaded);
    }
}

}  // namespace
}  // namespace mervane::testing
