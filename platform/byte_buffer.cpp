/*
 * Implements ByteBuffer's window [begin_, end_) into storage_ of capacity_ bytes. Dropping and
 * shrinking only move the window's edges, and growth reallocates and compacts the content to
 * offset 0.
 */
#include "platform/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace mervane {

ByteBuffer::ByteBuffer(std::size_t size) : storage_(new char[size]), capacity_(size), end_(size) {}

ByteBuffer::ByteBuffer(std::string_view bytes) : ByteBuffer(bytes.size())
{
    if (!bytes.empty())
        std::memcpy(storage_.get(), bytes.data(), bytes.size());
}

// The source is left empty, with no storage and all offsets zero.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : storage_(std::move(other.storage_)),
      capacity_(std::exchange(other.capacity_, 0)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        storage_ = std::move(other.storage_);
        capacity_ = std::exchange(other.capacity_, 0);
        begin_ = std::exchange(other.begin_, 0);
        end_ = std::exchange(other.end_, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() = default;

void ByteBuffer::clear() noexcept
{
    storage_.reset();
    capacity_ = begin_ = end_ = 0;
}

void ByteBuffer::Shrink(std::size_t size) noexcept
{
    if (size < this->size())
        end_ = begin_ + size;
}

void ByteBuffer::DropFront(std::size_t count) noexcept { begin_ += count < size() ? count : size(); }

// The guard keeps used + more, and so the new capacity, at most half of size_t's range. Capacity
// at least doubles: 100 used bytes plus 10 more give 200, and plus 300 more give 400. Bytes
// dropped from the front are discarded by the copy.
void ByteBuffer::Reserve(std::size_t more)
{
    if (more <= Room())
        return;
    const std::size_t used = size();
    if (more > std::numeric_limits<std::size_t>::max() / 2 - used)
        throw std::bad_alloc();
    const std::size_t capacity = std::max(used + more, 2 * used);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (used != 0)
        std::memcpy(grown.get(), data(), used);
    storage_ = std::move(grown);
    capacity_ = capacity;
    begin_ = 0;
    end_ = used;
}

void ByteBuffer::Append(const char* bytes, std::size_t count)
{
    Reserve(count);
    // The memcpy is skipped for zero bytes because End() may be null when nothing was ever
    // allocated.
    if (count != 0)
        std::memcpy(End(), bytes, count);
    end_ += count;
}

}  // namespace mervane
