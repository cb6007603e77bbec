/*
 * Tests the route against fake forces on a fresh handbook. The tests cover point times worked out
 * from distances and speeds, default tasks of new points, index clamping, departure and arrival
 * ends with their links and subscriptions, the rules for end tasks, point removal, attached
 * points, direct ends, and where the start time comes from. The fixture builds points through the
 * route itself and reads links and subscriber counts from the registry. WalkedTimes recomputes
 * expected times on its own, so the route's answers can be checked after any sequence of edits.
 */
#include "forces/route.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "forces/airport.h"
#include "forces/forces_fixture.h"
#include "forces/route_point.h"
#include "world/land_object.h"
#include "world/position.h"
#include "world/units.h"
#include "support/route_support.h"

namespace mervane {
namespace {

using namespace testing;
namespace rtk = route_task_kinds;

class RouteTest : public FreshHandbookTest {
protected:
    void SetUp() override
    {
        FreshHandbookTest::SetUp();
        AddRouteTaskCategories();
        // The group is given the planes category and the world's group logic for it, so new points
        // take plane tasks.
        forces.group->category = MakeCategory(std::string(CategoryClsid(CategoryKind::Planes)), 2);
        forces.group->GroupLogic = GetWorldService()->FindGroupLogic(std::string(CategoryClsid(CategoryKind::Planes)));
    }

    // A world object of the mission that routes can depart from or arrive at.
    MVNPtr<CLandObject> Airfield()
    {
        const MVNPtr<CLandObject> field = MakeInstance<CLandObject>();
        // Binding to the fixture's registry is what lets routes link to the field and subscribe to
        // its removal.
        field->SetRuntimeBossInfo(forces.registry.get());
        return field;
    }

    // Appends through the route, so the point gets the default task and the route's binding. Then
    // it overwrites the position and the speed, which is in km/h.
    MVNPtr<IRoutePoint> PointAt(double latitude, double longitude, double altitude, float speed)
    {
        const MVNPtr<IRoutePoint> point = route->AppendRoutePoint();
        point->GetPosition()->Latitude = latitude;
        point->GetPosition()->Longitude = longitude;
        point->GetPosition()->Altitude = altitude;
        point->Speed = speed;
        return point;
    }

    // True only when exactly one object is linked to the given one, and that object is the
    // fixture's group.
    bool Links(IWorldObject* object)
    {
        const MVNPtr<IWorldObjects> linked = forces.registry->GetLinkedObjects(object);
        return linked->GetCount() == 1 && linked->GetItem(1) == MVNPtr<IWorldObject>(forces.group);
    }

    std::int32_t SubscriberCount(IWorldObject* object)
    {
        return forces.registry->GetLifeEventsSubscribers(MVNPtr<ILifeEventsNotificator>(object).get())->GetCount();
    }

    // Gives -1 when the point has no task, and otherwise the task's WorldTypeID. That is the
    // number paired with each kind in the RouteTaskOf calls below, such as 13 for take-off and 14
    // for landing.
    std::int32_t TaskId(IRoutePoint* point) { return point->GetRouteTask() ? point->GetRouteTask()->WorldTypeID : -1; }

