// Routes, units and the real group logics inside the forces' own classes:
// what a joining plane does to its group's route, and the links a route's
// ends leave in the mission.

#include <gtest/gtest.h>

#include "forces/group_logics.h"
#include "forces/route.h"
#include "handbook/group_logic_registration.h"
#include "handbook/plane_specification.h"
#include "support/route_support.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;
namespace rtk = route_task_kinds;

class RouteOnForcesTest : public ForcesTest {
protected:
    // Replaces the recording group logics with the handbook's real ones. Then builds a planes
    // group with its route and a subgroup that has a task. Last it defines a plane type limited to
    // 720 speed and 6000 height, which takes off from and lands on one runway category.
    void SetUp() override
    {
        ForcesTest::SetUp();
        AddRouteTaskCategories();
        // The handbook's own logics, in place of the recording ones.
        RegisterGroupLogics([this](const std::string& clsid, IGroupLogic* logic) {
            // The callback puts each logic into the fixture's handbook, so the group created below
            // finds its logic there.
            handbook->RegisterGroupLogic(clsid, logic);
        });
        country = NewCountry();
        group = NewGroup(country.get(), CategoryKind::Planes);
        route = group->GetRoute();
        subGroup = NewSubGroup(group.get());
        subGroup->SetTask(MakeInstance<FakeTask>().get());
        runway = MakeCategory("{RUNWAY-OF-TEST}");
        planeType = MakePlaneSpecification(5000.0f, 9000.0f, 2000.0f);
        planeType->MaxSpeed = 720.0f;
        planeType->MaxHeight = 6000;
        planeType->GetTakeOffRWCategories()->Add(runway.get());
        planeType->GetLandRWCategories()->Add(runway.get());
    }

    // Drops the fixture's own references to the forces before the base teardown runs.
    void TearDown() override
    {
        route.Reset();
        subGroup.Reset();
        group.Reset();
        country.Reset();
        ForcesTest::TearDown();
    }

    // An airport whose specification lists the test runway category only when withRunway is true.
    // It is bound to the fixture's registry so that routes can link to it and hear its removal.
    MVNPtr<IAirport> Airfield(bool withRunway)
    {
        MVNPtr<IAirport> airport(CreateAirport(), adopt);
        const auto field = MakeInstance<CAirportSpecification>();
        if (withRunway)
            field->GetCategories()->Add(runway.get());
        airport->Specification = field;
        MVNPtr<IMissionElementService>(airport)->SetRuntimeBossInfo(&Registry());
        return airport;
    }

    MVNPtr<ICountry> country;
    MVNPtr<IGroup> group;
    MVNPtr<IRoute> route;
    MVNPtr<ISubGroup> subGroup;
    MVNPtr<ICategory> runway;
    MVNPtr<CPlaneSpecification> planeType;
};

TEST_F(RouteOnForcesTest, JoiningPlanesAreNumberedAndBringTheRouteWithinTheirLimits)
{
    const MVNPtr<IRoutePoint> first = route->AppendRoutePoint();
    // The first point is made with the task the group's logic gives by default.
    ASSERT_TRUE(first) << "the group's logic gives the default task";
    EXPECT_EQ(first->GetRouteTask(), RouteTaskOf(rtk::kPlaneDefault, 0));
    // The point is set above the plane type's limits: 9000 against a height of 6000, and 900
    // against a speed of 720.
    first->GetPosition()->Altitude = 9000.0;
    first->Speed = 900.0f;

    // Each joining plane is numbered in creation order, so the lead gets 1 and the wing gets 2.
    // Its limits pull the existing point down to 6000 and 720 and set the group's maxima.
    const MVNPtr<IPlane> lead = subGroup->CreateUnit(planeType.get());
    const MVNPtr<IPlane> wing = subGroup->CreateUnit(planeType.get());
    ASSERT_TRUE(lead);
    ASSERT_TRUE(wing);
    EXPECT_EQ(lead->GetBoardNum(), 1);
    EXPECT_EQ(wing->GetBoardNum(), 2);
    EXPECT_EQ(first->GetPosition()->Altitude, 6000.0);
    EXPECT_EQ(first->Speed, 720.0f);
    EXPECT_EQ(group->GetMaxSpeed(), 720.0f);
    EXPECT_EQ(group->GetMaxHeight(), 6000);

    // 43200 is the start time of the fixture's mission, and the new commander's bosses reach that
    // same mission.
    EXPECT_EQ(route->GetStartTime(), 43200) << "the route's own mission";
    EXPECT_EQ(lead->Commander->Bosses->GetMission(), MVNPtr<IMission>(mission));
}

