#include "handbook/payload_specification.h"

#include "handbook/categories.h"
#include "core/list_search.h"

namespace mervane {

CPylonSpecification::~CPylonSpecification() = default;

bool CPylonSpecification::FinalConstruct()
{
    weaponCategories_ = MakeInstance<CWeaponCategories>();
    return true;
}

MVNPtr<IWeaponCategories> CPylonSpecification::GetWeaponCategories()
{
    return weaponCategories_;
}

bool CPylonSpecification::IsLauncherAllowed(ILauncherSpecification* launcher)
{
    if (!launcher)
        return false;
    for (std::int32_t i = 1; i <= weaponCategories_->GetCount(); ++i) {
        const MVNPtr<IWeaponCategory> category = weaponCategories_->GetItem(i);
        if (!category)
            continue;
        if (category->GetLauncherSpecifications()->Contains(launcher))
            return true;
    }
    return false;
}

CPylonSpecifications::~CPylonSpecifications() = default;

CPayloadSpecification::~CPayloadSpecification() = default;

bool CPayloadSpecification::FinalConstruct()
{
    items_ = MakeInstance<CPayloadItemSpecifications>();
    return true;
}

float CPayloadSpecification::GetWeight()
{
    float weight = 0.0f;
    for (std::int32_t i = 1; i <= items_->GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items_->GetItem(i);
        if (!item || !item->Launcher)
            continue;
        weight += item->Launcher->Weight;
    }
    return weight;
}

MVNPtr<ILauncherSpecification> CPayloadSpecification::GetLauncher(std::int32_t pylon)
{
    const MVNPtr<IPayloadItemSpecification> item = items_->FindByPylon(pylon);
    if (!item)
        return {};
    return item->Launcher;
}

bool CPayloadSpecification::SetLauncher(std::int32_t pylon, ILauncherSpecification* launcher)
{
    if (!launcher)
        return RemoveItem(pylon);
    return AddItem(pylon, launcher);
}

MVNPtr<IPayloadItemSpecifications> CPayloadSpecification::GetItems()
{
    return items_;
}

bool CPayloadSpecification::RemoveItem(std::int32_t pylon)
{
    const MVNPtr<IPayloadItemSpecification> item = items_->FindByPylon(pylon);
    if (!item)
        return false;
    items_->Remove(item.get());
    return true;
}

bool CPayloadSpecification::AddItem(std::int32_t pylon, ILauncherSpecification* launcher)
{
    if (!launcher)
        return false;
    if (const MVNPtr<IPayloadItemSpecification> item = items_->FindByPylon(pylon)) {
        item->Launcher = launcher;
        return true;
    }
    const MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
    item->Launcher = launcher;
    item->PylonNo = pylon;
    items_->Add(item.get());
    return true;
}

CPayloadSpecifications::~CPayloadSpecifications() = default;

MVNPtr<IPayloadSpecification> CPayloadSpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

bool CPayloadSpecifications::Contains(IPayloadSpecification* payload)
{
    return payload && Holds(payload);
}

CPayloadItemSpecification::~CPayloadItemSpecification() = default;

CPayloadItemSpecifications::~CPayloadItemSpecifications() = default;

MVNPtr<IPayloadItemSpecification> CPayloadItemSpecifications::FindByPylon(std::int32_t pylon)
{
    return FirstMatch(Entries(),
                      [pylon](const MVNPtr<IPayloadItemSpecification>& item) { return item->PylonNo == pylon; });
}

IPayloadSpecification* CreatePayloadSpecification()
{
    return CreateInstance<CPayloadSpecification>();
}

IPayloadItemSpecification* CreatePayloadItemSpecification()
{
    return CreateInstance<CPayloadItemSpecification>();
}

IPayloadSpecifications* CreatePayloadSpecifications()
{
    return CreateInstance<CPayloadSpecifications>();
}

}  // namespace mervane
