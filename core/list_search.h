#pragma once

#include <cstdint>
#include <string>
#include <span>

#include "mervane/core/ptr.h"

namespace mervane {

// The first entry the predicate accepts, searched from the front; empty when
// none does. Entries are reached through operator->, so an empty one raises
// _com_error(1) instead of being skipped.
template <class T, class Matches>
MVNPtr<T> FirstMatch(std::span<const MVNPtr<T>> entries, Matches matches)
{
    for (const MVNPtr<T>& entry : entries) {
        if (matches(entry))
            return entry;
    }
    return {};
}

template <class T>
MVNPtr<T> FirstWithCLSID(std::span<const MVNPtr<T>> entries, const std::string& clsid)
{
    return FirstMatch(entries, [&clsid](const MVNPtr<T>& entry) { return entry->CLSID == clsid; });
}

template <class T>
MVNPtr<T> FirstWithWorldTypeID(std::span<const MVNPtr<T>> entries, std::int32_t id)
{
    return FirstMatch(entries, [id](const MVNPtr<T>& entry) { return entry->WorldTypeID == id; });
}

}  // namespace mervane
