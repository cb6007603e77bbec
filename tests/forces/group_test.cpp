// Groups: binding, subgroups, limits from the group logic, and their
// reactions to the events of their subgroups.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "forces/group.h"
#include "forces/route.h"
#include "handbook/group_logic_registration.h"
#include "handbook/plane_specification.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

using GroupTest = ForcesTest;

// A group made with CreateGroup and adopt has no category, registry or logic, so each query below
// gets a fixed fallback answer instead of going to a logic.
TEST_F(GroupTest, ANewGroupAsksNothingOfALogicItLacks)
{
    MVNPtr<IGroup> group(CreateGroup(), adopt);
    EXPECT_EQ(group->Name, "NoName Group");
    EXPECT_TRUE(MVNPtr<IMapObject>(group)->Visible);
    EXPECT_EQ(group->GetMaxSpeed(), 0.0f);
    EXPECT_EQ(group->GetMaxHeight(), 0);
    const auto unit = MakeInstance<TestUnit>();
    // Without a group logic there is nothing to adjust the route, so the unit is refused even
    // though it is a real object.
    EXPECT_FALSE(group->AdjustRoute(unit.get()));
    EXPECT_FALSE(group->GetRouteTaskCategories(nullptr));
    const auto somewhere = MakeInstance<FakeWorldObject>();
    // With no subgroups to object, landing and takeoff on a real object are allowed; only a null
    // place is refused.
    EXPECT_TRUE(group->CanLandAt(somewhere.get()));
    EXPECT_TRUE(group->CanTakeOffFrom(somewhere.get()));
    EXPECT_FALSE(group->CanLandAt(nullptr));
    EXPECT_FALSE(group->ContainsUnit(unit.get()));
    EXPECT_EQ(group->GetSubGroups()->GetCount(), 0);
    EXPECT_FALSE(group->CreateSubGroup()) << "no category yet";
    // Both ways of getting a subgroup fail before the group is bound: CreateSubGroup needs a
    // category and AddSubGroup needs a registry.
    EXPECT_FALSE(group->AddSubGroup(MakeInstance<FakeSubGroup>().get())) << "no registry yet";
}

// SetCategory keeps only the first non-null category it is given; every later call, even one
// repeating that category, changes nothing.
TEST_F(GroupTest, TheFirstCategoryStays)
{
    MVNPtr<IGroup> group(CreateGroup(), adopt);
    const MVNPtr<IGroupInit> init(group);
    const auto first = MakeInstance<CCategory>();
    const auto second = MakeInstance<CCategory>();
    // A null category does not count as the first one, so the next call still takes effect.
    init->SetCategory(nullptr);
    EXPECT_FALSE(group->GetCategory());
    init->SetCategory(first.get());
    init->SetCategory(second.get());
    init->SetCategory(first.get());
    EXPECT_EQ(group->GetCategory(), first);
    // IGroup and IGroupInit read the same stored category.
    EXPECT_EQ(init->GetCategory(), first);
}

// The group's limits come from the recording logic the fixture keeps for the ships category.
TEST_F(GroupTest, LimitsAndJoiningGoToTheLogic)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Ships);
    // The speed is changed on the logic after the group exists, and the group still reports it, so
    // the group asks its logic each time it is called.
    logics.at(CategoryKind::Ships)->maxSpeed = 42.5f;
    EXPECT_EQ(group->GetMaxSpeed(), 42.5f);
    // Even with a logic present, a null unit is refused.
    EXPECT_FALSE(group->AdjustRoute(nullptr));
}

