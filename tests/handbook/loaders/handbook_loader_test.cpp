/*
 * Checks the handbook loader as a whole: which files load, what a failed or partial load leaves
 * registered, how a bad number is reported, the cap on how much a load reads, and that running out
 * of memory at any allocation ends the load as a failure. ExpectOnlyBuiltIns states what a fresh
 * service holds, so each failing case can check that nothing else got in. Several of these tests
 * start over with FreshService between steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "mervane/platform/com_error.h"
#include "mervane/platform/debug_output.h"
#include "platform/file_system.h"
#include "platform/result_codes.h"
#include "support/failing_allocations.h"
#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

class HandBookLoaderTest : public HandBookTest {
protected:
    // Only what a service holds before any load.
    void ExpectOnlyBuiltIns()
    {
        EXPECT_EQ(service_->GetSeasons()->GetCount(), 0);
        EXPECT_EQ(service_->GetSkills()->GetCount(), 0);
        EXPECT_EQ(service_->GetCarSpecifications()->GetCount(), 0);
        EXPECT_EQ(service_->GetShipSpecifications()->GetCount(), 0);
        EXPECT_EQ(service_->GetHeliportSpecifications()->GetCount(), 0);
        EXPECT_EQ(service_->GetCountrySpecifications()->GetCount(), 0);
        EXPECT_EQ(service_->GetAirportSpecifications()->GetCount(), 0);
        EXPECT_EQ(service_->GetRouteTaskCategories()->GetCount(), 0);
        // The target point specification is there before any load, named "Target Point" and in no
        // category.
        EXPECT_EQ(service_->GetTargetPointSpecification()->Name, "Target Point");
        EXPECT_EQ(service_->GetTargetPointSpecification()->GetCategories()->GetCount(), 0);
        EXPECT_EQ(service_->GetDefaultWorldObjectSpecification()->GetCategories()->GetCount(), 0);
        // Nothing read sets the service text either.
        EXPECT_EQ(service_->ServiceText, "");
    }
};

TEST_F(HandBookLoaderTest, AFileThatDoesNotLoadRegistersNothing)
{
    // A missing file and a malformed one both return false and register nothing, Winter included.
    EXPECT_FALSE(Load({"no such file.xml"}));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(Load({"malformed.xml"}));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(service_->FindSeason("Winter"));
}

TEST_F(HandBookLoaderTest, AnotherDocumentElementLoadsNothing)
{
    // A file whose document element is not the registry counts as loaded but reads nothing, not
    // even the target point category.
    EXPECT_TRUE(Load({"not_a_registry.xml"}));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(service_->FindObject(kTargetPointCategoryClsid));
}

TEST_F(HandBookLoaderTest, EmptySectionsLeaveOnlyTheBuiltIns)
{
    EXPECT_TRUE(Load({"empty_sections.xml"}));
    ExpectOnlyBuiltIns();
}

TEST_F(HandBookLoaderTest, AMissingSectionLeavesTheLaterOnesLoaded)
{
    // With the seasons section missing, skills, cars, countries and airports after it still load.
    ASSERT_TRUE(Load({"without_seasons.xml"}));
    EXPECT_EQ(service_->GetSeasons()->GetCount(), 0);
    EXPECT_THAT(Names(service_->GetSkills()), ElementsAre("Rookie"));
    EXPECT_TRUE(service_->FindCarSpecification("Truck"));
    EXPECT_THAT(Names(Find<ICountrySpecification>("{corvessa}")->GetUnitSpecifications(
                    CategoryClsid(CategoryKind::Cars))),
                ElementsAre("Truck"));
    EXPECT_THAT(Names(service_->GetAirportSpecifications()), ElementsAre("Pellham"));
}

TEST_F(HandBookLoaderTest, WithoutUnitsNothingIsReadInTheirPlace)
{
    ASSERT_TRUE(Load({"without_units.xml"}));
    EXPECT_EQ(service_->GetSkills()->GetCount(), 0) << "a Skill beside the sections is not a skill";
    EXPECT_TRUE(service_->FindSeason("Winter"));
    EXPECT_TRUE(Find<ICountrySpecification>("{corvessa}"));
    EXPECT_EQ(service_->GetAirportSpecifications()->GetCount(), 1);
}

TEST_F(HandBookLoaderTest, WithoutCategoriesTheWeaponCategoriesAreNotDefinitions)
{
    ASSERT_TRUE(Load({"without_categories_section.xml"}));
    EXPECT_FALSE(service_->FindObject("{missiles}"));
    EXPECT_FALSE(service_->FindCategoryById(KindId(CategoryKind::Planes)));
    EXPECT_FALSE(service_->FindObject("{lm3}")) << "its category is unknown";
    EXPECT_EQ(service_->GetAirportSpecifications()->GetCount(), 1);
}

TEST_F(HandBookLoaderTest, AMissingAircraftSectionMakesNoCannon)
{
    ASSERT_TRUE(Load({"categories.xml"}));
    // Without the aircraft section the cannon category exists but lists nothing.
    EXPECT_EQ(Category("{cannon}")->GetSpecifications()->GetCount(), 0);
}

TEST_F(HandBookLoaderTest, ANumberThatIsNoNumberStopsTheLoadKeepingWhatWasRead)
{
    // A bad number throws part way: the Cars category and the Rookie skill read before it stay,
    // and Winter, after it, is never read.
    EXPECT_THROW(Load({"bad_number.xml"}), _com_error);
    EXPECT_TRUE(service_->FindCategoryById(KindId(CategoryKind::Cars)));
    EXPECT_THAT(Names(service_->GetSkills()), ElementsAre("Rookie"));
    EXPECT_FALSE(service_->FindSeason("Winter")) << "the sections after it are not read";
}

TEST_F(HandBookLoaderTest, ANumberErrorNamesTheElementAndTheAttribute)
{
    std::string debug;
    // The sink collects all debug output so the message can be searched for element, attribute and
    // value.
    SetDebugSink([&](std::string_view text) { debug += text; });
    EXPECT_THROW(Load({"bad_number.xml"}), _com_error);
    EXPECT_NE(debug.find("attribute 'WorldID' of element 'Skill': 'many'"), std::string::npos) << debug;
}

// A load reads at most the maximum: a stream without end, or a file beyond
// it, is a file that does not load.
TEST_F(HandBookLoaderTest, WhatLiesBeyondTheMaximumReadIsAFileThatDoesNotLoad)
{
    const std::string sample = std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml";
    // With a 4096-byte cap, /dev/zero never ends and the sample file is larger, so both fail
    // without registering anything.
    SetMaxReadSize(4096);
    EXPECT_FALSE(service_->LoadHandBook("/dev/zero"));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(service_->LoadHandBook(sample));
    ExpectOnlyBuiltIns();

    // With 0 the same sample loads, so 0 sets no cap here.
    SetMaxReadSize(0);
    EXPECT_TRUE(service_->LoadHandBook(sample));
}

// Running out of memory at any allocation of a load ends it as a failure of
// the load (false while the file is read, _com_error after it, or a list
// without its lookup index): never another exception or a crash, and what
// was registered so far stays sound.
TEST_F(HandBookLoaderTest, RunningOutOfMemoryAnywhereIsACleanFailure)
{
    const std::string file = std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml";
    std::int64_t total = 0;
    {
        std::string argument = file;  // made before the count: it is the caller's
        // The counting pass measures how many allocations a full load makes; that number sets how
        // many rounds follow.
        FailingAllocations counting(0);
        ASSERT_TRUE(service_->LoadHandBook(std::move(argument)));
        total = counting.Count();
    }
    // A count above 100 makes sure the loop below runs over many points of the load.
    ASSERT_GT(total, 100);
    for (std::int64_t nth = 1; nth <= total; ++nth) {
        FreshService();
        bool loaded = false;
        bool fired = false;
        std::string argument = file;
        try {
            // Each round makes the nth allocation fail; a load may return false or throw
            // _com_error with the out-of-memory code, and any other exception fails the test.
            FailingAllocations failing(nth);
            loaded = service_->LoadHandBook(std::move(argument));
            fired = failing.Fired();
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), kErrorOutOfMemory) << "allocation " << nth;
            fired = true;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "allocation " << nth << ": " << error.what();
            fired = true;
        }
        // Every allocation the counting pass saw must be reached again, so each round really hits
        // a failure.
        EXPECT_TRUE(fired) << "allocation " << nth;
        // What the failed load left is walked as any handbook is.
        const MVNPtr<ICountrySpecifications> countries = service_->GetCountrySpecifications();
        // Walking the countries and asking each for its static list must work on whatever the
        // failed load left behind.
        for (std::int32_t i = 1; i <= countries->GetCount(); ++i)
            EXPECT_TRUE(countries->GetItem(i)->GetUnitSpecifications(kStaticGroupClsid));
        (void)loaded;
    }
    FreshService();
    // After all the failed rounds, a full load still succeeds.
    EXPECT_TRUE(service_->LoadHandBook(file));
}

}  // namespace
}  // namespace mervane::testing