    RoutedForces forces;
    MVNPtr<IRoute> route = forces.route;
};

TEST_F(RouteTest, LegTimesUseTheSpeedInSinglePrecisionAndTruncateEachLeg)
{
    struct Case {
        float speed;
        std::int32_t seconds;
    };
    // In double throughout, 36 km/h would give 99.
    const Case cases[] = {{36.0f, 100}, {72.0f, 50}, {360.0f, 9}, {3.6f, 1000}};
    const MVNPtr<IRoutePoint> first = PointAt(0.0, 0.0, 500.0, 800.0f);
    const MVNPtr<IRoutePoint> second = PointAt(600.0, 800.0, 500.0, 0.0f);
    for (const Case& c : cases) {
        second->Speed = c.speed;
        EXPECT_EQ(route->GetPointTime(second.get()), c.seconds) << c.speed << " km/h";
    }
    EXPECT_EQ(route->GetPointTime(first.get()), 0) << "the first point is reached at the start";
    // The start time shifts every answer. The second point is reached 1000 s after 3600, from the
    // last case's 3.6 km/h.
    route->SetStartTime(3600);
    EXPECT_EQ(route->GetPointTime(first.get()), 3600);
    EXPECT_EQ(second->GetTime(), 3600 + 1000);
}

TEST_F(RouteTest, EveryLegLosesItsFractionAndALegWithoutSpeedAddsNothing)
{
    PointAt(0.0, 0.0, 0.0, 0.0f);
    // 106 m at 36 km/h: 10.6 s, twice; the climb counts in the distance.
    const MVNPtr<IRoutePoint> second = PointAt(0.0, 106.0, 0.0, 36.0f);
    // The third point is 106 m straight above the second. Each leg takes 10.6 s and is truncated
    // as the sum builds: 10, then 10 + 10.6 = 20.6 gives 20. Summing first would give 21.2,
    // truncated to 21.
    const MVNPtr<IRoutePoint> third = PointAt(0.0, 106.0, 106.0, 36.0f);
    EXPECT_EQ(route->GetPointTime(second.get()), 10);
    EXPECT_EQ(route->GetPointTime(third.get()), 20);

    // A zero, negative, NaN or infinite speed makes its leg add nothing. The second point stays at
    // 0 and the third still takes its own 10 s.
    const float noSpeeds[] = {0.0f, -36.0f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float speed : noSpeeds) {
        second->Speed = speed;
        EXPECT_EQ(route->GetPointTime(second.get()), 0) << speed;
        EXPECT_EQ(route->GetPointTime(third.get()), 10) << speed;
    }

    second->Speed = 36.0f;
    // A leg of about 1e15 m at 10 m/s overflows a 32-bit second count, so the answer stops at the
    // largest int32_t.
    third->GetPosition()->Latitude = 1e15;
    EXPECT_EQ(route->GetPointTime(third.get()), std::numeric_limits<std::int32_t>::max()) << "clamped, not wrapped";

    const MVNPtr<IRoutePoint> stranger(CreateInstance<CRoutePoint>(), adopt);
    EXPECT_EQ(route->GetPointTime(stranger.get()), route->GetPointTime(third.get()))
        << "a point not in the route gets the last point's time";
    EXPECT_EQ(route->GetPointTime(nullptr), 0);
}

// What the route must answer for each entry, and for a point it does not
// list, walked from the first point anew.
struct WalkedTimes {
    // Recomputes every time from the first point on each construction. A leg counts only when
    // there is an earlier position, the point has one, and its speed is positive and finite. The
    // distance is the planar hypot combined with the altitude difference. last ends as the last
    // point's time, which is what a point outside the list must get.
    explicit WalkedTimes(IRoute& route)
    {
        std::vector<MVNPtr<IRoutePoint>> seen;
        last = route.GetStartTime();
        MVNPtr<IPosition> previous;
        for (std::int32_t i = 1; i <= route.RoutePoints->GetCount(); ++i) {
            const MVNPtr<IRoutePoint> point = route.RoutePoints->GetItem(i);
            const MVNPtr<IPosition> position = point->GetPosition();
            // Multiplying by this factor turns km/h into m/s in single precision, the precision
            // the first test shows the route uses.
            const float speed = point->Speed * 0.2777778f;
            if (previous && position && speed > 0.0f && std::isfinite(speed)) {
                const double d = std::hypot(position->Latitude - previous->Latitude, position->Longitude - previous->Longitude);
                // The cast truncates the running total after each leg, not once at the end.
                last = static_cast<std::int32_t>(last + std::hypot(d, position->Altitude - previous->Altitude) / speed);
            }
            // A point without a position leaves the previous one in place, so the next leg is
            // measured from the last point that had one.
            if (position)
                previous = position;
            // A point listed twice is reached at its first entry.
            const auto first = std::find(seen.begin(), seen.end(), point);
            times.push_back(first == seen.end() ? last : times[static_cast<std::size_t>(first - seen.begin())]);
            seen.push_back(point);
        }
    }

    std::vector<std::int32_t> times;
    std::int32_t last = 0;
};

// A host's point whose position is made anew from its own numbers on every
// call.
class ComputedPoint : public TestRoutePoint {
public:
    MVNPtr<IPosition> GetPosition() override
    {
        MVNPtr<IPosition> position(CreatePosition(), adopt);
        position->Latitude = latitude;
        return position;
    }

