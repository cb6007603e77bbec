/*
 * Tests how a plane built from a plane specification handles fuel, payload and launchers against
 * its weight limits. It also covers lateral balance, custom payloads and their CLSIDs, runway
 * categories, board numbers, the payloads offered in a mission, and payload categories. The
 * fixture starts from a fresh handbook with one plane type and two launchers. Total weight adds
 * the empty weight, the fuel and the mounted launchers. Changes to fuel, payload or launchers that
 * would push that sum over the maximum take-off weight are refused, and the plane stays as it was.
 */
#include "world/plane.h"

#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "handbook/payload_specification.h"
#include "world/create_unit.h"
#include "support/route_support.h"
#include "support/world_support.h"

namespace mervane {
namespace {

using namespace testing;

class PlaneTest : public FreshHandbookTest {
protected:
    // Goes through the generic CreateUnit rather than constructing CPlane, so the plane gets what
    // any new unit gets: a commander, its own position, the default payload, and full tanks where
    // they fit.
    MVNPtr<IPlane> NewPlane(IPlaneSpecification* specification)
    {
        return MVNPtr<IPlane>(CreateUnit(specification));
    }

    // A plane type of 1000 empty, 2000 at take-off and 600 of fuel, with three
    // pylons at -2, 0 and +2 that accept the light and the heavy launcher.
    void SetUp() override
    {
        FreshHandbookTest::SetUp();
        AddPylon(*planeType, -2.0f, {light.get(), heavy.get()});
        AddPylon(*planeType, 0.0f, {light.get(), heavy.get()});
        AddPylon(*planeType, 2.0f, {light.get(), heavy.get()});
    }

    // The arguments are empty weight, maximum take-off weight and tank capacity, in that order.
    MVNPtr<CPlaneSpecification> planeType = MakePlaneSpecification(1000.0f, 2000.0f, 600.0f);
    MVNPtr<ILauncherSpecification> light = MakeLauncher("LIGHT", 100.0f);
    // The second argument is the launcher's weight: 100 for light, 500 for heavy.
    MVNPtr<ILauncherSpecification> heavy = MakeLauncher("HEAVY", 500.0f);
};

TEST_F(PlaneTest, ANewPlaneCarriesTheDefaultPayloadAndFullTanks)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    EXPECT_EQ(plane->GetPayload(), planeType->GetDefaultPayload());
    // 1000 empty plus 600 of fuel with an empty default payload gives 1600, which is within 2000,
    // so the tanks start full.
    EXPECT_EQ(plane->GetFuelQuantity(), 600.0f);
    EXPECT_EQ(plane->GetTotalWeight(), 1600.0f);
    EXPECT_EQ(plane->GetBoardNum(), 0);
    EXPECT_FALSE(plane->NetPlayer);
    EXPECT_TRUE(plane->Commander);

    const auto heavyTanks = MakePlaneSpecification(1000.0f, 1500.0f, 600.0f);
    const MVNPtr<IPlane> grounded = NewPlane(heavyTanks.get());
    // 1000 + 600 = 1600 exceeds 1500, so the plane starts with no fuel at all rather than a
    // partial load.
    EXPECT_EQ(grounded->GetFuelQuantity(), 0.0f) << "full tanks would exceed the take-off weight";
}

TEST_F(PlaneTest, FuelStaysWithinTheTanksAndTheTakeOffWeight)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    // Lowered after the plane is made; the cases below show that the new limit applies at once.
    planeType->MaxTakeOffWeight = 1500.0f;
    struct Case {
        float given;
        float kept;
    };
    // The smallest float above 1500, minus the empty weight: fuel that is one rounding step more
    // than the 500 allowed.
    const float overTakeOff = std::nextafter(1500.0f, 2000.0f) - 1000.0f;
    // The cases run in order, and each refused amount keeps the one before it: 600 keeps the 0
    // left by -5, the step over 500 keeps 500, and NaN keeps 200.
    const Case cases[] = {
        {-5.0f, 0.0f},          // negative reads as 0
        {600.0f, 0.0f},         // within the tanks but over the take-off weight
        {500.0f, 500.0f},       // total exactly at the take-off weight
        {overTakeOff, 500.0f},  // one step over it
        {200.0f, 200.0f},
        {std::nanf(""), 200.0f},
    };
    for (const Case& c : cases) {
        plane->SetFuelQuantity(c.given);
        EXPECT_EQ(plane->GetFuelQuantity(), c.kept) << "given " << c.given;
    }

