#pragma once

// The lists through which an owner holds its members: a coalition's
// countries, a country's groups of one category, a group's subgroups and a
// subgroup's units. The host reaches each list itself, and a member it takes
// out there (Remove, Clear) leaves as the owner's own remove method takes it
// out: it announces its removal, so that targets watching it, and a plane's
// net player, let go of it and no loop through it is left behind. The
// owner's own bookkeeping takes members out without a word (Detach).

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

template <class List, class Item, void (*Leave)(Item&) = &AnnounceRemoval<Item>>
class CMemberList : public List {
public:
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

    bool Detach(Item* item) { return List::Remove(item); }
    void DetachAll() { List::Clear(); }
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
using CUnitList = CMemberList<CUnits, IUnit>;

}  // namespace mervane