    double latitude = 0.0;
};

TEST_F(RouteTest, PointTimesFollowEveryChangeOfTheRoute)
{
    std::vector<MVNPtr<IRoutePoint>> points;
    // Forty points, each with its own place, altitude and speed, so nearly every edit changes some
    // later time.
    for (int i = 0; i < 40; ++i)
        points.push_back(PointAt(i * 1000.0, i * 37.0, 500.0 + i, 36.0f + static_cast<float>(i % 7)));
    const MVNPtr<IRoutePoint> stranger(CreateInstance<CRoutePoint>(), adopt);

    struct Case {
        const char* edit;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a speed written", [&] { points[5]->Speed = 90.0f; }},
        {"a speed added to", [&] { points[6]->Speed += 10.0f; }},
        {"a latitude written", [&] { points[7]->GetPosition()->Latitude = 90000.0; }},
        {"a longitude added to", [&] { points[8]->GetPosition()->Longitude += 5000.0; }},
        {"an altitude written", [&] { points[9]->GetPosition()->Altitude = 9000.0; }},
        {"the first point moved", [&] { points[0]->GetPosition()->Latitude = -4000.0; }},
        {"a position copied in", [&] { points[10]->SetPosition(points[30]->GetPosition().get()); }},
        {"the start time", [&] { route->SetStartTime(7200); }},
        {"a point put in front", [&] { route->CreateRoutePoint(0)->GetPosition()->Latitude = 12345.0; }},
        {"a point removed", [&] { route->RemovePoint(points[12].get()); }},
        {"a point appended", [&] { PointAt(1e6, 0.0, 0.0, 500.0f); }},
        {"a point listed twice", [&] { route->RoutePoints->InsertAt(3, points[20].get()); }},
        {"the list replaced by another of as many points", [&] {
             const MVNPtr<IRoutePoints> reversed = MakeInstance<CRoutePoints>();
             for (std::int32_t i = route->RoutePoints->GetCount(); i >= 1; --i)
                 reversed->Add(route->RoutePoints->GetItem(i).get());
             route->RoutePoints = reversed;
         }},
    };
    for (const Case& c : cases) {
        // Every time is read before the edit, so any answer the route keeps is in hand when the
        // edit lands. Only an answer that follows the edit passes.
        for (std::int32_t i = 1; i <= route->RoutePoints->GetCount(); ++i)
            route->GetPointTime(route->RoutePoints->GetItem(i).get());
        c.apply();
        const WalkedTimes expected(*route);
        std::vector<std::int32_t> times;
        for (std::int32_t i = 1; i <= route->RoutePoints->GetCount(); ++i)
            times.push_back(route->GetPointTime(route->RoutePoints->GetItem(i).get()));
        EXPECT_EQ(times, expected.times) << c.edit;
        EXPECT_EQ(route->GetPointTime(stranger.get()), expected.last) << c.edit;
    }

    // A host's point in the list: its moves show in the next answer.
    const MVNPtr<ComputedPoint> computed = MakeInstance<ComputedPoint>();
    computed->Speed = 36.0f;
    // The same computed point is listed at items 1 and 2. Item 3's time is measured from its
    // position, so moving it must change that answer.
    route->RoutePoints->InsertAt(1, computed.get());
    route->RoutePoints->InsertAt(2, computed.get());
    const std::int32_t before = route->GetPointTime(route->RoutePoints->GetItem(3).get());
    computed->latitude = 5e6;
    EXPECT_NE(route->GetPointTime(route->RoutePoints->GetItem(3).get()), before);
    EXPECT_EQ(route->GetPointTime(route->RoutePoints->GetItem(3).get()), WalkedTimes(*route).times[2]);
}

TEST_F(RouteTest, NewPointsTakeTheGroupsDefaultTaskAndNeedABoundRoute)
{
    // A new point takes the group's default task and the route's registry binding.
    const MVNPtr<IRoutePoint> point = route->CreateRoutePoint(0);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetRouteTask(), RouteTaskOf(rtk::kPlaneDefault, 0));
    EXPECT_EQ(MVNPtr<IMissionElementService>(point)->GetRuntimeBossInfo(),
              MVNPtr<IRuntimeBossInfo>(forces.registry.get()));
    // Once the subgroup has a task, the point offers three task categories: default, take-off and
    // every-point.
    forces.subGroup->task = MakeInstance<FakeTask>();
    EXPECT_EQ(point->GetRouteTaskCategories()->GetCount(), 3) << "default, take-off and every point";

