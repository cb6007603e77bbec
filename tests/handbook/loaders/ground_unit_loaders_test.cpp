/*
 * Checks what the ground-unit fixture registers for cars, car complexes, ships, fortifications and
 * heliports, including their categories, their default tasks and the by-name lookups beside the
 * lists. The fixture class loads categories.xml and ground_units.xml. The MissingElementTest cases
 * load other files instead, to see which sections still load when default tasks or the ship
 * category are missing. As the last two tests show, whether a section with an unknown category
 * loads at all turns on whether its default tasks name a task.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

class GroundUnitLoadersTest : public HandBookTest {
protected:
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "ground_units.xml"}));
    }
};

TEST_F(GroundUnitLoadersTest, CarsTakeTheirFieldsCategoriesAndDefaultTasks)
{
    const MVNPtr<ICarSpecification> grennic = Find<ICarSpecification>("{grennic}");
    ASSERT_TRUE(grennic);
    EXPECT_EQ(grennic->Name, "Grennic MT-5");
    EXPECT_TRUE(grennic->Singleton);
    EXPECT_EQ(grennic->Rate, 10);
    // Cars keep the fraction of their ranges; compare the ship below, whose ranges are read as
    // whole numbers.
    EXPECT_FLOAT_EQ(grennic->DetectionRange, 2500.5f);
    EXPECT_FLOAT_EQ(grennic->ThreatRange, 1000.0f);
    EXPECT_THAT(Clsids(grennic->GetCategories()), ElementsAre("{armor}", "{fighter}"));
    // Loading a car adds it to each category it names, so the fighter category's own list finds
    // it.
    EXPECT_TRUE(Category("{fighter}")->GetSpecifications()->Find("{grennic}"));
    // Three default WorldIDs, one of which is no vehicle task.
    EXPECT_THAT(Names(grennic->GetTasks()), ElementsAre("Defend", "Attack"));
    // Route tasks are asked for by category kind id; the car kind has one, "On road".
    EXPECT_THAT(Names(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Cars))), ElementsAre("On road"));
}

TEST_F(GroundUnitLoadersTest, TheCarListKeepsEveryCarWhileTheMapKeepsTheLaterName)
{
    // The list keeps both cars named "Grennic MT-5" in file order, while the by-name lookup
    // answers with the one read later.
    EXPECT_THAT(Clsids(service_->GetCarSpecifications()), ElementsAre("{grennic}", "{grennic-late}", "{truck}"));
    EXPECT_EQ(service_->FindCarSpecification("Grennic MT-5")->CLSID, "{grennic-late}");
}

TEST_F(GroundUnitLoadersTest, ACarComplexHoldsTheMembersThatResolveAndHaveAPosition)
{
    const MVNPtr<IUnitComplexSpecification> battery = Find<IUnitComplexSpecification>("{battery}");
    ASSERT_TRUE(battery);
    EXPECT_TRUE(battery->Singleton);
    EXPECT_THAT(Clsids(battery->GetCategories()), ElementsAre("{armor}"));
    EXPECT_THAT(Names(battery->GetTasks()), ElementsAre("Attack"));
    // A complex is found in the registry by CLSID but is not added to the car list.
    EXPECT_FALSE(service_->GetCarSpecifications()->Find("{battery}")) << "complexes are in no list";

    const MVNPtr<IUnitComplexItemSpecifications> items = battery->GetItems();
    // Only two members come through: the truck and the Grennic, both of which resolve to a unit
    // and have a position.
    ASSERT_EQ(items->GetCount(), 2);
    const MVNPtr<IUnitComplexItemSpecification> truck = items->GetItem(1);
    EXPECT_EQ(truck->UnitSpecification->CLSID, "{truck}");
    EXPECT_DOUBLE_EQ(truck->Position->Longitude, 10.5);
    EXPECT_DOUBLE_EQ(truck->Position->Latitude, -20.25);
    EXPECT_FLOAT_EQ(truck->Position->Course, 1.5f);
    // The truck member's altitude reads as 0.
    EXPECT_DOUBLE_EQ(truck->Position->Altitude, 0.0);
    const MVNPtr<IUnitComplexItemSpecification> tank = items->GetItem(2);
    EXPECT_EQ(tank->UnitSpecification->CLSID, "{grennic}");
    EXPECT_DOUBLE_EQ(tank->Position->Longitude, 1.0);
    // The tank member's course reads as 0.
    EXPECT_FLOAT_EQ(tank->Position->Course, 0.0f);
}

TEST_F(GroundUnitLoadersTest, ShipsReadTheirRangesAsWholeNumbers)
{
    const MVNPtr<IShipSpecification> ship = service_->FindShipSpecification("Valmora");
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->CLSID, "{valmora}");
    EXPECT_TRUE(ship->Singleton);
    EXPECT_EQ(ship->Rate, 100);
    // 2500 is already whole, so it shows no rounding; the threat range below does.
    EXPECT_FLOAT_EQ(ship->DetectionRange, 2500.0f);
    EXPECT_FLOAT_EQ(ship->ThreatRange, 12.0f) << "12.5 rounds to even as an integer";
    // The default tasks are filtered by kind, so a vehicle task among them is dropped for ships.
    EXPECT_THAT(Names(ship->GetTasks()), ElementsAre("Patrol")) << "a vehicle task is no ship task";
    EXPECT_THAT(Clsids(service_->GetShipSpecifications()), ElementsAre("{valmora}"));
    EXPECT_THAT(Names(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Ships))), ElementsAre("Sail"));
}

TEST_F(GroundUnitLoadersTest, FortificationsTakeOnlyTheSectionsCategories)
{
    const MVNPtr<IFortificationSpecification> bunker = service_->FindFortificationSpecification("Bunker");
    ASSERT_TRUE(bunker);
    // The by-name and by-CLSID lookups return the same fortification object.
    EXPECT_EQ(Find<IFortificationSpecification>("{bunker}"), bunker);
    EXPECT_EQ(bunker->ShapeName, "bunker1");
    EXPECT_EQ(bunker->Rate, 5);
    EXPECT_THAT(Clsids(bunker->GetCategories()), ElementsAre("{armor}"));
    EXPECT_THAT(Names(bunker->GetTasks()), ElementsAre("Patrol"));
}

TEST_F(GroundUnitLoadersTest, HeliportsReadNeitherSingletonNorRate)
{
    const MVNPtr<IHeliportSpecification> pad = service_->FindHeliportSpecification("Pad");
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->CLSID, "{pad}");
    EXPECT_FALSE(pad->Singleton);
    // Heliports leave Singleton false and Rate 0 whatever the file holds.
    EXPECT_EQ(pad->Rate, 0);
    EXPECT_THAT(Clsids(pad->GetCategories()), ElementsAre("{helipad}"));
    EXPECT_THAT(Names(pad->GetTasks()), ElementsAre("Base"));
    EXPECT_THAT(Clsids(service_->GetHeliportSpecifications()), ElementsAre("{pad}"));
}

using MissingElementTest = HandBookTest;

TEST_F(MissingElementTest, SectionsWithoutDefaultTasksStillLoadTheirItems)
{
    ASSERT_TRUE(Load({"categories.xml", "without_default_tasks.xml"}));
    // Covers an item of each section, cars, a complex, a ship, a fortification and a heliport,
    // each loaded with an empty task list.
    for (const char* clsid : {"{brannock}", "{orvel}", "{truck}", "{battery}", "{valmora}", "{bunker}", "{pad}"}) {
        SCOPED_TRACE(clsid);
        const MVNPtr<IUnitSpecification> unit = Find<IUnitSpecification>(clsid);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetTasks()->GetCount(), 0);
    }
}

TEST_F(MissingElementTest, WithoutTheShipCategoryDefaultTasksThatNameATaskEmptyTheSection)
{
    // This file carries no categories.xml, so the ship category is unknown here.
    ASSERT_TRUE(Load({"without_ship_category.xml"}));
    for (const char* clsid : {"{valmora}", "{bunker}", "{pad}"})
        EXPECT_FALSE(service_->FindObject(clsid)) << clsid;
    EXPECT_EQ(service_->GetShipSpecifications()->GetCount(), 0);
    EXPECT_EQ(service_->GetHeliportSpecifications()->GetCount(), 0);
    EXPECT_FALSE(service_->FindTaskById(40)) << "nothing of the ship section is read";
    // The car section is read before and still loads in full.
    EXPECT_TRUE(service_->FindCarSpecification("Truck"));
    EXPECT_EQ(service_->GetAirportSpecifications()->GetCount(), 1) << "the later sections still load";
}

TEST_F(MissingElementTest, WithoutTheShipCategoryDefaultTasksThatNameNoTaskLeaveTheSectionWhole)
{
    ASSERT_TRUE(Load({"without_ship_category_or_default_task.xml"}));

    const MVNPtr<IShipSpecification> ship = service_->FindShipSpecification("Valmora");
    ASSERT_TRUE(ship);
    // Without default tasks naming a task, the ship is registered under both name and CLSID as
    // usual.
    EXPECT_EQ(Find<IShipSpecification>("{valmora}"), ship);
    EXPECT_EQ(ship->Rate, 100);
    EXPECT_FLOAT_EQ(ship->DetectionRange, 2500.0f);
    EXPECT_THAT(Clsids(ship->GetCategories()), ElementsAre("{armor}"));
    EXPECT_THAT(Clsids(service_->GetShipSpecifications()), ElementsAre("{valmora}"));
    EXPECT_FALSE(service_->FindTaskById(40)) << "the section's tasks have no category to join";

    const MVNPtr<IFortificationSpecification> bunker = service_->FindFortificationSpecification("Bunker");
    // The bunker's section has no "DefaultTasks" element at all and still loads.
    ASSERT_TRUE(bunker) << "no \"DefaultTasks\" at all";
    EXPECT_EQ(bunker->ShapeName, "bunker1");
    EXPECT_THAT(Clsids(bunker->GetCategories()), ElementsAre("{armor}"));

    const MVNPtr<IHeliportSpecification> pad = service_->FindHeliportSpecification("Pad");
    ASSERT_TRUE(pad) << "\"DefaultTasks\" with no \"Task\" child";
    EXPECT_THAT(Clsids(pad->GetCategories()), ElementsAre("{helipad}"));
    EXPECT_THAT(Clsids(service_->GetHeliportSpecifications()), ElementsAre("{pad}"));

    // All three units end up with empty task lists, since tasks that join no category are not
    // read.
    for (const MVNPtr<IUnitSpecification>& unit : {MVNPtr<IUnitSpecification>(ship), MVNPtr<IUnitSpecification>(bunker),
                                                    MVNPtr<IUnitSpecification>(pad)})
        EXPECT_EQ(unit->GetTasks()->GetCount(), 0) << unit->CLSID;
}

}  // namespace
}  // namespace mervane::testing
