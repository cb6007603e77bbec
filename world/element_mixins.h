#pragma once

// Small capabilities that mission elements add to their bases: the binding
// to the mission's runtime registry, named attributes and the mission ID of
// a unit.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "mervane/core/interfaces.h"
#include "mervane/forces/interfaces.h"

namespace mervane {

// T is IMissionElementService or an interface derived from it.
template <class T>
class IMissionElementServiceImpl : public T {
public:
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return registry_; }

    // The new reference is taken before the old one is dropped, so storing
    // the registry already held never lets it die.
    void SetRuntimeBossInfo(IRuntimeBossInfo* info) override { registry_ = info; }

protected:
    MVNPtr<IRuntimeBossInfo> registry_;
};

template <class T>
class IAttributesKeeperImpl : public IAttributesKeeper {
public:
    // Asking for a name enters it with an empty value.
    std::string GetAttribute(std::string name) override { return texts_[std::move(name)]; }
    void SetAttribute(std::string name, std::string value) override { texts_[std::move(name)] = std::move(value); }
    MVNPtr<IShared> GetObjectAttribute(std::string name) override { return objects_[std::move(name)]; }
    void SetObjectAttribute(std::string name, IShared* value) override { objects_[std::move(name)] = value; }

protected:
    // For an owner emptied in place; the object attributes stay.
    void ClearTextAttributes() { texts_.clear(); }

private:
    std::map<std::string, std::string> texts_;
    std::map<std::string, MVNPtr<IShared>> objects_;
};

// T is a unit class: its mission ID comes from the registry its unit bosses
// lead to, numbered on first request; a unit in no subgroup has none (0).
template <class T>
class IMissionIDKeeperImpl : public IMissionIDKeeper {
public:
    std::int32_t GetMissionID() override
    {
        T* self = static_cast<T*>(this);
        const MVNPtr<IUnitBosses> bosses = self->GetUnitBosses();
        if (!bosses)
            return 0;
        const MVNPtr<IRuntimeBossInfo> registry = bosses->GetRuntimeBossInfo();
        if (!registry)
            return 0;
        return registry->GetOrAssignID(static_cast<IShared*>(self));
    }
};

}  // namespace mervane
