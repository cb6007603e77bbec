// Rows of units, custom payloads and launchers.

#include <gtest/gtest.h>

#include "handbook/launcher_specification.h"
#include "persistence/unit_rows.h"
#include "tests/persistence/rows_fixture.h"
#include "world/commander.h"

namespace mervane {
namespace {

using namespace testing;
namespace s = samples;

// Tests pass Flight()'s subgroup to s::AddUnit and read back with UnitsReadBack. UnitsReadBack
// takes the first group's first subgroup, so each test calls Flight() only once, or its units
// would land in a group that is never read back.
class UnitRowsTest : public RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        country = s::AddCountry(Red(), s::kArvenia);
    }

    void TearDown() override
    {
        // Releases the test's country before the base fixture tears down, the reverse of the order
        // in SetUp.
        country.Reset();
        RowsTest::TearDown();
    }

    MVNPtr<ISubGroup> Flight(CategoryKind kind = CategoryKind::Planes)
    {
        // Each call adds a fresh group of the given kind named "Group", with a subgroup "Flight"
        // in it. The names are the same for cars, ships and statics.
        return s::AddSubGroup(*s::AddGroup(*country, kind, "Group"), "Flight");
    }

    // The units of the first subgroup of the country read back.
    MVNPtr<IUnits> UnitsReadBack(std::uint32_t countryId)
    {
        // Kept in a field so the loaded country stays referenced for the rest of the test, not
        // just for this call.
        loadedCountry = Load<ICountry>(countryId);
        // An empty result tells the caller the country did not load; tests guard it with
        // ASSERT_TRUE before indexing.
        if (!loadedCountry)
            return {};
        // Collections are 1-based here: item 1 is the first group and the first subgroup, matching
        // the single Flight() a test makes.
        return loadedCountry->GetGroups(kAllGroupsSelector)->GetItem(1)->GetSubGroups()->GetItem(1)->GetAllUnits();
    }

    MVNPtr<ICountry> country;
    MVNPtr<ICountry> loadedCountry;
};