    planeType->MaxTakeOffWeight = 5000.0f;
    plane->SetFuelQuantity(600.0f);
    EXPECT_EQ(plane->GetFuelQuantity(), 600.0f) << "exactly the tanks";
    // The capacity check is exact as well: one float step past 600 is refused and 600 stays.
    plane->SetFuelQuantity(std::nextafter(600.0f, 700.0f));
    EXPECT_EQ(plane->GetFuelQuantity(), 600.0f) << "more than the tanks hold";

    // The IPlaneInit setter applies the same limits but reports the outcome: true for 300, and
    // false for 900 with 300 kept.
    const MVNPtr<IPlaneInit> init(plane);
    EXPECT_TRUE(init->SetFuelQuantity(300.0f));
    EXPECT_EQ(plane->GetFuelQuantity(), 300.0f);
    EXPECT_FALSE(init->SetFuelQuantity(900.0f));
    EXPECT_EQ(plane->GetFuelQuantity(), 300.0f);
}

TEST_F(PlaneTest, ATooHeavyPayloadIsRefusedWithAnError)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    const MVNPtr<IPayloadSpecification> before = plane->GetPayload();
    MVNPtr<IPayloadSpecification> bombs(CreatePayloadSpecification(), adopt);
    // Pylons 1 and 3 at 500 each: with 600 of fuel the total is 1000 + 600 + 1000 = 2600, which is
    // over 2000.
    bombs->AddItem(1, heavy.get());
    bombs->AddItem(3, heavy.get());
    // The refusal is raised as an error with code 1, and the old payload stays.
    EXPECT_EQ(ErrorCodeOf([&] { plane->SetPayload(bombs.get()); }), 1);
    EXPECT_EQ(plane->GetPayload(), before);

    plane->SetFuelQuantity(0.0f);
    // Without fuel the same payload weighs exactly 2000, which the limit allows, as GetTotalWeight
    // confirms.
    plane->SetPayload(bombs.get());
    EXPECT_EQ(plane->GetPayload(), bombs);
    EXPECT_EQ(plane->GetTotalWeight(), 2000.0f);
    // A null payload is ignored.
    plane->SetPayload(nullptr);
    EXPECT_EQ(plane->GetPayload(), bombs);
}

TEST_F(PlaneTest, ANewPayloadMakesTheSubGroupReviewItsWeaponCategories)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    MVNPtr<IPayloadSpecification> rockets(CreatePayloadSpecification(), adopt);
    rockets->AddItem(2, light.get());
    plane->SetPayload(rockets.get());
    EXPECT_EQ(plane->GetPayload(), rockets) << "in no subgroup, nothing more to do";

    RoutedForces forces;
    // Join puts the plane in a subgroup whose prunes counter records each review of weapon
    // categories.
    forces.Join(plane.get());
    plane->SetPayload(planeType->GetDefaultPayload().get());
    EXPECT_EQ(forces.subGroup->prunes, 1);
    MVNPtr<IPayloadSpecification> bombs(CreatePayloadSpecification(), adopt);
    bombs->AddItem(1, heavy.get());
    bombs->AddItem(3, heavy.get());
    // 1000 + 600 + 1000 again exceeds 2000, so the subgroup is told only about the accepted
    // payload.
    EXPECT_EQ(ErrorCodeOf([&] { plane->SetPayload(bombs.get()); }), 1);
    EXPECT_EQ(forces.subGroup->prunes, 1) << "a refused payload changes nothing";
}

TEST_F(PlaneTest, MountingChangesOnlyThisPlanesOwnPayload)
{
    const MVNPtr<IPlane> first = NewPlane(planeType.get());
    const MVNPtr<IPlane> second = NewPlane(planeType.get());
    const MVNPtr<IPayloadSpecification> stock = planeType->GetDefaultPayload();

    // Pylons are numbered from 1. The first mount replaces the stock payload with a separate one
    // named Empty and carrying its own CLSID, while the stock payload and the second plane stay
    // untouched.
    EXPECT_TRUE(first->MountLauncher(2, light.get()));
    EXPECT_NE(first->GetPayload(), stock);
    EXPECT_EQ(first->GetPayload()->GetLauncher(2), light);
    EXPECT_EQ(first->GetPayload()->Name, "Empty");
    EXPECT_NE(first->GetPayload()->CLSID, stock->CLSID) << "the changed loading is no longer the stock one";
    EXPECT_EQ(second->GetPayload(), stock);
    EXPECT_EQ(stock->GetItems()->GetCount(), 0) << "the handbook's payload is untouched";

    // The same for a payload two planes share.
    MVNPtr<IPayloadSpecification> shared(CreatePayloadSpecification(), adopt);
    shared->AddItem(1, light.get());
    first->SetPayload(shared.get());
    second->SetPayload(shared.get());
    // Unmounting from a payload the two planes share also works on a copy, so only the first plane
    // loses the launcher.
    EXPECT_TRUE(first->UnmountLauncher(1));
    EXPECT_EQ(first->GetPayload()->GetItems()->GetCount(), 0);
    EXPECT_EQ(shared->GetLauncher(1), light);
    EXPECT_EQ(second->GetPayload(), shared);
    EXPECT_FALSE(second->UnmountLauncher(2)) << "nothing on that pylon";
    EXPECT_EQ(second->GetPayload(), shared) << "a refused change copies nothing";
}