TEST_F(RouteOnForcesTest, AnAirportKnowsTheGroupsThatUseIt)
{
    subGroup->CreateUnit(planeType.get());
    const MVNPtr<IAirport> home = Airfield(true);
    const MVNPtr<IAirport> away = Airfield(true);
    const MVNPtr<IAirport> meadow = Airfield(false);

    // The meadow lists no runway category, so no plane of the group can take off there and the
    // departure is refused.
    route->SetDeparture(meadow.get());
    EXPECT_FALSE(route->GetDeparture()) << "no plane of the group takes off there";
    route->SetDeparture(home.get());
    // An arrival needs a second point, so one is appended before SetArrival.
    route->AppendRoutePoint();
    route->SetArrival(away.get());
    ASSERT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(home));
    ASSERT_EQ(route->GetArrival(), MVNPtr<IWorldObject>(away));

    EXPECT_EQ(home->GetGroups()->GetCount(), 1);
    EXPECT_EQ(home->GetDepartingGroups()->GetCount(), 1);
    // Group lists are 1-based, so item 1 is the only entry.
    EXPECT_EQ(away->GetGroups()->GetItem(1), group);
    EXPECT_EQ(away->GetDepartingGroups()->GetCount(), 0) << "the group only arrives there";

    route->SetArrival(home.get());
    EXPECT_EQ(away->GetGroups()->GetCount(), 0) << "the replaced arrival is let go";
    // The removal notice clears both ends that held home and takes the group off its list.
    MVNPtr<ILifeEventsNotificator>(home)->NotifyRemoved();
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_FALSE(route->GetArrival());
    EXPECT_EQ(home->GetGroups()->GetCount(), 0);
}

// Taking off from and landing at one airport: clearing or replacing either
// end leaves the group linked to it and the route listening for the other.
TEST_F(RouteOnForcesTest, AnAirportAtBothEndsStaysLinkedWhileEitherEndHoldsIt)
{
    subGroup->CreateUnit(planeType.get());
    const MVNPtr<IAirport> other = Airfield(true);
    const MVNPtr<IWorldObject> otherObject(other);
    // Each case either clears or replaces one end of a route that departs from and arrives at the
    // same airport. A replacement always goes to the shared airport other.
    struct Case {
        const char* what;
        bool departure;
        IWorldObject* replacement;
    };
    const Case cases[] = {
        {"departure cleared", true, nullptr},
        {"arrival cleared", false, nullptr},
        {"departure replaced", true, other.get()},
        {"arrival replaced", false, other.get()},
    };
    for (const Case& c : cases) {
        // A fresh home each pass, so an earlier case's removal notice cannot affect this one.
        const MVNPtr<IAirport> home = Airfield(true);
        const MVNPtr<IWorldObject> homeObject(home);
        route->SetDeparture(home.get());
        // The arrival needs two points; after the first pass the route already has them.
        if (route->RoutePoints->GetCount() < 2)
            route->AppendRoutePoint();
        route->SetArrival(home.get());
        ASSERT_EQ(route->GetDeparture(), homeObject) << c.what;
        ASSERT_EQ(route->GetArrival(), homeObject) << c.what;

        if (c.departure)
            route->SetDeparture(c.replacement);
        else
            route->SetArrival(c.replacement);
        const MVNPtr<IGroups> users = home->GetGroups();
        ASSERT_EQ(users->GetCount(), 1) << c.what;
        EXPECT_EQ(users->GetItem(1), group) << c.what;
        // Home stays among the departing groups only when the departure end still holds it, that
        // is, when the arrival was the end changed.
        EXPECT_EQ(home->GetDepartingGroups()->GetCount(), c.departure ? 0 : 1) << c.what;
        EXPECT_EQ(other->GetGroups()->GetCount(), c.replacement ? 1 : 0) << c.what;

        // Removing home clears whichever end still held it. The changed end keeps its replacement,
        // or stays empty when it was cleared.
        MVNPtr<ILifeEventsNotificator>(home)->NotifyRemoved();
        EXPECT_NE(route->GetDeparture(), homeObject) << c.what;
        EXPECT_NE(route->GetArrival(), homeObject) << c.what;
        EXPECT_EQ(home->GetGroups()->GetCount(), 0) << c.what;
        EXPECT_EQ(c.departure ? route->GetDeparture() : route->GetArrival(), c.replacement ? otherObject : MVNPtr<IWorldObject>())
            << c.what;

        // Both ends are cleared so that other carries no link into the next case.
        route->SetDeparture(nullptr);
        route->SetArrival(nullptr);
        EXPECT_EQ(other->GetGroups()->GetCount(), 0) << c.what;
    }
}