    // A route bound to no registry makes no points at all.
    const MVNPtr<IRoute> loose(CreateRoute(), adopt);
    EXPECT_FALSE(loose->CreateRoutePoint(0)) << "no registry";
    EXPECT_FALSE(loose->AppendRoutePoint());
    EXPECT_EQ(loose->RoutePoints->GetCount(), 0);

    // Without a group logic there is no default task, so appending fails and the count stays at
    // the one point made above.
    forces.group->GroupLogic.Reset();
    EXPECT_FALSE(route->AppendRoutePoint()) << "no group logic, no default task";
    EXPECT_EQ(route->RoutePoints->GetCount(), 1);
}

TEST_F(RouteTest, InsertAtClampsTheIndex)
{
    const MVNPtr<IRoutePoint> a = route->AppendRoutePoint();
    const MVNPtr<IRoutePoint> b = route->AppendRoutePoint();
    const MVNPtr<IRoutePoint> first(CreateInstance<CRoutePoint>(), adopt);
    const MVNPtr<IRoutePoint> last(CreateInstance<CRoutePoint>(), adopt);
    const MVNPtr<IRoutePoint> middle(CreateInstance<CRoutePoint>(), adopt);
    // Indices are clamped. -5 goes to the front and count+3 goes to the end. Index 2 then goes in
    // right after the new front, before the point appended first; a null point is refused. The
    // list ends as first, a, middle, b, last.
    EXPECT_TRUE(route->RoutePoints->InsertAt(-5, first.get()));
    EXPECT_TRUE(route->RoutePoints->InsertAt(route->RoutePoints->GetCount() + 3, last.get()));
    EXPECT_TRUE(route->RoutePoints->InsertAt(2, middle.get()));
    EXPECT_FALSE(route->RoutePoints->InsertAt(0, nullptr));
    ASSERT_EQ(route->RoutePoints->GetCount(), 5);
    EXPECT_EQ(route->RoutePoints->GetItem(1), first);
    EXPECT_EQ(route->RoutePoints->GetItem(2), a);
    EXPECT_EQ(route->RoutePoints->GetItem(3), middle);
    EXPECT_EQ(route->RoutePoints->GetItem(4), b);
    EXPECT_EQ(route->RoutePoints->GetItem(5), last);
}

TEST_F(RouteTest, ADepartureTakesTheFirstPointAndIsLinkedUntilCleared)
{
    const MVNPtr<CLandObject> field = Airfield();
    // The empty route first gets a point, and that point takes the take-off task, numbered 13.
    route->SetDeparture(field.get());
    ASSERT_EQ(route->RoutePoints->GetCount(), 1) << "an empty route first gets a point";
    const MVNPtr<IRoutePoint> first = route->RoutePoints->GetItem(1);
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(field));
    EXPECT_EQ(first->GetRouteTask(), RouteTaskOf(rtk::kTakeOff, 13));
    EXPECT_TRUE(Links(field.get()));

    // Clearing the departure gives the first point back the default task with altitude 2000 and
    // speed 500, and unlinks the field.
    route->SetDeparture(nullptr);
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_EQ(first->GetRouteTask(), RouteTaskOf(rtk::kPlaneDefault, 0));
    EXPECT_EQ(first->GetPosition()->Altitude, 2000.0);
    EXPECT_EQ(first->Speed, 500.0f);
    EXPECT_EQ(forces.registry->GetLinkedObjects(field.get())->GetCount(), 0);

    // With acceptsEnds false the fake group refuses any end, so the departure stays empty.
    forces.group->acceptsEnds = false;
    route->SetDeparture(field.get());
    EXPECT_FALSE(route->GetDeparture()) << "the group cannot take off there";
}

TEST_F(RouteTest, AnArrivalNeedsTwoPoints)
{
    const MVNPtr<CLandObject> field = Airfield();
    route->AppendRoutePoint();
    // With only one point the arrival is refused and no point is added.
    route->SetArrival(field.get());
    EXPECT_FALSE(route->GetArrival());
    EXPECT_EQ(route->RoutePoints->GetCount(), 1);

    const MVNPtr<IRoutePoint> last = route->AppendRoutePoint();
    route->SetArrival(field.get());
    EXPECT_EQ(route->GetArrival(), MVNPtr<IWorldObject>(field));
    EXPECT_EQ(last->GetRouteTask(), RouteTaskOf(rtk::kLanding, 14));
    EXPECT_TRUE(Links(field.get()));
    // A landing point must stay last, so nothing more can be appended after it.
    EXPECT_FALSE(route->AppendRoutePoint()) << "nothing follows a landing point";
}

