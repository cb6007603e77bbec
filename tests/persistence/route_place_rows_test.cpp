// Rows of routes and of the world objects targets name: the ends of a
// route, route points, targets on a group, a unit and a land object, and
// groups that target each other.

#include <gtest/gtest.h>

#include "persistence/place_rows.h"
#include "tests/persistence/rows_fixture.h"

namespace mervane {
namespace {

using namespace testing;
namespace s = samples;

// Saves a red country whose planes group has a route, then checks the rows written to each table
// with the RowsTest helpers Attr, AttrNames, Children and SetAttr. The rows are read back through
// Load, or through a CPersistenceContext that reads against the loaded mission's runtime info.
// SetUp builds the shared objects: the Wing group, its Flight subgroup with one unit, and a
// two-point route whose first point has a route task and whose second has none. Some tests save
// the country alone; others write two countries through one writer context, so targets can name
// objects of the other country. Several tests edit a stored row before reading, to show how a bad
// or empty value is handled.
class RoutePlaceRowsTest : public RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        country = s::AddCountry(Red(), s::kArvenia);
        group = s::AddGroup(*country, CategoryKind::Planes, "Wing");
        flight = s::AddSubGroup(*group, "Flight");
        s::AddUnit(*flight, s::kStormcrest);
        // Each ASSERT after a sample lookup stops SetUp when the sample handbook lacks what is
        // asked for.
        const MVNPtr<IRouteTask> turn = s::RouteTask(s::kEnRoute, 3);
        ASSERT_TRUE(turn);
        first = s::AddPoint(*group, 100.0, 200.0, 650.0f, turn.get());
        // A point without route task, as a stored route may hold.
        second = MakeInstance<CRoutePoint>();
        // The point is attached before its fields are filled. The later tests read back point 2
        // with these values, which shows the writes land on the route's own point.
        ASSERT_TRUE(group->GetRoute()->AttachRoutePoint(second.get()));
        second->GetPosition()->Latitude = 300.0;
        second->GetPosition()->Longitude = 400.0;
        second->Speed = 700.0f;
        // Also covers first, since AddPoint may return null.
        ASSERT_TRUE(first && second);
    }

    void TearDown() override
    {
        // The references are released before RowsTest::TearDown, so none of them outlives the base
        // fixture's teardown.
        first.Reset();
        second.Reset();
        flight.Reset();
        group.Reset();
        country.Reset();
        RowsTest::TearDown();
    }

    MVNPtr<IRoute> RouteReadBack(std::uint32_t countryId)
    {
        // loadedCountry is kept as a member, so the loaded country is still referenced while the
        // caller uses the route returned from it.
        loadedCountry = Load<ICountry>(countryId);
        if (!loadedCountry)
            return {};
        // GetItem counts from 1, so this is the first planes group.
        return loadedCountry->GetGroupsOfCategory(CategoryClsid(CategoryKind::Planes))->GetItem(1)->GetRoute();
    }

    MVNPtr<ICountry> country;
    MVNPtr<ICountry> loadedCountry;
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> flight;
    MVNPtr<IRoutePoint> first;
    MVNPtr<IRoutePoint> second;
};

