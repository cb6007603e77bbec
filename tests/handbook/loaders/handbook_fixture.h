#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"

namespace mervane::testing {

// Fixed category CLSIDs the fixtures use.
inline constexpr const char* kPlaneGroupClsid = CategoryClsid(CategoryKind::Planes);
inline constexpr const char* kHelicopterGroupClsid = CategoryClsid(CategoryKind::Helicopters);
inline constexpr const char* kStaticGroupClsid = CategoryClsid(CategoryKind::Statics);
inline constexpr const char* kTargetPointCategoryClsid = CategoryClsid(CategoryKind::Places);
inline constexpr const char* kGroupCategoryClsid = CategoryClsid(CategoryKind::Groups);

// Loads handbook fixtures of tests/data/handbook into a fresh process-wide
// service.
class HandBookTest : public ProcessTest {
protected:
    void SetUp() override { FreshService(); }

    // Starts over with an empty handbook.
    void FreshService()
    {
        ReleaseWorldService();
        service_ = GetWorldService();
    }

    static std::string Fixture(const std::string& name) { return std::string(MERVANE_TEST_DATA) + "/handbook/" + name; }

    // Loads each fixture in turn; true when all of them loaded.
    bool Load(std::initializer_list<const char*> names)
    {
        bool loaded = true;
        for (const char* name : names)
            loaded = service_->LoadHandBook(Fixture(name)) && loaded;
        return loaded;
    }

    template <class T>
    MVNPtr<T> Find(const std::string& clsid)
    {
        return MVNPtr<T>(service_->FindObject(clsid));
    }

    MVNPtr<ICategory> Category(const std::string& clsid) { return Find<ICategory>(clsid); }

    MVNPtr<IWLService> service_;
};

// The names of a list's items, in order.
template <class List>
std::vector<std::string> Names(List& list)
{
    std::vector<std::string> names;
    for (std::int32_t k = 1; k <= list.GetCount(); ++k)
        names.push_back(list.GetItem(k)->Name);
    return names;
}

template <class List>
std::vector<std::string> Names(const MVNPtr<List>& list)
{
    return Names(*list);
}

// The CLSIDs of a list's items, in order.
template <class List>
std::vector<std::string> Clsids(const MVNPtr<List>& list)
{
    std::vector<std::string> clsids;
    for (std::int32_t k = 1; k <= list->GetCount(); ++k)
        clsids.push_back(list->GetItem(k)->CLSID);
    return clsids;
}

}  // namespace mervane::testing