// Sets every optional plane attribute, then checks the exact order of the row's attribute names
// and what each value reads back as.
TEST_F(UnitRowsTest, PlaneRowHoldsItsAttributesInOrder)
{
    const MVNPtr<IPlane> plane(s::AddUnit(*Flight(), s::kStormcrest, 1200.0, -300.5));
    const MVNPtr<IPlaneSpecification> type(plane->Specification);
    // Item 2 of the type's payloads for task 1 of category 2 is a stock payload, so it is stored
    // by CLSID in StockPayloadCLSID rather than as a custom row.
    plane->SetPayload(type->GetPayloads(GetWorldService()->GetTasksByCategoryId(2)->FindByID(1).get())->GetItem(2).get());
    plane->SetFuelQuantity(1234.5f);
    MVNPtr<IPlaneInit>(plane)->SetBoardNum(417);
    plane->PaintScheme = GetWorldService()->FindPaintScheme(s::kGreyScheme);
    MVNPtr<IWorldIDKeeper>(plane)->WorldID = 88;
    MVNPtr<IAttributesKeeper>(plane)->SetAttribute("SUSPENDED", "later");
    const std::int32_t missionId = MVNPtr<IMissionIDKeeper>(plane)->GetMissionID();

    const std::uint32_t countryId = Save(country);
    // The custom attribute SUSPENDED is written after the fixed columns and before MissionID.
    EXPECT_EQ(AttrNames("Planes", "Plane", 1),
              (std::vector<std::string>{"ID", "CLSID", "PositionID", "CommanderID", "StockPayloadCLSID", "FuelQuantity",
                                        "BoardNum", "PaintSchemeCLSID", "WorldID", "SUSPENDED", "MissionID"}));
    EXPECT_EQ(Attr("Planes", "Plane", 1, "SUSPENDED"), "later");
    EXPECT_EQ(AttrNames("Positions", "Position", 1),
              (std::vector<std::string>{"ID", "Latitude", "Longitude", "Altitude", "Course", "Pitch", "Bank"}));

    const MVNPtr<IUnits> units = UnitsReadBack(countryId);
    ASSERT_TRUE(units);
    const MVNPtr<IPlane> back(units->GetItem(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPayload(), plane->GetPayload());
    EXPECT_FLOAT_EQ(back->GetFuelQuantity(), 1234.5f);
    EXPECT_EQ(back->GetBoardNum(), 417);
    EXPECT_EQ(back->PaintScheme, plane->PaintScheme);
    EXPECT_EQ(MVNPtr<IWorldIDKeeper>(back)->WorldID, 88);
    // The stored value was "later", but the loaded plane reports "1" for the attribute.
    EXPECT_EQ(MVNPtr<IAttributesKeeper>(back)->GetAttribute("SUSPENDED"), "1");
    EXPECT_DOUBLE_EQ(back->GetPosition()->Latitude, 1200.0);
    EXPECT_DOUBLE_EQ(back->GetPosition()->Longitude, -300.5);
    EXPECT_EQ(loaded->FindID(back.get()), missionId);
}

// The type's empty payload comes back as itself, not as a custom copy.
TEST_F(UnitRowsTest, PlaneWithTheDefaultPayloadReadsBackWithIt)
{
    const MVNPtr<IPlane> plane(s::AddUnit(*Flight(), s::kStormcrest));
    const MVNPtr<IPlaneSpecification> type(plane->Specification);
    plane->SetPayload(type->GetDefaultPayload().get());
    const std::uint32_t countryId = Save(country);
    // For the default payload, StockPayloadCLSID is written but empty, and no CustomPayloadID
    // attribute exists at all.
    EXPECT_EQ(Attr("Planes", "Plane", 1, "StockPayloadCLSID"), "");
    EXPECT_EQ(Attr("Planes", "Plane", 1, "CustomPayloadID"), "<absent>");

    const MVNPtr<IPlane> back(UnitsReadBack(countryId)->GetItem(1));
    EXPECT_EQ(back->GetPayload(), type->GetDefaultPayload());
}

// Both planes point at one custom payload object. One Payloads row is written, both planes
// reference it, and after loading both again share a single new object.
TEST_F(UnitRowsTest, CustomPayloadSharedByTwoPlanesIsStoredOnceAndSharedAgain)
{
    const MVNPtr<ISubGroup> flight = Flight();
    // The subgroup's task, 3, is the value saved as CustomPayloadTaskID next to the custom
    // payload's ID.
    flight->SetTask(GetWorldService()->GetTasksByCategoryId(2)->FindByID(3).get());
    const MVNPtr<IPlane> lead(s::AddUnit(*flight, s::kStormcrest));
    const MVNPtr<IPlane> wing(s::AddUnit(*flight, s::kStormcrest));
    const MVNPtr<IPayloadSpecification> custom = lead->CreateCustomPayload("Wisp pair");
    // Pylons 1 and 6 each get a Wisp. The item read back second is pylon 6, so the item order
    // follows the order of the AddItem calls.
    custom->AddItem(1, s::Find<ILauncherSpecification>(s::kWisp).get());
    custom->AddItem(6, s::Find<ILauncherSpecification>(s::kWisp).get());
    lead->SetPayload(custom.get());
    wing->SetPayload(custom.get());

    const std::uint32_t countryId = Save(country);
    EXPECT_EQ(Attr("Planes", "Plane", 1, "CustomPayloadID"), "1");
    EXPECT_EQ(Attr("Planes", "Plane", 2, "CustomPayloadID"), "1");
    EXPECT_EQ(Attr("Planes", "Plane", 1, "CustomPayloadTaskID"), "3");
    EXPECT_EQ(Attr("Planes", "Plane", 1, "StockPayloadCLSID"), "<absent>");
    // Payload row 2 does not exist: sharing wrote the payload once, not once per plane.
    EXPECT_EQ(Attr("Payloads", "Payload", 2, "CLSID"), "<no item>");
    EXPECT_EQ(AttrNames("Payloads", "Payload", 1), (std::vector<std::string>{"ID", "CLSID", "Name"}));
    EXPECT_EQ(Attr("Payloads", "Payload", 1, "CLSID"), custom->CLSID);

    const MVNPtr<IUnits> units = UnitsReadBack(countryId);
    const MVNPtr<IPlane> leadBack(units->GetItem(1));
    const MVNPtr<IPlane> wingBack(units->GetItem(2));
    const MVNPtr<IPayloadSpecification> payload = leadBack->GetPayload();
    EXPECT_EQ(payload, wingBack->GetPayload());
    // The loaded payload is a new object, equal in name and items but not the instance that was
    // saved.
    EXPECT_NE(payload, custom);
    EXPECT_EQ(payload->Name, "Wisp pair");
    ASSERT_EQ(payload->GetItems()->GetCount(), 2);
    EXPECT_EQ(payload->GetItems()->GetItem(2)->PylonNo, 6);
    EXPECT_EQ(payload->GetItems()->GetItem(2)->Launcher, s::Find<ILauncherSpecification>(s::kWisp));
    // The mission's own list for the type and task; the sample handbook has
    // no plane task 15, which costs that list only.
    const MVNPtr<IPayloadSpecifications> listed = loaded->GetRuntimeBossInfo()->GetCustomPayloads(
        MVNPtr<IPlaneSpecification>(leadBack->Specification).get(),
        GetWorldService()->GetTasksByCategoryId(2)->FindByID(3).get());
    // Though two planes carry it, the mission lists the shared payload once for this type and
    // task.
    ASSERT_EQ(listed->GetCount(), 1);
    EXPECT_EQ(listed->GetItem(1), payload);
}

TEST_F(UnitRowsTest, CustomPayloadWithoutTaskKeepsTheDefaultAndUnknownLaunchersDropOut)
{
    const MVNPtr<ISubGroup> flight = Flight();
    flight->SetTask(GetWorldService()->GetTasksByCategoryId(2)->FindByID(3).get());
    const MVNPtr<IPlane> plane(s::AddUnit(*flight, s::kStormcrest));
    const MVNPtr<IPayloadSpecification> custom = plane->CreateCustomPayload("Mixed");
    custom->AddItem(1, s::Find<ILauncherSpecification>(s::kWisp).get());
    custom->AddItem(2, s::Find<ILauncherSpecification>(s::kLance).get());
    custom->AddItem(6, s::Find<ILauncherSpecification>(s::kWisp).get());
    plane->SetPayload(custom.get());
    const std::uint32_t countryId = Save(country);

    // At leaves the parser on the first Payload row, so ngoto reaches one of its Item rows, which
    // is given a launcher CLSID the handbook does not know.
    ASSERT_TRUE(At("Payloads", "Payload", 1));
    parser.ngoto("Item", 1).set_attr("LauncherCLSID", "{11111111-2222-3333-4444-555555555555}");
    MVNPtr<IPlane> back(UnitsReadBack(countryId)->GetItem(1));
    const MVNPtr<IPayloadItemSpecifications> items = back->GetPayload()->GetItems();
    // Three items were saved; after the edit, two come back, on pylons 1 and 6.
    ASSERT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->GetItem(1)->PylonNo, 1);
    EXPECT_EQ(items->GetItem(2)->PylonNo, 6);

    // With task 0 the custom payload is not bound, and the plane falls back to its type's default
    // payload.
    SetAttr("Planes", "Plane", 1, "CustomPayloadTaskID", "0");
    back = UnitsReadBack(countryId)->GetItem(1);
    EXPECT_EQ(back->GetPayload(), MVNPtr<IPlaneSpecification>(back->Specification)->GetDefaultPayload());
}

