/*
 * Implements the handbook's category objects and their look-ups. A plain category keeps no
 * specifications of its own and asks the world service for the list filed under it. A weapon
 * category makes its own launcher and specification lists in FinalConstruct. Each look-up on a
 * category list returns the first entry that matches.
 */
#include "handbook/categories.h"

#include "handbook/launcher_specification.h"
#include "core/list_search.h"
#include "handbook/world_service.h"

namespace mervane {

CCategory::CCategory()
{
    Name = "Unknown Category";
}

CCategory::~CCategory() = default;

// Nothing is cached here: each call asks the world service for the list it keeps for this category
// object.
MVNPtr<IWorldObjectSpecifications> CCategory::GetSpecifications()
{
    return GetWorldService()->GetCategorySpecifications(this);
}

CCategories::~CCategories() = default;

MVNPtr<ICategory> CCategories::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

MVNPtr<ICategory> CCategories::FindByID(std::int32_t worldTypeId)
{
    return FirstWithWorldTypeID(Entries(), worldTypeId);
}

MVNPtr<ICategory> CCategories::FindByName(std::string name)
{
    // Names are compared exactly; when names repeat, the first entry in list order wins.
    return FirstMatch(Entries(), [&name](const MVNPtr<ICategory>& category) { return category->Name == name; });
}

CWeaponCategory::CWeaponCategory()
{
    Name = "Unknown Category";
}

CWeaponCategory::~CWeaponCategory() = default;

bool CWeaponCategory::FinalConstruct()
{
    // Both lists exist from FinalConstruct on, and the getters hand out these same objects each
    // time.
    launchers_ = MakeInstance<CLauncherSpecifications>();
    specifications_ = MVNPtr<IWorldObjectSpecifications>(CreateWorldObjectSpecifications(), adopt);
    return true;
}

MVNPtr<IWorldObjectSpecifications> CWeaponCategory::GetSpecifications()
{
    return specifications_;
}

MVNPtr<ILauncherSpecifications> CWeaponCategory::GetLauncherSpecifications()
{
    return launchers_;
}

std::int32_t CWeaponCategory::GetValueCount()
{
    return static_cast<std::int32_t>(values_.size());
}

std::int32_t CWeaponCategory::GetValue(std::int32_t index)
{
    // Indices here start at 0, unlike the collections read from 1 to GetCount. Any index outside
    // the values, such as -1 or GetValueCount(), gives -1, the same as a stored -1.
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
        return -1;
    return values_[static_cast<std::size_t>(index)];
}

CWeaponCategories::~CWeaponCategories() = default;

CWorldObjectSpecifications::~CWorldObjectSpecifications() = default;

MVNPtr<IWorldObjectSpecification> CWorldObjectSpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

ICategory* CreateCategory()
{
    return CreateInstance<CCategory>();
}

ICategories* CreateCategories()
{
    return CreateInstance<CCategories>();
}

IWorldObjectSpecifications* CreateWorldObjectSpecifications()
{
    return CreateInstance<CWorldObjectSpecifications>();
}

}  // namespace mervane