// CreateSubGroup gives the new subgroup the first task listed for the group's category in the
// handbook.
TEST_F(GroupTest, CreateSubGroupTakesTheCategorysFirstTask)
{
    const auto task = MakeInstance<FakeTask>();
    const MVNPtr<ICategory> ships = handbook->FindCategoryById(KindId(CategoryKind::Ships));
    // Listing the task under the handbook's ships category is the only thing that gives the new
    // subgroup a task.
    handbook->GetCategoryTasks(ships.get())->Add(task.get());
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Ships);
    const MVNPtr<ISubGroup> subGroup = group->CreateSubGroup();
    ASSERT_TRUE(subGroup);
    EXPECT_EQ(subGroup->Name, "NoName SubGroup");
    EXPECT_EQ(subGroup->GetTask(), task);
    // The subgroup's bosses are the registry's entry for this group, and that entry points back to
    // the group.
    EXPECT_EQ(subGroup->Bosses, Registry().GetSubGroupBosses(group.get()));
    EXPECT_EQ(subGroup->Bosses->GetGroup(), group);
    // Collections count from 1, so GetItem(1) is the first and only subgroup.
    EXPECT_EQ(group->GetSubGroups()->GetItem(1), subGroup);
}

// The group lands or takes off only if every unit in every subgroup agrees; TestUnit's canLand and
// canTakeOff flags give each unit's answer.
TEST_F(GroupTest, LandingNeedsEverySubGroup)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Helicopters);
    const MVNPtr<TestUnit> first = NewUnit(NewSubGroup(group.get()).get());
    const MVNPtr<TestUnit> second = NewUnit(NewSubGroup(group.get()).get());
    const auto pad = MakeInstance<FakeWorldObject>();
    EXPECT_TRUE(group->CanLandAt(pad.get()));
    second->canLand = false;
    EXPECT_FALSE(group->CanLandAt(pad.get()));
    // Takeoff is asked separately, so the landing refusal does not affect it.
    EXPECT_TRUE(group->CanTakeOffFrom(pad.get()));
    first->canTakeOff = false;
    EXPECT_FALSE(group->CanTakeOffFrom(pad.get()));
    // The unit sits in the second subgroup, so ContainsUnit looks past the first one.
    EXPECT_TRUE(group->ContainsUnit(second.get()));
}

// The group reports destroyed once every subgroup in its current list has reported destroyed, and
// reports again for each later report while that stays true.
TEST_F(GroupTest, DestroyedOnceEveryCurrentSubGroupReportedAndAgainLater)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> first = NewSubGroup(group.get());
    const MVNPtr<ISubGroup> second = NewSubGroup(group.get());
    const MVNPtr<ISubGroup> third = NewSubGroup(group.get());
    std::vector<std::string> log;
    MVNPtr<ILifeEventsNotificator>(group)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "group").get());
    const auto destroy = [](const MVNPtr<ISubGroup>& subGroup) {
        MVNPtr<ILifeEventsNotificator>(subGroup)->NotifyDestroyed();
    };

    destroy(first);
    // A reported subgroup taken out through the list must not count any
    // more.
    group->GetSubGroups()->Remove(first.get());
    // Only second and third count now; third has not reported, so nothing fires yet.
    destroy(second);
    EXPECT_TRUE(log.empty()) << "the third subgroup still lives";
    destroy(third);
    // With first out of the list, second and third together cover it, so exactly one event fires.
    EXPECT_EQ(log, std::vector<std::string>{"group destroyed"});
    // Third reporting a second time still finds every listed subgroup destroyed, so the group
    // fires again.
    destroy(third);
    EXPECT_EQ(log.size(), 2u) << "each later report fires again";
}

// DeleteSubGroup takes the subgroup out of the list, stops listening to it and forgets that it was
// destroyed.
TEST_F(GroupTest, DeletedSubGroupLeavesListAndDestroyedSet)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> first = NewSubGroup(group.get());
    const MVNPtr<ISubGroup> second = NewSubGroup(group.get());
    std::vector<std::string> log;
    MVNPtr<ILifeEventsNotificator>(group)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "group").get());
    MVNPtr<ILifeEventsNotificator>(first)->NotifyDestroyed();
    EXPECT_TRUE(group->DeleteSubGroup(first.get()));
    EXPECT_EQ(group->GetSubGroups()->GetCount(), 1);
    // After deletion nothing is subscribed to the deleted subgroup any more, as SubscriberCount
    // reports.
    EXPECT_EQ(SubscriberCount(Registry(), first.get()), 0);
    // Deleting first does not make the group destroyed, because second, the only one left, has not
    // reported.
    EXPECT_TRUE(log.empty());
    MVNPtr<ILifeEventsNotificator>(second)->NotifyDestroyed();
    // Second alone completes the list now, since first's earlier report was dropped along with it.
    EXPECT_EQ(log, std::vector<std::string>{"group destroyed"});
    EXPECT_FALSE(group->DeleteSubGroup(nullptr));
}

