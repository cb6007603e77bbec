/*
 * Tests for the in-memory Stream that CreateMemoryStream returns. They cover reading, writing,
 * seeking, resizing and reference counting. The helpers ReadRest, Put and SizeOf wrap the Stream
 * calls so that each test checks only its outcome. Reads and writes share one position, so each
 * test seeks back to the start before it reads. Holder keeps raw Stream pointers under
 * IStageStreamService and counts references by hand, while the tests use MVNPtr. The last test
 * follows the count through both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "mervane/persistence/interfaces.h"
#include "mervane/platform/stream.h"
#include "platform/memory_stream.h"

namespace mervane {
namespace {

// Reads 3 bytes at a time and stops at the first short read. For "hello, world" (12 bytes) that is
// four full reads and then a fifth that returns 0. At the end of the stream a single read of 0
// gives "".
std::string ReadRest(Stream& stream)
{
    std::string out;
    char buffer[3];
    std::size_t read = 0;
    do {
        EXPECT_TRUE(stream.Read(buffer, sizeof buffer, &read));
        out.append(buffer, read);
    } while (read == sizeof buffer);
    return out;
}

// Any written count short of the full length fails the test. Because ASSERT is used in a void
// helper, a failure leaves only the helper, not the calling test.
void Put(Stream& stream, std::string_view bytes)
{
    std::size_t written = 0;
    ASSERT_TRUE(stream.Write(bytes.data(), bytes.size(), &written));
    ASSERT_EQ(written, bytes.size());
}

// If GetSize fails, the failure is recorded and 0 is returned.
std::uint64_t SizeOf(Stream& stream)
{
    std::uint64_t size = 0;
    EXPECT_TRUE(stream.GetSize(&size));
    return size;
}

TEST(MemoryStreamTest, StartsEmptyWithOneReference)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetRef(), 1);
    EXPECT_EQ(SizeOf(*stream), 0u);
    char c = 'x';
    // The 7 and the 'x' show that Read sets the count to 0 and leaves the buffer untouched.
    std::size_t read = 7;
    EXPECT_TRUE(stream->Read(&c, 1, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(c, 'x');
}

TEST(MemoryStreamTest, WritesThenReadsBackFromTheStart)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "hello, ");
    Put(*stream, "world");
    EXPECT_EQ(SizeOf(*stream), 12u);
    // Reading at the end yields nothing until the caller seeks back.
    EXPECT_EQ(ReadRest(*stream), "");
    // The 99 proves that Seek writes the new position through the pointer.
    std::uint64_t position = 99;
    ASSERT_TRUE(stream->Seek(0, SeekOrigin::Begin, &position));
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(ReadRest(*stream), "hello, world");
}

TEST(MemoryStreamTest, OverwritesInThePositionAndGrowsOnlyPastTheEnd)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "abcdef");
    ASSERT_TRUE(stream->Seek(2, SeekOrigin::Begin, nullptr));
    Put(*stream, "XY");
    EXPECT_EQ(SizeOf(*stream), 6u);
    // A position 1 before the end of the 6 bytes is 5. "12" overwrites 'f' and adds one byte,
    // giving "abXYe12" of size 7.
    ASSERT_TRUE(stream->Seek(-1, SeekOrigin::End, nullptr));
    Put(*stream, "12");
    ASSERT_TRUE(stream->Seek(0, SeekOrigin::Begin, nullptr));
    EXPECT_EQ(ReadRest(*stream), "abXYe12");
}

TEST(MemoryStreamTest, SeekResolvesEachOrigin)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "0123456789");
    struct Case {
        std::int64_t offset;
        SeekOrigin origin;
        bool ok;
        std::uint64_t expected;  // the position afterwards
    };
    // The cases run in order, and each starts from the position the one before it left. A refused
    // seek keeps that position, so its expected value repeats the previous one. On 10 bytes, -3
    // from End is 7 and 5 from End is 15. Both extremes of int64 overflow from 15 or 10 and are
    // refused.
    const Case cases[] = {
        {3, SeekOrigin::Begin, true, 3},
        {2, SeekOrigin::Current, true, 5},
        {-5, SeekOrigin::Current, true, 0},
        {-1, SeekOrigin::Current, false, 0},  // before the start: refused, unmoved
        {-3, SeekOrigin::End, true, 7},
        {-11, SeekOrigin::End, false, 7},
        {5, SeekOrigin::End, true, 15},  // past the end is allowed
        {std::numeric_limits<std::int64_t>::max(), SeekOrigin::Current, false, 15},
        {std::numeric_limits<std::int64_t>::min(), SeekOrigin::End, false, 15},
    };
    for (const Case& c : cases) {
        // This sentinel is compared only when the seek succeeds; a refused seek makes no promise
        // about it.
        std::uint64_t position = 12345;
        EXPECT_EQ(stream->Seek(c.offset, c.origin, &position), c.ok) << c.offset;
        std::uint64_t now = 0;
        ASSERT_TRUE(stream->Seek(0, SeekOrigin::Current, &now));
        EXPECT_EQ(now, c.expected) << c.offset;
        if (c.ok) {
            EXPECT_EQ(position, c.expected);
        }
    }
    EXPECT_EQ(SizeOf(*stream), 10u);  // seeking never changes the size
}

TEST(MemoryStreamTest, WriteAfterSeekPastTheEndFillsTheGapWithZeros)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "ab");
    // The seek goes to position 5, so writing 'z' there leaves bytes 2 to 4 as zeros and a size of
    // 6.
    ASSERT_TRUE(stream->Seek(3, SeekOrigin::End, nullptr));
    Put(*stream, "z");
    ASSERT_TRUE(stream->Seek(0, SeekOrigin::Begin, nullptr));
    EXPECT_EQ(ReadRest(*stream), std::string("ab\0\0\0z", 6));
}

TEST(MemoryStreamTest, SetSizeCutsOrExtendsAndKeepsThePosition)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "abcdef");
    // Cutting to 3 leaves the position at 6, past the new end.
    ASSERT_TRUE(stream->SetSize(3));
    EXPECT_EQ(SizeOf(*stream), 3u);
    std::uint64_t position = 0;
    ASSERT_TRUE(stream->Seek(0, SeekOrigin::Current, &position));
    EXPECT_EQ(position, 6u);
    // The position past the new end reads nothing.
    EXPECT_EQ(ReadRest(*stream), "");
    ASSERT_TRUE(stream->SetSize(5));
    ASSERT_TRUE(stream->Seek(0, SeekOrigin::Begin, nullptr));
    EXPECT_EQ(ReadRest(*stream), std::string("abc\0\0", 5));
    ASSERT_TRUE(stream->SetSize(0));
    EXPECT_EQ(SizeOf(*stream), 0u);
}

TEST(MemoryStreamTest, RefusesSizesItCannotHold)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "abc");
    EXPECT_FALSE(stream->SetSize(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(SizeOf(*stream), 3u);
    // A write whose end would pass what a stream can hold fails whole.
    ASSERT_TRUE(stream->Seek(std::numeric_limits<std::int64_t>::max() / 2, SeekOrigin::Begin, nullptr));
    // The 9 shows that a failed write reports 0 bytes written.
    std::size_t written = 9;
    EXPECT_FALSE(stream->Write("x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(SizeOf(*stream), 3u);
    // GetSize needs somewhere to write the size and returns false without one.
    EXPECT_FALSE(stream->GetSize(nullptr));
}

TEST(MemoryStreamTest, CountsWithTheSmartPointerAndCopiesNothingOnShare)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    Put(*stream, "shared");
    {
        // Copying the smart pointer adds a reference to the same object, and leaving the scope
        // drops it.
        MVNPtr<Stream> second = stream;
        EXPECT_EQ(stream->GetRef(), 2);
        EXPECT_EQ(second.get(), stream.get());
    }
    EXPECT_EQ(stream->GetRef(), 1);
    // The library's own view of the bytes is the same stream.
    auto* memory = dynamic_cast<MemoryStream*>(stream.get());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->Bytes(), "shared");
}

// A stage-like holder as the world-state streams use them: a setter keeps its
// own reference, a getter hands out a new one.
class Holder : public IStageStreamService {
public:
    // Drops the references that Swap took on both streams.
    ~Holder() override
    {
        PtrBase::release(start_);
        PtrBase::release(final_);
    }
    void SetStartUpWorldStream(Stream* stream) override { Swap(start_, stream); }
    Stream* GetStartUpWorldStream() override { return Handed(start_); }
    void SetFinalWorldStream(Stream* stream) override { Swap(final_, stream); }
    Stream* GetFinalWorldStream() override { return Handed(final_); }

private:
    // Takes a reference on the new stream and releases the one held before. Setting the same
    // pointer again returns early, so the count stays unchanged.
    static void Swap(Stream*& held, Stream* stream)
    {
        if (held == stream)
            return;
        PtrBase::acquire(stream);
        PtrBase::release(std::exchange(held, stream));
    }
    // Each call hands the caller a reference of its own to release. That is why the test adopts
    // the result rather than acquiring again.
    static Stream* Handed(Stream* held)
    {
        PtrBase::acquire(held);
        return held;
    }
    Stream* start_ = nullptr;
    Stream* final_ = nullptr;
};

TEST(MemoryStreamTest, PassesThroughTheStageStreamInterfaceByReference)
{
    MVNPtr<Stream> stream = CreateMemoryStream();
    // Counts: 1 after creation, 2 once the holder keeps it, 3 after the adopted getter result. It
    // falls back to 1 when got and holder are dropped.
    MVNPtr<Holder> holder = MakeInstance<Holder>();
    holder->SetFinalWorldStream(stream.get());
    EXPECT_EQ(stream->GetRef(), 2);
    MVNPtr<Stream> got(holder->GetFinalWorldStream(), adopt);
    EXPECT_EQ(got.get(), stream.get());
    EXPECT_EQ(stream->GetRef(), 3);
    got = nullptr;
    holder = nullptr;
    EXPECT_EQ(stream->GetRef(), 1);
}

}  // namespace
}  // namespace mervane
