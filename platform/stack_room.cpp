#include "platform/stack_room.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "mervane/platform/com_error.h"
#include "platform/result_codes.h"

namespace mervane {

namespace {

// Address space only: pages are committed as the work reaches them.
constexpr std::size_t kFreshStackSize = std::size_t{64} << 20;
// Room kept for what runs between two checks (a row and all it calls),
// sanitizer frames included.
constexpr std::size_t kMargin = std::size_t{1} << 20;

struct StackBounds {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

StackBounds MeasureThisThread() noexcept
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return {};
    void* address = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return {};
    const auto low = reinterpret_cast<std::uintptr_t>(address);
    return {low, low + size};
}

struct Job {
    void (*run)(void*);
    void* work;
    std::exception_ptr error;
};

void* RunJob(void* raw)
{
    Job& job = *static_cast<Job*>(raw);
    try {
        job.run(job.work);
    } catch (...) {
        job.error = std::current_exception();
    }
    return nullptr;
}

}  // namespace

bool StackRunsLow() noexcept
{
    thread_local const StackBounds bounds = MeasureThisThread();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // A stack we cannot place (a host's own, say): move to one we can.
    if (here <= bounds.low || here > bounds.high)
        return true;
    return here - bounds.low < std::min(kMargin, (bounds.high - bounds.low) / 2);
}

void RunOnFreshStack(void (*run)(void*), void* work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        throw _com_error(kErrorOutOfMemory);
    Job job{run, work, nullptr};
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, kFreshStackSize) == 0 &&
                         pthread_create(&thread, &attributes, RunJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        throw _com_error(kErrorOutOfMemory);
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

}  // namespace mervane