// Damage reported by a subgroup is raised again as damage of the group, once.
TEST_F(GroupTest, SubGroupDamagePassesOnAsTheGroups)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
    std::vector<std::string> log;
    MVNPtr<ILifeEventsNotificator>(group)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "group").get());
    MVNPtr<ILifeEventsNotificator>(subGroup)->NotifyDamaged();
    EXPECT_EQ(log, std::vector<std::string>{"group damaged"});
}

// GetTasks gathers the tasks of every unit's specification across all subgroups and keeps each
// task only once.
TEST_F(GroupTest, TasksOfAllSubGroupsOnce)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Cars);
    const auto shared = MakeInstance<FakeTask>();
    const auto own = MakeInstance<FakeTask>();
    // The specification returns its own task list, so each unit reports exactly the tasks put into
    // that list.
    class TaskedSpecification : public FakeUnitSpecification {
    public:
        MVNPtr<ITasks> GetTasks() override { return tasks; }
        MVNPtr<ITasks> tasks = MakeInstance<CTasks>();
    };
    const auto a = MakeInstance<TaskedSpecification>();
    const auto b = MakeInstance<TaskedSpecification>();
    a->tasks->Add(shared.get());
    b->tasks->Add(shared.get());
    b->tasks->Add(own.get());
    NewUnit(NewSubGroup(group.get()).get())->Specification = a;
    NewUnit(NewSubGroup(group.get()).get())->Specification = b;
    const MVNPtr<ITasks> tasks = group->GetTasks();
    // The shared task comes from both units but counts once; adding own gives 2.
    EXPECT_EQ(tasks->GetCount(), 2);
}

// A group gets a route as soon as it is made, but the route is bound to a registry and route
// bosses only when the group itself is bound.
TEST_F(GroupTest, TheRouteIsBoundWithTheGroup)
{
    MVNPtr<IGroup> loose(CreateGroup(), adopt);
    const MVNPtr<IRoute> route = loose->GetRoute();
    ASSERT_TRUE(route);
    // The loose group has no registry, so its route has no runtime boss info.
    EXPECT_FALSE(route->GetRuntimeBossInfo());
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Cars);
    EXPECT_EQ(group->GetRoute()->GetRuntimeBossInfo().get(), &Registry());
    EXPECT_EQ(group->GetRoute()->GetRouteBosses(), Registry().GetRouteBosses(group.get()));
    EXPECT_EQ(group->GetRoute()->GetRouteBosses()->GetGroup(), group);

    const MVNPtr<IRoute> other(CreateRoute(), adopt);
    // The loose group refuses the new route.
    loose->SetRoute(other.get());
    EXPECT_EQ(loose->GetRoute(), route) << "a group without registry keeps its route";
    group->SetRoute(other.get());
    EXPECT_EQ(group->GetRoute(), other);
    // Taking the route rebinds its bosses to this group.
    EXPECT_EQ(other->GetRouteBosses()->GetGroup(), group);
}

// RemoveTargetsOfObject clears the route's departure when the departure is the given object, and
// reports true when something was removed.
TEST_F(GroupTest, ALeavingShipIsNoLongerTheRoutesDeparture)
{
    const MVNPtr<IGroup> group = NewGroup(NewCountry().get(), CategoryKind::Helicopters);
    // A unit of a separate ships group serves as the departure object.
    const MVNPtr<TestUnit> ship = NewUnit(NewSubGroup(NewGroup(NewCountry().get(), CategoryKind::Ships).get()).get());
    group->GetRoute()->SetDepartureDirect(ship.get());
    EXPECT_TRUE(group->RemoveTargetsOfObject(ship.get()));
    EXPECT_FALSE(group->GetRoute()->GetDeparture());
    EXPECT_FALSE(group->RemoveTargetsOfObject(nullptr));
}

