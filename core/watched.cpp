/*
 * Keeps a process-wide generation counter; WatchedGeneration sets gAnswerTaken and returns the
 * counter, both with relaxed atomics.
 */
#include "mervane/core/watched.h"

namespace mervane {

namespace watched_detail {

std::atomic<bool> gAnswerTaken{false};
std::atomic<std::uint64_t> gGeneration{0};

}  // namespace watched_detail

std::uint64_t WatchedGeneration() noexcept
{
    watched_detail::gAnswerTaken.store(true, std::memory_order_relaxed);
    return watched_detail::gGeneration.load(std::memory_order_relaxed);
}

}  // namespace mervane
