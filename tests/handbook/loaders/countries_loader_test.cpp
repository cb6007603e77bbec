/*
 * Checks how countries are read and how each country builds its unit, paint-scheme, task and
 * call-sign lists. The fixture class loads categories.xml before countries.xml and keeps Corvessa
 * for the single-country tests, while the listing tests start from a fresh service and load
 * countries_listing.xml themselves. Unit lists are asked for by category CLSID, paint schemes by
 * unit and tasks by category kind id. The tests check that the order of those requests, edits to a
 * returned list, an allocation failing part way and a unit CLSID taken over by a later
 * registration each leave the expected lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "support/failing_allocations.h"
#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

// The Cars category's CLSID, used here as the key of a country's vehicle list.
constexpr const char* kVehiclesClsid = CategoryClsid(CategoryKind::Cars);

class CountriesLoaderTest : public HandBookTest {
protected:
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "countries.xml"}));
        // Corvessa is fetched once for every test of this class; the ASSERT stops the test before
        // any member is read through an empty pointer.
        corvessa_ = Find<ICountrySpecification>("{corvessa}");
        ASSERT_TRUE(corvessa_);
    }

    MVNPtr<ICountrySpecification> corvessa_;
};

TEST_F(CountriesLoaderTest, EveryCountryIsReadFromItsOwnElement)
{
    // Countries without "Units" or "CallNames" leave the ones after them intact.
    EXPECT_THAT(Names(service_->GetCountrySpecifications()), ElementsAre("Corvessa", "No units", "No call names", "Veldran"));
    const MVNPtr<ICountrySpecification> veldran = Find<ICountrySpecification>("{veldran}");
    ASSERT_TRUE(veldran);
    EXPECT_EQ(veldran->ShortName, "VLD");
    EXPECT_EQ(veldran->WorldTypeID, 2);
    EXPECT_EQ(veldran->Flag->Name, "vld");
    // Veldran lists no units at all, so even the static list, which takes every unit, is empty.
    EXPECT_EQ(veldran->GetUnitSpecifications(kStaticGroupClsid)->GetCount(), 0);
    EXPECT_EQ(veldran->GetCallSigns()->GetCount(), 0);

    // Each of these two countries lacks one element yet keeps the other, so X-RAY and Tank are not
    // shifted onto a neighbouring country.
    EXPECT_THAT(Names(Find<ICountrySpecification>("{no-units}")->GetCallSigns()), ElementsAre("X-RAY"));
    EXPECT_THAT(Names(Find<ICountrySpecification>("{no-call-names}")->GetUnitSpecifications(kVehiclesClsid)),
                ElementsAre("Tank"));
    EXPECT_EQ(Find<ICountrySpecification>("{no-call-names}")->GetCallSigns()->GetCount(), 0);
}

TEST_F(CountriesLoaderTest, StaticUnitsAreOfferedOnlyAsStaticObjects)
{
    EXPECT_EQ(corvessa_->Name, "Corvessa");
    EXPECT_EQ(corvessa_->ShortName, "CRV");
    EXPECT_EQ(corvessa_->Flag->Name, "crv");
    // The bunker is a static unit type; the unknown entry is skipped.
    EXPECT_THAT(Names(corvessa_->GetUnitSpecifications(kVehiclesClsid)), ElementsAre("Tank"));
    // The plane list holds the tank as well as the Skarn, so a unit's list is not limited to units
    // of that category's kind.
    EXPECT_THAT(Names(corvessa_->GetUnitSpecifications(kPlaneGroupClsid)), ElementsAre("Skarn F-9", "Tank"));
    EXPECT_THAT(Names(corvessa_->GetUnitSpecifications(kStaticGroupClsid)), ElementsAre("Tank", "Bunker", "Skarn F-9"))
        << "every unit, each once";
}

TEST_F(CountriesLoaderTest, PaintSchemesAreKeptPerUnit)
{
    const MVNPtr<IUnitSpecification> skarn = Find<IUnitSpecification>("{skarn}");
    // Paint schemes are asked for by unit pointer; the tank has none, which gives an empty list
    // rather than a null one.
    EXPECT_THAT(Names(corvessa_->GetPaintSchemes(skarn.get())), ElementsAre("Grey", "Desert"));
    const MVNPtr<IUnitSpecification> tank = Find<IUnitSpecification>("{tank}");
    EXPECT_EQ(corvessa_->GetPaintSchemes(tank.get())->GetCount(), 0);
}

TEST_F(CountriesLoaderTest, CallSignsAreNamedByTheirText)
{
    const MVNPtr<ICallSigns> callSigns = corvessa_->GetCallSigns();
    EXPECT_THAT(Names(callSigns), ElementsAre("ALPHA", "BRAVO"));
    // BRAVO's WorldTypeID reads as 0 where ALPHA's reads as 3.
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(callSigns->GetItem(1))->WorldTypeID, 3);
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(callSigns->GetItem(2))->WorldTypeID, 0);
    // The call sign is registered under its CLSID as the same object the country's list holds.
    EXPECT_EQ(Find<ICallSign>("{alpha}"), callSigns->GetItem(1));
}

// Whatever is asked first, each list holds the entries of its category in
// the order listed, each once, and stays the list given out.
using CountriesListingTest = HandBookTest;

TEST_F(CountriesListingTest, ListsAnswerTheSameWhateverIsAskedFirst)
{
    // Each value picks which group of lists is asked for first on a fresh service, so no order can
    // rely on a list an earlier request built.
    enum First { kUnitLists, kPaintSchemes, kTasks };
    for (const First first : {kUnitLists, kPaintSchemes, kTasks}) {
        // On a failure the trace prints the enum's number: 0, 1 or 2.
        SCOPED_TRACE(first);
        // A fresh service and a new load per round, so lists built in one round are not reused by
        // the next.
        FreshService();
        ASSERT_TRUE(Load({"categories.xml", "countries_listing.xml"}));
        const MVNPtr<ICountrySpecification> halvard = Find<ICountrySpecification>("{halvard}");
        ASSERT_TRUE(halvard);
        const MVNPtr<IUnitSpecification> skarn = Find<IUnitSpecification>("{skarn}");
        const MVNPtr<IUnitSpecification> tank = Find<IUnitSpecification>("{tank}");
        const MVNPtr<IUnitSpecification> rover = Find<IUnitSpecification>("{rover}");

        auto units = [&] {
            EXPECT_THAT(Names(halvard->GetUnitSpecifications(kVehiclesClsid)), ElementsAre("Tank", "Skarn F-9", "Rover"));
            // The static list takes each unit once, in the order listed, including the Bunker,
            // which is in no vehicle list.
            EXPECT_THAT(Names(halvard->GetUnitSpecifications(kStaticGroupClsid)),
                        ElementsAre("Tank", "Bunker", "Skarn F-9", "Rover"));
            EXPECT_THAT(Names(halvard->GetUnitSpecifications(kPlaneGroupClsid)), ElementsAre("Skarn F-9", "Tank"));
            // Halvard lists no helicopters, so that list exists but is empty.
            EXPECT_EQ(halvard->GetUnitSpecifications(kHelicopterGroupClsid)->GetCount(), 0);
        };
        auto schemes = [&] {
            EXPECT_THAT(Names(halvard->GetPaintSchemes(skarn.get())), ElementsAre("Grey", "Desert", "Sand"));
            // The scheme in a country's list is the registered scheme object itself.
            EXPECT_EQ(halvard->GetPaintSchemes(skarn.get())->GetItem(1), service_->FindPaintScheme("{grey}"));
            EXPECT_EQ(halvard->GetPaintSchemes(tank.get())->GetCount(), 0);
            EXPECT_EQ(halvard->GetPaintSchemes(rover.get())->GetCount(), 0);
        };
        auto tasks = [&] {
            EXPECT_THAT(Names(halvard->GetTasks(KindId(CategoryKind::Cars))), ElementsAre("Defend"));
            // Tasks are gathered from the units in each category's list, so the tank's Defend also
            // shows up under planes.
            EXPECT_THAT(Names(halvard->GetTasks(KindId(CategoryKind::Planes))), ElementsAre("Defend"))
                << "the tank's, listed among the planes";
            EXPECT_EQ(halvard->GetTasks(KindId(CategoryKind::Helicopters))->GetCount(), 0);
        };
        if (first == kUnitLists) {
            units();
            schemes();
            tasks();
        } else if (first == kPaintSchemes) {
            schemes();
            tasks();
            units();
        } else {
            tasks();
            units();
            schemes();
        }

        // The lists handed out are the country's own: changes made through them are seen by later
        // requests, which return the same objects.
        const MVNPtr<IUnitSpecifications> vehicles = halvard->GetUnitSpecifications(kVehiclesClsid);
        const MVNPtr<IPaintSchemes> skarnSchemes = halvard->GetPaintSchemes(skarn.get());
        vehicles->Remove(tank.get());
        // Desert is already in the Skarn's list, so adding it again leaves the count at 3 rather
        // than 4.
        skarnSchemes->Add(service_->FindPaintScheme("{desert}").get());
        EXPECT_EQ(halvard->GetUnitSpecifications(kVehiclesClsid), vehicles);
        EXPECT_THAT(Names(vehicles), ElementsAre("Skarn F-9", "Rover"));
        EXPECT_EQ(halvard->GetPaintSchemes(skarn.get()), skarnSchemes);
        EXPECT_EQ(skarnSchemes->GetCount(), 3);

        const MVNPtr<ICountrySpecification> ostmark = Find<ICountrySpecification>("{ostmark}");
        ASSERT_TRUE(ostmark);
        EXPECT_THAT(Names(ostmark->GetUnitSpecifications(kStaticGroupClsid)), ElementsAre("Rover"));
        // Ostmark keeps its own vehicle list, so removing the tank from Halvard's reaches no other
        // country.
        EXPECT_NE(ostmark->GetUnitSpecifications(kVehiclesClsid), vehicles);
    }
}

// Countries listing the same unit types in other orders, fewer or more of
// them, each get their own.
TEST_F(CountriesListingTest, EachCountryGetsWhatItListsItself)
{
    ASSERT_TRUE(Load({"categories.xml", "countries_listing.xml"}));
    const MVNPtr<IUnitSpecification> skarn = Find<IUnitSpecification>("{skarn}");
    // Each row gives what one country lists, in its own order; Sarnia's statics start with the
    // Bunker while Halvard's start with the Tank.
    const struct {
        const char* clsid;
        std::vector<std::string> vehicles;
        std::vector<std::string> statics;
        std::vector<std::string> skarnSchemes;
    } cases[] = {
        {"{halvard}", {"Tank", "Skarn F-9", "Rover"}, {"Tank", "Bunker", "Skarn F-9", "Rover"}, {"Grey", "Desert", "Sand"}},
        {"{ostmark}", {"Rover"}, {"Rover"}, {}},
        {"{sarnia}", {"Rover", "Tank"}, {"Bunker", "Rover", "Tank", "Skarn F-9"}, {"Sand"}},
        {"{tessel}", {"Rover", "Skarn F-9", "Tank"}, {"Rover", "Skarn F-9", "Tank"}, {"Grey", "Sand"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clsid);
        const MVNPtr<ICountrySpecification> country = Find<ICountrySpecification>(c.clsid);
        ASSERT_TRUE(country);
        EXPECT_EQ(Names(country->GetUnitSpecifications(kVehiclesClsid)), c.vehicles);
        EXPECT_EQ(Names(country->GetUnitSpecifications(kStaticGroupClsid)), c.statics);
        EXPECT_EQ(Names(country->GetPaintSchemes(skarn.get())), c.skarnSchemes);
    }
}

// A country makes its lists from what it listed when first asked; running
// out of memory part way leaves nothing that a later request would miss.
TEST_F(CountriesListingTest, RunningOutOfMemoryWhileMakingTheListsLosesNothing)
{
    auto askAll = [&] {
        const MVNPtr<ICountrySpecification> halvard = Find<ICountrySpecification>("{halvard}");
        const MVNPtr<IUnitSpecification> skarn = Find<IUnitSpecification>("{skarn}");
        return std::vector<std::vector<std::string>>{Names(halvard->GetPaintSchemes(skarn.get())),
                                                     Names(halvard->GetUnitSpecifications(kVehiclesClsid)),
                                                     Names(halvard->GetUnitSpecifications(kStaticGroupClsid)),
                                                     Names(halvard->GetUnitSpecifications(kPlaneGroupClsid))};
    };
    ASSERT_TRUE(Load({"categories.xml", "countries_listing.xml"}));
    std::vector<std::vector<std::string>> expected;
    std::int64_t total = 0;
    {
        // This first pass only counts the allocations the four requests make; total bounds the
        // loop below.
        FailingAllocations counting(0);
        expected = askAll();
        total = counting.Count();
    }
    // The counted pass must have produced the full static list, or the reference the loop compares
    // against would itself be wrong.
    ASSERT_EQ(expected[2], (std::vector<std::string>{"Tank", "Bunker", "Skarn F-9", "Rover"}));
    for (std::int64_t nth = 1; nth <= total; ++nth) {
        FreshService();
        ASSERT_TRUE(Load({"categories.xml", "countries_listing.xml"}));
        // Each round makes the nth allocation fail; a bad_alloc ends the attempt, while any other
        // exception leaves the test.
        try {
            FailingAllocations failing(nth);
            askAll();
        } catch (const std::bad_alloc&) {
        }
        // Asked again with memory to spare, the lists must match the first pass, so nothing
        // part-built was kept from the failed attempt.
        EXPECT_EQ(askAll(), expected) << "allocation " << nth;
    }
}

// A call sign registered under a unit's CLSID takes its place for the
// countries after it, however often the unit was listed before.
using CountriesReusedClsidTest = HandBookTest;

TEST_F(CountriesReusedClsidTest, LaterCountriesFindTheLaterRegistration)
{
    ASSERT_TRUE(Load({"categories.xml", "countries_reused_clsid.xml"}));
    // The first country was read before the call sign took the tank's CLSID, so its vehicle list
    // still holds Tank.
    EXPECT_THAT(Names(Find<ICountrySpecification>("{first}")->GetUnitSpecifications(kVehiclesClsid)),
                ElementsAre("Tank"));
    const MVNPtr<ICountrySpecification> second = Find<ICountrySpecification>("{second}");
    ASSERT_TRUE(second);
    // For the second country even the static list, which takes every unit it lists, comes out
    // empty.
    EXPECT_EQ(second->GetUnitSpecifications(kVehiclesClsid)->GetCount(), 0);
    EXPECT_EQ(second->GetUnitSpecifications(kStaticGroupClsid)->GetCount(), 0);
}

}  // namespace
}  // namespace mervane::testing
