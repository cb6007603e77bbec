/*
 * Tests CMissionGoal, its victory conditions and their targets against a scoped registry and unit
 * doubles from doubles.h. Results and statuses share codes: 0 undecided, 1 failed, 2 achieved and
 * 3 partly, as the case names show. The goal must be bound to a registry before it can hand out
 * targets or take conditions. Cars and groups are bound to the same registry, through which their
 * damaged, destroyed and removed events reach the conditions that watch them. The tests cover the
 * weighting in Evaluate, recounting of group targets from dead units, release and reset, and how
 * GetTarget and RebindTargets share one target per object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mission/goal.h"
#include "support/fake_forces.h"
#include "tests/mission/doubles.h"
#include "world/land_object.h"

namespace mervane {
namespace {

using namespace testing;

// Action codes on a target; any other value is an unknown action that counts toward neither
// passing nor failing.
constexpr std::int32_t kDestroy = 1;
constexpr std::int32_t kProtect = 2;

class GoalTest : public ::testing::Test {
protected:
    // An unbound goal can neither hand out targets nor insert conditions, so the fixture binds it
    // before any test runs.
    GoalTest()
    {
        goal = MakeInstance<CMissionGoal>();
        goal->SetRuntimeBossInfo(registry.get());
    }

    MVNPtr<TestCar> BoundCar()
    {
        const auto car = MakeInstance<TestCar>();
        car->SetRuntimeBossInfo(registry.get());
        return car;
    }

    // GetTarget returns the goal's one target per object, so watching the same object twice shares
    // that target. Setting Action here also changes it for every condition already on that target.
    MVNPtr<IVictoryCondition> Watch(IWorldObject* object, std::int32_t action)
    {
        const MVNPtr<ITargetInfo> target = goal->GetTarget(object);
        target->Action = action;
        return goal->AddVictoryCondition(target.get());
    }

    // A condition on a target of its own, as a reader makes it.
    MVNPtr<IVictoryCondition> WatchWithOwnTarget(IWorldObject* object, std::int32_t action, std::int32_t priority)
    {
        const auto target = MakeInstance<CTarget>();
        target->SetRuntimeBossInfo(registry.get());
        target->Action = action;
        target->Priority = priority;
        target->Target = object;
        // A ready-made condition is inserted, while AddVictoryCondition builds one from a target.
        const auto condition = MakeInstance<CVictoryCondition>();
        condition->SetTargetInfo(target.get());
        goal->InsertVictoryCondition(condition.get());
        return condition;
    }

    ScopedRegistry registry;
    MVNPtr<IMissionGoal> goal;
};

TEST_F(GoalTest, EvaluateWeighsAchievedFourAndPartlyOne)
{
    const struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> conditions;  // action, status
        std::int32_t result;
    } cases[] = {
        {"no conditions", {}, 1},
        {"one destroyed", {{kDestroy, 2}}, 2},
        {"one of two destroyed", {{kDestroy, 2}, {kDestroy, 1}}, 3},
        {"one partly", {{kDestroy, 3}}, 3},
        {"one failed", {{kDestroy, 1}}, 1},
        {"destroy passes, protect fails", {{kDestroy, 2}, {kProtect, 1}}, 1},
        {"destroy passes, protect partly", {{kDestroy, 2}, {kProtect, 3}}, 3},
        {"both pass", {{kDestroy, 2}, {kProtect, 2}}, 2},
        {"three of four destroyed", {{kDestroy, 2}, {kDestroy, 2}, {kDestroy, 2}, {kDestroy, 1}}, 2},
        {"one undecided", {{kDestroy, 2}, {kProtect, 0}}, 0},
        {"an unknown action counts nowhere", {{5, 1}}, 2},
        {"an unknown action still waits", {{5, 0}}, 0},
    };
    // As an example, "one of two destroyed" gets 4 for the achieved condition and nothing for the
    // failed one, and ends partly (3). "Three of four destroyed" ends achieved (2). A failed
    // protect makes the goal fail whatever the destroy conditions score, and any undecided
    // condition keeps the result at 0.
    for (const Case& c : cases) {
        // Each case uses a fresh goal so that its conditions do not pile up across cases.
        const auto goal = MakeInstance<CMissionGoal>();
        goal->SetRuntimeBossInfo(registry.get());
        for (const auto& [action, status] : c.conditions) {
            const auto target = MakeInstance<CTarget>();
            target->Action = action;
            goal->AddVictoryCondition(target.get())->Status = status;
        }
        // Until Captured is set, Evaluate gives 0 for every case.
        EXPECT_EQ(goal->Evaluate(), 0) << c.name << " before the end of play";
        goal->Captured = true;
        EXPECT_EQ(goal->Evaluate(), c.result) << c.name;
    }
}

// An untargeted condition alone evaluates to 2, which the campaign tests' Complete helper relies
// on.
TEST_F(GoalTest, ConditionsWithoutTargetsEvaluateAsAchieved)
{
    goal->InsertVictoryCondition(MakeInstance<CVictoryCondition>().get());
    goal->Captured = true;
    EXPECT_EQ(goal->Evaluate(), 2);
}

// Progress is the share of dead units for destroy and of living units for protect, in whole
// percent rounded down. For example, 1 dead of 8 gives 100 / 8 = 12.5, read as 12, and 6 dead
// gives 75 for destroy and 25 for protect. The damage recount alone leaves the 1-of-8 destroy case
// undecided, and Update then settles it as failed.
TEST_F(GoalTest, GroupTargetsAreRecountedOnEveryDamage)
{
    const struct Case {
        std::int32_t action;
        std::int32_t units;
        std::int32_t dead;
        std::int32_t status;
        std::int32_t progress;
        std::int32_t settled;
    } cases[] = {
        {kDestroy, 8, 2, 3, 25, 3},
        {kDestroy, 8, 6, 2, 75, 2},
        {kDestroy, 8, 1, 0, 12, 1},
        {kProtect, 8, 7, 1, 12, 1},
        {kProtect, 8, 2, 2, 75, 2},
        {kProtect, 8, 6, 3, 25, 3},
    };
    for (const Case& c : cases) {
        const auto group = MakeInstance<TestGroup>();
        group->SetRuntimeBossInfo(registry.get());
        const auto subGroup = MakeInstance<TestSubGroup>();
        group->subGroups->Add(subGroup.get());
        for (std::int32_t i = 0; i < c.units; ++i) {
            const auto car = MakeInstance<TestCar>();
            subGroup->AddUnit(car.get());
            if (i < c.dead)
                subGroup->SetUnitDead(car.get());
        }
        const MVNPtr<IVictoryCondition> condition = Watch(group.get(), c.action);
        // One damage notice from the group triggers a recount over all units of all its subgroups.
        group->NotifyDamaged();
        EXPECT_EQ(condition->Status, c.status) << c.action << "/" << c.dead;
        EXPECT_EQ(condition->GetProgress(), c.progress) << c.action << "/" << c.dead;
        // For a group, Update recounts and returns true even when the damage recount has already
        // set 2 or 3. A single object's Update refuses a status of 3.
        EXPECT_TRUE(condition->Update());
        EXPECT_EQ(condition->Status, c.settled) << c.action << "/" << c.dead;
    }
}

// An empty group counts as fully destroyed even under protect, so both actions get status 2 and
// progress 100.
TEST_F(GoalTest, AGroupWithoutUnitsCountsAsFullyDestroyed)
{
    for (std::int32_t action : {kDestroy, kProtect}) {
        const auto group = MakeInstance<TestGroup>();
        group->SetRuntimeBossInfo(registry.get());
        group->subGroups->Add(MakeInstance<TestSubGroup>().get());
        const MVNPtr<IVictoryCondition> condition = Watch(group.get(), action);
        EXPECT_TRUE(condition->Update());
        EXPECT_EQ(condition->Status, 2) << action;
        EXPECT_EQ(condition->GetProgress(), 100) << action;
    }
}

// While the car is alive, Update fails a destroy condition and passes a protect one; the priority
// given plays no part here.
TEST_F(GoalTest, UpdateSettlesASingleObjectOnlyWhileUndecided)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> destroy = WatchWithOwnTarget(car.get(), kDestroy, 2);
    const MVNPtr<IVictoryCondition> protect = WatchWithOwnTarget(car.get(), kProtect, 2);
    EXPECT_TRUE(destroy->Update());
    EXPECT_EQ(destroy->Status, 1);
    EXPECT_TRUE(protect->Update());
    EXPECT_EQ(protect->Status, 2);

    destroy->Status = 3;
    // Status 3 is not undecided, so Update leaves it alone and returns false; a condition without
    // a target also returns false.
    EXPECT_FALSE(destroy->Update());
    EXPECT_EQ(destroy->Status, 3);

    const auto untargeted = MakeInstance<CVictoryCondition>();
    EXPECT_FALSE(untargeted->Update());
}

TEST_F(GoalTest, EventsOfTheObjectReachTheCondition)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> condition = Watch(car.get(), kDestroy);
    car->NotifyDamaged();
    // A damaged but living object makes a destroy condition partly achieved.
    EXPECT_EQ(condition->Status, 3);
    car->NotifyDestroyed();
    EXPECT_EQ(condition->Status, 2);
    EXPECT_EQ(condition->GetProgress(), 100);

    // A decided condition stays as it is.
    condition->Status = 1;
    // Events after a condition is decided change nothing.
    car->NotifyDestroyed();
    car->NotifyDamaged();
    EXPECT_EQ(condition->Status, 1);
}

TEST_F(GoalTest, DestroyingAProtectedObjectFailsItsCondition)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> condition = Watch(car.get(), kProtect);
    // Protect progress starts at 100 while the object lives and falls to 0 once it is destroyed.
    EXPECT_EQ(condition->GetProgress(), 100);
    car->NotifyDestroyed();
    EXPECT_EQ(condition->Status, 1);
    EXPECT_EQ(condition->GetProgress(), 0);
}

TEST_F(GoalTest, AnObjectLeavingTheMissionTakesItsConditionsAlong)
{
    const auto car = BoundCar();
    const auto other = BoundCar();
    const MVNPtr<IVictoryCondition> leaving = Watch(car.get(), kDestroy);
    const MVNPtr<IVictoryCondition> staying = Watch(other.get(), kDestroy);
    const MVNPtr<ITargetInfo> target = leaving->GetTargetInfo();
    leaving->Status = 3;

    // Removal takes the condition out of the goal, detaches its target and resets its status to 0
    // from 3. The target itself also loses its world object. The remaining condition moves up to
    // position 1.
    car->NotifyRemoved();
    const MVNPtr<IVictoryConditions> conditions = goal->GetVictoryConditions();
    ASSERT_EQ(conditions->GetCount(), 1);
    EXPECT_EQ(conditions->GetItem(1), staying);
    EXPECT_FALSE(leaving->GetTargetInfo());
    EXPECT_EQ(leaving->Status, 0);
    EXPECT_FALSE(target->GetWorldObject());

    // Nothing of the removed object reaches the old target any more.
    car->NotifyDestroyed();
    EXPECT_EQ(leaving->Status, 0);
}

TEST_F(GoalTest, ReleasingConditionsEmptiesTheGoal)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> first = Watch(car.get(), kDestroy);
    Watch(BoundCar().get(), kProtect);
    // UpdateConditions settles the goal by setting Captured.
    goal->UpdateConditions();
    EXPECT_TRUE(goal->Captured);

    // Release empties the goal, unsettles it and detaches each condition, so later events from the
    // car no longer reach them.
    EXPECT_TRUE(goal->ReleaseConditions());
    EXPECT_EQ(goal->GetVictoryConditions()->GetCount(), 0);
    EXPECT_FALSE(goal->Captured);
    EXPECT_FALSE(first->GetTargetInfo());
    EXPECT_EQ(first->Status, 0);
    car->NotifyDestroyed();
    EXPECT_EQ(first->Status, 0);
}

TEST_F(GoalTest, ResetPutsConditionsBackForReplay)
{
    const MVNPtr<IVictoryCondition> destroy = Watch(BoundCar().get(), kDestroy);
    const MVNPtr<IVictoryCondition> protect = Watch(BoundCar().get(), kProtect);
    goal->UpdateConditions();
    destroy->Status = 2;

    // Reset unsettles the goal and sets every status back to 0. Progress is reset by action: 0 for
    // destroy and 100 for protect while its object lives.
    EXPECT_TRUE(goal->ResetConditions());
    EXPECT_FALSE(goal->Captured);
    EXPECT_EQ(destroy->Status, 0);
    EXPECT_EQ(destroy->GetProgress(), 0);
    EXPECT_EQ(protect->Status, 0);
    EXPECT_EQ(protect->GetProgress(), 100);

    const auto untargeted = MakeInstance<CVictoryCondition>();
    untargeted->Status = 2;
    // A condition without a target resets to status 0 and progress 0.
    EXPECT_TRUE(untargeted->Reset());
    EXPECT_EQ(untargeted->Status, 0);
    EXPECT_EQ(untargeted->GetProgress(), 0);
}

// Land objects share one target by WorldID, so the two with 42 get the same target while 43 gets
// another. A null object gets none, and an unbound goal hands out no target and refuses a
// condition on someone else's.
TEST_F(GoalTest, OneTargetPerObjectAndPerLandObjectWorldID)
{
    const auto car = BoundCar();
    EXPECT_EQ(goal->GetTarget(car.get()), goal->GetTarget(car.get()));
    EXPECT_FALSE(goal->GetTarget(nullptr));

    std::vector<MVNPtr<CLandObject>> lands;
    for (std::int32_t worldID : {42, 42, 43}) {
        lands.push_back(MakeInstance<CLandObject>());
        lands.back()->WorldID = worldID;
        lands.back()->LandObjectID = worldID;
    }
    const MVNPtr<ITargetInfo> first = goal->GetTarget(lands[0].get());
    EXPECT_EQ(goal->GetTarget(lands[1].get()), first);
    EXPECT_NE(goal->GetTarget(lands[2].get()), first);
    EXPECT_NE(goal->GetTarget(car.get()), first);

    const auto unbound = MakeInstance<CMissionGoal>();
    EXPECT_FALSE(unbound->GetTarget(car.get()));
    EXPECT_FALSE(unbound->AddVictoryCondition(first.get()));
}

TEST_F(GoalTest, RebindingSharesOneTargetBetweenConditionsThatAgree)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> first = WatchWithOwnTarget(car.get(), kDestroy, 4);
    const MVNPtr<IVictoryCondition> second = WatchWithOwnTarget(car.get(), kDestroy, 4);
    // The two conditions agree on both action and priority, so rebinding moves them onto the
    // goal's shared target for the car. One destroy event then reaches both.
    EXPECT_TRUE(goal->RebindTargets());

    const MVNPtr<ITargetInfo> shared = goal->GetTarget(car.get());
    EXPECT_EQ(first->GetTargetInfo(), shared);
    EXPECT_EQ(second->GetTargetInfo(), shared);
    EXPECT_EQ(shared->Priority, 4);
    EXPECT_EQ(shared->Action, kDestroy);
    car->NotifyDestroyed();
    EXPECT_EQ(first->Status, 2);
    EXPECT_EQ(second->Status, 2);
}

TEST_F(GoalTest, RebindingKeepsEachConditionsOwnSettings)
{
    const auto car = BoundCar();
    const MVNPtr<IVictoryCondition> destroy = WatchWithOwnTarget(car.get(), kDestroy, 1);
    const MVNPtr<IVictoryCondition> protect = WatchWithOwnTarget(car.get(), kProtect, 3);
    // The conditions differ in action and priority, so each keeps its own settings after
    // rebinding, and protect's target still points at the car. The same destroy event then passes
    // one and fails the other.
    EXPECT_TRUE(goal->RebindTargets());

    EXPECT_EQ(destroy->GetTargetInfo()->Action, kDestroy);
    EXPECT_EQ(destroy->GetTargetInfo()->Priority, 1);
    EXPECT_EQ(protect->GetTargetInfo()->Action, kProtect);
    EXPECT_EQ(protect->GetTargetInfo()->Priority, 3);
    EXPECT_EQ(protect->GetTargetInfo()->GetWorldObject(), MVNPtr<IWorldObject>(car));

    car->NotifyDestroyed();
    EXPECT_EQ(destroy->Status, 2);
    EXPECT_EQ(protect->Status, 1);
}

TEST_F(GoalTest, RebindingNeedsARegistry)
{
    const auto unbound = MakeInstance<CMissionGoal>();
    // Without a registry, rebinding and inserting both fail; null conditions are refused even by a
    // bound goal.
    EXPECT_FALSE(unbound->RebindTargets());
    EXPECT_FALSE(unbound->InsertVictoryCondition(MakeInstance<CVictoryCondition>().get()));
    EXPECT_FALSE(goal->InsertVictoryCondition(nullptr));
    EXPECT_FALSE(goal->RemoveVictoryCondition(nullptr));
}

}  // namespace
}  // namespace mervane
