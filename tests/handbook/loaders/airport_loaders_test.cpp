/*
 * Checks what loading the categories and airports fixtures leaves in the service: airports listed
 * in file order even when two share a CLSID, the object registry holding the later of the two, and
 * land objects reached only through their own CLSID and WorldID lookups rather than the general
 * registry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

class AirportLoadersTest : public HandBookTest {
protected:
    void SetUp() override
    {
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "airports.xml"}));
    }
};

TEST_F(AirportLoadersTest, AirportsAreListedInFileOrderWithDuplicates)
{
    const MVNPtr<IAirportSpecifications> airports = service_->GetAirportSpecifications();
    EXPECT_THAT(Names(airports), ElementsAre("Pellham", "Pellham again"));
    // Lists count from 1, so item 2 is the second Pellham entry, the one the registry answers with
    // for "{pellham}".
    EXPECT_EQ(Find<IAirportSpecification>("{pellham}"), airports->GetItem(2)) << "the later one is registered";

    const MVNPtr<IAirportSpecification> first = airports->GetItem(1);
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(first)->WorldTypeID, 21);
    EXPECT_EQ(first->Rate, 30);
    EXPECT_THAT(Clsids(first->GetCategories()), ElementsAre("{runway}", "{helipad}"));
    // Loading an airport also adds it to each category it names, so the helipad category's own
    // list finds it.
    EXPECT_TRUE(Category("{helipad}")->GetSpecifications()->Find("{pellham}"));
}

TEST_F(AirportLoadersTest, GroundObjectsAreFoundByWorldIdAndClsidOnly)
{
    const MVNPtr<ILandObjectSpecification> house = service_->FindLandObjectSpecification("{house}");
    ASSERT_TRUE(house);
    EXPECT_EQ(house->Name, "House");
    EXPECT_THAT(Clsids(house->GetCategories()), ElementsAre("{armor}", "{fighter}"));
    // Two land objects share WorldID 5; the id lookup answers with the barn, the one read later.
    EXPECT_EQ(service_->FindLandObjectSpecificationById(5), service_->FindLandObjectSpecification("{barn}"))
        << "the later of one WorldID";
    EXPECT_EQ(service_->FindLandObjectSpecificationById(0)->Name, "Well");
    EXPECT_FALSE(service_->FindObject("{house}")) << "not in the general registry";
}

}  // namespace
}  // namespace mervane::testing
