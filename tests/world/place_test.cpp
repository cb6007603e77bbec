/*
 * Covers fresh positions, places and land objects. Each starts at the origin with a position
 * object of its own, and a place's SetPosition copies only the three coordinates into the position
 * it already holds.
 */
#include "world/place.h"

#include <gtest/gtest.h>

#include "world/land_object.h"
#include "world/position.h"
#include "mervane/interfaces.h"

namespace mervane {
namespace {

// Compares all six fields, three coordinates and three attitude angles, against zero.
void ExpectAtOrigin(const IPosition& position)
{
    EXPECT_EQ(position.Latitude, 0.0);
    EXPECT_EQ(position.Longitude, 0.0);
    EXPECT_EQ(position.Altitude, 0.0);
    EXPECT_EQ(position.Course, 0.0f);
    EXPECT_EQ(position.Pitch, 0.0f);
    EXPECT_EQ(position.Bank, 0.0f);
}

TEST(PositionTest, StartsAtZeroWithOneReference)
{
    // With adopt the pointer takes over the created reference instead of adding one, which the
    // count of 1 confirms.
    MVNPtr<IPosition> position(CreatePosition(), adopt);
    EXPECT_EQ(position->GetRef(), 1);
    ExpectAtOrigin(*position);
}

TEST(PlaceTest, OwnsAPositionOfItsOwnAndNoSpecification)
{
    MVNPtr<IPlace> place(CreateInstance<CPlace>(), adopt);
    const MVNPtr<IPosition> position = place->GetPosition();
    ASSERT_TRUE(position);
    ExpectAtOrigin(*position);
    EXPECT_EQ(place->GetPosition(), position);
    EXPECT_FALSE(place->Specification);

    MVNPtr<IPlace> other(CreateInstance<CPlace>(), adopt);
    // Two places never share a position object.
    EXPECT_NE(other->GetPosition(), position);
}

TEST(PlaceTest, SetPositionCopiesTheCoordinatesAndKeepsTheAttitude)
{
    MVNPtr<IPlace> place(CreateInstance<CPlace>(), adopt);
    const MVNPtr<IPosition> own = place->GetPosition();
    // Attitude is set on the place's own position so the test can show that SetPosition leaves it
    // alone: the given 90, 5 and 7 are not copied.
    own->Course = 0.0f;
    own->Pitch = 2.0f;

    MVNPtr<IPosition> given(CreatePosition(), adopt);
    given->Latitude = 1000.0;
    given->Longitude = 2000.0;
    given->Altitude = 300.0;
    given->Course = 90.0f;
    given->Pitch = 5.0f;
    given->Bank = 7.0f;
    place->SetPosition(given.get());

    EXPECT_EQ(place->GetPosition(), own) << "the place keeps its own position object";
    EXPECT_EQ(own->Latitude, 1000.0);
    EXPECT_EQ(own->Longitude, 2000.0);
    EXPECT_EQ(own->Altitude, 300.0);
    EXPECT_EQ(own->Course, 0.0f);
    EXPECT_EQ(own->Pitch, 2.0f);
    EXPECT_EQ(own->Bank, 0.0f);

    // A null position is ignored, and the earlier coordinates stay.
    place->SetPosition(nullptr);
    EXPECT_EQ(own->Latitude, 1000.0);
}

TEST(LandObjectTest, StartsWithIdZeroAndAPositionAtZero)
{
    MVNPtr<ILandObject> object(CreateInstance<CLandObject>(), adopt);
    EXPECT_EQ(object->LandObjectID, 0);
    const MVNPtr<IPosition> position = object->GetPosition();
    ASSERT_TRUE(position);
    ExpectAtOrigin(*position);
    // The world ID is read through the object's IWorldIDKeeper interface.
    EXPECT_EQ(MVNPtr<IWorldIDKeeper>(object)->WorldID, 0);
}

}  // namespace
}  // namespace mervane
