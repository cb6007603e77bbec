// Routes of groups built from the sample handbook alone: its route-task
// categories are the ones the group logics and routes look for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forces/route.h"
#include "tests/mission/mission_fixture.h"
#include "world/route_task_kinds.h"

namespace mervane {
namespace {

using namespace testing;
namespace rtk = route_task_kinds;

// Gives "(none)" for a point without a route task, so expectations compare a name instead of
// reaching through a null task.
std::string TaskName(IRoutePoint& point)
{
    const MVNPtr<IRouteTask> task = point.GetRouteTask();
    return task ? task->Name : "(none)";
}

// Lists the names of the route-task categories the group offers at a point, in the collection's
// order.
std::vector<std::string> Offered(IGroup& group, IRoutePoint* point)
{
    std::vector<std::string> names;
    const MVNPtr<IRouteTaskCategories> categories = group.GetRouteTaskCategories(point);
    // The collection counts from 1 to GetCount. A null collection yields an empty list.
    for (std::int32_t i = 1; categories && i <= categories->GetCount(); ++i)
        names.push_back(categories->GetItem(i)->Name);
    return names;
}

TEST_F(MissionTest, APlaneGroupOfTheSampleTakesARouteOfSeveralPoints)
{
    const MVNPtr<IGroup> group = Group(*Country(*mission->GetRedCoalition(), kArvenia));
    const MVNPtr<ISubGroup> flight = SubGroup(*group);
    Unit(*flight);
    // The flight takes the first task listed for the Planes category before any route point is
    // added.
    flight->SetTask(GetWorldService()->GetTasksByCategoryId(KindId(CategoryKind::Planes))->GetItem(1).get());
    const MVNPtr<IRoute> route = group->GetRoute();
    ASSERT_TRUE(route);

    std::vector<MVNPtr<IRoutePoint>> points;
    for (int i = 0; i < 4; ++i) {
        points.push_back(route->AppendRoutePoint());
        ASSERT_TRUE(points.back()) << "point " << i + 1;
        EXPECT_EQ(TaskName(*points.back()), "Fly Over");
    }
    EXPECT_EQ(route->RoutePoints->GetCount(), 4);
    // The offer depends on where the point sits. The first point adds Departure, the last point
    // adds Arrival, and a middle point offers only Flight and Engagement.
    EXPECT_EQ(Offered(*group, points[0].get()), (std::vector<std::string>{"Flight", "Departure", "Engagement"}));
    EXPECT_EQ(Offered(*group, points[1].get()), (std::vector<std::string>{"Flight", "Engagement"}));
    EXPECT_EQ(Offered(*group, points[3].get()), (std::vector<std::string>{"Flight", "Arrival", "Engagement"}));

    // An ordinary task of another category keeps the route growing.
    const MVNPtr<IRouteTask> patrol = FindRouteTaskByCategory(rtk::kPlaneEveryPoint, 9);
    ASSERT_TRUE(patrol);
    points[3]->SetRouteTask(patrol.get());
    EXPECT_EQ(TaskName(*points[3]), "Patrol Area");
    // With the last point carrying Patrol Area, appending still works and the route grows to five
    // points.
    ASSERT_TRUE(route->AppendRoutePoint());
    EXPECT_EQ(route->RoutePoints->GetCount(), 5);

    // From one of the sample's concrete runways to another; nothing follows the landing.
    const MVNPtr<IAirports> airports = mission->GetAirports();
    // Airports are looked up by their handbook keys.
    const MVNPtr<IAirport> harven = airports->Find("{E9135EB7-F07A-41E8-991F-AF71AC746A63}");
    const MVNPtr<IAirport> northmoor = airports->Find("{E582C026-FA6F-49CC-817F-D066DA255976}");
    ASSERT_TRUE(harven && northmoor);
    route->SetDeparture(harven.get());
    route->SetArrival(northmoor.get());
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(harven));
    EXPECT_EQ(route->GetArrival(), MVNPtr<IWorldObject>(northmoor));
    // Setting both ends rewrites the first point to a runway take-off and the last point, point 5,
    // to a runway landing. After that, appending is refused.
    EXPECT_EQ(TaskName(*route->RoutePoints->GetItem(1)), "Runway Take Off");
    EXPECT_EQ(TaskName(*route->RoutePoints->GetItem(5)), "Runway Landing");
    EXPECT_FALSE(route->AppendRoutePoint());
    // The grass strips are no place for this plane.
    route->SetDeparture(airports->Find("{37EF317A-A7DF-45C7-8CA3-D701400B270F}").get());
    // The refused departure leaves the earlier one in place.
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(harven));
}

// Every kind of moving group gets its default task on each new point;
// aircraft of both kinds share the plane default.
TEST_F(MissionTest, EveryMovingGroupOfTheSampleTakesItsDefaultTaskOnEachPoint)
{
    IWLService& handbook = *GetWorldService();
    // Each case pairs a category with a unit specification from the handbook and the default task
    // its points should get.
    const struct {
        CategoryKind kind;
        MVNPtr<IUnitSpecification> unit;
        const char* task;
    } cases[] = {
        {CategoryKind::Planes, MVNPtr<IUnitSpecification>(handbook.FindPlaneSpecification(kIronwing)), "Fly Over"},
        {CategoryKind::Helicopters, MVNPtr<IUnitSpecification>(handbook.FindHelicopterSpecification("Rotavan RH-4")),
         "Fly Over"},
        {CategoryKind::Cars, MVNPtr<IUnitSpecification>(handbook.FindCarSpecification("Halvard MBT-3")),
         "Column Move"},
        {CategoryKind::Ships, MVNPtr<IUnitSpecification>(handbook.FindShipSpecification("Aldermoor Frigate")),
         "Set Course"},
    };
    const MVNPtr<ICountry> country = Country(*mission->GetBlueCoalition(), kDuskland);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        ASSERT_TRUE(c.unit);
        // Each case gets a new group of its own category, all in the same blue country.
        const MVNPtr<IGroup> group = Group(*country, c.kind);
        // The flight gets one unit of the case's specification before any point is appended.
        ASSERT_TRUE(SubGroup(*group)->CreateUnit(c.unit.get()));
        const MVNPtr<IRoute> route = group->GetRoute();
        // Three points are added per group, so the default is checked beyond the first point too.
        for (int i = 0; i < 3; ++i) {
            const MVNPtr<IRoutePoint> point = route->AppendRoutePoint();
            ASSERT_TRUE(point) << "point " << i + 1;
            EXPECT_EQ(TaskName(*point), c.task);
        }
    }
}

}  // namespace
}  // namespace mervane