TEST_F(RoutePlaceRowsTest, RouteWithAnAirportDepartureAndAHelipadArrival)
{
    const MVNPtr<IRoute> route = group->GetRoute();
    // A start time of 0 stands for the mission's own start, so the row is expected to store the
    // 36000 set on the next line.
    route->SetStartTime(0);
    mission->StartTime = 36000;
    route->SetDepartureDirect(s::Airport(*mission, s::kHarven).get());
    // The sample helipad is filed under no airbase category: it is stored
    // as what it is.
    const MVNPtr<ISubGroup> base = s::AddSubGroup(*s::AddGroup(*country, CategoryKind::Statics, "Base"), "Base");
    const MVNPtr<IUnit> pad = s::AddUnit(*base, s::kFieldHelipad);
    route->SetArrivalDirect(pad.get());

    const std::uint32_t countryId = Save(country);
    // The country has one route, so its row is 1.
    const std::uint32_t routeId = 1;
    // Only ID and StartTime are attributes; the route's ends and points are written as child
    // elements.
    EXPECT_EQ(AttrNames("Routs", "Route", routeId), (std::vector<std::string>{"ID", "StartTime"}));
    EXPECT_EQ(Attr("Routs", "Route", routeId, "StartTime"), "36000") << "a start time of 0 is the mission's";
    // Each end is a category id plus a row id. The airport is filed as Airports and the helipad
    // unit as Heliports, each in row 1 of its table.
    EXPECT_EQ(Children("Routs", "Route", routeId, "DepPoint"),
              (std::vector<std::string>{std::string("CATID=") + CategoryClsid(CategoryKind::Airports) + " ID=1"}));
    EXPECT_EQ(Children("Routs", "Route", routeId, "ArrivalPoint"),
              (std::vector<std::string>{std::string("CATID=") + CategoryClsid(CategoryKind::Heliports) + " ID=1"}));
    EXPECT_EQ(Children("Routs", "Route", routeId, "RoutePoint").size(), 2u);
    // Point 2 has no RouteTaskID attribute because it has no route task; point 1 has one.
    EXPECT_EQ(AttrNames("RoutePoints", "RoutePoint", 2), (std::vector<std::string>{"ID", "Speed", "PositionID"}));

    const MVNPtr<IRoute> back = RouteReadBack(countryId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetStartTime(), 36000);
    // The departure resolves to the loaded mission's own Harven airport object, compared as
    // pointers.
    EXPECT_EQ(back->GetDeparture(), s::Airport(*loaded, s::kHarven));
    // The arrival comes back as an object that gives an IHeliport, not as a plain unit.
    EXPECT_TRUE(MVNPtr<IHeliport>(back->GetArrival()));
    ASSERT_EQ(back->RoutePoints->GetCount(), 2);
    const MVNPtr<IRoutePoint> point = back->RoutePoints->GetItem(2);
    EXPECT_FLOAT_EQ(point->Speed, 700.0f);
    EXPECT_DOUBLE_EQ(point->GetPosition()->Latitude, 300.0);
    // Each point reads back with its own position object; the two are not shared.
    EXPECT_NE(point->GetPosition(), back->RoutePoints->GetItem(1)->GetPosition());
    // -1 stands for "no task" on both sides, so both sides must agree on whether the point has a
    // task.
    EXPECT_EQ(point->GetRouteTask() ? point->GetRouteTask()->WorldTypeID : -1,
              second->GetRouteTask() ? second->GetRouteTask()->WorldTypeID : -1);
}

TEST_F(RoutePlaceRowsTest, AnEndThatDoesNotReadBackLosesTheRouteNotTheGroup)
{
    group->GetRoute()->SetDepartureDirect(s::Airport(*mission, s::kHarven).get());
    const std::uint32_t countryId = Save(country);
    // Overwrites the stored airport's CLSID, so the departure no longer reads back.
    SetAttr("Airports", "Airport", 1, "CLSID", "{00000000-0000-0000-0000-000000000000}");

    const MVNPtr<IRoute> back = RouteReadBack(countryId);
    ASSERT_TRUE(back) << "the group keeps the route it was made with";
    // The route's points are dropped along with its departure, while the group keeps its route
    // object.
    EXPECT_EQ(back->RoutePoints->GetCount(), 0);
    EXPECT_FALSE(back->GetDeparture());
    // The loaded mission's own airport is not changed by the edited row.
    EXPECT_EQ(s::Airport(*loaded, s::kHarven)->Specification->CLSID, s::kHarven);
}

TEST_F(RoutePlaceRowsTest, AnUnknownRouteTaskCategoryFailsTheWholeRead)
{
    const std::uint32_t countryId = Save(country);
    EXPECT_EQ(AttrNames("RoutePoints", "RoutePoint", 1),
              (std::vector<std::string>{"ID", "Speed", "PositionID", "RouteTaskID"}));
    EXPECT_EQ(AttrNames("RouteTasks", "RouteTask", 1), (std::vector<std::string>{"ID", "CATID", "WorldTypeID"}));
    // The Tasks table spells CatID, while RouteTasks spells CATID; the names are checked exactly
    // as written.
    EXPECT_EQ(AttrNames("Tasks", "Task", 1), (std::vector<std::string>{"ID", "CatID", "WorldTypeID"}));
    // Before the edit, the point's task reads back as the same object as the original.
    EXPECT_EQ(Load<ICountry>(countryId)->GetGroups(kAllGroupsSelector)->GetItem(1)->GetRoute()->RoutePoints->GetItem(1)->GetRouteTask(),
              first->GetRouteTask());
    SetAttr("RouteTasks", "RouteTask", 1, "CATID", "{00000000-0000-0000-0000-000000000000}");
    // Unlike a bad airport, which drops only the route, a route task with an unknown category
    // throws _com_error for the whole load.
    EXPECT_THROW(Load<ICountry>(countryId), _com_error);
}

