#pragma once

// The fixture of the handbook loaders' tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/lists.h"
#include "support/process_fixture.h"

namespace mervane::testing {

// Fixed category CLSIDs the fixtures use.
inline constexpr const char* kPlaneGroupClsid = "{C168A850-3C0B-436a-95B5-C4A015552560}";
inline constexpr const char* kHelicopterGroupClsid = "{828CEADE-3F1D-40aa-93CE-8CDB73FE2710}";
inline constexpr const char* kStaticGroupClsid = "{BE85A819-C538-4a9c-91A5-591C9DC9A481}";
inline constexpr const char* kTargetPointCategoryClsid = "{B69AC6EB-F611-42c0-95FA-66AB076C548C}";
inline constexpr const char* kGroupCategoryClsid = "{D51ADA00-2B61-4c7f-A078-361C7C697779}";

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
