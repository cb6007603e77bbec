#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "mervane/core/entry_list.h"
#include "mervane/core/identity_set.h"
#include "mervane/core/ptr.h"

namespace mervane {

// Where a new collection starts counting its changes: no two collections
// share a count, so a count remembered from one never matches another made
// later at the same address.
MERVANE_API std::uint64_t FirstChangeCount() noexcept;

// The one collection of the library: objects in insertion order, each held
// once by Add, numbered from 1. Indexed access is constant time, so walking
// 1..GetCount() is linear; so is emptying the list one Remove at a time from
// either end.
template <class T>
class MERVANE_API ICollectionImpl : public virtual IShared {
public:
    ICollectionImpl() = default;
    ICollectionImpl(const ICollectionImpl& other) : IShared(), items_(other.items_), repeats_(other.repeats_)
    {
        RebuildIndex();
    }
    ICollectionImpl& operator=(const ICollectionImpl& other)
    {
        if (this != &other) {
            EntryList<T> copy = other.items_;
            items_.swap(copy);
            repeats_ = other.repeats_;
            changes_ += kReshaped;
            RebuildIndex();
            ReleaseInOrder(copy);
        }
        return *this;
    }
    ~ICollectionImpl() override { ReleaseAll(); }

    // Entries are unlinked before any is released: an object torn down by
    // this sees the collection already empty.
    virtual bool Clear()
    {
        ReleaseAll();
        return true;
    }

    // An index of 1 or less gives the first item; `out` is untouched on false.
    virtual bool get_Item(std::int32_t index, T** out)
    {
        if (!out || items_.empty())
            return false;
        const std::size_t position = index <= 1 ? 0 : static_cast<std::size_t>(index) - 1;
        if (position >= items_.size())
            return false;
        return items_[position].CopyTo(out);
    }

    // Removes every entry holding the object; true even when none did. The
    // object dies, if at all, only as the call returns.
    virtual bool Remove(T* item)
    {
        if (!item)
            return false;
        const MVNPtr<T> hold(item);
        const IShared* id = hold.Identity();
        if (!Holds(id))
            return true;
        if (repeats_ == 0)
            items_.erase(items_.Find(id));
        else
            repeats_ -= static_cast<std::uint32_t>(
                items_.erase_if([id](const MVNPtr<T>& entry) { return entry.Identity() == id; }) - 1);
        if (indexed_)
            index_.Erase(id);
        changes_ += kReshaped;
        return true;
    }

    // Appends unless the object is already held; true in both cases.
    virtual bool Add(T* item)
    {
        if (!item)
            return false;
        MVNPtr<T> hold(item);
        if (indexed_)
            AppendIndexed(std::move(hold));
        else if (!Holds(hold.Identity()))
            Insert(items_.size(), std::move(hold), false, kAppended);
        return true;
    }

    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(items_.size()); }

    MVNPtr<T> GetItem(std::int32_t index)
    {
        T* raw = nullptr;
        get_Item(index, &raw);
        return MVNPtr<T>(raw, adopt);
    }

protected:
    std::span<const MVNPtr<T>> Entries() const noexcept { return items_.View(); }

    // Grows with every change of the entries, so that what is worked out
    // from them can tell whether it still holds: by one for an object that
    // Add appends, by two for any other change (assignment included). A
    // growth of exactly one means the entries counted before, and one more
    // at the end.
    std::uint64_t Changes() const noexcept { return changes_; }

    bool Holds(const IShared* id) const
    {
        if (indexed_)
            return index_.Contains(id);
        return items_.Find(id) < items_.size();
    }

    // Inserts before `position` (at most the count), without a duplicate check.
    void InsertEntry(std::size_t position, MVNPtr<T> item)
    {
        const bool repeat = Holds(item.Identity());
        Insert(position, std::move(item), repeat, kReshaped);
    }

private:
    // Small collections are searched directly; larger ones keep a set of
    // identities. The set is only a cache: when it cannot grow, searches
    // fall back to the list.
    static constexpr std::size_t kIndexFrom = 32;
    static constexpr std::uint64_t kAppended = 1;
    static constexpr std::uint64_t kReshaped = 2;

    void Insert(std::size_t position, MVNPtr<T> item, bool repeat, std::uint64_t change)
    {
        const IShared* id = item.Identity();
        items_.insert(position, std::move(item));
        repeats_ += repeat;
        changes_ += change;
        NoteAdded(id);
    }

    void NoteAdded(const IShared* id) noexcept
    {
        try {
            if (indexed_)
                index_.Insert(id);
            else if (items_.size() > kIndexFrom)
                RebuildIndex();
        } catch (const std::bad_alloc&) {
            DropIndex();
        }
    }

    // One probe of the index both checks for the object and records it.
    void AppendIndexed(MVNPtr<T> item)
    {
        const IShared* id = item.Identity();
        bool added = false;
        try {
            added = index_.Insert(id);
        } catch (const std::bad_alloc&) {
            DropIndex();
            if (!Holds(id))
                Insert(items_.size(), std::move(item), false, kAppended);
            return;
        }
        if (!added)
            return;
        try {
            items_.push_back(std::move(item));
        } catch (...) {
            index_.Erase(id);
            throw;
        }
        changes_ += kAppended;
    }

    void RebuildIndex() noexcept
    {
        DropIndex();
        if (items_.size() <= kIndexFrom)
            return;
        try {
            index_.Reserve(items_.size());
            for (const MVNPtr<T>& entry : items_.View())
                index_.Insert(entry.Identity());
            indexed_ = true;
        } catch (const std::bad_alloc&) {
            DropIndex();
        }
    }

    void DropIndex() noexcept
    {
        index_.Clear();
        indexed_ = false;
    }

    void ReleaseAll() noexcept
    {
        EntryList<T> unlinked;
        items_.swap(unlinked);
        repeats_ = 0;
        changes_ += kReshaped;
        DropIndex();
        ReleaseInOrder(unlinked);
    }

    static void ReleaseInOrder(EntryList<T>& entries) noexcept
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].Reset();
    }

    EntryList<T> items_;
    IdentitySet index_;
    std::uint64_t changes_ = FirstChangeCount();
    // Entries holding an object that an earlier entry holds too (only
    // InsertEntry makes them); without any, Remove stops at the first match.
    std::uint32_t repeats_ = 0;
    bool indexed_ = false;
};

}  // namespace mervane
