#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {

// A mounting point of an aircraft and the weapon categories it accepts.
class CPylonSpecification : public IPylonSpecification {
public:
    ~CPylonSpecification() override;

    bool FinalConstruct() override;

    MVNPtr<IWeaponCategories> GetWeaponCategories() override;
    bool IsLauncherAllowed(ILauncherSpecification* launcher) override;

private:
    MVNPtr<IWeaponCategories> weaponCategories_;
};

class CPylonSpecifications : public IPylonSpecifications {
public:
    ~CPylonSpecifications() override;
};

// An aircraft's pylons as a load reads them: plain records in three arrays,
// made into pylon, weapon category and launcher list objects only when the
// aircraft is first asked about its pylons.
class LoadedPylons {
public:
    struct Pylon {
        std::int32_t type = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float fiX = 0.0f;
        float fiY = 0.0f;
        float fiZ = 0.0f;
    };

    bool Empty() const noexcept { return pylons_.empty(); }

    void AddPylon(const Pylon& pylon);
    // To the last pylon added, and to its last weapon category; a launcher
    // the category has already is passed over.
    void AddWeaponCategory(std::string name);
    void AddLauncher(MVNPtr<ILauncherSpecification> launcher);

    // Empties the arrays, keeping their room: a reader fills one set from
    // aircraft to aircraft.
    void Clear() noexcept;
    // Appends a copy of `other`'s records, taking room for exactly what it
    // holds; unchanged when that fails.
    void Append(const LoadedPylons& other);

    // Appends the objects, in the order read, to `pylons`.
    void AppendTo(IPylonSpecifications& pylons) const;

private:
    struct PylonEntry {
        Pylon pylon;
        std::size_t categoriesEnd = 0;
    };
    struct CategoryEntry {
        std::string name;
        std::size_t launchersEnd = 0;
    };

    std::vector<PylonEntry> pylons_;
    std::vector<CategoryEntry> categories_;
    std::vector<MVNPtr<ILauncherSpecification>> launchers_;
};

// Launchers on numbered pylons, at most one item per pylon.
//
// The handbook holds thousands of payloads that nobody may ever look into,
// so the items a load reads stay plain pylon and launcher pairs until the
// payload is first asked about its items; then they become item objects,
// in the order read, and the pairs are gone.
class CPayloadSpecification : public IPayloadSpecification {
public:
    using LoadedItem = std::pair<std::int32_t, MVNPtr<ILauncherSpecification>>;

    ~CPayloadSpecification() override;

    // Appends items as read, launchers set, with no check of their pylons
    // (a file may name a pylon twice, and both items are kept).
    void AppendLoadedItems(std::vector<LoadedItem>& items);

    float GetWeight() override;
    MVNPtr<ILauncherSpecification> GetLauncher(std::int32_t pylon) override;
    bool SetLauncher(std::int32_t pylon, ILauncherSpecification* launcher) override;
    MVNPtr<IPayloadItemSpecifications> GetItems() override;
    bool RemoveItem(std::int32_t pylon) override;
    bool AddItem(std::int32_t pylon, ILauncherSpecification* launcher) override;

private:
    // The item list, made (from the loaded pairs) on first use.
    IPayloadItemSpecifications& Items();

    MVNPtr<IPayloadItemSpecifications> items_;
    std::vector<LoadedItem> loaded_;
};

class CPayloadSpecifications : public IPayloadSpecifications {
public:
    ~CPayloadSpecifications() override;

    MVNPtr<IPayloadSpecification> Find(std::string clsid) override;
    bool Contains(IPayloadSpecification* payload) override;
};

class CPayloadItemSpecification : public IPayloadItemSpecification {
public:
    ~CPayloadItemSpecification() override;
};

class CPayloadItemSpecifications : public IPayloadItemSpecifications {
public:
    ~CPayloadItemSpecifications() override;

    // Appends an item no list holds yet, without looking for it first.
    void AppendNew(MVNPtr<IPayloadItemSpecification> item);

    MVNPtr<IPayloadItemSpecification> FindByPylon(std::int32_t pylon) override;
};

// Creators; each result holds one reference.
IPayloadSpecification* CreatePayloadSpecification();
// Pylon 0, no launcher.
IPayloadItemSpecification* CreatePayloadItemSpecification();
IPayloadSpecifications* CreatePayloadSpecifications();

}  // namespace mervane
