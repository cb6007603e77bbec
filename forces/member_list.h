#pragma once

// The lists through which an owner holds its members: a coalition's
// countries, a country's groups of one category, a group's subgroups, a
// subgroup's units and a campaign's stages. The host reaches each list
// itself, and a member it takes out there (Remove, Clear) leaves as the
// owner's own remove method takes it out: it announces its removal, so that
// targets watching it, and a plane's net player, let go of it and no loop
// through it is left behind. A member it puts in there (Add, and InsertAt
// for units) is bound by the owner that set itself on the list (SetOwner)
// as one it adds itself. The owner's own bookkeeping takes members out and
// puts them in without a word (Detach, Attach).

#include <vector>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "mervane/core/collections.h"
#include "mervane/core/interfaces.h"

namespace mervane {

template <class Item>
void AnnounceRemoval(Item& item)
{
    if (const MVNPtr<ILifeEventsNotificator> notificator = MVNPtr<ILifeEventsNotificator>(&item))
        notificator->NotifyRemoved();
}

// Whoever holds a member list and binds what the host puts in it. The list
// does not hold its owner: the owner takes itself back (SetOwner(nullptr))
// before it goes, or when it lets go of the list.
template <class Item>
class MemberOwner {
public:
    // `item` has just joined `list`.
    virtual void Join(ICollectionImpl<Item>& list, Item& item) = 0;

protected:
    ~MemberOwner() = default;
};

template <class List, class Item, void (*Leave)(Item&) = &AnnounceRemoval<Item>>
class CMemberList : public List {
public:
    CMemberList() = default;
    // A copy is nobody's: the owner stays with its own list.
    CMemberList(const CMemberList& other) : IShared(), List(other) {}
    CMemberList& operator=(const CMemberList& other)
    {
        List::operator=(other);
        return *this;
    }

    void SetOwner(MemberOwner<Item>* owner) noexcept { owner_ = owner; }

    bool Add(Item* item) override
    {
        if (!item)
            return false;
        const MVNPtr<Item> hold(item);
        const std::int32_t count = this->GetCount();
        List::Add(item);
        if (this->GetCount() != count)
            Joined(*hold);
        return true;
    }

    bool Remove(Item* item) override
    {
        if (!item)
            return false;
        const MVNPtr<Item> hold(item);
        if (!this->Holds(hold.Identity()))
            return true;
        List::Remove(item);
        Leave(*hold);
        return true;
    }

    // Every member leaves, and a host's handler that throws keeps none from
    // it: the first exception passes on afterwards.
    bool Clear() override
    {
        const std::vector<MVNPtr<Item>> leaving(this->Entries().begin(), this->Entries().end());
        List::Clear();
        FirstException failure;
        for (const MVNPtr<Item>& item : leaving)
            failure.Run([&] { Leave(*item); });
        failure.Rethrow();
        return true;
    }

    bool Attach(Item* item) { return List::Add(item); }
    bool Detach(Item* item) { return List::Remove(item); }
    void DetachAll() { List::Clear(); }

protected:
    void Joined(Item& item)
    {
        if (owner_)
            owner_->Join(*this, item);
    }

private:
    MemberOwner<Item>* owner_ = nullptr;
};

// Takes the member out of the list without a word when the list is one of
// the library's own member lists, and through its Remove otherwise (a list
// the host put in its place).
template <class Member, class List, class Item>
void DetachMember(List& list, Item* item)
{
    if (auto* own = dynamic_cast<Member*>(&list))
        own->Detach(item);
    else
        list.Remove(item);
}

using CCountryList = CMemberList<CCountries, ICountry>;
using CSubGroupList = CMemberList<CSubGroups, ISubGroup>;

class CUnitList : public CMemberList<CUnits, IUnit> {
public:
    // A unit inserted that the list did not hold joins the subgroup.
    bool InsertAt(std::int32_t index, IUnit* unit) override
    {
        if (!unit)
            return false;
        const MVNPtr<IUnit> hold(unit);
        const bool joining = !Holds(hold.Identity());
        CUnits::InsertAt(index, unit);
        if (joining)
            Joined(*hold);
        return true;
    }

    bool AttachAt(std::int32_t index, IUnit* unit) { return CUnits::InsertAt(index, unit); }
};

}  // namespace mervane