// A loading changed on a stock payload is the mission's own under a CLSID of
// its own; the handbook's payload of the stock CLSID stays what it was.
TEST_F(UnitRowsTest, AMountedStockPayloadReadsBackAsACustomPayloadOfItsOwn)
{
    const MVNPtr<ISubGroup> flight = Flight();
    const MVNPtr<ITask> task = GetWorldService()->GetTasksByCategoryId(2)->FindByID(3);
    flight->SetTask(task.get());
    const MVNPtr<IPlane> lead(s::AddUnit(*flight, s::kStormcrest));
    const MVNPtr<IPlane> wing(s::AddUnit(*flight, s::kStormcrest));
    const MVNPtr<IPlaneSpecification> type(lead->Specification);
    const MVNPtr<IPayloadSpecification> stock =
        type->GetPayloads(GetWorldService()->GetTasksByCategoryId(2)->FindByID(1).get())->GetItem(2);
    ASSERT_TRUE(stock);
    const std::int32_t stockItems = stock->GetItems()->GetCount();
    ASSERT_GT(stockItems, 1);
    lead->SetPayload(stock.get());
    wing->SetPayload(stock.get());
    const std::int32_t pylon = stock->GetItems()->GetItem(1)->PylonNo;
    // Unmounting on the lead alone gives the lead a changed payload under a new CLSID. The wing
    // keeps the unchanged stock object.
    ASSERT_TRUE(lead->UnmountLauncher(pylon));
    const MVNPtr<IPayloadSpecification> changed = lead->GetPayload();
    EXPECT_NE(changed->CLSID, stock->CLSID);

    const std::uint32_t countryId = Save(country);
    // The lead's payload is saved as custom row 1 under the changed CLSID; only the wing still
    // writes the stock CLSID.
    EXPECT_EQ(Attr("Planes", "Plane", 1, "StockPayloadCLSID"), "<absent>");
    EXPECT_EQ(Attr("Planes", "Plane", 2, "StockPayloadCLSID"), stock->CLSID);
    EXPECT_EQ(Attr("Payloads", "Payload", 1, "CLSID"), changed->CLSID);

    const MVNPtr<IUnits> units = UnitsReadBack(countryId);
    const MVNPtr<IPayloadSpecification> leadBack = MVNPtr<IPlane>(units->GetItem(1))->GetPayload();
    EXPECT_EQ(leadBack->CLSID, changed->CLSID);
    EXPECT_EQ(leadBack->Name, stock->Name);
    // The read-back copy keeps the stock payload's name and lacks exactly the unmounted pylon.
    EXPECT_EQ(leadBack->GetItems()->GetCount(), stockItems - 1);
    EXPECT_FALSE(leadBack->GetLauncher(pylon));
    EXPECT_EQ(MVNPtr<IPlane>(units->GetItem(2))->GetPayload(), stock) << "the wing still carries the handbook's";
    // The world still resolves the stock CLSID to the handbook's object, with its original item
    // count, so the unmount did not change it.
    EXPECT_EQ(MVNPtr<IPayloadSpecification>(GetWorldService()->FindObject(stock->CLSID)), stock);
    EXPECT_EQ(stock->GetItems()->GetCount(), stockItems);
    const MVNPtr<IPayloadSpecifications> listed = loaded->GetRuntimeBossInfo()->GetCustomPayloads(type.get(), task.get());
    ASSERT_EQ(listed->GetCount(), 1);
    EXPECT_EQ(listed->GetItem(1), leadBack);
}