// The board-number tests run on the group logics that RegisterGroupLogics supplies. They are
// registered in the handbook before the planes group and its one subgroup are made.
class AirGroupTest : public GroupTest {
protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        RegisterGroupLogics(
            [this](const std::string& clsid, IGroupLogic* logic) { handbook->RegisterGroupLogic(clsid, logic); });
        country = NewCountry();
        group = NewGroup(country.get(), CategoryKind::Planes);
        subGroup = NewSubGroup(group.get());
        specification = MakeInstance<CPlaneSpecification>();
    }

    // Members are dropped before the base teardown, so the base class tears down with none of this
    // fixture's references still held.
    void TearDown() override
    {
        subGroup.Reset();
        group.Reset();
        country.Reset();
        specification.Reset();
        GroupTest::TearDown();
    }

    // Join creates a plane through the subgroup, which numbers it on joining. A non-negative
    // boardNum then overwrites that number through IPlaneInit; the default -1 keeps the assigned
    // one.
    MVNPtr<IPlane> Join(std::int32_t boardNum = -1)
    {
        const MVNPtr<IPlane> plane(subGroup->CreateUnit(specification.get()));
        if (boardNum >= 0)
            MVNPtr<IPlaneInit>(plane)->SetBoardNum(boardNum);
        return plane;
    }

    MVNPtr<ICountry> country;
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> subGroup;
    MVNPtr<IPlaneSpecification> specification;
};

TEST_F(AirGroupTest, AJoiningPlaneTakesTheNextBoardNumber)
{
    // An empty group's highest number is 0, so the first plane gets 0 + 1.
    EXPECT_EQ(Join()->GetBoardNum(), 1) << "the first plane of an empty group";
    // This plane joins as 2 and is then renumbered 3; the next joins as 4 and becomes 7, so the
    // next plane gets 7 + 1 = 8.
    Join(3);
    Join(7);
    EXPECT_EQ(Join()->GetBoardNum(), 8);
}