// A target on a group, a unit and a land object, each named through a
// WorldObject item; the group and the land object belong to no unit
// category of the sample handbook, so each is stored as what it is.
TEST_F(RoutePlaceRowsTest, TargetsOnAGroupAUnitAndALandObject)
{
    const MVNPtr<ICountry> enemy = s::AddCountry(Blue(), s::kDuskland);
    const MVNPtr<IGroup> convoy = s::AddGroup(*enemy, CategoryKind::Cars, "Convoy");
    const MVNPtr<IUnit> tank = s::AddUnit(*s::AddSubGroup(*convoy, "Column"), s::kHalvard);
    const MVNPtr<ILandObject> depot = mission->GetLandObjectByCLSID(s::kFuelDepot, 4711);
    ASSERT_TRUE(depot);
    const MVNPtr<ITargetInfo> onGroup = s::Target(Red(), *flight, *first, convoy.get());
    const MVNPtr<ITargetInfo> onUnit = s::Target(Red(), *flight, *second, tank.get());
    const MVNPtr<ITargetInfo> onDepot = s::Target(Red(), *flight, *second, depot.get());
    ASSERT_TRUE(onGroup && onUnit && onDepot);
    onUnit->Priority = 5;
    onUnit->Action = 3;
    // The subgroup row still lists three targets afterwards, so this call gives the depot target a
    // weapon category without adding a fourth target.
    flight->AddTargetInfo(onDepot.get(), s::Find<ICategory>(s::kBombsCategory).get());

    CPersistenceContext writer(nullptr, parser, root);
    std::uint32_t redId = 0;
    std::uint32_t blueId = 0;
    // Both countries go through one writer, so the red targets and the blue convoy land in one set
    // of tables; the row ids come back in redId and blueId.
    writer.WriteOnce(country, redId);
    writer.WriteOnce(enemy, blueId);

    const std::vector<std::string> targets = Children("SubGroups", "SubGroup", 1, "TargetInfo");
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[2].find(std::string("WeaponCATID=") + s::kBombsCategory), std::string::npos) << targets[2];
    EXPECT_EQ(AttrNames("TargetInfos", "TargetInfo", 1), (std::vector<std::string>{"ID", "TargetID", "Priority", "Action"}));
    EXPECT_EQ(AttrNames("WorldObjects", "WorldObject", 1), (std::vector<std::string>{"ID", "CATID", "ObjectID"}));
    // World object rows follow the order in which targets were written: the convoy filed as
    // Groups, the tank as Cars and the depot as LandObjects.
    EXPECT_EQ(Attr("WorldObjects", "WorldObject", 1, "CATID"), CategoryClsid(CategoryKind::Groups));
    EXPECT_EQ(Attr("WorldObjects", "WorldObject", 2, "CATID"), CategoryClsid(CategoryKind::Cars));
    EXPECT_EQ(Attr("WorldObjects", "WorldObject", 3, "CATID"), CategoryClsid(CategoryKind::LandObjects));
    EXPECT_EQ(AttrNames("LandObjects", "LandObject", 1), (std::vector<std::string>{"ID", "LandObjectID", "WorldID", "CLSID"}));
    // The row keeps the 4711 that was passed to GetLandObjectByCLSID.
    EXPECT_EQ(Attr("LandObjects", "LandObject", 1, "LandObjectID"), "4711");

    // The reader works against the loaded mission's runtime info, which lets the depot resolve to
    // that mission's own land object further down.
    CPersistenceContext reader(nullptr, parser, root, loaded->GetRuntimeBossInfo().get());
    MVNPtr<ICountry> red;
    MVNPtr<ICountry> blue;
    ASSERT_TRUE(reader.ReadById(redId, red) && red);
    ASSERT_TRUE(reader.ReadById(blueId, blue) && blue);
    const MVNPtr<IGroup> convoyBack = blue->GetGroups(kAllGroupsSelector)->GetItem(1);
    const MVNPtr<IUnit> tankBack = convoyBack->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1);
    const MVNPtr<IGroup> wing = red->GetGroups(kAllGroupsSelector)->GetItem(1);
    const MVNPtr<ISubGroup> flightBack = wing->GetSubGroups()->GetItem(1);
    const MVNPtr<IRoutePoints> points = wing->GetRoute()->RoutePoints;
    // Targets are looked up per route point: point 1 holds only the convoy, and point 2 holds the
    // tank and then the depot, in the order they were added.
    const MVNPtr<ITargetInfos> atFirst = flightBack->GetTargetInfos(points->GetItem(1).get());
    const MVNPtr<ITargetInfos> atSecond = flightBack->GetTargetInfos(points->GetItem(2).get());
    ASSERT_EQ(atFirst->GetCount(), 1);
    ASSERT_EQ(atSecond->GetCount(), 2);
    EXPECT_EQ(atFirst->GetItem(1)->GetWorldObject(), convoyBack);
    EXPECT_EQ(atSecond->GetItem(1)->GetWorldObject(), tankBack);
    EXPECT_EQ(atSecond->GetItem(1)->Priority, 5);
    EXPECT_EQ(atSecond->GetItem(1)->Action, 3);
    const MVNPtr<ILandObject> depotBack(atSecond->GetItem(2)->GetWorldObject());
    ASSERT_TRUE(depotBack);
    EXPECT_EQ(depotBack->LandObjectID, 4711);
    EXPECT_EQ(depotBack, loaded->GetLandObjectByCLSID(s::kFuelDepot, 4711));
    // The weapon category set through AddTargetInfo reads back as the same handbook category
    // object.
    EXPECT_EQ(flightBack->GetTargetWeaponCategory(atSecond->GetItem(2).get()), s::Find<ICategory>(s::kBombsCategory));
}

