#pragma once

#include <cstddef>
#include <cstdint>

#include "mervane/platform/stream.h"

namespace mervane::testing {

// A stream whose reads and writes fail while it claims `size` bytes, as a
// host's stream over a lost device would.
class BrokenStream : public Stream {
public:
    explicit BrokenStream(std::uint64_t size) : size_(size) {}

    bool Read(void*, std::size_t, std::size_t*) override { return false; }
    bool Write(const void*, std::size_t, std::size_t*) override { return false; }
    bool Seek(std::int64_t, SeekOrigin, std::uint64_t*) override { return true; }
    bool GetSize(std::uint64_t* size) override
    {
        *size = size_;
        return true;
    }
    bool SetSize(std::uint64_t) override { return false; }

private:
    std::uint64_t size_;
};

}  // namespace mervane::testing
