#pragma once

// What a test reads out of a list, in list order, to compare with one
// expected vector.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "mervane/core/ptr.h"

namespace mervane::testing {

template <class T>
struct IsMVNPtr : std::false_type {};
template <class T>
struct IsMVNPtr<MVNPtr<T>> : std::true_type {};

// What `pick` answers for each item: items 1..GetCount() of a collection,
// items 0..Length()-1 of a node list. No list, through a pointer, reads as
// an empty one.
template <class List, class Pick>
auto Collect(List&& list, Pick pick)
{
    if constexpr (IsMVNPtr<std::remove_cvref_t<List>>::value) {
        using Values = decltype(Collect(*list, pick));
        return list ? Collect(*list, pick) : Values{};
    } else if constexpr (requires { list.Length(); }) {
        std::vector<std::decay_t<decltype(pick(list.Item(0)))>> values;
        for (int i = 0; i < list.Length(); ++i)
            values.push_back(pick(list.Item(i)));
        return values;
    } else {
        std::vector<std::decay_t<decltype(pick(list.GetItem(1)))>> values;
        for (std::int32_t i = 1; i <= list.GetCount(); ++i)
            values.push_back(pick(list.GetItem(i)));
        return values;
    }
}

// An item's name: the Name of a record, or what Name() answers.
template <class Item>
std::string NameOf(const Item& item)
{
    if constexpr (requires { item.Name(); })
        return std::string(item.Name());
    else if constexpr (requires { item->Name(); })
        return std::string(item->Name());
    else
        return item->Name;
}

template <class List>
std::vector<std::string> Names(List&& list)
{
    return Collect(std::forward<List>(list), [](const auto& item) { return NameOf(item); });
}

template <class List>
std::vector<std::string> Clsids(List&& list)
{
    return Collect(std::forward<List>(list), [](const auto& item) { return std::string(item->CLSID); });
}

template <class List>
std::vector<std::int32_t> WorldTypeIds(List&& list)
{
    return Collect(std::forward<List>(list), [](const auto& item) { return std::int32_t(item->WorldTypeID); });
}

}  // namespace mervane::testing