// The group remembers its highest board number from one joining plane to the
// next; every other way its planes or their numbers change must show in the
// number the next one gets: the highest among the group's planes, its own 0
// included, plus one.
TEST_F(AirGroupTest, TheNextBoardNumberFollowsEveryChangeOfTheGroupsPlanes)
{
    // expected recomputes the rule from scratch: it walks every unit of every subgroup, takes the
    // highest number among those that are planes with 0 as the floor, and adds one.
    const auto expected = [this] {
        std::int32_t highest = 0;
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
            const MVNPtr<IUnits> units = subGroups->GetItem(i)->GetAllUnits();
            for (std::int32_t j = 1; j <= units->GetCount(); ++j)
                if (const MVNPtr<IPlane> plane = units->GetItem(j))
                    highest = std::max(highest, plane->GetBoardNum());
        }
        // At the int32 maximum the result stays at the maximum instead of overflowing.
        return highest == std::numeric_limits<std::int32_t>::max() ? highest : highest + 1;
    };
    // loose planes are made straight from the specification, outside any subgroup, and numbered
    // before they are put into a list.
    const auto loose = [this](std::int32_t boardNum) {
        MVNPtr<IPlane> plane(specification->CreateUnit());
        plane->SetBoardNum(boardNum);
        return plane;
    };
    // Each foreign subgroup belongs to another planes group of the same country and holds one
    // numbered plane; it counts only once it is put into this group's list.
    const auto foreign = [this](std::int32_t boardNum) {
        const MVNPtr<ISubGroup> other = NewSubGroup(NewGroup(country.get(), CategoryKind::Planes).get());
        MVNPtr<IPlane>(other->CreateUnit(specification.get()))->SetBoardNum(boardNum);
        return other;
    };
    // Numbered before any plane joins: only the lists change below.
    const MVNPtr<IPlane> spare[] = {loose(60), loose(70), loose(-5), loose(50)};
    const MVNPtr<ISubGroup> elsewhere[] = {foreign(1000), foreign(2000)};
    std::vector<MVNPtr<IPlane>> planes;
    MVNPtr<ISubGroup> second;
    // Each step changes the group's planes in one way, then a plane joins. For example, "joined"
    // gives 1 and "joined again" gives 2; deleting that 2 leaves 1, so the next plane gets 2;
    // setting the first plane to 40 makes the next 41.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"joined", [] {}},
        {"joined again", [] {}},
        {"the highest deleted", [&] { subGroup->DeleteUnit(planes.back().get()); }},
        {"a number set", [&] { planes.front()->SetBoardNum(40); }},
        {"a number set for reading", [&] { MVNPtr<IPlaneInit>(planes.front())->SetBoardNum(2); }},
        {"removed from the list", [&] { subGroup->GetAllUnits()->Remove(planes[3].get()); }},
        {"inserted first in the list", [&] { subGroup->GetAllUnits()->InsertAt(0, MVNPtr<IUnit>(spare[0]).get()); }},
        {"appended to the list", [&] { subGroup->GetAllUnits()->Add(MVNPtr<IUnit>(spare[1]).get()); }},
        {"made first by the subgroup", [&] { subGroup->CreateUnitAt(0, specification.get()); }},
        {"a second subgroup", [&] { second = NewSubGroup(group.get()); }},
        {"its plane numbered", [&] { MVNPtr<IPlane>(second->CreateUnit(specification.get()))->SetBoardNum(90); }},
        {"the second subgroup deleted", [&] { group->DeleteSubGroup(second.get()); }},
        {"a subgroup put in the list", [&] { group->GetSubGroups()->Add(elsewhere[0].get()); }},
        {"swapped for another",
         [&] {
             group->GetSubGroups()->Remove(elsewhere[0].get());
             group->GetSubGroups()->Add(elsewhere[1].get());
         }},
        {"taken out of the list", [&] { group->GetSubGroups()->Remove(elsewhere[1].get()); }},
        {"the list emptied", [&] { subGroup->GetAllUnits()->Clear(); }},
        {"below zero", [&] { subGroup->GetAllUnits()->Add(MVNPtr<IUnit>(spare[2]).get()); }},
        {"at the top", [&] { planes.back()->SetBoardNum(std::numeric_limits<std::int32_t>::max()); }},
        {"at the top again", [] {}},
    };
    // The expected number is taken after the change but before Join, so the joining plane never
    // counts itself.
    for (const auto& [name, change] : steps) {
        change();
        const std::int32_t next = expected();
        planes.push_back(Join());
        EXPECT_EQ(planes.back()->GetBoardNum(), next) << name;
    }

    // Asked again for a plane of the group, or one outside it.
    subGroup->GetAllUnits()->Clear();
    // The list was just cleared, so these two planes join as 1 and 2.
    planes = {Join(), Join()};
    planes.front()->SetBoardNum(5);
    // The plane asked about holds 5, the highest number, and its own number counts, so it is
    // renumbered 6.
    group->AdjustRoute(planes.front().get());
    EXPECT_EQ(planes.front()->GetBoardNum(), 6) << "a member counts itself";
    const MVNPtr<IPlane> outside = loose(30);
    // The outside plane's 30 is ignored; the group's highest is 6, so it gets 7.
    group->AdjustRoute(MVNPtr<IUnit>(outside).get());
    EXPECT_EQ(outside->GetBoardNum(), 7) << "a plane outside the group does not count";
    // Giving 7 to a plane outside the group does not raise the group's highest, so the next plane
    // also gets 7.
    EXPECT_EQ(Join()->GetBoardNum(), 7) << "nor does the number it was given";

    // last joins as 8; the spare plane numbered 50 is then put at the front of the list, not at
    // its end.
    const MVNPtr<IPlane> last = Join();
    subGroup->GetAllUnits()->InsertAt(0, MVNPtr<IUnit>(spare[3]).get());
    group->AdjustRoute(MVNPtr<IUnit>(last).get());
    EXPECT_EQ(last->GetBoardNum(), 51) << "the list grew by another plane than the last";

    // kept joins as 52 and dropped as 53. With dropped removed, the highest is kept's own 52, so
    // kept becomes 53.
    const MVNPtr<IPlane> kept = Join();
    const MVNPtr<IPlane> dropped = Join();
    subGroup->GetAllUnits()->Remove(MVNPtr<IUnit>(dropped).get());
    group->AdjustRoute(MVNPtr<IUnit>(kept).get());
    EXPECT_EQ(kept->GetBoardNum(), 53) << "the list lost its last plane";

    // again joins as 54 and, counting itself, becomes 55; the group then remembers 55, so the next
    // plane gets 56.
    const MVNPtr<IPlane> again = Join();
    group->AdjustRoute(MVNPtr<IUnit>(again).get());
    EXPECT_EQ(again->GetBoardNum(), 55);
    EXPECT_EQ(Join()->GetBoardNum(), 56) << "a plane asked again keeps the highest number";
}

