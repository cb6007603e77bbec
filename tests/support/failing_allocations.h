#pragma once

// Makes one chosen allocation of this thread fail, as running out of memory
// would: the test binary's operator new throws std::bad_alloc for it.

#include <cstdint>

namespace mervane::testing {

class FailingAllocations {
public:
    // The `nth` allocation from now on (counted from 1) fails; 0 fails none
    // and only counts.
    explicit FailingAllocations(std::int64_t nth);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Allocations made since the start, the failed one included.
    std::int64_t Count() const;
    bool Fired() const;
};

}  // namespace mervane::testing
