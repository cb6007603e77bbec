#pragma once

#include <string>

#include "mervane/platform/stream.h"

namespace mervane {

// The stream CreateMemoryStream makes. Its bytes are open to the library,
// which copies whole streams in and out of compound files.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    bool Read(void* buffer, std::size_t size, std::size_t* read) override;
    bool Write(const void* data, std::size_t size, std::size_t* written) override;
    bool Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) override;
    bool GetSize(std::uint64_t* size) override;
    bool SetSize(std::uint64_t size) override;

    const std::string& Bytes() const noexcept { return bytes_; }
    std::uint64_t Position() const noexcept { return position_; }

private:
    std::string bytes_;
    std::uint64_t position_ = 0;
};

}  // namespace mervane