TEST_F(RouteTest, AReplacedEndObjectIsAlwaysLetGo)
{
    const MVNPtr<CLandObject> a = Airfield();
    const MVNPtr<CLandObject> b = Airfield();
    route->SetDeparture(a.get());
    // Replacing the departure unlinks the old object and links the new one.
    route->SetDeparture(b.get());
    EXPECT_EQ(forces.registry->GetLinkedObjects(a.get())->GetCount(), 0);
    EXPECT_TRUE(Links(b.get()));

    // Also when the first point no longer carries the take-off task.
    const MVNPtr<IRoutePointService> first = route->RoutePoints->GetItem(1);
    // The take-off task is overwritten without the route's checks. Replacing the departure must
    // still let go of b.
    first->SetRouteTaskUnchecked(RouteTaskOf(rtk::kPlaneDefault, 0).get());
    route->SetDeparture(a.get());
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(a));
    EXPECT_EQ(forces.registry->GetLinkedObjects(b.get())->GetCount(), 0);
    EXPECT_TRUE(Links(a.get()));

    // b was replaced, so its removal notice changes nothing. a is the current departure, so its
    // notice clears the end.
    b->NotifyRemoved();
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(a)) << "the route no longer hears b";
    a->NotifyRemoved();
    EXPECT_FALSE(route->GetDeparture()) << "a removed end object is cleared";
}

// Taking off from and landing at one base, whatever its kind: clearing or
// replacing one end keeps the group linked to it and the route listening,
// and the base's removal clears both ends.
TEST_F(RouteTest, ABaseAtBothEndsStaysLinkedWhileEitherEndHoldsIt)
{
    using Make = MVNPtr<IWorldObject> (*)();
    // Three kinds of base, each end, and each of clear or replace: 3 × 2 × 2 = 12 cases, each
    // named by SCOPED_TRACE.
    const std::pair<const char*, Make> kinds[] = {
        {"airport", [] { return MVNPtr<IWorldObject>(MakeInstance<CAirport>()); }},
        {"ship", [] { return MVNPtr<IWorldObject>(MakeInstance<CShip>()); }},
        {"heliport", [] { return MVNPtr<IWorldObject>(MakeInstance<CHeliport>()); }},
    };
    const MVNPtr<CLandObject> other = Airfield();
    for (const auto& [kind, make] : kinds) {
        for (const bool departure : {true, false}) {
            for (IWorldObject* replacement : {static_cast<IWorldObject*>(nullptr), static_cast<IWorldObject*>(other.get())}) {
                SCOPED_TRACE(std::string(kind) + (departure ? ", departure " : ", arrival ") +
                             (replacement ? "replaced" : "cleared"));
                // A new base per case is bound to the registry so it can be linked and heard.
                const MVNPtr<IWorldObject> base = make();
                MVNPtr<IMissionElementService>(base)->SetRuntimeBossInfo(forces.registry.get());
                route->SetDeparture(base.get());
                if (route->RoutePoints->GetCount() < 2)
                    route->AppendRoutePoint();
                route->SetArrival(base.get());
                ASSERT_EQ(route->GetArrival(), base);

                if (departure)
                    route->SetDeparture(replacement);
                else
                    route->SetArrival(replacement);
                // Both ends held the base, yet it stays linked once and has exactly one subscriber
                // while either end still holds it.
                EXPECT_TRUE(Links(base.get()));
                EXPECT_EQ(SubscriberCount(base.get()), 1);

                // The base's removal clears both ends, unlinks it and removes its only subscriber.
                MVNPtr<ILifeEventsNotificator>(base)->NotifyRemoved();
                EXPECT_NE(route->GetDeparture(), base);
                EXPECT_NE(route->GetArrival(), base);
                EXPECT_EQ(forces.registry->GetLinkedObjects(base.get())->GetCount(), 0);
                EXPECT_EQ(SubscriberCount(base.get()), 0);
                // Both ends are cleared so the next case starts from a route with no ends.
                route->SetDeparture(nullptr);
                route->SetArrival(nullptr);
            }
        }
    }
}

