/*
 * Keeps a stream's bytes in one string, with a separate position for reads and writes. Reads stop
 * at the end of the bytes, while a write past the end grows the string, with zero bytes filling
 * any gap left by an earlier seek beyond it. Seeks may move the position past the end without
 * resizing. Every size and position stays within kMaxSize, and a failed allocation comes back as
 * false rather than as an exception.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace mervane {

Stream::~Stream() = default;

namespace {

// Sizes a memory stream can reach without the size arithmetic overflowing;
// anything larger fails as an allocation would.
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::int64_t>::max() / 2;

}  // namespace

bool MemoryStream::Read(void* buffer, std::size_t size, std::size_t* read)
{
    std::size_t count = 0;
    // A position at or past the end reads nothing and still succeeds, reporting zero bytes read.
    if (position_ < bytes_.size()) {
        count = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - position_));
        if (count > 0) {
            // A null buffer fails only when there are bytes to copy into it.
            if (!buffer)
                return false;
            std::memcpy(buffer, bytes_.data() + position_, count);
        }
        position_ += count;
    }
    if (read)
        *read = count;
    return true;
}

bool MemoryStream::Write(const void* data, std::size_t size, std::size_t* written)
{
    if (written)
        *written = 0;
    if (size == 0)
        return true;
    // Comparing size with kMaxSize first keeps kMaxSize - size from wrapping. For example,
    // position 10 and size 5 give an end of 15, and the string grows to 15 bytes only if it is
    // shorter.
    if (!data || size > kMaxSize || position_ > kMaxSize - size)
        return false;
    const std::uint64_t end = position_ + size;
    try {
        if (end > bytes_.size())
            bytes_.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::memcpy(bytes_.data() + position_, data, size);
    position_ = end;
    if (written)
        *written = size;
    return true;
}

bool MemoryStream::Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position)
{
    std::int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin:
        break;
    case SeekOrigin::Current:
        base = static_cast<std::int64_t>(position_);
        break;
    case SeekOrigin::End:
        base = static_cast<std::int64_t>(bytes_.size());
        break;
    default:
        return false;
    }
    // Both lie within [0, kMaxSize] or are the caller's offset: no overflow
    // once the offset is range-checked against the base.
    if (offset < 0 ? offset < -base : offset > static_cast<std::int64_t>(kMaxSize) - base)
        return false;
    // For example, with 10 bytes, offset -4 from End gives position 6, while offset -11 fails
    // because it would fall below zero.
    position_ = static_cast<std::uint64_t>(base + offset);
    if (position)
        *position = position_;
    return true;
}

bool MemoryStream::GetSize(std::uint64_t* size)
{
    if (!size)
        return false;
    *size = bytes_.size();
    return true;
}

bool MemoryStream::SetSize(std::uint64_t size)
{
    // Shrinking below the position leaves the position as it is, so later reads from there return
    // nothing.
    if (size > kMaxSize)
        return false;
    try {
        bytes_.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

MVNPtr<Stream> CreateMemoryStream()
{
    return MVNPtr<Stream>(CreateInstance<MemoryStream>(), adopt);
}

}  // namespace mervane
