/*
 * Tests CCampaign and its stages on a fresh, empty campaign per test. They cover how a created
 * stage is wired to campaign-level bosses and its own mission, and navigation between stages. They
 * also check the rules for removing stages, the hand-off of world streams from one stage's end to
 * the next stage's start, resetting, the campaign-wide clean-save flag and swapping a stage's
 * mission. Stages are reached by their 1-based position through the Stage helper. Complete settles
 * a stage's goal so that it reads as completed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mission/campaign.h"
#include "mission/goal.h"
#include "mission/mission.h"
#include "mervane/platform/stream.h"
#include "support/process_fixture.h"

namespace mervane {
namespace {

using namespace testing;

class CampaignTest : public ProcessTest {
protected:
    // Collection items are numbered from 1: Stage(1) is the first stage created and Stage(2) the
    // second.
    MVNPtr<IStage> Stage(std::int32_t index) { return campaign->GetStages()->GetItem(index); }

    // A goal evaluates to achieved once settled when no condition has a target.
    static void Complete(IStage& stage, bool completed = true)
    {
        const MVNPtr<IMissionGoal> goal = stage.GetMission()->MissionGoal;
        // A settled goal with no conditions counts as failed, so one untargeted condition is added
        // first. A later call finds it and adds no second one.
        if (goal->GetVictoryConditions()->GetCount() == 0)
            goal->InsertVictoryCondition(MakeInstance<CVictoryCondition>().get());
        // Captured settles the goal; passing false leaves the goal unsettled, so the stage reads
        // as not completed.
        goal->Captured = completed;
    }

    // The created stages are not kept; tests reach them by position through Stage.
    void MakeStages(int count)
    {
        for (int i = 0; i < count; ++i)
            campaign->CreateStage();
    }

    // The getters hand out a stream that already carries a reference for the caller. Adopting it
    // takes over that reference without adding one, so the count drops back when the wrapper is
    // destroyed.
    static MVNPtr<Stream> Adopted(Stream* stream) { return MVNPtr<Stream>(stream, adopt); }

    MVNPtr<CCampaign> campaign = MakeInstance<CCampaign>();
};

// Every stage of a campaign shares one stage-bosses object that points back to the campaign. Each
// mission gets its own mission bosses from the campaign's boss info, and that object points back
// to both the stage and the campaign.
TEST_F(CampaignTest, ANewStageIsAppendedAndBound)
{
    MakeStages(1);
    const MVNPtr<IStage> stage = campaign->CreateStage();
    ASSERT_EQ(campaign->GetStages()->GetCount(), 2);
    EXPECT_EQ(Stage(2), stage);
    ASSERT_TRUE(stage->GetStageBosses());
    EXPECT_EQ(stage->GetStageBosses(), Stage(1)->GetStageBosses());
    EXPECT_EQ(stage->GetStageBosses()->GetCampaign(), MVNPtr<ICampaign>(campaign));
    const MVNPtr<IMission> mission = stage->GetMission();
    ASSERT_TRUE(mission);
    EXPECT_EQ(mission->Stage, stage);
    EXPECT_EQ(mission->Bosses, campaign->GetCampaignBossInfo()->GetMissionBosses(stage.get()));
    EXPECT_EQ(mission->Bosses->GetStage(), stage);
    EXPECT_EQ(mission->Bosses->GetCampaign(), MVNPtr<ICampaign>(campaign));
    EXPECT_FALSE(campaign->AddStage(nullptr));
}

// Completing stage 3 out of order does not move the current stage past stage 2. Once all three
// stages are completed, the last one stays current rather than none.
TEST_F(CampaignTest, TheCurrentStageIsTheFirstNotCompleted)
{
    EXPECT_FALSE(campaign->GetCurrentStage());
    MakeStages(3);
    EXPECT_EQ(campaign->GetCurrentStage(), Stage(1));
    Complete(*Stage(1));
    EXPECT_EQ(campaign->GetCurrentStage(), Stage(2));
    Complete(*Stage(3));
    EXPECT_EQ(campaign->GetCurrentStage(), Stage(2));
    Complete(*Stage(2));
    EXPECT_EQ(campaign->GetCurrentStage(), Stage(3));
}

TEST_F(CampaignTest, AStageIsCompletedWhenItsGoalIsAchievedInWholeOrInPart)
{
    MakeStages(1);
    const MVNPtr<IStage> stage = Stage(1);
    const MVNPtr<IMissionGoal> goal = stage->GetMission()->MissionGoal;
    EXPECT_FALSE(stage->IsCompleted());  // not settled
    goal->Captured = true;
    EXPECT_FALSE(stage->IsCompleted());  // no conditions: failed
    const auto target = MakeInstance<CTarget>();
    const MVNPtr<IVictoryCondition> condition = goal->AddVictoryCondition(target.get());
    // Statuses 2 and 3 complete the stage, while 0 and 1 do not. This matches the goal results,
    // where 2 and 3 are the passing values.
    for (const auto& [status, completed] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}}) {
        condition->Status = status;
        EXPECT_EQ(stage->IsCompleted(), completed) << status;
    }
}

// A stage from another campaign is unknown to this campaign, which returns nothing for it. That
// stage's own GetNextStage still follows its own campaign and finds that campaign's second stage.
TEST_F(CampaignTest, NextAndPreviousStopAtBothEnds)
{
    MakeStages(1);
    EXPECT_FALSE(campaign->GetNextStage(Stage(1).get()));
    EXPECT_FALSE(campaign->GetPreviousStage(Stage(1).get()));
    EXPECT_FALSE(Stage(1)->GetNextStage());
    EXPECT_FALSE(Stage(1)->GetPreviousStage());

    MakeStages(2);
    EXPECT_EQ(campaign->GetNextStage(Stage(1).get()), Stage(2));
    EXPECT_EQ(campaign->GetNextStage(Stage(2).get()), Stage(3));
    EXPECT_FALSE(campaign->GetNextStage(Stage(3).get()));
    EXPECT_FALSE(campaign->GetPreviousStage(Stage(1).get()));
    EXPECT_EQ(campaign->GetPreviousStage(Stage(3).get()), Stage(2));
    EXPECT_EQ(Stage(2)->GetNextStage(), Stage(3));
    EXPECT_EQ(Stage(2)->GetPreviousStage(), Stage(1));
    EXPECT_FALSE(campaign->GetNextStage(nullptr));

    const auto elsewhere = MakeInstance<CCampaign>();
    const MVNPtr<IStage> stranger = elsewhere->CreateStage();
    elsewhere->CreateStage();
    EXPECT_FALSE(campaign->GetNextStage(stranger.get()));
    EXPECT_FALSE(campaign->GetPreviousStage(stranger.get()));
    EXPECT_TRUE(stranger->GetNextStage());
}

// Removing a stage that belongs to another campaign reports success but changes neither campaign's
// count. Removing `only` once a second stage exists leaves that second stage in position 1.
TEST_F(CampaignTest, ACampaignKeepsItsLastStage)
{
    MakeStages(1);
    const MVNPtr<IStage> only = Stage(1);
    EXPECT_FALSE(campaign->RemoveStage(only.get()));
    EXPECT_EQ(campaign->GetStages()->GetCount(), 1);
    EXPECT_FALSE(campaign->RemoveStage(nullptr));

    MakeStages(1);
    const auto elsewhere = MakeInstance<CCampaign>();
    EXPECT_TRUE(campaign->RemoveStage(elsewhere->CreateStage().get()));
    EXPECT_EQ(elsewhere->GetStages()->GetCount(), 1);
    EXPECT_EQ(campaign->GetStages()->GetCount(), 2);
    EXPECT_TRUE(campaign->RemoveStage(only.get()));
    ASSERT_EQ(campaign->GetStages()->GetCount(), 1);
    EXPECT_NE(Stage(1), only);
}

TEST_F(CampaignTest, AStageWithoutAStartUpStateStartsWhereThePreviousEnded)
{
    MakeStages(2);
    const MVNPtr<IStageStreamService> first = MVNPtr<IStageStreamService>(Stage(1));
    const MVNPtr<IStageStreamService> second = MVNPtr<IStageStreamService>(Stage(2));
    EXPECT_EQ(first->GetStartUpWorldStream(), nullptr);
    // With no start-up stream of its own and no final stream on the first stage yet, the second
    // stage has nothing to start from.
    EXPECT_EQ(second->GetStartUpWorldStream(), nullptr);

    const MVNPtr<Stream> ended = CreateMemoryStream();
    first->SetFinalWorldStream(ended.get());
    // One reference belongs to `ended` and one to the first stage holding it.
    EXPECT_EQ(ended->GetRef(), 2);
    {
        const MVNPtr<Stream> handed = Adopted(second->GetStartUpWorldStream());
        EXPECT_EQ(handed, ended);
        // The getter's extra reference lives in `handed` and is released at the end of the block.
        EXPECT_EQ(ended->GetRef(), 3);
    }
    const MVNPtr<Stream> own = CreateMemoryStream();
    second->SetStartUpWorldStream(own.get());
    second->SetStartUpWorldStream(own.get());
    // Setting the same stream twice keeps a single reference to it.
    EXPECT_EQ(own->GetRef(), 2);
    // Once a stage has its own start-up stream, that stream wins over the previous stage's final
    // one.
    EXPECT_EQ(Adopted(second->GetStartUpWorldStream()), own);
    EXPECT_EQ(Adopted(first->GetFinalWorldStream()), ended);
    // The first stage has no previous stage, so its start-up stream stays empty.
    EXPECT_EQ(first->GetStartUpWorldStream(), nullptr);

    // Replacing a stream gives the old one back.
    first->SetFinalWorldStream(nullptr);
    // Clearing the final stream releases the stage's reference, leaving only the test's own.
    EXPECT_EQ(ended->GetRef(), 1);
}

TEST_F(CampaignTest, ResettingAStageDropsItsStatesAndReplaysItsGoal)
{
    MakeStages(2);
    const MVNPtr<IStage> stage = Stage(1);
    const MVNPtr<IStageStreamService> streams = MVNPtr<IStageStreamService>(stage);
    const MVNPtr<Stream> start = CreateMemoryStream();
    const MVNPtr<Stream> end = CreateMemoryStream();
    streams->SetStartUpWorldStream(start.get());
    streams->SetFinalWorldStream(end.get());
    Complete(*stage);
    ASSERT_TRUE(stage->IsCompleted());

    // Besides dropping both streams, the reset un-settles the goal, so the stage no longer reads
    // as completed.
    EXPECT_TRUE(stage->ResetStage());
    EXPECT_FALSE(stage->IsCompleted());
    EXPECT_EQ(streams->GetStartUpWorldStream(), nullptr);
    EXPECT_EQ(streams->GetFinalWorldStream(), nullptr);
    // A count of 1 shows that the reset released the references it held to both streams.
    EXPECT_EQ(start->GetRef(), 1);
    EXPECT_EQ(end->GetRef(), 1);

    // A stage that never had streams resets all the same.
    Complete(*Stage(2));
    // The campaign-wide reset also reaches a stage that never had streams.
    EXPECT_TRUE(campaign->ResetStages());
    EXPECT_FALSE(Stage(2)->IsCompleted());
}

TEST_F(CampaignTest, CleanSaveIsSetOnEveryMission)
{
    MakeStages(3);
    // IsCleanSave is true as soon as any one mission has CleanSave set; one of three is enough.
    EXPECT_FALSE(campaign->IsCleanSave());
    Stage(2)->GetMission()->CleanSave = true;
    EXPECT_TRUE(campaign->IsCleanSave());
    // SetCleanSave writes the flag into every mission, and setting it to false clears them all
    // again.
    campaign->SetCleanSave(true);
    for (std::int32_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(Stage(i)->GetMission()->CleanSave);
    campaign->SetCleanSave(false);
    EXPECT_FALSE(campaign->IsCleanSave());
}

TEST_F(CampaignTest, AStageTakesAnotherMission)
{
    MakeStages(1);
    const MVNPtr<IStage> stage = Stage(1);
    const MVNPtr<IMission> old = stage->GetMission();
    const auto mission = MakeInstance<CMission>();
    // A null mission is ignored and the old mission stays in place.
    stage->SetMission(nullptr);
    EXPECT_EQ(stage->GetMission(), old);
    stage->SetMission(mission.get());
    EXPECT_EQ(stage->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(mission->Stage, stage);
    EXPECT_EQ(mission->Bosses, campaign->GetCampaignBossInfo()->GetMissionBosses(stage.get()));
    // The replaced mission loses its link to the stage; the new mission gets the link and this
    // stage's mission bosses.
    EXPECT_FALSE(old->Stage);
}

}  // namespace
}  // namespace mervane