// A unit list given another's entries in one step grows by one entry whose
// last is the plane asked about, as if that plane had just been appended;
// its other planes count all the same.
TEST_F(AirGroupTest, AUnitListAssignedOrSwappedCountsAllItsPlanes)
{
    // The two ways of giving one list another's entries in one step: copy assignment, and
    // std::swap on the concrete CUnits.
    const std::pair<const char*, std::function<void(IUnits&, IUnits&)>> ways[] = {
        {"assigned", [](IUnits& to, IUnits& from) { to = from; }},
        {"swapped", [](IUnits& to, IUnits& from) { std::swap(dynamic_cast<CUnits&>(to), dynamic_cast<CUnits&>(from)); }},
    };
    for (const auto& [way, give] : ways) {
        // Each round starts from an empty list and a separate subgroup holding planes numbered 50
        // and 0.
        subGroup->GetAllUnits()->Clear();
        const MVNPtr<ISubGroup> other = NewSubGroup(NewGroup(country.get(), CategoryKind::Planes).get());
        MVNPtr<IPlane>(other->CreateUnit(specification.get()))->SetBoardNum(50);
        MVNPtr<IPlane>(other->CreateUnit(specification.get()))->SetBoardNum(0);
        // The list was emptied, so the first plane joins as 1.
        ASSERT_EQ(Join()->GetBoardNum(), 1) << way;

        // The subgroup's list now holds the other subgroup's two planes, 50 first and 0 second.
        give(*subGroup->GetAllUnits(), *other->GetAllUnits());
        const MVNPtr<IPlane> last(subGroup->GetAllUnits()->GetItem(2));
        ASSERT_EQ(last->GetBoardNum(), 0) << way;
        EXPECT_TRUE(group->AdjustRoute(MVNPtr<IUnit>(last).get())) << way;
        // The 50 in the same list counts, so the plane asked about becomes 50 + 1 = 51.
        EXPECT_EQ(last->GetBoardNum(), 51) << way;
    }
}

