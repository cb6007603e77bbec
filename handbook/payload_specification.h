#pragma once

#include <cstdint>
#include <string>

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

// Launchers on numbered pylons, at most one item per pylon.
class CPayloadSpecification : public IPayloadSpecification {
public:
    ~CPayloadSpecification() override;

    bool FinalConstruct() override;

    float GetWeight() override;
    MVNPtr<ILauncherSpecification> GetLauncher(std::int32_t pylon) override;
    bool SetLauncher(std::int32_t pylon, ILauncherSpecification* launcher) override;
    MVNPtr<IPayloadItemSpecifications> GetItems() override;
    bool RemoveItem(std::int32_t pylon) override;
    bool AddItem(std::int32_t pylon, ILauncherSpecification* launcher) override;

private:
    MVNPtr<IPayloadItemSpecifications> items_;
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

    MVNPtr<IPayloadItemSpecification> FindByPylon(std::int32_t pylon) override;
};

// Creators; each result holds one reference.
IPayloadSpecification* CreatePayloadSpecification();
// Pylon 0, no launcher.
IPayloadItemSpecification* CreatePayloadItemSpecification();
IPayloadSpecifications* CreatePayloadSpecifications();

}  // namespace mervane
