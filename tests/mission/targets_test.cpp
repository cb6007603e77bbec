// Targets in a whole mission: what the coalitions and the goal hand out for
// land objects, and what taking a target assignment back leaves to the
// other holders of that target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/mission/mission_fixture.h"
#include "world/land_object.h"

namespace mervane {
namespace {

using namespace testing;

// The coalition and the goal must agree on which land objects are one
// target: those of one world ID, whatever the host numbered the instance.
TEST_F(MissionTest, CoalitionAndGoalShareLandObjectTargetsByWorldId)
{
    struct Case {
        const char* what;
        std::int32_t worldIDs[2];
        std::int32_t landObjectIDs[2];
        bool oneTarget;
    };
    const Case cases[] = {
        {"two terrain objects made by the handbook", {5, 6}, {0, 0}, false},
        {"two instances of one terrain object", {9, 9}, {11, 12}, true},
        {"two terrain objects under one host number", {3, 4}, {7, 7}, false},
    };
    const MVNPtr<ICoalition> red = mission->GetRedCoalition();
    for (const Case& c : cases) {
        MVNPtr<CLandObject> objects[2];
        for (int i = 0; i < 2; ++i) {
            objects[i] = MakeInstance<CLandObject>();
            objects[i]->WorldID = c.worldIDs[i];
            objects[i]->LandObjectID = c.landObjectIDs[i];
        }
        EXPECT_EQ(red->GetTargetInfo(objects[0].get()) == red->GetTargetInfo(objects[1].get()), c.oneTarget)
            << "coalition: " << c.what;
        EXPECT_EQ(mission->MissionGoal->GetTarget(objects[0].get()) ==
                      mission->MissionGoal->GetTarget(objects[1].get()),
                  c.oneTarget)
            << "goal: " << c.what;
    }
}

// How an assignment is taken back.
enum class TakeBack { RemoveTargetInfo, ClearTargetInfos, RemovePoint, DeleteSubGroup };

struct Assignment {
    int subGroup;
    int point;
    bool operator==(const Assignment&) const = default;
};

// A red group of two flights on a route of two points, and a blue plane the
// red coalition's target info watches, with a victory condition on it.
class TargetAssignmentTest : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        group = Group(*Country(*mission->GetRedCoalition(), kArvenia));
        for (int i = 0; i < 2; ++i) {
            flights[i] = SubGroup(*group, "Flight " + std::to_string(i + 1));
            Unit(*flights[i]);
        }
        for (MVNPtr<IRoutePoint>& point : points) {
            point = group->GetRoute()->AppendRoutePoint();
            ASSERT_TRUE(point);
        }
        enemyFlight = SubGroup(*Group(*Country(*mission->GetBlueCoalition(), kDuskland)));
        enemy = Unit(*enemyFlight, kIronwing);
        target = mission->GetRedCoalition()->GetTargetInfo(enemy.get());
        condition = mission->MissionGoal->AddVictoryCondition(target.get());
        ASSERT_TRUE(condition);
    }

    void Assign(const std::vector<Assignment>& assignments)
    {
        for (const Assignment& a : assignments)
            ASSERT_TRUE(flights[a.subGroup]->AddTargetInfoAt(points[a.point].get(), target.get()));
    }

    void Take(TakeBack how, const Assignment& a)
    {
        switch (how) {
        case TakeBack::RemoveTargetInfo:
            EXPECT_TRUE(flights[a.subGroup]->RemoveTargetInfo(points[a.point].get(), target.get()));
            break;
        case TakeBack::ClearTargetInfos:
            EXPECT_TRUE(flights[a.subGroup]->ClearTargetInfos(points[a.point].get()));
            break;
        case TakeBack::RemovePoint:
            EXPECT_TRUE(group->GetRoute()->RemovePoint(points[a.point].get()));
            break;
        case TakeBack::DeleteSubGroup:
            EXPECT_TRUE(group->DeleteSubGroup(flights[a.subGroup].get()));
            break;
        }
    }

    bool Lists(const Assignment& a)
    {
        return flights[a.subGroup]->GetTargetInfos(points[a.point].get())->GetCount() == 1;
    }

    // Whether the flight hears of the target's life events.
    bool Hears(int subGroup)
    {
        const MVNPtr<ILifeEventsSubscribers> subscribers =
            mission->GetRuntimeBossInfo()->GetLifeEventsSubscribers(MVNPtr<ILifeEventsNotificator>(target).get());
        const MVNPtr<ILifeEventsSubscriber> flight(flights[subGroup]);
        for (std::int32_t i = 1; i <= subscribers->GetCount(); ++i)
            if (subscribers->GetItem(i) == flight)
                return true;
        return false;
    }