TEST_F(RoutePlaceRowsTest, TwoGroupsTargetingEachOtherLoad)
{
    const MVNPtr<ICountry> enemy = s::AddCountry(Blue(), s::kDuskland);
    const MVNPtr<IGroup> hunters = s::AddGroup(*enemy, CategoryKind::Planes, "Hunters");
    const MVNPtr<ISubGroup> pair = s::AddSubGroup(*hunters, "Pair");
    s::AddUnit(*pair, s::kStormcrest);
    const MVNPtr<IRoutePoint> patrol = s::AddPoint(*hunters, 500.0, 500.0, 800.0f);
    s::Target(Red(), *flight, *first, hunters.get());
    // Each group targets the other, so reading either country meets a reference to a group in the
    // other country.
    s::Target(Blue(), *pair, *patrol, group.get());

    CPersistenceContext writer(nullptr, parser, root);
    std::uint32_t redId = 0;
    std::uint32_t blueId = 0;
    writer.WriteOnce(country, redId);
    writer.WriteOnce(enemy, blueId);
    CPersistenceContext reader(nullptr, parser, root, loaded->GetRuntimeBossInfo().get());
    MVNPtr<ICountry> red;
    MVNPtr<ICountry> blue;
    ASSERT_TRUE(reader.ReadById(redId, red) && red);
    ASSERT_TRUE(reader.ReadById(blueId, blue) && blue);
    // In their mission, as a whole mission is read: its end lets both go.
    loaded->GetRedCoalition()->AddCountry(red.get());
    loaded->GetBlueCoalition()->AddCountry(blue.get());
    const MVNPtr<IGroup> wing = red->GetGroups(kAllGroupsSelector)->GetItem(1);
    const MVNPtr<ITargetInfos> targets =
        wing->GetSubGroups()->GetItem(1)->GetTargetInfos(wing->GetRoute()->RoutePoints->GetItem(1).get());
    ASSERT_EQ(targets->GetCount(), 1);
    const MVNPtr<IGroup> huntersBack(targets->GetItem(1)->GetWorldObject());
    ASSERT_TRUE(huntersBack);
    EXPECT_EQ(huntersBack->Name, "Hunters");
    const MVNPtr<ITargetInfos> back = huntersBack->GetSubGroups()->GetItem(1)->GetTargetInfos(
        huntersBack->GetRoute()->RoutePoints->GetItem(1).get());
    ASSERT_EQ(back->GetCount(), 1);
    // The blue target resolves to the very red group that was read, which closes the cycle.
    EXPECT_EQ(back->GetItem(1)->GetWorldObject(), wing);
}

