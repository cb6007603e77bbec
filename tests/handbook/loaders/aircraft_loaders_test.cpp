/*
 * Tests the aircraft loaders through the HandBookTest fixture. XML fixture files are loaded into
 * service_, then results are looked up by CLSID with Find, by name through service_, and by
 * category with Category. The tests cover how plane and helicopter fields are parsed: flags,
 * MaxHeight truncation and clamping, and pylon numbers. They also check the ordering of categories
 * and tasks, payload filtering, cannon sharing per section, and task sharing between planes and
 * helicopters. Partial loads are covered too: a bad number throws _com_error but keeps what was
 * read before it. A final test loads without a group category.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "mervane/platform/com_error.h"
#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

// Collects the pylon numbers of a payload's items in list order, walking indices 1 to GetCount
// because collections are 1-based.
std::vector<std::int32_t> PylonNumbers(const MVNPtr<IPayloadSpecification>& payload)
{
    std::vector<std::int32_t> numbers;
    const MVNPtr<IPayloadItemSpecifications> items = payload->GetItems();
    for (std::int32_t k = 1; k <= items->GetCount(); ++k)
        numbers.push_back(items->GetItem(k)->PylonNo);
    return numbers;
}

class PlanesLoaderTest : public HandBookTest {
protected:
    // Both files load together, and every test here starts from the {skarn} plane, so a failed
    // load or a missing {skarn} stops the test in SetUp.
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "planes.xml"}));
        skarn_ = Find<IPlaneSpecification>("{skarn}");
        ASSERT_TRUE(skarn_);
    }

    MVNPtr<IPlaneSpecification> skarn_;
};

TEST_F(PlanesLoaderTest, ThePlaneElementFillsTheSpecification)
{
    EXPECT_EQ(service_->FindPlaneSpecification("Skarn F-9"), skarn_);
    EXPECT_TRUE(skarn_->Singleton);
    EXPECT_TRUE(skarn_->HumanCockpit);
    EXPECT_TRUE(skarn_->SingleInFlight);
    EXPECT_FLOAT_EQ(skarn_->MaxSpeed, 2500.5f);
    // The parsed value is truncated toward zero, so a fractional height above 1500 reads 1500.
    EXPECT_EQ(skarn_->MaxHeight, 1500) << "truncated toward zero";
    EXPECT_FLOAT_EQ(skarn_->EmptyWeight, 10900.0f);
    EXPECT_FLOAT_EQ(skarn_->MaxTakeOffWeight, 18000.0f);
    EXPECT_FLOAT_EQ(skarn_->MaxFuelWeight, 3500.0f);
    EXPECT_FLOAT_EQ(skarn_->WingSpan, 11.36f);
    EXPECT_EQ(skarn_->Rate, 50);
    // Paint schemes are only reachable through FindPaintScheme, not through the CLSID lookup used
    // by Find.
    EXPECT_EQ(Find<IPaintScheme>("{grey}"), nullptr) << "paint schemes are not in the general registry";
    const MVNPtr<IPaintScheme> grey = service_->FindPaintScheme("{grey}");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->Name, "Grey");
    EXPECT_EQ(grey->ID, 4);
}

TEST_F(PlanesLoaderTest, MaxHeightTruncatesAndClampsToTheIntegerRange)
{
    // A negative fraction truncates toward zero, for example -2.x to -2. Out-of-range values
    // saturate to the int32 limits, and NaN reads 0.
    EXPECT_EQ(Find<IPlaneSpecification>("{tarlet}")->MaxHeight, -2);
    EXPECT_EQ(Find<IPlaneSpecification>("{high}")->MaxHeight, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Find<IPlaneSpecification>("{low}")->MaxHeight, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Find<IPlaneSpecification>("{nan}")->MaxHeight, 0);
    EXPECT_EQ(Find<IPlaneSpecification>("{higher}")->MaxHeight, std::numeric_limits<std::int32_t>::max())
        << "beyond the float range too";
    EXPECT_EQ(Find<IPlaneSpecification>("{lower}")->MaxHeight, std::numeric_limits<std::int32_t>::min());
}

TEST_F(PlanesLoaderTest, ShapeFallsBackToNameOnlyWhenAbsent)
{
    // A plane without a Shape attribute takes its Name; {tarlet-late} keeps an empty Shape, so
    // only absence triggers the fallback.
    EXPECT_EQ(skarn_->Shape, "Skarn F-9");
    EXPECT_EQ(Find<IPlaneSpecification>("{tarlet-late}")->Shape, "");
}

TEST_F(PlanesLoaderTest, TheLaterPlaneOfOneNameIsFoundByName)
{
    // Two planes share the name "Trainer": lookup by name yields the later one, while the earlier
    // stays findable by CLSID.
    EXPECT_EQ(service_->FindPlaneSpecification("Trainer")->CLSID, "{tarlet-late}");
    EXPECT_TRUE(Find<IPlaneSpecification>("{tarlet}"));
    EXPECT_FALSE(service_->FindHelicopterSpecification("Skarn F-9"));
}

TEST_F(PlanesLoaderTest, CategoriesAndRunwaysPutTheSectionDefaultsFirst)
{
    // The section's default categories precede the plane's own, and {skarn} is also listed in the
    // {trainer} category.
    EXPECT_THAT(Clsids(skarn_->GetCategories()), ElementsAre("{fighter}", "{trainer}"));
    EXPECT_TRUE(Category("{trainer}")->GetSpecifications()->Find("{skarn}"));
    EXPECT_THAT(Clsids(skarn_->GetLandRWCategories()), ElementsAre("{runway}", "{helipad}"))
        << "each once, in first-named order; an unknown one left out";
    EXPECT_THAT(Clsids(skarn_->GetTakeOffRWCategories()), ElementsAre("{runway}"));
}

TEST_F(PlanesLoaderTest, DefaultTasksComeFirstThenTheElementsOwn)
{
    EXPECT_THAT(Names(service_->GetTasksByCategoryId(KindId(CategoryKind::Planes))),
                ElementsAre("CAP", "Escort", "Strike"));
    // The plane's task order differs from the category's registry order: the defaults come first,
    // then the element's own tasks.
    EXPECT_THAT(Names(skarn_->GetTasks()), ElementsAre("Escort", "CAP", "Strike"));
    EXPECT_THAT(Names(Find<IPlaneSpecification>("{tarlet}")->GetTasks()), ElementsAre("Escort", "CAP"));
    EXPECT_THAT(Names(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Planes))), ElementsAre("Orbit"));
}

TEST_F(PlanesLoaderTest, AnUnknownTaskIsDroppedWithItsPayloads)
{
    // The payload is registered because it appears under Payloads, yet it is not attached to the
    // plane because its task is unknown.
    const MVNPtr<IPayloadSpecification> hidden = Find<IPayloadSpecification>("{pl-hidden}");
    ASSERT_TRUE(hidden) << "defined under Payloads, so registered";
    EXPECT_FALSE(skarn_->HasPayload(hidden.get()));

    // Task ids 32 and 30 select the fixture's tasks; each payload appears once per task even when
    // named twice, and launcher entries are excluded.
    const MVNPtr<IPayloadSpecifications> strike = skarn_->GetPayloads(service_->FindTaskById(32).get());
    EXPECT_THAT(Names(strike), ElementsAre("Empty", "Missiles")) << "named twice, held once; a launcher is no payload";
    EXPECT_THAT(Names(skarn_->GetPayloads(service_->FindTaskById(30).get())), ElementsAre("Empty"));
}

TEST_F(PlanesLoaderTest, PylonNumbersAreReadLikeLeadingIntegersAndClamped)
{
    const MVNPtr<IPayloadSpecification> missiles = Find<IPayloadSpecification>("{pl-missiles}");
    ASSERT_TRUE(missiles);
    // "0", " 3", "7x", "", and two beyond the 32-bit range; the unknown
    // launcher's pylon is left out.
    EXPECT_THAT(PylonNumbers(missiles), ElementsAre(0, 3, 7, 0, std::numeric_limits<std::int32_t>::max(),
                                                    std::numeric_limits<std::int32_t>::min()));
    // Item 2 is the pylon read from " 3", whose launcher resolves to {lm3}.
    EXPECT_EQ(missiles->GetItems()->GetItem(2)->Launcher, Find<ILauncherSpecification>("{lm3}"));
}

TEST_F(PlanesLoaderTest, PylonsAreReadOnlyWithTasks)
{
    // Only planes that have Tasks get pylons read; {tarlet} below has none.
    const MVNPtr<IPylonSpecifications> pylons = skarn_->GetPylons();
    ASSERT_EQ(pylons->GetCount(), 2);
    const MVNPtr<IPylonSpecification> first = pylons->GetItem(1);
    EXPECT_EQ(first->Type, 1);
    EXPECT_FLOAT_EQ(first->X, 1.0f);
    EXPECT_FLOAT_EQ(first->Y, 2.0f);
    EXPECT_FLOAT_EQ(first->Z, 3.0f);
    EXPECT_FLOAT_EQ(first->FiX, 4.0f);
    EXPECT_FLOAT_EQ(first->FiY, 5.0f);
    EXPECT_FLOAT_EQ(first->FiZ, 6.0f);
    const MVNPtr<IWeaponCategories> weapons = first->GetWeaponCategories();
    EXPECT_THAT(Names(weapons), ElementsAre("AAM"));
    EXPECT_THAT(Names(weapons->GetItem(1)->GetLauncherSpecifications()), ElementsAre("LM-3", "LM-5"));
    // A pylon without weapon categories still appears, with an empty list.
    EXPECT_EQ(pylons->GetItem(2)->GetWeaponCategories()->GetCount(), 0);

    EXPECT_EQ(Find<IPlaneSpecification>("{tarlet}")->GetPylons()->GetCount(), 0) << "no Tasks, so no pylons";
}

TEST_F(PlanesLoaderTest, PlanesWithCannonShareTheSectionsCannon)
{
    const MVNPtr<ICategory> cannonCategory = Category("{cannon}");
    const MVNPtr<IWorldObjectSpecifications> cannons = cannonCategory->GetSpecifications();
    // Every plane with a cannon in this section shares one cannon object, so the plane's entry
    // must be the same pointer as the category's.
    ASSERT_EQ(cannons->GetCount(), 1) << "one cannon per section";
    const MVNPtr<IWorldObjectSpecifications> carried = skarn_->GetCategorySpecifications(cannonCategory.get());
    ASSERT_EQ(carried->GetCount(), 1);
    EXPECT_EQ(carried->GetItem(1), cannons->GetItem(1));
    EXPECT_EQ(Find<IPlaneSpecification>("{tarlet}")->GetCategorySpecifications(cannonCategory.get())->GetCount(), 0);
}

using PartlyReadPlaneTest = HandBookTest;

// A number that does not read ends the load where it stands: the plane keeps
// what was read before it, exactly as read (a pylon number named twice in a
// payload, a launcher named twice in a weapon category, a category without
// a name).
TEST_F(PartlyReadPlaneTest, ABadPylonNumberEndsTheLoadKeepingWhatWasReadBeforeIt)
{
    ASSERT_TRUE(Load({"categories.xml"}));
    // The throw ends the load: {never}, defined after the bad number, is never registered, while
    // {spar}, read before it, remains.
    EXPECT_THROW(Load({"bad_pylon_number.xml"}), _com_error);
    EXPECT_FALSE(Find<IPlaneSpecification>("{never}"));
    const MVNPtr<IPlaneSpecification> spar = Find<IPlaneSpecification>("{spar}");
    ASSERT_TRUE(spar);

    const MVNPtr<IPayloadSpecification> pair = Find<IPayloadSpecification>("{pl-pair}");
    ASSERT_TRUE(pair);
    // Duplicate pylon numbers are kept as read, and GetLauncher returns the launcher of the first
    // item with that number.
    EXPECT_THAT(PylonNumbers(pair), ElementsAre(2, 2));
    EXPECT_EQ(pair->GetLauncher(2), Find<ILauncherSpecification>("{lm5}")) << "the first item of the pylon";
    EXPECT_THAT(Names(spar->GetPayloads(service_->FindTaskById(30).get())), ElementsAre("Empty", "Pair"));

    const MVNPtr<IPylonSpecifications> pylons = spar->GetPylons();
    ASSERT_EQ(pylons->GetCount(), 1);
    const MVNPtr<IPylonSpecification> first = pylons->GetItem(1);
    EXPECT_EQ(first->Type, 1);
    EXPECT_FLOAT_EQ(first->X, 1.5f);
    const MVNPtr<IWeaponCategories> weapons = first->GetWeaponCategories();
    // The second weapon category has no name and no launchers, but it is still listed.
    EXPECT_THAT(Names(weapons), ElementsAre("Rails", ""));
    EXPECT_THAT(Names(weapons->GetItem(1)->GetLauncherSpecifications()), ElementsAre("LM-5", "LM-3"));
    EXPECT_EQ(weapons->GetItem(2)->GetLauncherSpecifications()->GetCount(), 0);
    // A second GetPylons call returns the same collection object.
    EXPECT_EQ(spar->GetPylons(), pylons) << "made once";
}

using FlagsTest = HandBookTest;

// A flag is set only by exactly "yes", on aircraft and ground units alike.
TEST_F(FlagsTest, FlagsAreTrueOnlyForExactlyYes)
{
    // Each key names a plane {p-key} and a car {c-key} with matching attribute values, so a plane
    // and a car are checked per case.
    ASSERT_TRUE(Load({"categories.xml", "flags.xml"}));
    const struct {
        const char* key;
        bool expected;
    } cases[] = {{"exact", true}, {"capital", false}, {"blank", false},
                 {"empty", false}, {"one", false},    {"absent", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const MVNPtr<IPlaneSpecification> plane = Find<IPlaneSpecification>(std::string("{p-") + c.key + "}");
        const MVNPtr<ICarSpecification> car = Find<ICarSpecification>(std::string("{c-") + c.key + "}");
        ASSERT_TRUE(plane);
        ASSERT_TRUE(car);
        EXPECT_EQ(plane->Singleton, c.expected);
        EXPECT_EQ(plane->HumanCockpit, c.expected);
        // SingleInFlight is a separate attribute whose fixture value matches the other flags.
        EXPECT_EQ(plane->SingleInFlight, c.expected) << "\"SingleInFlight\" is another attribute";
        EXPECT_EQ(car->Singleton, c.expected);
    }
}

class HelicoptersLoaderTest : public HandBookTest {
protected:
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "helicopters.xml"}));
        orvel_ = Find<IPlaneSpecification>("{orvel}");
        ASSERT_TRUE(orvel_);
    }

    MVNPtr<IPlaneSpecification> orvel_;
};

TEST_F(HelicoptersLoaderTest, TheHelicopterCategoryReceivesEachAeroplaneTaskOnce)
{
    const MVNPtr<ITasks> planes = service_->GetTasksByCategoryId(KindId(CategoryKind::Planes));
    const MVNPtr<ITasks> helicopters = service_->GetTasksByCategoryId(KindId(CategoryKind::Helicopters));
    // The helicopter category holds the same three task objects as the plane category, in the same
    // order.
    ASSERT_EQ(helicopters->GetCount(), 3);
    for (std::int32_t k = 1; k <= 3; ++k)
        EXPECT_EQ(helicopters->GetItem(k), planes->GetItem(k)) << "the same task objects, in order";

    // A second load appends the new aeroplane tasks behind the old ones.
    ASSERT_TRUE(Load({"helicopters.xml"}));
    // Loading helicopters.xml again appends three more tasks, taking the count from 3 to 6 while
    // item 1 stays the original.
    EXPECT_EQ(service_->GetTasksByCategoryId(KindId(CategoryKind::Helicopters))->GetCount(), 6);
    EXPECT_EQ(service_->GetTasksByCategoryId(KindId(CategoryKind::Helicopters))->GetItem(1), planes->GetItem(1));
}

TEST_F(HelicoptersLoaderTest, DefaultTasksAreTheLastRegisteredOfTheirId)
{
    // The planes take the first aeroplane task with id 31, the helicopters
    // the task registered last under it; the helicopters' own "Tasks" is
    // not read.
    EXPECT_THAT(Names(Find<IPlaneSpecification>("{brannock}")->GetTasks()), ElementsAre("Transport"));
    // Helicopter defaults resolve to the task registered last under id 31; id 40 from the
    // helicopters' own Tasks is never registered.
    EXPECT_THAT(Names(orvel_->GetTasks()), ElementsAre("Transport again", "CAP"));
    EXPECT_FALSE(service_->FindTaskById(40));
}

TEST_F(HelicoptersLoaderTest, HelicoptersAreRegisteredAsHelicopters)
{
    EXPECT_EQ(service_->FindHelicopterSpecification("Orvel H-2"), orvel_);
    EXPECT_FALSE(service_->FindPlaneSpecification("Orvel H-2"));
    EXPECT_THAT(Clsids(orvel_->GetCategories()), ElementsAre("{armor}"));

    const MVNPtr<ICategory> cannonCategory = Category("{cannon}");
    // Each aircraft section adds its own cannon, and the helicopter uses the second one.
    ASSERT_EQ(cannonCategory->GetSpecifications()->GetCount(), 2) << "each aircraft section has its own cannon";
    EXPECT_EQ(orvel_->GetCategorySpecifications(cannonCategory.get())->GetItem(1),
              cannonCategory->GetSpecifications()->GetItem(2));
}

TEST_F(HelicoptersLoaderTest, RouteTasksAreFiledUnderTheAeroplaneCategory)
{
    // The helicopter section's Hover route task is filed under the Planes category; the
    // Helicopters category gets no route tasks.
    EXPECT_THAT(Names(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Planes))),
                ElementsAre("Orbit", "Hover"));
    EXPECT_EQ(service_->GetRouteTasksByCategoryId(KindId(CategoryKind::Helicopters))->GetCount(), 0);
}

using MissingCategoryTest = HandBookTest;

// Without either group category the helicopter section reads as empty and
// the load goes on with the sections after it.
TEST_F(MissingCategoryTest, HelicoptersWithoutTheirCategoriesReadAsEmpty)
{
    for (const char* fixture : {"without_helicopter_category.xml", "without_plane_category.xml"}) {
        SCOPED_TRACE(fixture);
        // FreshService discards the previous service so the two fixtures do not accumulate into
        // one registry.
        FreshService();
        ASSERT_TRUE(Load({fixture}));
        EXPECT_FALSE(service_->FindObject("{orvel}"));
        // The helicopter section adds no cannon here, so the count is 1 only when the plane
        // section loaded {brannock}.
        EXPECT_EQ(Category("{cannon}")->GetSpecifications()->GetCount(), service_->FindObject("{brannock}") ? 1 : 0)
            << "no cannon of the helicopter section";
        // A car from a later section proves the load continued past the empty helicopter section.
        EXPECT_TRUE(service_->FindCarSpecification("Truck"));
    }
}

}  // namespace
}  // namespace mervane::testing