TEST_F(PlaneTest, MountLauncherChecksPylonsAndWeight)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    // Pylons 0 and 4 lie outside the three pylons, and a null launcher is refused.
    EXPECT_FALSE(plane->MountLauncher(0, light.get()));
    EXPECT_FALSE(plane->MountLauncher(4, light.get()));
    EXPECT_FALSE(plane->MountLauncher(1, nullptr));

    EXPECT_FALSE(plane->MountLauncher(1, heavy.get())) << "1000 + 600 of fuel + 500 is over 2000";
    // 400 of fuel leaves room for one heavy launcher: 1000 + 400 + 500 = 1900.
    plane->SetFuelQuantity(400.0f);
    EXPECT_TRUE(plane->MountLauncher(1, heavy.get()));
    EXPECT_FALSE(plane->MountLauncher(3, heavy.get())) << "1000 + 400 + 500 + 500 is over 2000";
    EXPECT_FALSE(plane->GetPayload()->GetLauncher(3));
    // The weight check counts the replaced heavy launcher out: 1000 + 400 + 100 = 1500.
    EXPECT_TRUE(plane->MountLauncher(1, light.get())) << "replacing lightens";
    EXPECT_EQ(plane->GetPayload()->GetLauncher(1), light);
    EXPECT_EQ(plane->GetPayload()->GetItems()->GetCount(), 1);
}

TEST_F(PlaneTest, ARequiredDeviceGoesToAnotherAcceptingPylon)
{
    const MVNPtr<ILauncherSpecification> pod = MakeLauncher("POD", 50.0f);
    const MVNPtr<ILauncherSpecification> guided = MakeLauncher("GUIDED", 100.0f);
    // Mounting guided now also calls for a pod.
    guided->GetRequiredDevices()->Add(pod.get());
    // Pylon 1 accepts both, pylon 2 only the pod, pylon 3 only the guided launcher.
    const auto podSpec = MakePlaneSpecification(1000.0f, 5000.0f, 0.0f);
    AddPylon(*podSpec, -1.0f, {pod.get(), guided.get()});
    AddPylon(*podSpec, 0.0f, {pod.get()});
    AddPylon(*podSpec, 1.0f, {guided.get()});
    const MVNPtr<IPlane> plane = NewPlane(podSpec.get());

    // guided stays on pylon 1; the pod lands on pylon 2, the other pylon that accepts it, since
    // pylon 3 takes only guided.
    EXPECT_TRUE(plane->MountLauncher(1, guided.get()));
    EXPECT_EQ(plane->GetPayload()->GetLauncher(1), guided) << "the device never displaces it";
    EXPECT_EQ(plane->GetPayload()->GetLauncher(2), pod);

    const MVNPtr<ILauncherSpecification> orphan = MakeLauncher("ORPHAN", 10.0f);
    const MVNPtr<ILauncherSpecification> needy = MakeLauncher("NEEDY", 10.0f);
    needy->GetRequiredDevices()->Add(orphan.get());
    // A fourth pylon added after the plane was made is still usable by it.
    AddPylon(*podSpec, 2.0f, {needy.get()});
    EXPECT_TRUE(plane->MountLauncher(4, needy.get())) << "a device no pylon takes is left out";
    EXPECT_EQ(plane->GetPayload()->GetLauncher(4), needy);
    // guided, pod and needy; orphan is not mounted.
    EXPECT_EQ(plane->GetPayload()->GetItems()->GetCount(), 3);
}

TEST_F(PlaneTest, LateralBalance)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    EXPECT_EQ(plane->GetLateralBalance(), 0) << "empty payload";
    ASSERT_TRUE(plane->MountLauncher(1, light.get()));
    ASSERT_TRUE(plane->MountLauncher(3, light.get()));
    EXPECT_EQ(plane->GetLateralBalance(), 0) << "symmetric";
    ASSERT_TRUE(plane->UnmountLauncher(1));
    // Half span 5; 100 at +2 against 1600 at the centre line: 200 / 1700 / 5.
    EXPECT_EQ(plane->GetLateralBalance(), 2);
    ASSERT_TRUE(plane->UnmountLauncher(3));
    ASSERT_TRUE(plane->MountLauncher(1, light.get()));
    // The mirror load on pylon 1 at -2 flips the sign.
    EXPECT_EQ(plane->GetLateralBalance(), -2);

    // A plane whose payload pointer is empty.
    const MVNPtr<CPlane> bare(new CPlane);
    bare->Specification = planeType;
    EXPECT_EQ(bare->GetLateralBalance(), 1);
}

