// Links against libMervane.so and uses only what it exports.
#include <gtest/gtest.h>

#include "mervane/core/ptr.h"

namespace mervane {
namespace {

struct Local : IShared {};

TEST(AbiTest, ReferenceCountingAndErrorsCrossTheLibraryBoundary)
{
    MVNPtr<IShared> object(MakeInstance<Local>());
    PtrBase::acquire(object.get());
    EXPECT_EQ(object->GetRef(), 2);
    PtrBase::release(object.get());
    EXPECT_EQ(object->GetRef(), 1);

    MVNPtr<IShared> empty;
    EXPECT_THROW(empty->GetRef(), _com_error);
}

}  // namespace
}  // namespace mervane
