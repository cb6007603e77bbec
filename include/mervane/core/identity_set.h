#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "mervane/core/shared.h"

namespace mervane {

// A set of object identities, for the duplicate check of large collections.
// Hand-made (linear probing in one array) because the standard sets take a
// heap node per entry, which a large list pays on every Add.
class IdentitySet {
public:
    bool Contains(const IShared* id) const noexcept
    {
        if (slots_.empty())
            return false;
        for (std::size_t i = Home(id);; i = Next(i)) {
            if (slots_[i] == id)
                return true;
            if (!slots_[i])
                return false;
        }
    }

    // Throws std::bad_alloc, leaving the set as it was, when it cannot grow.
    void Insert(const IShared* id)
    {
        if ((size_ + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
        std::size_t i = Home(id);
        for (; slots_[i]; i = Next(i)) {
            if (slots_[i] == id)
                return;
        }
        slots_[i] = id;
        ++size_;
    }

    void Erase(const IShared* id) noexcept
    {
        if (slots_.empty())
            return;
        std::size_t hole = Home(id);
        for (; slots_[hole] != id; hole = Next(hole)) {
            if (!slots_[hole])
                return;
        }
        // Entries after the hole whose probe passed over it move back, so
        // that no search stops short of them.
        for (std::size_t j = Next(hole); slots_[j]; j = Next(j)) {
            const std::size_t mask = slots_.size() - 1;
            if (((j - Home(slots_[j])) & mask) >= ((j - hole) & mask)) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = nullptr;
        --size_;
    }

    void Clear() noexcept
    {
        std::vector<const IShared*>().swap(slots_);
        size_ = 0;
        shift_ = 64;
    }

    std::size_t Size() const noexcept { return size_; }

private:
    static constexpr std::size_t kFirstCapacity = 128;

    // Fibonacci hashing: the high bits of the product spread aligned addresses.
    std::size_t Home(const IShared* id) const noexcept
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(id) * std::uint64_t{0x9E3779B97F4A7C15}) >>
                                        shift_);
    }
    std::size_t Next(std::size_t i) const noexcept { return (i + 1) & (slots_.size() - 1); }

    // `capacity` is a power of two.
    void Rehash(std::size_t capacity)
    {
        std::vector<const IShared*> old(capacity, nullptr);
        std::swap(slots_, old);
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift_;
        size_ = 0;
        for (const IShared* id : old) {
            if (id)
                Insert(id);
        }
    }

    std::vector<const IShared*> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace mervane
