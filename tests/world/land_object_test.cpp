/*
 * Checks that a new land object has zero IDs, no specification and no registry. It also checks
 * that GetPosition hands out the object's own position, so a write through it shows up on later
 * reads.
 */
#include "world/land_object.h"

#include <gtest/gtest.h>

namespace mervane {
namespace {

TEST(LandObjectTest, StartsDetachedAndOwnsItsPosition)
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
