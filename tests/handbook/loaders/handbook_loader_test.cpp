#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mervane/platform/com_error.h"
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
        EXPECT_EQ(service_->GetTargetPointSpecification()->Name, "Target Point");
        EXPECT_EQ(service_->GetTargetPointSpecification()->GetCategories()->GetCount(), 0);
        EXPECT_EQ(service_->GetDefaultWorldObjectSpecification()->GetCategories()->GetCount(), 0);
        EXPECT_EQ(service_->ServiceText, "");
    }
};

TEST_F(HandBookLoaderTest, AFileThatDoesNotLoadRegistersNothing)
{
    EXPECT_FALSE(Load({"no such file.xml"}));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(Load({"malformed.xml"}));
    ExpectOnlyBuiltIns();
    EXPECT_FALSE(service_->FindSeason("Winter"));
}

TEST_F(HandBookLoaderTest, AnotherDocumentElementLoadsNothing)
{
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
    EXPECT_EQ(Category("{cannon}")->GetSpecifications()->GetCount(), 0);
}

TEST_F(HandBookLoaderTest, ANumberThatIsNoNumberStopsTheLoadKeepingWhatWasRead)
{
    EXPECT_THROW(Load({"bad_number.xml"}), _com_error);
    EXPECT_TRUE(service_->FindCategoryById(KindId(CategoryKind::Cars)));
    EXPECT_THAT(Names(service_->GetSkills()), ElementsAre("Rookie"));
    EXPECT_FALSE(service_->FindSeason("Winter")) << "the sections after it are not read";
}

}  // namespace
}  // namespace mervane::testing