    bool Attacked()
    {
        const MVNPtr<IWorldObjects> attackers = target->GetTargetObjects();
        return attackers->GetCount() == 1 && attackers->GetItem(1) == group;
    }

    bool ConditionKept() { return condition->GetTargetInfo() == target; }

    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> flights[2];
    MVNPtr<IRoutePoint> points[2];
    MVNPtr<ISubGroup> enemyFlight;
    MVNPtr<IUnit> enemy;
    MVNPtr<ITargetInfo> target;
    MVNPtr<IVictoryCondition> condition;
};

struct TakeBackCase {
    const char* what;
    std::vector<Assignment> held;
    TakeBack how;
    Assignment taken;
    std::vector<Assignment> kept;
};

const TakeBackCase kTakeBackCases[] = {
    {"one flight at two points, removed at one", {{0, 0}, {0, 1}}, TakeBack::RemoveTargetInfo, {0, 1}, {{0, 0}}},
    {"one flight at two points, one point cleared", {{0, 0}, {0, 1}}, TakeBack::ClearTargetInfos, {0, 1}, {{0, 0}}},
    {"one flight at two points, one point removed", {{0, 0}, {0, 1}}, TakeBack::RemovePoint, {0, 1}, {{0, 0}}},
    {"two flights at one point, one removes it", {{0, 1}, {1, 1}}, TakeBack::RemoveTargetInfo, {0, 1}, {{1, 1}}},
    {"two flights at one point, one clears it", {{0, 1}, {1, 1}}, TakeBack::ClearTargetInfos, {0, 1}, {{1, 1}}},
    {"two flights at two points, one point removed", {{0, 1}, {1, 0}}, TakeBack::RemovePoint, {0, 1}, {{1, 0}}},
    {"two flights at one point, one flight deleted", {{0, 1}, {1, 1}}, TakeBack::DeleteSubGroup, {0, 1}, {{1, 1}}},
};

void PrintTo(const TakeBackCase& c, std::ostream* out)
{
    *out << c.what;
}

class TakeBackTest : public TargetAssignmentTest, public ::testing::WithParamInterface<TakeBackCase> {};

// The other holders keep the target, the group still attacks it and the
// goal still watches it; only when the last holder lets go does it go.
TEST_P(TakeBackTest, OtherHoldersKeepTheTargetUntilTheLastLetsGo)
{
    const TakeBackCase& c = GetParam();
    Assign(c.held);
    Take(c.how, c.taken);

    EXPECT_FALSE(Lists(c.taken));
    for (const Assignment& a : c.kept) {
        EXPECT_TRUE(Lists(a));
        EXPECT_TRUE(Hears(a.subGroup));
    }
    const bool takerStillHolds = std::ranges::any_of(c.kept, [&](const Assignment& a) {
        return a.subGroup == c.taken.subGroup;
    });
    EXPECT_EQ(Hears(c.taken.subGroup), takerStillHolds) << "a flight hears only of a target it holds";
    EXPECT_TRUE(Attacked());
    EXPECT_TRUE(ConditionKept());

    for (const Assignment& a : c.kept) {
        EXPECT_TRUE(ConditionKept()) << "another holder is left";
        flights[a.subGroup]->RemoveTargetInfo(points[a.point].get(), target.get());
    }
    EXPECT_EQ(target->GetTargetObjects()->GetCount(), 0);
    EXPECT_FALSE(condition->GetTargetInfo()) << "nobody attacks the target any more";
    EXPECT_EQ(mission->MissionGoal->GetVictoryConditions()->GetCount(), 0);
}

// The holder left still hears of the target: deleting the unit it watches
// takes it off that holder's route point too.
TEST_P(TakeBackTest, ADeletedTargetUnitStillReachesTheOtherHolders)
{
    const TakeBackCase& c = GetParam();
    Assign(c.held);
    Take(c.how, c.taken);

    EXPECT_TRUE(enemyFlight->DeleteUnit(enemy.get()));
    for (const Assignment& a : c.kept)
        EXPECT_FALSE(Lists(a));
    EXPECT_EQ(mission->MissionGoal->GetVictoryConditions()->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Assignments, TakeBackTest, ::testing::ValuesIn(kTakeBackCases),
                         [](const ::testing::TestParamInfo<TakeBackCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

}  // namespace
}  // namespace mervane
