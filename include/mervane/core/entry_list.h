#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "mervane/core/ptr.h"

namespace mervane {

// The entries of a collection: one array with room kept before the first
// entry as well as after the last, so that entries are added and taken away
// at either end in constant time, and in the middle by moving the shorter
// side. Indexed access stays one step.
template <class T>
class EntryList {
public:
    EntryList() = default;
    EntryList(const EntryList& other) : slots_(other.View().begin(), other.View().end()) {}
    EntryList(EntryList&& other) noexcept
        : slots_(std::move(other.slots_)), first_(std::exchange(other.first_, 0))
    {
    }
    EntryList& operator=(EntryList other) noexcept
    {
        swap(other);
        return *this;
    }

    void swap(EntryList& other) noexcept
    {
        slots_.swap(other.slots_);
        std::swap(first_, other.first_);
    }

    std::size_t size() const noexcept { return slots_.size() - first_; }
    bool empty() const noexcept { return size() == 0; }
    MVNPtr<T>& operator[](std::size_t i) noexcept { return slots_[first_ + i]; }
    const MVNPtr<T>& operator[](std::size_t i) const noexcept { return slots_[first_ + i]; }
    std::span<const MVNPtr<T>> View() const noexcept { return std::span(slots_).subspan(first_); }

    // The position of the first entry holding the object, or size(); the
    // search runs from both ends, so it costs what erasing there costs.
    std::size_t Find(const IShared* id) const noexcept
    {
        for (std::size_t front = 0, back = size(); front < back; ++front) {
            if ((*this)[front].Identity() == id)
                return front;
            if ((*this)[--back].Identity() == id)
                return back;
        }
        return size();
    }

    void push_back(MVNPtr<T> item) { slots_.push_back(std::move(item)); }

    // `position` is at most size(). Nothing changes when it throws.
    void insert(std::size_t position, MVNPtr<T> item)
    {
        if (position * 2 >= size()) {
            slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(first_ + position), std::move(item));
            return;
        }
        if (first_ == 0)
            MakeFrontRoom();
        --first_;
        const auto begin = slots_.begin() + static_cast<std::ptrdiff_t>(first_);
        std::move(begin + 1, begin + 1 + static_cast<std::ptrdiff_t>(position), begin);
        (*this)[position] = std::move(item);
    }

    // The entry is let go of only once the list is whole again.
    void erase(std::size_t position) noexcept
    {
        MVNPtr<T> taken = std::move((*this)[position]);
        const auto begin = slots_.begin() + static_cast<std::ptrdiff_t>(first_);
        const auto at = begin + static_cast<std::ptrdiff_t>(position);
        if (position * 2 < size()) {
            std::move_backward(begin, at, at + 1);
            ++first_;
            if (first_ > 2 * size())
                Compact();
        } else {
            std::move(at + 1, slots_.end(), at);
            slots_.pop_back();
        }
    }

    // Erases every entry the predicate accepts; the count erased.
    template <class Matches>
    std::size_t erase_if(Matches matches)
    {
        const auto begin = slots_.begin() + static_cast<std::ptrdiff_t>(first_);
        const auto kept = std::remove_if(begin, slots_.end(), matches);
        const auto erased = static_cast<std::size_t>(slots_.end() - kept);
        slots_.erase(kept, slots_.end());
        return erased;
    }

private:
    // Room before the first entry for as many entries as there are, so that
    // adding at the front costs constant time on average.
    void MakeFrontRoom()
    {
        const std::size_t room = std::max<std::size_t>(size(), 4);
        std::vector<MVNPtr<T>> grown;
        grown.reserve(room + slots_.size());
        grown.resize(room);
        std::move(slots_.begin(), slots_.end(), std::back_inserter(grown));
        slots_.swap(grown);
        first_ = room;
    }

    // Once the room at the front is twice the entries, they move back to
    // the start, so that a list taken from the front and added to at the
    // back does not keep growing. The margin keeps adding and taking at the
    // front from making and dropping the room in turn.
    void Compact() noexcept
    {
        std::move(slots_.begin() + static_cast<std::ptrdiff_t>(first_), slots_.end(), slots_.begin());
        slots_.resize(size());
        first_ = 0;
    }

    std::vector<MVNPtr<T>> slots_;
    std::size_t first_ = 0;
};

}  // namespace mervane
