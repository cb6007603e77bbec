#pragma once

// The test binary's own operator new: it makes one chosen allocation of this
// thread fail, as running out of memory would (std::bad_alloc), and measures
// how much this thread holds at most.

#include <cstddef>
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

// The most this thread held through operator new at once while it lived,
// beyond what it held when it began.
class HeapPeak {
public:
    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    std::size_t Bytes() const;
};

}  // namespace mervane::testing
