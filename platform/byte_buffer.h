#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace mervane {

// Bytes in storage that is not cleared before it is filled, as a whole file
// read into it is: clearing a large file first costs as much as reading it.
// Bytes dropped from the front stay allocated, so that nothing is moved.
class ByteBuffer {
public:
    ByteBuffer() noexcept = default;
    // `size` bytes of unspecified content; std::bad_alloc when they cannot be had.
    explicit ByteBuffer(std::size_t size);
    explicit ByteBuffer(std::string_view bytes);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    char* data() noexcept { return storage_.get() + begin_; }
    const char* data() const noexcept { return storage_.get() + begin_; }
    std::size_t size() const noexcept { return end_ - begin_; }
    bool empty() const noexcept { return end_ == begin_; }
    std::string_view view() const noexcept { return {data(), size()}; }

    // Frees the storage.
    void clear() noexcept;
    // Keeps the first `size` bytes (no more than there are).
    void Shrink(std::size_t size) noexcept;
    void DropFront(std::size_t count) noexcept;
    // Room for at least `more` bytes after the content, which moves when the
    // storage grows; the room is filled through End() and taken in by Grow().
    // Raises std::bad_alloc.
    void Reserve(std::size_t more);
    char* End() noexcept { return storage_.get() + end_; }
    std::size_t Room() const noexcept { return capacity_ - end_; }
    void Grow(std::size_t count) noexcept { end_ += count <= Room() ? count : Room(); }
    void Append(const char* bytes, std::size_t count);

private:
    std::unique_ptr<char[]> storage_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace mervane
