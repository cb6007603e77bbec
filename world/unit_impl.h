#pragma once

// The part every unit class shares: position, owner links, skills, ranges,
// and the relay of the host's input.

#include <cstdint>

#include "world/commander.h"
#include "world/position.h"
#include "mervane/interfaces.h"

namespace mervane {

// Relays input from the host to the callbacks the host installed.
class IUserInputImpl : public IUserInput, public IUserInputInit {
public:
    bool SendInput(std::int32_t value) override
    {
        if (!inputCallback_)
            return false;
        inputCallback_(value, inputContext_);
        return true;
    }

    bool SendInputXY(std::int32_t x, std::int32_t y) override
    {
        if (!inputXYCallback_)
            return false;
        inputXYCallback_(x, y, inputXYContext_);
        return true;
    }

    bool SetInputXYCallback(InputXYCallback callback, void* context) override
    {
        inputXYCallback_ = callback;
        inputXYContext_ = context;
        return true;
    }

    bool SetInputCallback(InputCallback callback, void* context) override
    {
        inputCallback_ = callback;
        inputContext_ = context;
        return true;
    }

private:
    InputXYCallback inputXYCallback_ = nullptr;
    InputCallback inputCallback_ = nullptr;
    void* inputXYContext_ = nullptr;
    void* inputContext_ = nullptr;
};

// T is the concrete class, I its unit interface. A unit is born detached:
// the subgroup that adopts it hands it the registry and its unit bosses.
template <class T, class I>
class IUnitImpl : public I, public IUserInputImpl {
public:
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return registry_; }

    // The commander follows its unit: it gets the same registry and the
    // bosses object through which it finds the unit. A null registry
    // detaches both.
    void SetRuntimeBossInfo(IRuntimeBossInfo* info) override
    {
        if (!this->Commander)
            return;
        registry_ = info;
        this->Commander->SetRuntimeBossInfo(info);
        this->Commander->Bosses = info ? info->GetCommanderBosses(Self()) : MVNPtr<ICommanderBosses>();
    }

    bool CanLandAt(IWorldObject*) override { return false; }
    bool CanTakeOffFrom(IWorldObject*) override { return false; }

    MVNPtr<ISkills> GetSkills() override
    {
        if (!unitBosses_)
            return {};
        const MVNPtr<IMission> mission = unitBosses_->GetMission();
        return mission->GetUnitSkills(Self());
    }

    MVNPtr<IPosition> GetPosition() override { return position_; }

    // The unit keeps its own position object.
    void SetPosition(IPosition* position) override
    {
        if (position)
            CopyPosition(*position, *position_);
    }

    MVNPtr<IUnitBosses> GetUnitBosses() override { return unitBosses_; }

    float GetDetectionRange() override
    {
        const MVNPtr<IUnitSpecification> specification = this->Specification;
        return specification ? specification->DetectionRange : 0.0f;
    }

    float GetThreatRange() override
    {
        const MVNPtr<IUnitSpecification> specification = this->Specification;
        return specification ? specification->ThreatRange : 0.0f;
    }

    void SetUnitBosses(IUnitBosses* bosses) override { unitBosses_ = bosses; }

protected:
    IUnit* Self() { return static_cast<T*>(this); }

    // A new commander and a position at 0; every unit class starts so.
    void MakeCommanderAndPosition()
    {
        this->Commander = MVNPtr<ICommander>(CreateCommander(), adopt);
        position_ = MVNPtr<IPosition>(CreatePosition(), adopt);
    }

    // Released in the reverse order: registry, unit bosses, position.
    MVNPtr<IPosition> position_;
    MVNPtr<IUnitBosses> unitBosses_;
    MVNPtr<IRuntimeBossInfo> registry_;
};

}  // namespace mervane
