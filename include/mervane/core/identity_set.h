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

    // Adds `id` when it is absent; true when it was added. Throws
    // std::bad_alloc, leaving the set as it was, when it cannot grow.
    bool Insert(const IShared* id)
    {
        if ((size_ + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
        std::size_t i = Home(id);
        for (; slots_[i]; i = Next(i)) {
            if (slots_[i] == id)
                return false;
        }
        slots_[i] = id;
        ++size_;
        return true;
    }

    // Makes room for `count` ids in all, so that inserting them grows the
    // set at most once. Throws std::bad_alloc as Insert does.
    void Reserve(std::size_t count)
    {
        std::size_t capacity = slots_.empty() ? kFirstCapacity : slots_.size();
        while (count * 2 > capacity)
            capacity *= 2;
        if (capacity != slots_.size())
            Rehash(capacity);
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
    static std::size_t HomeIn(const IShared* id, unsigned shift) noexcept
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(id) * std::uint64_t{0x9E3779B97F4A7C15}) >>
                                        shift);
    }
    std::size_t Home(const IShared* id) const noexcept { return HomeIn(id, shift_); }
    std::size_t Next(std::size_t i) const noexcept { return (i + 1) & (slots_.size() - 1); }

    static unsigned ShiftFor(std::size_t capacity) noexcept
    {
        unsigned shift = 64;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift;
        return shift;
    }

    // `capacity` is a power of two that holds every id at most half full.
    // The ids are distinct, so each goes to the first free slot of its run.
    void Rehash(std::size_t capacity)
    {
        std::vector<const IShared*> fresh(capacity, nullptr);
        const unsigned shift = ShiftFor(capacity);
        for (const IShared* id : slots_) {
            if (!id)
                continue;
            std::size_t i = HomeIn(id, shift);
            while (fresh[i])
                i = (i + 1) & (capacity - 1);
            fresh[i] = id;
        }
        std::swap(slots_, fresh);
        shift_ = shift;
    }

    std::vector<const IShared*> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace mervane
