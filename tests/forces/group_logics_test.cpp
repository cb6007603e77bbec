/*
 * Tests the group logics the handbook serves for each category: which categories have one, and the
 * speed and height limits they derive from a group's units. It also covers what a logic does to
 * the route and board numbers when a unit joins, and the default task and route-task categories
 * offered per route point. A fresh handbook with route task categories added backs one routed
 * group, whose category and logic the tests switch. Units come from real specifications, so every
 * limit traces back to specification values.
 */
#include "forces/group_logics.h"

#include <gtest/gtest.h>

#include "handbook/world_object_specifications.h"
#include "world/create_unit.h"
#include "world/land_object.h"
#include "support/route_support.h"

namespace mervane {
namespace {

using namespace testing;
namespace rtk = route_task_kinds;

std::string Clsid(CategoryKind kind)
{
    return std::string(CategoryClsid(kind));
}

class GroupLogicRegistryTest : public ProcessTest {};

TEST_F(GroupLogicRegistryTest, AFreshHandbookServesFiveGroupCategories)
{
    const MVNPtr<IWLService> handbook = GetWorldService();
    // Planes and helicopters share a single air logic instance, and ships, cars and statics each
    // get a class of their own.
    const MVNPtr<IGroupLogic> planes = handbook->FindGroupLogic(Clsid(CategoryKind::Planes));
    EXPECT_TRUE(dynamic_cast<CAirGroupLogic*>(planes.get()));
    EXPECT_EQ(handbook->FindGroupLogic(Clsid(CategoryKind::Helicopters)), planes) << "one air logic";
    EXPECT_TRUE(dynamic_cast<CShipGroupLogic*>(handbook->FindGroupLogic(Clsid(CategoryKind::Ships)).get()));
    EXPECT_TRUE(dynamic_cast<CCarGroupLogic*>(handbook->FindGroupLogic(Clsid(CategoryKind::Cars)).get()));
    EXPECT_TRUE(dynamic_cast<CStaticGroupLogic*>(handbook->FindGroupLogic(Clsid(CategoryKind::Statics)).get()));
    EXPECT_EQ(planes->GetRef(), 3) << "two keys of the handbook's map and this test; the factory's is given back";

    // These categories have no group logic, so the lookup answers null.
    for (CategoryKind none : {CategoryKind::LandObjects, CategoryKind::Places, CategoryKind::Groups,
                              CategoryKind::Heliports, CategoryKind::Fortifications})
        EXPECT_FALSE(handbook->FindGroupLogic(Clsid(none)));
    EXPECT_FALSE(handbook->FindGroupLogic("{c168a850-3c0b-436a-95b5-c4a015552560}")) << "CLSIDs compare exactly";
}

class GroupLogicTest : public FreshHandbookTest {
protected:
    void SetUp() override
    {
        FreshHandbookTest::SetUp();
        // Route task categories are added before any test asks for offers, and planes are the
        // starting category.
        AddRouteTaskCategories();
        UseCategory(CategoryKind::Planes);
    }

    void UseCategory(CategoryKind kind)
    {
        // Switches the category and logic of the same group, so units and route points already
        // present stay in place.
        forces.group->category = MakeCategory(Clsid(kind), KindId(kind));
        forces.group->GroupLogic = GetWorldService()->FindGroupLogic(Clsid(kind));
    }

    MVNPtr<IPlane> Plane(float maxSpeed, std::int32_t maxHeight)
    {
        const auto specification = MakePlaneSpecification(1000.0f, 5000.0f, 0.0f);
        specification->MaxSpeed = maxSpeed;
        specification->MaxHeight = maxHeight;
        // The unit comes from the specification and is viewed as a plane.
        return MVNPtr<IPlane>(CreateUnit(specification.get()));
    }

    MVNPtr<IRoutePoint> PointAt(double altitude, float speed)
    {
        // Each call appends to the end of the group's route, so the order of calls is the route
        // order.
        const MVNPtr<IRoutePoint> point = forces.route->AppendRoutePoint();
        point->GetPosition()->Altitude = altitude;
        point->Speed = speed;
        return point;
    }

    std::vector<std::string> Offered(IRoutePoint* point)
    {
        std::vector<std::string> clsids;
        const MVNPtr<IRouteTaskCategories> categories = forces.group->GetRouteTaskCategories(point);
        // A null list gives an empty vector, which tests compare like any other answer.
        for (std::int32_t i = 1; categories && i <= categories->GetCount(); ++i)
            clsids.push_back(categories->GetItem(i)->CLSID);
        return clsids;
    }

