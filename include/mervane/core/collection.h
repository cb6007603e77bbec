#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "mervane/core/identity_set.h"
#include "mervane/core/ptr.h"

namespace mervane {

// The one collection of the library: objects in insertion order, each held
// once by Add, numbered from 1. Indexed access is constant time, so walking
// 1..GetCount() is linear.
template <class T>
class MERVANE_API ICollectionImpl : public virtual IShared {
public:
    ICollectionImpl() = default;
    ICollectionImpl(const ICollectionImpl& other) : IShared(), items_(other.items_) { RebuildIndex(); }
    ICollectionImpl& operator=(const ICollectionImpl& other)
    {
        if (this != &other) {
            std::vector<MVNPtr<T>> copy = other.items_;
            std::swap(items_, copy);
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
        if (Holds(id)) {
            std::erase_if(items_, [id](const MVNPtr<T>& entry) { return entry.Identity() == id; });
            if (indexed_)
                index_.Erase(id);
        }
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
            InsertEntry(items_.size(), std::move(hold));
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
    const std::vector<MVNPtr<T>>& Entries() const noexcept { return items_; }

    bool Holds(const IShared* id) const
    {
        if (indexed_)
            return index_.Contains(id);
        return std::any_of(items_.begin(), items_.end(),
                           [id](const MVNPtr<T>& entry) { return entry.Identity() == id; });
    }

    // Inserts before `position` (at most the count), without a duplicate check.
    void InsertEntry(std::size_t position, MVNPtr<T> item)
    {
        const IShared* id = item.Identity();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
        NoteAdded(id);
    }

private:
    // Small collections are searched directly; larger ones keep a set of
    // identities. The set is only a cache: when it cannot grow, searches
    // fall back to the list.
    static constexpr std::size_t kIndexFrom = 32;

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
                InsertEntry(items_.size(), std::move(item));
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
    }

    void RebuildIndex() noexcept
    {
        DropIndex();
        if (items_.size() <= kIndexFrom)
            return;
        try {
            index_.Reserve(items_.size());
            for (const MVNPtr<T>& entry : items_)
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
        std::vector<MVNPtr<T>> unlinked;
        std::swap(items_, unlinked);
        DropIndex();
        ReleaseInOrder(unlinked);
    }

    static void ReleaseInOrder(std::vector<MVNPtr<T>>& entries) noexcept
    {
        for (MVNPtr<T>& entry : entries)
            entry.Reset();
    }

    std::vector<MVNPtr<T>> items_;
    IdentitySet index_;
    bool indexed_ = false;
};

}  // namespace mervane