TEST_F(PlaneTest, LateralBalanceWithoutSpanOrMassDividesByNothing)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    ASSERT_TRUE(plane->MountLauncher(3, light.get()));
    // A span of 0 leaves no half span to divide by, and the result is 0.
    planeType->WingSpan = 0.0f;
    EXPECT_EQ(plane->GetLateralBalance(), 0);

    // Empty weight 0 and no fuel, so the glider's mass is 0 until something weighing more than 0
    // is mounted.
    const auto weightless = MakePlaneSpecification(0.0f, 1000.0f, 0.0f);
    AddPylon(*weightless, 2.0f, {light.get()});
    const MVNPtr<IPlane> glider = NewPlane(weightless.get());
    EXPECT_EQ(glider->GetLateralBalance(), 0);
    const MVNPtr<ILauncherSpecification> feather = MakeLauncher("FEATHER", 0.0f);
    // A second pylon for a launcher of weight 0: the mass stays 0 even with a load at +2, and the
    // balance is again 0.
    AddPylon(*weightless, 2.0f, {feather.get()});
    ASSERT_TRUE(glider->MountLauncher(2, feather.get()));
    EXPECT_EQ(glider->GetLateralBalance(), 0);
}

TEST_F(PlaneTest, CustomPayloadsGetFreshClsidsAndStayUnattached)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    // Each call makes a new empty payload with the given name; names may repeat, but CLSIDs
    // differ.
    const MVNPtr<IPayloadSpecification> a = plane->CreateCustomPayload("Strike");
    const MVNPtr<IPayloadSpecification> b = plane->CreateCustomPayload("Strike");
    EXPECT_EQ(a->Name, "Strike");
    EXPECT_EQ(b->Name, "Strike");
    EXPECT_NE(a->CLSID, b->CLSID);
    // A braced GUID with uppercase hex digits, except the third group, which the pattern requires
    // in lowercase.
    const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    EXPECT_TRUE(std::regex_match(a->CLSID, form)) << a->CLSID;
    EXPECT_EQ(a->GetItems()->GetCount(), 0);
    // Creating a custom payload does not mount it, and the plane keeps the default.
    EXPECT_EQ(plane->GetPayload(), planeType->GetDefaultPayload());
}

TEST_F(PlaneTest, RunwaysFollowTheSpecificationsCategories)
{
    const MVNPtr<ICategory> concrete = MakeCategory("{CONCRETE}");
    const MVNPtr<ICategory> grass = MakeCategory("{GRASS}");
    const MVNPtr<ICategory> deck = MakeCategory("{DECK}");
    // Take-off allows concrete or deck; landing allows only concrete.
    planeType->GetTakeOffRWCategories()->Add(concrete.get());
    planeType->GetTakeOffRWCategories()->Add(deck.get());
    planeType->GetLandRWCategories()->Add(concrete.get());
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());

    const auto field = MakeInstance<CAirportSpecification>();
    field->GetCategories()->Add(grass.get());
    // A separate category object that carries the deck CLSID, not the deck object itself.
    field->GetCategories()->Add(MakeCategory("{DECK}").get());
    const auto airport = MakeInstance<FakeAirport>();
    airport->Specification = field;
    EXPECT_TRUE(plane->CanTakeOffFrom(airport.get())) << "either category may match, by CLSID";
    // The field offers grass and deck, and neither is in the landing list.
    EXPECT_FALSE(plane->CanLandAt(airport.get()));
    EXPECT_FALSE(plane->CanLandAt(nullptr));
    // A null place, or one without a specification, is refused.
    EXPECT_FALSE(plane->CanLandAt(MakeInstance<FakeWorldObject>().get())) << "no specification";
}

TEST_F(PlaneTest, BoardNumbersAreStoredWithoutAnyCheck)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    // SetBoardNum returns the number it stored.
    EXPECT_EQ(plane->SetBoardNum(42), 42);
    EXPECT_EQ(plane->GetBoardNum(), 42);
    // Negative numbers are stored too, and the init setter answers true.
    EXPECT_TRUE(MVNPtr<IPlaneInit>(plane)->SetBoardNum(-7));
    EXPECT_EQ(plane->GetBoardNum(), -7);
}