// A plane of the host's stores its board number without the library knowing:
// a group that holds one looks at every plane whenever another joins.
TEST_F(AirGroupTest, AHostsPlaneIsReadAgainOnEveryJoin)
{
    // HostPlane keeps its board number in a plain field that GetBoardNum returns, so writing the
    // field directly changes the number without any call into the group.
    class HostPlane : public UnitStub<ElementServiceStub<IPlane>> {
    public:
        MVNPtr<IPayloadSpecification> CreateCustomPayload(std::string) override { return {}; }
        MVNPtr<IPayloadSpecification> GetPayload() override { return {}; }
        void SetPayload(IPayloadSpecification*) override {}
        float GetFuelQuantity() override { return 0.0f; }
        void SetFuelQuantity(float) override {}
        MVNPtr<IPayloadSpecifications> GetPayloads(ITask*) override { return {}; }
        float GetTotalWeight() override { return 0.0f; }
        MVNPtr<ICategories> GetPayloadCategories() override { return {}; }
        std::int32_t GetBoardNum() override { return boardNum; }
        std::int32_t SetBoardNum(std::int32_t value) override { return boardNum = value; }
        std::int32_t GetLateralBalance() override { return 0; }
        bool UnmountLauncher(std::int32_t) override { return false; }
        bool MountLauncher(std::int32_t, ILauncherSpecification*) override { return false; }

        std::int32_t boardNum = 0;
    };
    const MVNPtr<HostPlane> host = MakeInstance<HostPlane>();
    host->boardNum = 5;
    subGroup->GetAllUnits()->Add(host.get());
    // The host plane holds 5, so the joining plane gets 6; the next gets 7.
    EXPECT_EQ(Join()->GetBoardNum(), 6);
    EXPECT_EQ(Join()->GetBoardNum(), 7);
    // The field is raised to 100 with no notice to the group, yet the next plane sees it and gets
    // 101.
    host->boardNum = 100;
    EXPECT_EQ(Join()->GetBoardNum(), 101);
    host->boardNum = 200;
    // The last entry is the plane that joined as 101; with the host now at 200, asking again
    // renumbers it 201.
    const MVNPtr<IPlane> last(subGroup->GetAllUnits()->GetItem(subGroup->GetAllUnits()->GetCount()));
    group->AdjustRoute(MVNPtr<IUnit>(last).get());
    EXPECT_EQ(last->GetBoardNum(), 201) << "asked again";

    // The host's plane joining through the subgroup is walked for too.
    subGroup->GetAllUnits()->Clear();
    // After clearing, a plane numbered 30 joins, then a host plane given the fixture's
    // specification is appended to the list.
    Join(30);
    const MVNPtr<HostPlane> joining = MakeInstance<HostPlane>();
    joining->Specification = specification;
    subGroup->GetAllUnits()->Add(joining.get());
    // AdjustRoute renumbers the host plane through its SetBoardNum override: 30 + 1 = 31.
    EXPECT_TRUE(group->AdjustRoute(joining.get()));
    EXPECT_EQ(joining->boardNum, 31);
    // Its field is then set directly to 90, and the next plane still sees it and gets 91.
    joining->boardNum = 90;
    EXPECT_EQ(Join()->GetBoardNum(), 91);
}

// When the coalition forgets a plane, the plane's own country frees its board number, and no other
// country's numbers change.
TEST_F(AirGroupTest, ALeavingPlaneFreesItsCountrysBoardNumber)
{
    const MVNPtr<IPlane> plane = Join(5);
    // Both countries mark 5 as taken, so only the plane's country should show it free afterwards.
    country->AddBoardNum(5);
    const MVNPtr<ICountry> other = NewCountry();
    other->AddBoardNum(5);
    EXPECT_TRUE(coalition->ForgetObject(plane.get()));
    EXPECT_TRUE(country->IsBoardNumFree(5));
    EXPECT_FALSE(other->IsBoardNumFree(5)) << "another country's numbers stay";
}

// Each time the subgroup's task changes, every plane's payload is reset to its specification's
// default payload.
TEST_F(AirGroupTest, ANewTaskGivesEveryPlaneItsDefaultPayload)
{
    const MVNPtr<IPlane> plane = Join();
    const auto task = MakeInstance<FakeTask>();
    subGroup->SetTask(task.get());
    const MVNPtr<IPayloadSpecification> custom = plane->CreateCustomPayload("Long range");
    plane->SetPayload(custom.get());
    // Setting the task it already has leaves the custom payload in place.
    subGroup->SetTask(task.get());
    EXPECT_EQ(plane->GetPayload(), custom) << "the same task changes nothing";
    EXPECT_EQ(subGroup->GetTask(), task);
    const auto other = MakeInstance<FakeTask>();
    subGroup->SetTask(other.get());
    EXPECT_EQ(plane->GetPayload(), specification->GetDefaultPayload());
    EXPECT_EQ(subGroup->GetTask(), other);
    // A null task is ignored and the previous task stays.
    subGroup->SetTask(nullptr);
    EXPECT_EQ(subGroup->GetTask(), other);
}

}  // namespace
}  // namespace mervane
