#pragma once

// A number of a public member that hosts write directly. Every write is
// noticed, so an answer worked out from many such numbers (a route's point
// times) can be kept until one of them changes, without a setter.

#include <atomic>
#include <cstdint>

#include "mervane/platform/export.h"

namespace mervane {

namespace watched_detail {

// A write starts a new generation only when an answer was taken since the
// last one, so a host writing many numbers between two questions pays a
// single load for each.
MERVANE_API extern std::atomic<bool> gAnswerTaken;
MERVANE_API extern std::atomic<std::uint64_t> gGeneration;

inline void NoteWrite() noexcept
{
    if (gAnswerTaken.load(std::memory_order_relaxed)) {
        gAnswerTaken.store(false, std::memory_order_relaxed);
        gGeneration.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace watched_detail

// An answer worked out from watched numbers holds while this stays the same.
MERVANE_API std::uint64_t WatchedGeneration() noexcept;

template <class T>
class Watched {
public:
    constexpr Watched(T value = T()) noexcept : value_(value) {}
    constexpr Watched(const Watched& other) noexcept = default;

    Watched& operator=(const Watched& other) noexcept { return *this = other.value_; }
    Watched& operator=(T value) noexcept
    {
        value_ = value;
        watched_detail::NoteWrite();
        return *this;
    }
    Watched& operator+=(T value) noexcept { return *this = value_ + value; }
    Watched& operator-=(T value) noexcept { return *this = value_ - value; }
    Watched& operator*=(T value) noexcept { return *this = value_ * value; }
    Watched& operator/=(T value) noexcept { return *this = value_ / value; }

    constexpr operator T() const noexcept { return value_; }

    template <class Stream>
    friend Stream& operator<<(Stream& out, const Watched& number)
        requires requires(Stream& s, T v) { s << v; }
    {
        out << number.value_;
        return out;
    }

private:
    T value_;
};

}  // namespace mervane