TEST_F(RouteTest, EndTasksStandOnlyWhereTheirEndIs)
{
    const MVNPtr<CLandObject> field = Airfield();
    const MVNPtr<IRoutePoint> first = route->AppendRoutePoint();
    const MVNPtr<IRoutePoint> second = route->AppendRoutePoint();
    const MVNPtr<IRouteTask> takeOff = RouteTaskOf(rtk::kTakeOff, 13);
    const MVNPtr<IRouteTask> landing = RouteTaskOf(rtk::kLanding, 14);

    // With no arrival, the landing task is refused and the second point keeps its default task, 0.
    second->SetRouteTask(landing.get());
    EXPECT_EQ(TaskId(second.get()), 0) << "no arrival";
    route->SetDeparture(field.get());
    second->SetRouteTask(takeOff.get());
    // Even with a departure, take-off is allowed only on the first point.
    EXPECT_EQ(TaskId(second.get()), 0) << "take-off only on the first point";
    EXPECT_TRUE(route->IsTaskAllowed(first.get(), takeOff.get()));
    EXPECT_FALSE(route->IsTaskAllowed(first.get(), nullptr));

    // An ordinary task on the first point takes the departure away.
    first->SetRouteTask(RouteTaskOf(rtk::kPlaneEveryPoint, 2).get());
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_EQ(TaskId(first.get()), 2);
    // A null task is accepted and leaves the point with no task.
    first->SetRouteTask(nullptr);
    EXPECT_FALSE(first->GetRouteTask());
}

TEST_F(RouteTest, OnlyOnePointLands)
{
    const MVNPtr<CLandObject> field = Airfield();
    route->AppendRoutePoint();
    const MVNPtr<IRoutePoint> lander = route->AppendRoutePoint();
    route->SetArrival(field.get());

    // Creating at index count puts the new point after the lander, at item 3. A landing point must
    // be last, so the arrival is cleared.
    const MVNPtr<IRoutePoint> behind = route->CreateRoutePoint(route->RoutePoints->GetCount());
    ASSERT_TRUE(behind);
    EXPECT_FALSE(route->GetArrival()) << "the new last point does not land";
    EXPECT_EQ(route->RoutePoints->GetItem(3), behind);

    // Setting the arrival again puts landing on the new last point.
    route->SetArrival(field.get());
    EXPECT_EQ(TaskId(behind.get()), 14);
    // The lander is forced to landing without checks. Giving landing to behind through the checked
    // setter then sets the lander back to the default task, so only one point lands.
    MVNPtr<IRoutePointService>(lander)->SetRouteTaskUnchecked(RouteTaskOf(rtk::kLanding, 14).get());
    behind->SetRouteTask(RouteTaskOf(rtk::kLanding, 14).get());
    EXPECT_EQ(lander->GetRouteTask(), RouteTaskOf(rtk::kPlaneDefault, 0)) << "the displaced landing task";
    EXPECT_EQ(TaskId(behind.get()), 14);
}

TEST_F(RouteTest, APointPutInFrontOfTheDepartureClearsIt)
{
    const MVNPtr<CLandObject> field = Airfield();
    route->SetDeparture(field.get());
    // An index below the first clamps to the front. A point ahead of the take-off point clears the
    // departure, takes the default altitude, speed and task, and unlinks the field.
    const MVNPtr<IRoutePoint> front = route->CreateRoutePoint(-1);
    ASSERT_TRUE(front);
    EXPECT_EQ(route->RoutePoints->GetItem(1), front);
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_EQ(front->GetPosition()->Altitude, 2000.0);
    EXPECT_EQ(front->Speed, 500.0f);
    EXPECT_EQ(TaskId(front.get()), 0);
    EXPECT_EQ(forces.registry->GetLinkedObjects(field.get())->GetCount(), 0);
}

