/*
 * Builds the handbook's pylon and payload objects. A pylon keeps its accepted weapon categories,
 * each with its own launcher list. LoadedPylons holds what a load reads as flat records with end
 * indices, and AppendTo turns them into those objects. A payload keeps loaded pylon and launcher
 * pairs in loaded_ until Items() first runs; after that it works only on the item list, so each
 * public item method goes through Items() first.
 */
#include "handbook/payload_specification.h"

#include <iterator>

#include "core/list_search.h"
#include "handbook/categories.h"

namespace mervane {

namespace {

// The creator's reference is adopted, not added to. AppendNew does not look for the pylon first,
// so a pylon named twice gives two items.
void AddLoaded(CPayloadItemSpecifications& items, const CPayloadSpecification::LoadedItem& loaded)
{
    MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
    item->PylonNo = loaded.first;
    item->Launcher = loaded.second;
    items.AppendNew(std::move(item));
}

}  // namespace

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
    // Categories are numbered from 1. A null one is passed over, and the first category whose
    // launcher list holds the launcher answers.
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

void LoadedPylons::AddPylon(const Pylon& pylon)
{
    // A pylon's categories run from the previous pylon's categoriesEnd (or 0) up to its own end. A
    // new pylon starts with none, ending where the array ends now.
    pylons_.push_back({pylon, categories_.size()});
}

void LoadedPylons::AddWeaponCategory(std::string name)
{
    // Needs a pylon added first. The new category starts with no launchers, and the last pylon's
    // range grows by one to take it in.
    categories_.push_back({std::move(name), launchers_.size()});
    ++pylons_.back().categoriesEnd;
}

void LoadedPylons::AddLauncher(MVNPtr<ILauncherSpecification> launcher)
{
    // A category lists a launcher once, as its list would.
    CategoryEntry& category = categories_.back();
    // The last category's launchers begin where the category before it ends. With ends [2, 5], a
    // launcher for the second category is looked for in launchers_[2] to launchers_[4]. Needs a
    // category added first.
    const std::size_t first = categories_.size() > 1 ? categories_[categories_.size() - 2].launchersEnd : 0;
    for (std::size_t k = first; k < category.launchersEnd; ++k) {
        if (launchers_[k] == launcher)
            return;
    }
    launchers_.push_back(std::move(launcher));
    ++category.launchersEnd;
}

void LoadedPylons::Clear() noexcept
{
    pylons_.clear();
    categories_.clear();
    launchers_.clear();
}

void LoadedPylons::Append(const LoadedPylons& other)
{
    // Built in a separate set and moved in only at the end, so a failed allocation or copy leaves
    // this set as it was.
    LoadedPylons joined;
    joined.pylons_.reserve(pylons_.size() + other.pylons_.size());
    joined.categories_.reserve(categories_.size() + other.categories_.size());
    joined.launchers_.reserve(launchers_.size() + other.launchers_.size());
    joined.pylons_ = pylons_;
    joined.categories_ = categories_;
    joined.launchers_ = launchers_;
    // The other set's ends are shifted by this set's sizes. With 3 categories here, an other pylon
    // ending at 2 ends at 5.
    for (const PylonEntry& entry : other.pylons_)
        joined.pylons_.push_back({entry.pylon, entry.categoriesEnd + categories_.size()});
    for (const CategoryEntry& entry : other.categories_)
        joined.categories_.push_back({entry.name, entry.launchersEnd + launchers_.size()});
    joined.launchers_.insert(joined.launchers_.end(), other.launchers_.begin(), other.launchers_.end());
    *this = std::move(joined);
}

void LoadedPylons::AppendTo(IPylonSpecifications& pylons) const
{
    // One cursor per array runs on across all pylons, because each range starts where the one
    // before it ended.
    std::size_t category = 0;
    std::size_t launcher = 0;
    for (const PylonEntry& entry : pylons_) {
        const MVNPtr<IPylonSpecification> pylon = MakeInstance<CPylonSpecification>();
        pylon->Type = entry.pylon.type;
        pylon->X = entry.pylon.x;
        pylon->Y = entry.pylon.y;
        pylon->Z = entry.pylon.z;
        pylon->FiX = entry.pylon.fiX;
        pylon->FiY = entry.pylon.fiY;
        pylon->FiZ = entry.pylon.fiZ;
        pylons.Add(pylon.get());
        const MVNPtr<IWeaponCategories> weaponCategories = pylon->GetWeaponCategories();
        for (; category < entry.categoriesEnd; ++category) {
            const MVNPtr<IWeaponCategory> weaponCategory = MakeInstance<CWeaponCategory>();
            weaponCategory->Name = categories_[category].name;
            weaponCategories->Add(weaponCategory.get());
            const MVNPtr<ILauncherSpecifications> launchers = weaponCategory->GetLauncherSpecifications();
            for (; launcher < categories_[category].launchersEnd; ++launcher)
                launchers->Add(launchers_[launcher].get());
        }
    }
}

CPayloadSpecification::~CPayloadSpecification() = default;

void CPayloadSpecification::AppendLoadedItems(std::vector<LoadedItem>& items)
{
    // Once the list is made, the pairs become items at once and are copied, not moved. Otherwise
    // they are moved out of the caller's vector into loaded_.
    if (items_) {
        for (LoadedItem& loaded : items)
            AddLoaded(static_cast<CPayloadItemSpecifications&>(*items_), loaded);
        return;
    }
    loaded_.insert(loaded_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

IPayloadItemSpecifications& CPayloadSpecification::Items()
{
    if (!items_) {
        // Built aside, so that a failure leaves the pairs to a later call.
        const MVNPtr<CPayloadItemSpecifications> items = MakeInstance<CPayloadItemSpecifications>();
        for (LoadedItem& loaded : loaded_)
            AddLoaded(*items, loaded);
        // items_ is set before the pairs go. Swapping with an empty vector frees their storage,
        // which clear would keep.
        items_ = items;
        std::vector<LoadedItem>().swap(loaded_);
    }
    return *items_;
}

float CPayloadSpecification::GetWeight()
{
    float weight = 0.0f;
    IPayloadItemSpecifications& items = Items();
    for (std::int32_t i = 1; i <= items.GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items.GetItem(i);
        // Items without a launcher add nothing, so an empty payload weighs 0.
        if (!item || !item->Launcher)
            continue;
        weight += item->Launcher->Weight;
    }
    return weight;
}

MVNPtr<ILauncherSpecification> CPayloadSpecification::GetLauncher(std::int32_t pylon)
{
    // With a pylon named twice, the first item read answers.
    const MVNPtr<IPayloadItemSpecification> item = Items().FindByPylon(pylon);
    if (!item)
        return {};
    return item->Launcher;
}

bool CPayloadSpecification::SetLauncher(std::int32_t pylon, ILauncherSpecification* launcher)
{
    // A null launcher empties the pylon, and the result then tells whether it held an item.
    if (!launcher)
        return RemoveItem(pylon);
    return AddItem(pylon, launcher);
}

MVNPtr<IPayloadItemSpecifications> CPayloadSpecification::GetItems()
{
    Items();
    return items_;
}

bool CPayloadSpecification::RemoveItem(std::int32_t pylon)
{
    // Only the first item on the pylon is removed; a second item read for the same pylon stays.
    const MVNPtr<IPayloadItemSpecification> item = Items().FindByPylon(pylon);
    if (!item)
        return false;
    Items().Remove(item.get());
    return true;
}

bool CPayloadSpecification::AddItem(std::int32_t pylon, ILauncherSpecification* launcher)
{
    if (!launcher)
        return false;
    // An item already on the pylon just gets the new launcher, so no second item is made for it
    // here.
    if (const MVNPtr<IPayloadItemSpecification> item = Items().FindByPylon(pylon)) {
        item->Launcher = launcher;
        return true;
    }
    const MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
    item->Launcher = launcher;
    item->PylonNo = pylon;
    Items().Add(item.get());
    return true;
}

CPayloadSpecifications::~CPayloadSpecifications() = default;

MVNPtr<IPayloadSpecification> CPayloadSpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

bool CPayloadSpecifications::Contains(IPayloadSpecification* payload)
{
    // A null payload is never held.
    return payload && Holds(payload);
}

CPayloadItemSpecification::~CPayloadItemSpecification() = default;

CPayloadItemSpecifications::~CPayloadItemSpecifications() = default;

void CPayloadItemSpecifications::AppendNew(MVNPtr<IPayloadItemSpecification> item)
{
    // Inserting at the entry count puts the item last.
    InsertEntry(Entries().size(), std::move(item));
}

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