TEST_F(RoutePlaceRowsTest, PlacesComeBackAsTargetPointsAndTargetsKeepStoredZeros)
{
    const MVNPtr<IPlace> place = mission->AddPlace(1500.0, 2500.0);
    place->GetPosition()->Course = 1.0f;
    const MVNPtr<ITargetInfo> target = s::Target(Red(), *flight, *first, place.get());
    const std::uint32_t countryId = Save(country);
    // The place is filed under Places.
    EXPECT_EQ(Attr("WorldObjects", "WorldObject", 1, "CATID"), CategoryClsid(CategoryKind::Places));
    EXPECT_EQ(AttrNames("Places", "Place", 1), (std::vector<std::string>{"ID", "PositionID", "WorldID"}));
    // Emptying Priority and Action in the stored row makes both read back as 0.
    SetAttr("TargetInfos", "TargetInfo", 1, "Priority", "");
    SetAttr("TargetInfos", "TargetInfo", 1, "Action", "");

    const MVNPtr<ICountry> red = Load<ICountry>(countryId);
    const MVNPtr<IGroup> wing = red->GetGroups(kAllGroupsSelector)->GetItem(1);
    const MVNPtr<ITargetInfo> back =
        wing->GetSubGroups()->GetItem(1)->GetTargetInfos(wing->GetRoute()->RoutePoints->GetItem(1).get())->GetItem(1);
    EXPECT_EQ(back->Priority, 0);
    EXPECT_EQ(back->Action, 0);
    const MVNPtr<IPlace> placeBack(back->GetWorldObject());
    ASSERT_TRUE(placeBack);
    // A place comes back carrying the world service's target point specification.
    EXPECT_EQ(placeBack->Specification, GetWorldService()->GetTargetPointSpecification());
    EXPECT_DOUBLE_EQ(placeBack->GetPosition()->Longitude, 2500.0);
}

// A launcher is a world object without specification: its type files it.
TEST_F(RoutePlaceRowsTest, ALauncherAsAWorldObjectIsFiledAsALauncher)
{
    const MVNPtr<IWorldObject> wisp(s::Find<ILauncherSpecification>(s::kWisp));
    ASSERT_TRUE(wisp);
    std::uint32_t id = 0;
    {
        CPersistenceContext context(nullptr, parser, root);
        ASSERT_TRUE(context.WriteOnce(wisp, id));
    }
    // A launcher has no specification, so its type files it under Launchers.
    EXPECT_EQ(Attr("WorldObjects", "WorldObject", id, "CATID"), CategoryClsid(CategoryKind::Launchers));
    // Its row in the Weapons table holds the launcher's CLSID.
    EXPECT_EQ(Attr("Weapons", "Weapon", 1, "CLSID"), s::kWisp);
    // Reading the row gives back the same handbook object, not a copy.
    EXPECT_EQ(Load<IWorldObject>(id), wisp);
}

TEST_F(RoutePlaceRowsTest, KindsOutsideTheWorldObjectTableWriteAndReadNothing)
{
    CPersistenceContext context(nullptr, parser, root, loaded->GetRuntimeBossInfo().get());
    // id starts at 5 to show that a failed write leaves it unchanged.
    std::uint32_t id = 5;
    // Statics and Ships are outside the world object table, so writing a row for either returns
    // false.
    EXPECT_FALSE(WriteWorldObjectOnce(context, KindId(CategoryKind::Statics), group.get(), id));
    EXPECT_FALSE(WriteWorldObjectOnce(context, KindId(CategoryKind::Ships), group.get(), id));
    EXPECT_EQ(id, 5u);
    IWorldObject* object = group.get();
    // The read still succeeds, but it sets the caller's non-null pointer to null, so nothing is
    // read.
    EXPECT_TRUE(ReadWorldObjectById(context, KindId(CategoryKind::Statics), 1, &object));
    EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace mervane