// Without a stored commander every unit keeps its own, a car included.
TEST_F(UnitRowsTest, UnitsWithoutStoredCommanderKeepTheirOwn)
{
    const MVNPtr<ISubGroup> column = Flight(CategoryKind::Cars);
    s::AddUnit(*column, s::kHalvard);
    s::AddUnit(*column, s::kOsric);
    const std::uint32_t countryId = Save(country);
    EXPECT_EQ(AttrNames("Cars", "Car", 1),
              (std::vector<std::string>{"ID", "CLSID", "PositionID", "CommanderID", "WorldID", "MissionID"}));
    // 0 stands for an absent attribute: both read as no commander.
    SetAttr("Cars", "Car", 1, "CommanderID", "0");
    // 99 names no saved commander row; like 0, it leads to a default commander rather than a
    // failed load.
    SetAttr("Cars", "Car", 2, "CommanderID", "99");

    const MVNPtr<IUnits> units = UnitsReadBack(countryId);
    ASSERT_EQ(units->GetCount(), 2);
    for (std::int32_t i = 1; i <= 2; ++i) {
        const MVNPtr<IUnit> car = units->GetItem(i);
        ASSERT_TRUE(car->Commander) << i;
        // A freshly made CCommander supplies the default skill that both cars must have.
        EXPECT_EQ(car->Commander->GetSkill(), MakeInstance<CCommander>()->GetSkill());
        EXPECT_TRUE(car->Commander->Bosses) << "the commander finds its unit";
    }
}

TEST_F(UnitRowsTest, HeliportRowHasNoCommanderAndKeepsItsOwn)
{
    const MVNPtr<ISubGroup> base = Flight(CategoryKind::Statics);
    const MVNPtr<IUnit> pad = s::AddUnit(*base, s::kRefuellingPoint);
    ASSERT_TRUE(pad);
    const std::uint32_t countryId = Save(country);
    // Heliports have no CommanderID column, yet the loaded pad still gets a commander.
    EXPECT_EQ(AttrNames("Heliports", "Heliport", 1),
              (std::vector<std::string>{"ID", "CLSID", "PositionID", "WorldID", "MissionID"}));
    const MVNPtr<IUnit> back = UnitsReadBack(countryId)->GetItem(1);
    ASSERT_TRUE(MVNPtr<IHeliport>(back));
    EXPECT_TRUE(back->Commander);
}

