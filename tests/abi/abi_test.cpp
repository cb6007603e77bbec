// Links against libMervane.so and uses only what it exports.
#include <gtest/gtest.h>

#include <string>

#include "mervane/core/ptr.h"
#include "mervane/platform/stream.h"

namespace mervane {
namespace {

// Adds nothing to IShared, so the reference counts read below come from code the library exports,
// not from this test.
struct Local : IShared {};

TEST(AbiTest, ReferenceCountingAndErrorsCrossTheLibraryBoundary)
{
    // MakeInstance hands back one reference, which the pointer takes: acquire raises the count
    // from 1 to 2, and release brings it back to 1.
    MVNPtr<IShared> object(MakeInstance<Local>());
    PtrBase::acquire(object.get());
    EXPECT_EQ(object->GetRef(), 2);
    PtrBase::release(object.get());
    EXPECT_EQ(object->GetRef(), 1);

    MVNPtr<IShared> empty;
    // An empty MVNPtr reports the misuse by throwing _com_error when it is dereferenced.
    EXPECT_THROW(empty->GetRef(), _com_error);
}

TEST(AbiTest, MemoryStreamsComeFromTheLibrary)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    ASSERT_TRUE(stream);
    std::size_t written = 0;
    // Writing "abc" leaves the position at 3. The seek moves it back to 1, so a read of up to 4
    // bytes returns 2 bytes, "bc".
    ASSERT_TRUE(stream->Write("abc", 3, &written));
    ASSERT_TRUE(stream->Seek(1, SeekOrigin::Begin, nullptr));
    char buffer[4] = {};
    std::size_t read = 0;
    ASSERT_TRUE(stream->Read(buffer, sizeof buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "bc");
    EXPECT_EQ(stream->GetRef(), 1);
}

}  // namespace
}  // namespace mervane
