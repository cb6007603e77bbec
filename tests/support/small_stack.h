#pragma once

// A thread with as little stack as a job system's worker or a fiber has.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace mervane::testing {

inline constexpr std::size_t kSmallStack = std::size_t{64} << 10;

// Runs `work` on a new thread with a stack of `size` bytes and waits for it;
// false when no such thread could be started.
inline bool RunOnSmallStack(const std::function<void()>& work, std::size_t size = kSmallStack)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const auto run = [](void* raw) -> void* {
        (*static_cast<const std::function<void()>*>(raw))();
        return nullptr;
    };
    const bool started = pthread_attr_setstacksize(&attributes, size) == 0 &&
                         pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

}  // namespace mervane::testing
