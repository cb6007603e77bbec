#pragma once

// The fixture of the handbook loaders' tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/lists.h"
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

}  // namespace mervane::testing
