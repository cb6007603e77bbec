#pragma once

#include <cstddef>
#include <cstdint>

#include "mervane/core/ptr.h"
#include "mervane/core/shared.h"
#include "mervane/platform/export.h"

namespace mervane {

enum class SeekOrigin { Begin, Current, End };

// A byte stream with a position: what hosts hand to the mission and object
// serializers and what campaign stages keep as their world states. Counted
// like every object; an operation that hands a stream out hands out a new
// reference. Hosts may implement it over their own storage.
class MERVANE_API Stream : public virtual IShared {
public:
    ~Stream() override;

    // Reads up to `size` bytes at the position and moves past them; *read
    // (when given) is fewer than `size` only at the end. False when the
    // stream cannot be read.
    virtual bool Read(void* buffer, std::size_t size, std::size_t* read) = 0;
    // Writes at the position, growing the stream when the write reaches past
    // its end; a gap left by an earlier seek past the end reads as zeros.
    virtual bool Write(const void* data, std::size_t size, std::size_t* written) = 0;
    // Moves the position; it may lie past the end but never before the
    // start, which fails and leaves it where it was. *position (when given)
    // receives the new position.
    virtual bool Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) = 0;
    virtual bool GetSize(std::uint64_t* size) = 0;
    // Cuts or extends (with zeros) the stream; the position stays.
    virtual bool SetSize(std::uint64_t size) = 0;
};

// A new empty stream in memory, positioned at its start.
MERVANE_API MVNPtr<Stream> CreateMemoryStream();

}  // namespace mervane