TEST_F(RouteOnForcesTest, RemovingAPointReachesTheRealSubGroups)
{
    const MVNPtr<IRoutePoint> point = route->AppendRoutePoint();
    const MVNPtr<ITargetInfo> target = NewCoalition(2)->GetTargetInfo(MakeInstance<TestUnit>().get());
    // Binding the target to the point makes the group one of the target's attackers, so its target
    // objects count 1.
    ASSERT_TRUE(subGroup->AddTargetInfoAt(point.get(), target.get()));
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetCount(), 1);
    EXPECT_EQ(target->GetTargetObjects()->GetCount(), 1) << "the group attacks it";
    // Removing the point reaches the real subgroup. The target infos bound to the point are
    // dropped, and so is the group from the target's objects.
    EXPECT_TRUE(route->RemovePoint(point.get()));
    EXPECT_EQ(route->RoutePoints->GetCount(), 0);
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetCount(), 0);
    EXPECT_EQ(target->GetTargetObjects()->GetCount(), 0) << "and no longer does";
}

TEST_F(RouteOnForcesTest, ReleasingTheMissionLetsGoOfEverythingTheRouteHeld)
{
    const MVNPtr<IPlane> plane = subGroup->CreateUnit(planeType.get());
    const MVNPtr<IAirport> home = Airfield(true);
    route->SetDeparture(home.get());
    const MVNPtr<IRoutePoint> last = route->AppendRoutePoint();
    route->SetArrival(home.get());
    ASSERT_EQ(route->GetArrival(), MVNPtr<IWorldObject>(home));
    ASSERT_GT(home->GetRef(), 1);
    // The plane is held by more than our pointer while the forces exist; the check after release
    // shows those holders let go.
    const std::int32_t unitRefs = plane->GetRef();
    ASSERT_GT(unitRefs, 1);

    // Every fixture reference to the forces is released, ending with the mission, so only the
    // mission's own end counts as a death.
    route.Reset();
    subGroup.Reset();
    group.Reset();
    country.Reset();
    coalition.Reset();
    mission.Reset();
    EXPECT_EQ(deaths.count, 1) << "the mission";
    EXPECT_EQ(home->GetRef(), 1) << "no route, list or subscription holds the airport";
    EXPECT_EQ(plane->GetRef(), 1) << "nor the plane";
    EXPECT_EQ(last->GetRef(), 1) << "nor the route point";
}

}  // namespace
}  // namespace mervane
