/*
 * Checks the starting state of positions and land objects. A new position has one reference and
 * zeros everywhere. A new land object has no IDs, specification or registry, and owns a position
 * that it hands out by reference.
 */
#include "forces/land_object.h"

#include <gtest/gtest.h>

#include "forces/position.h"

namespace mervane {
namespace {

TEST(PositionTest, CreatedWithAllFieldsZeroAndOneReference)
{
    // adopt takes over the reference that CreatePosition returns without adding one, which is why
    // the count read next is exactly 1.
    const MVNPtr<IPosition> position(CreatePosition(), adopt);
    EXPECT_EQ(position->GetRef(), 1);
    EXPECT_EQ(position->Latitude, 0.0);
    EXPECT_EQ(position->Longitude, 0.0);
    EXPECT_EQ(position->Altitude, 0.0);
    EXPECT_EQ(position->Course, 0.0f);
    EXPECT_EQ(position->Pitch, 0.0f);
    EXPECT_EQ(position->Bank, 0.0f);
}

TEST(LandObjectTest, StartsDetachedWithAPositionOfItsOwn)
{
    const auto object = MakeInstance<CLandObject>();
    EXPECT_EQ(object->LandObjectID, 0);
    EXPECT_EQ(object->WorldID, 0);
    EXPECT_FALSE(object->Specification);
    EXPECT_FALSE(object->GetRuntimeBossInfo());

    const MVNPtr<IPosition> position = object->GetPosition();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->Latitude, 0.0);
    EXPECT_EQ(position->Course, 0.0f);
    position->Latitude = 1500.0;
    EXPECT_EQ(object->GetPosition()->Latitude, 1500.0);  // its own, not a copy
}

}  // namespace
}  // namespace mervane