    RoutedForces forces;
};

TEST_F(GroupLogicTest, LimitsAreTheSmallestWholeNumberAndZeroIsNone)
{
    struct Case {
        std::vector<float> speeds;
        float limit;
    };
    // Zero speeds are skipped and the smallest remaining speed is cut to a whole number. So 850.7
    // and 620.2 give 620, 500.0 and 499.9 give 499, and a lone 0.5 gives 0. A group with no planes
    // gives 0.
    const Case cases[] = {
        {{850.7f, 620.2f}, 620.0f},
        {{0.0f, 300.0f}, 300.0f},
        {{300.0f, 0.0f}, 300.0f},
        {{500.0f, 499.9f}, 499.0f},
        {{500.0f, 500.5f}, 500.0f},
        {{0.5f}, 0.0f},
        {{}, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh group that shares the air logic.
        RoutedForces group;
        group.group->GroupLogic = forces.group->GroupLogic;
        for (float speed : c.speeds)
            group.Join(Plane(speed, 0).get());
        EXPECT_EQ(group.group->GetMaxSpeed(), c.limit) << c.speeds.size() << " planes";
    }

    forces.Join(Plane(900.0f, 8000).get());
    forces.Join(Plane(700.0f, 0).get());
    forces.Join(Plane(800.0f, 6000).get());
    forces.Join(MakeInstance<CCarSpecification>()->CreateUnit().get());
    EXPECT_EQ(forces.group->GetMaxSpeed(), 700.0f) << "the car is no aircraft";
    // Heights 8000, 0 and 6000 give 6000, because zero is skipped here too.
    EXPECT_EQ(forces.group->GetMaxHeight(), 6000);
    // Asked with no group, the logic answers 0.
    EXPECT_EQ(forces.group->GroupLogic->GetMaxSpeed(nullptr), 0.0f);
}

TEST_F(GroupLogicTest, SurfaceAndStaticLimits)
{
    UseCategory(CategoryKind::Cars);
    forces.Join(MakeInstance<CCarSpecification>()->CreateUnit().get());
    EXPECT_EQ(forces.group->GetMaxSpeed(), 100.0f) << "a car type's default top speed";
    EXPECT_EQ(forces.group->GetMaxHeight(), 0);

    const auto slow = MakeInstance<CShipSpecification>();
    slow->MaxSpeed = 40.0f;
    UseCategory(CategoryKind::Ships);
    // The car joined earlier stays in the group, but the ship logic counts only ships, so the
    // limit is the ship's 40.
    forces.Join(slow->CreateUnit().get());
    EXPECT_EQ(forces.group->GetMaxSpeed(), 40.0f) << "only the ship counts";

    UseCategory(CategoryKind::Statics);
    // The static logic answers 0 for both limits, whatever the units are.
    EXPECT_EQ(forces.group->GetMaxSpeed(), 0.0f);
    EXPECT_EQ(forces.group->GetMaxHeight(), 0);
}

TEST_F(GroupLogicTest, AJoiningPlaneGetsTheNextBoardNumber)
{
    const MVNPtr<IPlane> first = Plane(900.0f, 0);
    EXPECT_TRUE(forces.Join(first.get()));
    EXPECT_EQ(first->GetBoardNum(), 1) << "the first plane of an empty group";

    first->SetBoardNum(3);
    const MVNPtr<IPlane> second = Plane(900.0f, 0);
    second->SetBoardNum(7);
    // Added straight to the unit list without going through the logic, so it keeps 7.
    forces.subGroup->units->Add(second.get());
    const MVNPtr<IPlane> joining = Plane(900.0f, 0);
    forces.Join(joining.get());
    // The joining plane gets one more than the highest number in the group: 3 and 7 give 8.
    EXPECT_EQ(joining->GetBoardNum(), 8);

    const MVNPtr<IPlane> numbered = Plane(900.0f, 0);
    numbered->SetBoardNum(9);
    forces.Join(numbered.get());
    // Among 3, 7, 8 and the plane's own 9, the highest is 9, so the plane gets 10.
    EXPECT_EQ(numbered->GetBoardNum(), 10) << "the joining plane counts too";
}

TEST_F(GroupLogicTest, AJoiningPlaneBringsTheRouteWithinItsLimits)
{
    const MVNPtr<IRoutePoint> high = PointAt(3500.0, 900.0f);
    const MVNPtr<IRoutePoint> level = PointAt(3000.0, 600.0f);
    const MVNPtr<IRoutePoint> low = PointAt(200.0, 650.5f);
    // The limits are 650.5 and 3000. Points above either limit are lowered to it, and points at or
    // below it are left alone.
    forces.Join(Plane(650.5f, 3000).get());
    EXPECT_EQ(high->GetPosition()->Altitude, 3000.0);
    EXPECT_EQ(high->Speed, 650.5f);
    EXPECT_EQ(level->GetPosition()->Altitude, 3000.0);
    EXPECT_EQ(level->Speed, 600.0f);
    EXPECT_EQ(low->Speed, 650.5f) << "equal is not above";
    EXPECT_EQ(low->GetPosition()->Altitude, 200.0);

    // A type the handbook gives no speed or height limits nothing.
    forces.Join(Plane(0.0f, 0).get());
    // The earlier clamping stays as it was.
    EXPECT_EQ(high->Speed, 650.5f);
    EXPECT_EQ(high->GetPosition()->Altitude, 3000.0);
}

TEST_F(GroupLogicTest, AJoiningPlaneDropsTheEndsItCannotUse)
{
    // A land object bound to the route's registry serves as both departure and arrival.
    const MVNPtr<CLandObject> field = MakeInstance<CLandObject>();
    field->SetRuntimeBossInfo(forces.registry.get());
    forces.route->SetDeparture(field.get());
    forces.route->AppendRoutePoint();
    forces.route->SetArrival(field.get());
    ASSERT_TRUE(forces.route->GetArrival());

    // Join still succeeds, but the route loses both of its ends.
    EXPECT_TRUE(forces.Join(Plane(900.0f, 0).get()));
    EXPECT_FALSE(forces.route->GetArrival()) << "its type lists no runway";
    EXPECT_FALSE(forces.route->GetDeparture());

    const MVNPtr<IUnit> car = MakeInstance<CCarSpecification>()->CreateUnit();
    // The air logic refuses a car and also refuses a null group.
    EXPECT_FALSE(forces.group->GroupLogic->AdjustRoute(forces.group.get(), car.get())) << "no plane";
    EXPECT_FALSE(forces.group->GroupLogic->AdjustRoute(nullptr, car.get()));
}

TEST_F(GroupLogicTest, SurfaceGroupsSlowTheirRouteAndStaticsChangeNothing)
{
    UseCategory(CategoryKind::Cars);
    const MVNPtr<IRoutePoint> fast = PointAt(0.0, 120.0f);
    const MVNPtr<IRoutePoint> slow = PointAt(0.0, 60.0f);
    EXPECT_TRUE(forces.Join(MakeInstance<CCarSpecification>()->CreateUnit().get()));
    // A speed of 120 is above the car limit of 100, so it becomes 100; a speed of 60 is left.
    EXPECT_EQ(fast->Speed, 100.0f);
    EXPECT_EQ(slow->Speed, 60.0f);
    // The car logic refuses a plane.
    EXPECT_FALSE(forces.group->GroupLogic->AdjustRoute(forces.group.get(), Plane(50.0f, 0).get()));

    UseCategory(CategoryKind::Statics);
    fast->Speed = 120.0f;
    // The static logic answers true even for a null unit and leaves the route untouched.
    EXPECT_TRUE(forces.group->GroupLogic->AdjustRoute(forces.group.get(), nullptr));
    EXPECT_EQ(fast->Speed, 120.0f);
}

TEST_F(GroupLogicTest, DefaultRouteTasksOfEachKind)
{
    const MVNPtr<IWLService> handbook = GetWorldService();
    // Each group logic has a default route task, and cars and statics share the same one.
    EXPECT_EQ(handbook->FindGroupLogic(Clsid(CategoryKind::Planes))->GetDefaultRouteTask(),
              RouteTaskOf(rtk::kPlaneDefault, 0));
    EXPECT_EQ(handbook->FindGroupLogic(Clsid(CategoryKind::Cars))->GetDefaultRouteTask(),
              RouteTaskOf(rtk::kSurfaceDefault, 9));
    EXPECT_EQ(handbook->FindGroupLogic(Clsid(CategoryKind::Statics))->GetDefaultRouteTask(),
              RouteTaskOf(rtk::kSurfaceDefault, 9));
    EXPECT_EQ(handbook->FindGroupLogic(Clsid(CategoryKind::Ships))->GetDefaultRouteTask(),
              RouteTaskOf(rtk::kShipDefault, 10)) << "by id, not the first";
}

TEST_F(GroupLogicTest, HelicopterPointsAreOfferedTheirEndsAndTheEveryPointCategory)
{
    UseCategory(CategoryKind::Helicopters);
    forces.subGroup->task = MakeInstance<FakeTask>();
    const MVNPtr<IRoutePoint> first = PointAt(0.0, 0.0f);
    // With one point, the first point is also the last, so take-off is offered and landing is not.
    const std::vector<std::string> single = Offered(first.get());
    EXPECT_EQ(single, (std::vector<std::string>{std::string(rtk::kHelicopterDefault),
                                                std::string(rtk::kHelicopterTakeOff),
                                                std::string(rtk::kHelicopterEveryPoint)}))
        << "a one-point route offers no landing";

    const MVNPtr<IRoutePoint> second = PointAt(0.0, 0.0f);
    // The second point is now the last one, so it offers landing where the first point offered
    // take-off.
    EXPECT_EQ(Offered(second.get()), (std::vector<std::string>{std::string(rtk::kHelicopterDefault),
                                                               std::string(rtk::kHelicopterLanding),
                                                               std::string(rtk::kHelicopterEveryPoint)}));

    const auto task13 = MakeInstance<FakeTask>();
    task13->WorldTypeID = 13;
    forces.group->tasks->Add(task13.get());
    // A group task of world type 13 adds its category at the end of the list.
    EXPECT_EQ(Offered(second.get()).back(), std::string(rtk::kHelicopterWithTask13));

    // World type 20 on the subgroup task narrows the first point's offers to take-off alone.
    forces.subGroup->task->WorldTypeID = 20;
    EXPECT_EQ(Offered(first.get()), (std::vector<std::string>{std::string(rtk::kHelicopterTakeOff)}))
        << "a ground start offers only take-off on the first point";
    forces.subGroup->task.Reset();
    // Without a subgroup task, the first point gets the air-start list plus the world type 13
    // category, because the group task is still there.
    std::vector<std::string> withoutTask = single;
    withoutTask.emplace_back(rtk::kHelicopterWithTask13);
    EXPECT_EQ(Offered(first.get()), withoutTask) << "a subgroup without task starts in the air";
}

TEST_F(GroupLogicTest, PlanePointsAndOtherKinds)
{
    forces.subGroup->task = MakeInstance<FakeTask>();
    const MVNPtr<IRoutePoint> first = PointAt(0.0, 0.0f);
    const MVNPtr<IRoutePoint> second = PointAt(0.0, 0.0f);
    const MVNPtr<IRoutePoint> third = PointAt(0.0, 0.0f);
    // A middle point offers only the default and the every-point category, while the last point
    // offers one more.
    EXPECT_EQ(Offered(second.get()),
              (std::vector<std::string>{std::string(rtk::kPlaneDefault), std::string(rtk::kPlaneEveryPoint)}));
    EXPECT_EQ(Offered(third.get()).size(), 3u);
    EXPECT_FALSE(forces.group->GroupLogic->GetRouteTaskCategories(forces.group.get(), nullptr));

    // The category changes to cars while the air logic stays in place.
    forces.group->category = MakeCategory(Clsid(CategoryKind::Cars), KindId(CategoryKind::Cars));
    EXPECT_FALSE(forces.group->GetRouteTaskCategories(first.get())) << "the air logic serves air groups only";

    UseCategory(CategoryKind::Cars);
    EXPECT_EQ(Offered(first.get()),
              (std::vector<std::string>{std::string(rtk::kSurfaceDefault), std::string(rtk::kVehicleSecond)}));
    // The car logic answers its two categories even with no group or point.
    EXPECT_EQ(forces.group->GroupLogic->GetRouteTaskCategories(nullptr, nullptr)->GetCount(), 2);

    UseCategory(CategoryKind::Statics);
    // Asked through the group, the static logic answers an empty list; asked directly with no
    // point, it answers null.
    const MVNPtr<IRouteTaskCategories> none = forces.group->GetRouteTaskCategories(first.get());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_FALSE(forces.group->GroupLogic->GetRouteTaskCategories(forces.group.get(), nullptr));
}

TEST_F(GroupLogicTest, ShipsWithTheUnlockingCategoryAreOfferedMore)
{
    UseCategory(CategoryKind::Ships);
    const MVNPtr<IRoutePoint> point = PointAt(0.0, 0.0f);
    forces.Join(MakeInstance<CShipSpecification>()->CreateUnit().get());
    // A plain ship offers only the default category.
    EXPECT_EQ(Offered(point.get()), (std::vector<std::string>{std::string(rtk::kShipDefault)}));

    const auto carrier = MakeInstance<CShipSpecification>();
    // A ship type whose categories include the unlocking one; once a unit of it joins, the extra
    // category is offered.
    carrier->GetCategories()->Add(MakeCategory(std::string(rtk::kShipUnlockingObjectCategory)).get());
    forces.Join(carrier->CreateUnit().get());
    EXPECT_EQ(Offered(point.get()),
              (std::vector<std::string>{std::string(rtk::kShipDefault), std::string(rtk::kShipUnlocked)}));
}

}  // namespace
}  // namespace mervane
