#pragma once

#include <vector>

#include "mervane/core/ptr.h"

namespace mervane {

// The first entry the predicate accepts, searched from the front; empty when
// none does. Entries are reached through operator->, so an empty one raises
// _com_error(1) instead of being skipped.
template <class T, class Matches>
MVNPtr<T> FirstMatch(const std::vector<MVNPtr<T>>& entries, Matches matches)
{
    for (const MVNPtr<T>& entry : entries) {
        if (matches(entry))
            return entry;
    }
    return {};
}

}  // namespace mervane