// A plane type whose user's custom payloads a test sets.
class PlaneSpecificationWithCustomPayloads : public CPlaneSpecification {
public:
    // Hands out the user's list only for a non-null task; custom starts out empty.
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(ITask* task) override { return task ? custom : nullptr; }
    MVNPtr<IPayloadSpecifications> custom;
};

TEST_F(PlaneTest, PayloadsOfferedListTheMissionsFirstAndEachClsidOnce)
{
    const auto typed = MakeInstance<PlaneSpecificationWithCustomPayloads>();
    typed->MaxTakeOffWeight = 1000.0f;
    const MVNPtr<IPlane> plane = NewPlane(typed.get());
    const auto task = MakeInstance<FakeTask>();
    // Each step below adds one missing piece. The list is offered only once the plane is in a
    // mission, the mission has a custom list and the plane type gives a user list.
    EXPECT_FALSE(plane->GetPayloads(task.get())) << "in no mission";

    BoundForces forces;
    forces.Adopt(plane.get());
    EXPECT_FALSE(plane->GetPayloads(task.get())) << "the mission has no list";

    auto payload = [](const std::string& clsid) {
        MVNPtr<IPayloadSpecification> made(CreatePayloadSpecification(), adopt);
        made->CLSID = clsid;
        return made;
    };
    const auto a = payload("{A}");
    const auto b = payload("{B}");
    // It has the same CLSID as a but is a different object, so duplicates must be found by CLSID.
    const auto otherA = payload("{A}");
    const auto c = payload("{C}");
    forces.mission->customPayloads = MVNPtr<IPayloadSpecifications>(CreatePayloadSpecifications(), adopt);
    forces.mission->customPayloads->Add(a.get());
    forces.mission->customPayloads->Add(b.get());
    EXPECT_FALSE(plane->GetPayloads(task.get())) << "the user's list is missing";

    typed->custom = MVNPtr<IPayloadSpecifications>(CreatePayloadSpecifications(), adopt);
    typed->custom->Add(c.get());
    typed->custom->Add(otherA.get());
    // The mission's list comes first (a, b), then the user's (c, otherA); otherA is dropped
    // because {A} is already present, which leaves three.
    const MVNPtr<IPayloadSpecifications> offered = plane->GetPayloads(task.get());
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->GetCount(), 3);
    EXPECT_EQ(offered->GetItem(1), a);
    EXPECT_EQ(offered->GetItem(2), b);
    EXPECT_EQ(offered->GetItem(3), c);
    // A null task gives no list.
    EXPECT_FALSE(plane->GetPayloads(nullptr));
}

TEST_F(PlaneTest, PayloadCategoriesAreTheCannonsAndTheLaunchersTargets)
{
    const MVNPtr<IPlane> plane = NewPlane(planeType.get());
    EXPECT_FALSE(plane->GetPayloadCategories()) << "the handbook has no cannon category";

    const MVNPtr<ICategory> cannon = MakeCategory("{CANNON}", 100);
    // Once id 100 is registered, an empty list comes back instead of none.
    GetWorldService()->RegisterCategoryById(100, cannon.get());
    const MVNPtr<ICategories> none = plane->GetPayloadCategories();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0) << "no cannon attached to this type";

    // Attaching a cannon specification under the cannon category puts cannon first in the result.
    planeType->GetCategorySpecifications(cannon.get())->Add(MakeInstance<CCannonSpecification>().get());
    const MVNPtr<ICategory> ground = MakeCategory("{GROUND}");
    light->GetCategories()->Add(ground.get());
    // Each launcher also carries a category with a fixed CLSID; the expected result leaves both
    // out.
    light->GetCategories()->Add(MakeCategory("{0A5EE67D-3F2B-4cd3-8A15-26211CF19737}").get());
    heavy->GetCategories()->Add(ground.get());
    heavy->GetCategories()->Add(MakeCategory("{859F6AD7-FCA4-45b8-A470-D3938EC33BFC}").get());
    // Zero fuel so that both launchers fit: 1000 + 100 + 500.
    plane->SetFuelQuantity(0.0f);
    ASSERT_TRUE(plane->MountLauncher(1, light.get()));
    ASSERT_TRUE(plane->MountLauncher(3, heavy.get()));
    const MVNPtr<ICategories> categories = plane->GetPayloadCategories();
    // ground, carried by both launchers, appears only once.
    ASSERT_EQ(categories->GetCount(), 2);
    EXPECT_EQ(categories->GetItem(1), cannon);
    EXPECT_EQ(categories->GetItem(2), ground);
}

}  // namespace
}  // namespace mervane