TEST_F(UnitRowsTest, MissionIdsAreRestoredAndAbsentOnesBindNothing)
{
    const MVNPtr<ISubGroup> fleet = Flight(CategoryKind::Ships);
    const MVNPtr<IUnit> first = s::AddUnit(*fleet, s::kAldermoor);
    const MVNPtr<IUnit> second = s::AddUnit(*fleet, s::kBrisk);
    const std::int32_t firstId = MVNPtr<IMissionIDKeeper>(first)->GetMissionID();
    ASSERT_NE(firstId, 0);
    const std::uint32_t countryId = Save(country);
    EXPECT_EQ(Attr("Ships", "Ship", 1, "MissionID"), std::to_string(firstId));
    // Zeroing the second ship's MissionID makes it a unit without a stored ID.
    SetAttr("Ships", "Ship", 2, "MissionID", "0");

    const MVNPtr<IUnits> units = UnitsReadBack(countryId);
    ASSERT_EQ(units->GetCount(), 2);
    EXPECT_EQ(loaded->FindID(units->GetItem(1).get()), firstId);
    EXPECT_EQ(loaded->GetObjectByID(firstId), units->GetItem(1));
    // ID 0 is bound to no object after loading.
    EXPECT_EQ(loaded->GetRuntimeBossInfo()->GetObjectByID(0), nullptr);
    // The unit without a stored ID gets a fresh one when first asked.
    const std::int32_t fresh = MVNPtr<IMissionIDKeeper>(units->GetItem(2))->GetMissionID();
    EXPECT_NE(fresh, 0);
    EXPECT_NE(fresh, firstId);
}

// A handbook launcher is written by CLSID alone and loads back as the same handbook object. A
// launcher made on the spot is written by Name and loads as a new object in the Launchers
// category.
TEST_F(UnitRowsTest, LaunchersReadBackFromTheHandbookOrAsNewNamedOnes)
{
    const MVNPtr<ILauncherSpecification> wisp = s::Find<ILauncherSpecification>(s::kWisp);
    MVNPtr<ILauncherSpecification> unnamed(CreateLauncherSpecification(), adopt);
    unnamed->Name = "Field-made Rack";
    std::uint32_t wispId = 0;
    std::uint32_t rackId = 0;
    {
        CPersistenceContext context(nullptr, parser, root);
        // WriteOnce fills the ID out-parameter with the row ID it wrote, which the AttrNames and
        // Load calls below use.
        context.WriteOnce(wisp, wispId);
        context.WriteOnce(unnamed, rackId);
    }
    EXPECT_EQ(AttrNames("Weapons", "Weapon", wispId), (std::vector<std::string>{"ID", "CLSID"}));
    EXPECT_EQ(AttrNames("Weapons", "Weapon", rackId), (std::vector<std::string>{"ID", "Name"}));

    EXPECT_EQ(Load<ILauncherSpecification>(wispId), wisp);
    const MVNPtr<ILauncherSpecification> rack = Load<ILauncherSpecification>(rackId);
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->Name, "Field-made Rack");
    EXPECT_TRUE(rack->GetCategories()->Find(CategoryClsid(CategoryKind::Launchers)));
}

TEST_F(UnitRowsTest, KindsOutsideTheUnitTableWriteAndReadNothing)
{
    const MVNPtr<IUnit> car = s::AddUnit(*Flight(CategoryKind::Cars), s::kHalvard);
    CPersistenceContext context(nullptr, parser, root, loaded->GetRuntimeBossInfo().get());
    std::uint32_t id = 77;
    EXPECT_FALSE(WriteUnitOnce(context, KindId(CategoryKind::Statics), car.get(), id));
    EXPECT_FALSE(WriteUnitOnce(context, KindId(CategoryKind::Ships), car.get(), id));
    EXPECT_EQ(id, 77u);
    // Seeded with a non-null address so the test can tell that ReadUnitById actually stores
    // nullptr, while still returning true for the Statics kind.
    IUnit* unit = reinterpret_cast<IUnit*>(&id);
    EXPECT_TRUE(ReadUnitById(context, KindId(CategoryKind::Statics), 1, &unit));
    EXPECT_EQ(unit, nullptr);
}

}  // namespace
}  // namespace mervane