TEST_F(RouteTest, RemovingAPointAlwaysTellsTheSubGroups)
{
    const MVNPtr<CLandObject> field = Airfield();
    route->SetDeparture(field.get());
    const MVNPtr<IRoutePoint> takeOff = route->RoutePoints->GetItem(1);
    const MVNPtr<IRoutePoint> second = route->AppendRoutePoint();
    const MVNPtr<IRoutePoint> bare = route->AppendRoutePoint();
    // The last point is left with no task, so the removal below shows that the subgroups are told
    // even when a point has none.
    MVNPtr<IRoutePointService>(bare)->SetRouteTaskUnchecked(nullptr);

    EXPECT_TRUE(route->RemovePoint(bare.get())) << "removed, though it had no task";
    // Removing the take-off point clears the departure. The next point becomes first and gets the
    // defaults back, altitude 2000 among them.
    EXPECT_TRUE(route->RemovePoint(takeOff.get()));
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_EQ(second->GetPosition()->Altitude, 2000.0) << "the new first point was reset";
    EXPECT_EQ(route->RoutePoints->GetCount(), 1);
    // The fake subgroup records the removed points in the order they were removed.
    ASSERT_EQ(forces.subGroup->forgotten.size(), 2u);
    EXPECT_EQ(forces.subGroup->forgotten[0], bare.get());
    EXPECT_EQ(forces.subGroup->forgotten[1], takeOff.get());
    EXPECT_FALSE(route->RemovePoint(nullptr));
}

TEST_F(RouteTest, AttachedPointsAndDirectEnds)
{
    const MVNPtr<IRoutePoint> read(CreateInstance<CRoutePoint>(), adopt);
    // Attaching the same point twice lists it once. Attaching gives no task and a time of 0, and a
    // null point or a route without a registry is refused.
    EXPECT_TRUE(route->AttachRoutePoint(read.get()));
    EXPECT_TRUE(route->AttachRoutePoint(read.get()));
    EXPECT_EQ(route->RoutePoints->GetCount(), 1);
    EXPECT_EQ(read->GetTime(), 0);
    EXPECT_FALSE(read->GetRouteTask()) << "attaching gives no task";
    EXPECT_FALSE(route->AttachRoutePoint(nullptr));
    const MVNPtr<IRoute> loose(CreateRoute(), adopt);
    EXPECT_FALSE(loose->AttachRoutePoint(read.get()));

    const MVNPtr<CLandObject> field = Airfield();
    // Direct ends set the end object without linking it in the registry.
    route->SetDepartureDirect(field.get());
    route->SetDepartureDirect(nullptr);
    route->SetArrivalDirect(field.get());
    EXPECT_EQ(route->GetDeparture(), MVNPtr<IWorldObject>(field));
    EXPECT_EQ(route->GetArrival(), MVNPtr<IWorldObject>(field));
    EXPECT_EQ(forces.registry->GetLinkedObjects(field.get())->GetCount(), 0) << "direct ends link nothing";
    // ForgetEndObject clears both ends that hold the object and reports whether it found one; null
    // finds nothing.
    EXPECT_TRUE(route->ForgetEndObject(field.get()));
    EXPECT_FALSE(route->GetDeparture());
    EXPECT_FALSE(route->GetArrival());
    EXPECT_FALSE(route->ForgetEndObject(nullptr));
}

TEST_F(RouteTest, TheStartTimeComesFromTheRoutesOwnMission)
{
    forces.mission->StartTime = 30000;
    // The lambda passed to InstallCurrentMissionSource captures nothing. A static local can be
    // used inside it without a capture.
    static MVNPtr<IMission> playing;
    playing = MakeInstance<RecordingMission>();
    playing->StartTime = 50000;
    InstallCurrentMissionSource([] { return playing; });

    // The route's own mission gives 30000, and the answer is taken once: a later change to the
    // mission's start time is not seen.
    EXPECT_EQ(route->GetStartTime(), 30000);
    forces.mission->StartTime = 40000;
    EXPECT_EQ(route->GetStartTime(), 30000) << "taken once";

    const MVNPtr<IRoute> loose(CreateRoute(), adopt);
    // A route in no mission asks the installed source for the current mission's time. SetStartTime
    // returns the value it stored.
    EXPECT_EQ(loose->GetStartTime(), 50000) << "a route in no mission asks the world's";
    EXPECT_EQ(loose->SetStartTime(100), 100);
    EXPECT_EQ(loose->GetStartTime(), 100);
    // With no source installed and no mission, a new route's start time is 0.
    playing.Reset();
    InstallCurrentMissionSource(nullptr);
    EXPECT_EQ(MVNPtr<IRoute>(CreateRoute(), adopt)->GetStartTime(), 0);
}

}  // namespace
}  // namespace mervane
