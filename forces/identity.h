#pragma once

// Ordered maps and sets keyed by object identity (the address of the
// object's IShared part, an empty pointer first), looked up with raw
// pointers without taking a reference.

#include <functional>
#include <map>

#include "core/flat_table.h"
#include "mervane/core/ptr.h"

namespace mervane {

inline const IShared* IdentityOf(const IShared* object) noexcept
{
    return object;
}

template <class T>
const IShared* IdentityOf(const MVNPtr<T>& object) noexcept
{
    return object.Identity();
}

struct ByIdentity {
    using is_transparent = void;

    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept
    {
        return std::less<const IShared*>()(IdentityOf(a), IdentityOf(b));
    }
};

template <class K, class V>
using IdentityMap = std::map<MVNPtr<K>, MVNPtr<V>, ByIdentity>;

// Parent, child or bosses object by identity, holding both.
template <class V>
using IdentityTable = FlatTable<MVNPtr<IShared>, MVNPtr<V>>;

}  // namespace mervane
