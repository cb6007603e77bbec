#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {

// An object category. Its specification list is the handbook service's list
// for the category, so every holder of the category sees one list.
class CCategory : public ICategory {
public:
    CCategory();
    ~CCategory() override;

    MVNPtr<IWorldObjectSpecifications> GetSpecifications() override;
};

class CCategories : public ICategories {
public:
    ~CCategories() override;

    MVNPtr<ICategory> Find(std::string clsid) override;
    MVNPtr<ICategory> FindByID(std::int32_t worldTypeId) override;
    MVNPtr<ICategory> FindByName(std::string name) override;
};

// A category of weapons: it keeps its own launchers and specifications
// rather than the handbook service's per-category list.
class CWeaponCategory : public IWeaponCategory {
public:
    CWeaponCategory();
    ~CWeaponCategory() override;

    bool FinalConstruct() override;

    MVNPtr<IWorldObjectSpecifications> GetSpecifications() override;
    MVNPtr<ILauncherSpecifications> GetLauncherSpecifications() override;
    std::int32_t GetValueCount() override;
    std::int32_t GetValue(std::int32_t index) override;

    // No handbook section fills the values; kept for their readers.
    std::vector<std::int32_t>& Values() noexcept { return values_; }

private:
    MVNPtr<ILauncherSpecifications> launchers_;
    MVNPtr<IWorldObjectSpecifications> specifications_;
    std::vector<std::int32_t> values_;
};

class CWeaponCategories : public IWeaponCategories {
public:
    ~CWeaponCategories() override;
};

class CWorldObjectSpecifications : public IWorldObjectSpecifications {
public:
    ~CWorldObjectSpecifications() override;

    MVNPtr<IWorldObjectSpecification> Find(std::string clsid) override;
};

// Creators; each result holds one reference.
ICategory* CreateCategory();
ICategories* CreateCategories();
IWorldObjectSpecifications* CreateWorldObjectSpecifications();

}  // namespace mervane
