#pragma once

// Deep recursion (references chained through a document) goes on on a fresh
// thread with a large stack once the calling thread's stack runs low, so its
// depth is bounded by memory rather than by the caller's stack. The caller
// waits for that thread; what the work raises is raised again in the caller.

#include <type_traits>

namespace mervane {

// Whether so little of this thread's stack is left that deep work should
// move to a fresh one. Measured, not counted, so sanitizer frames are safe.
bool StackRunsLow() noexcept;

// Runs `run(work)` on a new thread with a large stack and waits for it.
// _com_error(kErrorOutOfMemory) when no thread can be started.
void RunOnFreshStack(void (*run)(void*), void* work);

// Calls `work()` here, or on a fresh stack when this one runs low.
template <class Work>
void WithStackRoom(Work&& work)
{
    if (!StackRunsLow()) {
        work();
        return;
    }
    using Callable = std::remove_reference_t<Work>;
    RunOnFreshStack([](void* raw) { (*static_cast<Callable*>(raw))(); }, &work);
}

}  // namespace mervane
