/*
 * Replaces the global operator new and delete so that every allocation in the program passes
 * through Allocate and Free, which check thread-local switches. FailingAllocations arms a counter
 * that throws std::bad_alloc at the chosen allocation. HeapPeak adds up the usable size of live
 * blocks and keeps the highest total. Each object only sets its switches in its constructor and
 * clears them in its destructor, so it affects just the constructing thread, between those two
 * points.
 */
#include "support/failing_allocations.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Per thread, so that tests running work on other threads are not hit.
thread_local bool t_armed = false;
// The counter is raised before the comparison, so the first allocation is 1; with t_fail_at of 0
// no allocation ever matches, and the object only counts.
thread_local std::int64_t t_count = 0;
thread_local std::int64_t t_fail_at = 0;
thread_local bool t_fired = false;

thread_local bool t_measured = false;
thread_local std::int64_t t_held = 0;
thread_local std::int64_t t_most = 0;

void* Allocate(std::size_t size)
{
    if (t_armed) {
        ++t_count;
        if (t_count == t_fail_at) {
            t_fired = true;
            throw std::bad_alloc();
        }
    }
    // A zero-byte request still has to return a distinct non-null pointer, so it asks malloc for
    // one byte.
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    if (t_measured) {
        // The count uses malloc_usable_size rather than the requested size, so allocator rounding
        // is included; Free subtracts the same measure for the same block, keeping the running
        // total consistent.
        t_held += static_cast<std::int64_t>(::malloc_usable_size(memory));
        t_most = std::max(t_most, t_held);
    }
    return memory;
}

void Free(void* memory) noexcept
{
    if (t_measured && memory)
        t_held -= static_cast<std::int64_t>(::malloc_usable_size(memory));
    std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow form turns both the planned failure and a real malloc failure into nullptr, and it
// still advances t_count like any other allocation.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }

namespace mervane::testing {

FailingAllocations::FailingAllocations(std::int64_t nth)
{
    t_count = 0;
    t_fail_at = nth;
    t_fired = false;
    t_armed = true;
}

FailingAllocations::~FailingAllocations() { t_armed = false; }

std::int64_t FailingAllocations::Count() const { return t_count; }

bool FailingAllocations::Fired() const { return t_fired; }

HeapPeak::HeapPeak()
{
    t_held = 0;
    t_most = 0;
    t_measured = true;
}

HeapPeak::~HeapPeak() { t_measured = false; }

std::size_t HeapPeak::Bytes() const { return static_cast<std::size_t>(t_most); }

}  // namespace mervane::testing
