#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kVehiclesClsid = CategoryClsid(CategoryKind::Cars);

class CountriesLoaderTest : public HandBookTest {
protected:
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "countries.xml"}));
        russia_ = Find<ICountrySpecification>("{russia}");
        ASSERT_TRUE(russia_);
    }

    MVNPtr<ICountrySpecification> russia_;
};

TEST_F(CountriesLoaderTest, EveryCountryIsReadFromItsOwnElement)
{
    // Countries without "Units" or "CallNames" leave the ones after them intact.
    EXPECT_THAT(Names(service_->GetCountrySpecifications()), ElementsAre("Russia", "No units", "No call names", "USA"));
    const MVNPtr<ICountrySpecification> usa = Find<ICountrySpecification>("{usa}");
    ASSERT_TRUE(usa);
    EXPECT_EQ(usa->ShortName, "US");
    EXPECT_EQ(usa->WorldTypeID, 2);
    EXPECT_EQ(usa->Flag->Name, "us");
    EXPECT_EQ(usa->GetUnitSpecifications(kStaticGroupClsid)->GetCount(), 0);
    EXPECT_EQ(usa->GetCallSigns()->GetCount(), 0);

    EXPECT_THAT(Names(Find<ICountrySpecification>("{no-units}")->GetCallSigns()), ElementsAre("X-RAY"));
    EXPECT_THAT(Names(Find<ICountrySpecification>("{no-call-names}")->GetUnitSpecifications(kVehiclesClsid)),
                ElementsAre("Tank"));
    EXPECT_EQ(Find<ICountrySpecification>("{no-call-names}")->GetCallSigns()->GetCount(), 0);
}

TEST_F(CountriesLoaderTest, StaticUnitsAreOfferedOnlyAsStaticObjects)
{
    EXPECT_EQ(russia_->Name, "Russia");
    EXPECT_EQ(russia_->ShortName, "RUS");
    EXPECT_EQ(russia_->Flag->Name, "ru");
    // The bunker is a static unit type; the unknown entry is skipped.
    EXPECT_THAT(Names(russia_->GetUnitSpecifications(kVehiclesClsid)), ElementsAre("Tank"));
    EXPECT_THAT(Names(russia_->GetUnitSpecifications(kPlaneGroupClsid)), ElementsAre("MiG-29", "Tank"));
    EXPECT_THAT(Names(russia_->GetUnitSpecifications(kStaticGroupClsid)), ElementsAre("Tank", "Bunker", "MiG-29"))
        << "every unit, each once";
}

TEST_F(CountriesLoaderTest, PaintSchemesAreKeptPerUnit)
{
    const MVNPtr<IUnitSpecification> mig = Find<IUnitSpecification>("{mig29}");
    EXPECT_THAT(Names(russia_->GetPaintSchemes(mig.get())), ElementsAre("Grey", "Desert"));
    const MVNPtr<IUnitSpecification> tank = Find<IUnitSpecification>("{tank}");
    EXPECT_EQ(russia_->GetPaintSchemes(tank.get())->GetCount(), 0);
}

TEST_F(CountriesLoaderTest, CallSignsAreNamedByTheirText)
{
    const MVNPtr<ICallSigns> callSigns = russia_->GetCallSigns();
    EXPECT_THAT(Names(callSigns), ElementsAre("ALPHA", "BRAVO"));
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(callSigns->GetItem(1))->WorldTypeID, 3);
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(callSigns->GetItem(2))->WorldTypeID, 0);
    EXPECT_EQ(Find<ICallSign>("{alpha}"), callSigns->GetItem(1));
}

// A call sign registered under a unit's CLSID takes its place for the
// countries after it, however often the unit was listed before.
using CountriesReusedClsidTest = HandBookTest;

TEST_F(CountriesReusedClsidTest, LaterCountriesFindTheLaterRegistration)
{
    ASSERT_TRUE(Load({"categories.xml", "countries_reused_clsid.xml"}));
    EXPECT_THAT(Names(Find<ICountrySpecification>("{first}")->GetUnitSpecifications(kVehiclesClsid)),
                ElementsAre("Tank"));
    const MVNPtr<ICountrySpecification> second = Find<ICountrySpecification>("{second}");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetUnitSpecifications(kVehiclesClsid)->GetCount(), 0);
    EXPECT_EQ(second->GetUnitSpecifications(kStaticGroupClsid)->GetCount(), 0);
}

}  // namespace
}  // namespace mervane::testing
