#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "mervane/core/ptr.h"

namespace mervane {

// A map in one array (linear probing), for the large tables of the registry
// and the persistence context: the standard maps take a heap node per entry
// and scatter them, so a mission of many units paid a cache miss per step of
// every lookup. Keyed by object identity (MVNPtr<IShared>, which holds the
// key object), by address or by number. Entries leave only with the whole
// table; its order is no one's business.
template <class Key, class Value>
class FlatTable {
    static constexpr bool kByIdentity = std::is_same_v<Key, MVNPtr<IShared>>;

public:
    using Probe = std::conditional_t<kByIdentity, const IShared*, Key>;
    static_assert(kByIdentity || std::is_pointer_v<Key> || std::is_integral_v<Key>);

    FlatTable() = default;
    FlatTable(FlatTable&& other) noexcept
        : slots_(std::move(other.slots_)),
          size_(std::exchange(other.size_, 0)),
          shift_(std::exchange(other.shift_, 64))
    {
    }
    FlatTable& operator=(FlatTable&& other) noexcept
    {
        FlatTable old(std::move(*this));
        slots_ = std::move(other.slots_);
        size_ = std::exchange(other.size_, 0);
        shift_ = std::exchange(other.shift_, 64);
        return *this;
    }

    Value* Find(Probe probe) noexcept
    {
        if (slots_.empty())
            return nullptr;
        for (std::size_t i = Home(probe, shift_);; i = Next(i)) {
            Slot& slot = slots_[i];
            if (!slot.used)
                return nullptr;
            if (ProbeOf(slot.key) == probe)
                return &slot.value;
        }
    }

    // The entry of `key`, added with an empty value when missing.
    Value& operator[](const Key& key)
    {
        if (Value* found = Find(ProbeOf(key)))
            return *found;
        return Add(key, Value());
    }

    std::size_t Size() const noexcept { return size_; }

    template <class Visit>
    void ForEach(Visit visit)
    {
        for (Slot& slot : slots_)
            if (slot.used)
                visit(slot.key, slot.value);
    }

    // Adds an entry for a key the table lacks. Throws std::bad_alloc, the
    // table unchanged, when it cannot grow.
    Value& Add(Key key, Value value)
    {
        if ((size_ + 1) * 4 > slots_.size() * 3)
            Rehash(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
        Slot& slot = slots_[FreeSlot(slots_, ProbeOf(key), shift_)];
        slot.used = true;
        slot.key = std::move(key);
        slot.value = std::move(value);
        ++size_;
        return slot.value;
    }

private:
    struct Slot {
        bool used = false;
        Key key{};
        Value value{};
    };

    static constexpr std::size_t kFirstCapacity = 16;

    static Probe ProbeOf(const Key& key) noexcept
    {
        if constexpr (kByIdentity)
            return key.get();
        else
            return key;
    }

    // Fibonacci hashing: the high bits of the product spread aligned
    // addresses and runs of numbers alike. (Numbers as their own home kept
    // dense IDs in order, but IDs with gaps piled up into long probe runs.)
    static std::size_t Home(Probe probe, unsigned shift) noexcept
    {
        std::uint64_t bits;
        if constexpr (std::is_pointer_v<Probe>)
            bits = reinterpret_cast<std::uintptr_t>(probe);
        else
            bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<Probe>>(probe));
        return static_cast<std::size_t>((bits * std::uint64_t{0x9E3779B97F4A7C15}) >> shift);
    }
    std::size_t Next(std::size_t i) const noexcept { return (i + 1) & (slots_.size() - 1); }

    static std::size_t FreeSlot(const std::vector<Slot>& slots, Probe probe, unsigned shift) noexcept
    {
        std::size_t i = Home(probe, shift);
        while (slots[i].used)
            i = (i + 1) & (slots.size() - 1);
        return i;
    }

    void Rehash(std::size_t capacity)
    {
        std::vector<Slot> fresh(capacity);
        unsigned shift = 64;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift;
        for (Slot& slot : slots_) {
            if (!slot.used)
                continue;
            Slot& moved = fresh[FreeSlot(fresh, ProbeOf(slot.key), shift)];
            moved.used = true;
            moved.key = std::move(slot.key);
            moved.value = std::move(slot.value);
        }
        std::swap(slots_, fresh);
        shift_ = shift;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

// Values by a document's "ID". The IDs of a table are mostly 1, 2, 3 ... in
// the order they are read, so those sit in an array by number, read in
// order; the rest (a damaged or hand-made file) go to a flat table. The
// array never grows past four slots per entry, whatever the IDs.
template <class Value>
class IdTable {
public:
    Value* Find(std::uint32_t id) noexcept
    {
        if (id < dense_.size() && dense_[id].used)
            return &dense_[id].value;
        return sparse_.Find(id);
    }

    // Adds an entry for an ID the table lacks. Throws std::bad_alloc, the
    // table unchanged, when it cannot grow.
    Value& Add(std::uint32_t id, Value value)
    {
        const std::uint64_t bound = 4 * (std::uint64_t{count_} + 17);
        if (id >= bound)
            return Counted(sparse_.Add(id, std::move(value)));
        if (id >= dense_.size())
            dense_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
                std::max<std::uint64_t>(std::uint64_t{id} + 1, 2 * std::uint64_t{dense_.size()}), bound)));
        Entry& entry = dense_[id];
        entry.value = std::move(value);
        entry.used = true;
        return Counted(entry.value);
    }

    // The entry of `id`, added with an empty value when missing.
    Value& operator[](std::uint32_t id)
    {
        if (Value* found = Find(id))
            return *found;
        return Add(id, Value());
    }

    std::uint32_t Count() const noexcept { return count_; }

    template <class Visit>
    void ForEach(Visit visit)
    {
        for (std::size_t id = 0; id < dense_.size(); ++id)
            if (dense_[id].used)
                visit(static_cast<std::uint32_t>(id), dense_[id].value);
        sparse_.ForEach(visit);
    }

private:
    struct Entry {
        bool used = false;
        Value value{};
    };

    Value& Counted(Value& added) noexcept
    {
        ++count_;
        return added;
    }

    std::vector<Entry> dense_;
    FlatTable<std::uint32_t, Value> sparse_;
    std::uint32_t count_ = 0;
};

}  // namespace mervane
