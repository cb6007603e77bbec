#pragma once

// Small stand-ins for the forces the mission's parts talk to: units of each
// kind that find their coalition and mission through a bosses object, a
// group of subgroups that knows which units are dead, and a world that
// records what it is told.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "handbook/unit_specifications.h"
#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"
#include "support/fake_elements.h"
#include "support/fake_forces.h"

namespace mervane::testing {

// Answers the owners a test gives it.
class FixedUnitBosses : public IUnitBosses {
public:
    MVNPtr<ISubGroup> GetSubGroup() override { return subGroup; }
    MVNPtr<IGroup> GetGroup() override { return {}; }
    MVNPtr<ICountry> GetCountry() override { return {}; }
    MVNPtr<ICoalition> GetCoalition() override { return coalition; }
    MVNPtr<IMission> GetMission() override { return mission; }
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return {}; }
    bool SetSubGroup(ISubGroup* group) override
    {
        subGroup = group;
        return true;
    }

    MVNPtr<ISubGroup> subGroup;
    MVNPtr<ICoalition> coalition;
    MVNPtr<IMission> mission;
};

// A unit of kind Base (ICar, IShip, IFortification ...) bound to a registry
// and to fixed bosses.
template <class Base>
class TestUnit : public UnitStub<IMissionElementServiceImpl<Base>>, public ILifeEventsNotificatorImpl<TestUnit<Base>> {
public:
    MVNPtr<IUnitBosses> GetUnitBosses() override { return bosses; }
    void SetUnitBosses(IUnitBosses* unitBosses) override { bosses = unitBosses; }

    MVNPtr<IUnitBosses> bosses;
};

class TestPlane : public TestUnit<IPlane> {
public:
    MVNPtr<IPayloadSpecification> CreateCustomPayload(std::string) override { return {}; }
    MVNPtr<IPayloadSpecification> GetPayload() override { return payload; }
    void SetPayload(IPayloadSpecification* p) override { payload = p; }
    float GetFuelQuantity() override { return fuel; }
    void SetFuelQuantity(float quantity) override { fuel = quantity; }
    MVNPtr<IPayloadSpecifications> GetPayloads(ITask*) override { return {}; }
    float GetTotalWeight() override { return 0.0f; }
    MVNPtr<ICategories> GetPayloadCategories() override { return {}; }
    std::int32_t GetBoardNum() override { return 0; }
    std::int32_t SetBoardNum(std::int32_t n) override { return n; }
    std::int32_t GetLateralBalance() override { return 0; }
    bool UnmountLauncher(std::int32_t) override { return false; }
    bool MountLauncher(std::int32_t, ILauncherSpecification*) override { return false; }

    MVNPtr<IPayloadSpecification> payload;
    float fuel = 0.0f;
};

using TestCar = TestUnit<ICar>;
using TestFortification = TestUnit<IFortification>;

class TestShip : public TestUnit<IShip> {
public:
    MVNPtr<IGroups> GetGroups() override { return {}; }
};

class FakeCommander : public IMissionElementServiceImpl<ICommander> {
public:
    MVNPtr<ISkill> GetSkill() override { return skill; }
    void SetSkill(ISkill* s) override { skill = s; }

    MVNPtr<ISkill> skill;
};

// A subgroup holding units and a set of dead ones.
class TestSubGroup : public FakeSubGroup {
public:
    TestSubGroup() : units(MakeInstance<CUnits>()) {}

    bool IsUnitDead(IUnit* unit) override { return dead.count(unit) != 0; }
    MVNPtr<IUnits> GetAllUnits() override { return units; }
    bool ResetDeadUnits() override
    {
        dead.clear();
        return true;
    }
    bool SetUnitDead(IUnit* unit) override
    {
        dead.insert(unit);
        return true;
    }
    bool AddUnit(IUnit* unit) override { return units->Add(unit); }

    MVNPtr<IUnits> units;
    std::set<IUnit*> dead;
};

// A group of subgroups that announces its life events through its registry.
class TestGroup : public FakeGroup {
public:
    TestGroup() : subGroups(MakeInstance<CSubGroups>()) {}

    MVNPtr<ISubGroups> GetSubGroups() override { return subGroups; }

    MVNPtr<ISubGroups> subGroups;
};

// Records every player event it is told of.
class RecordingWorld : public IWorld {
public:
    struct Event {
        IShared* unit;
        std::int32_t code;
    };

    MVNPtr<IShared> CreateNetPlayer() override { return {}; }
    MVNPtr<IMission> GetMission() override { return mission; }
    void SetMission(IMission* m) override { mission = m; }
    MVNPtr<IStage> GetCurrentStage() override { return {}; }
    void SetCurrentStage(IStage*) override {}
    bool NotifyPlayerEvent(IShared* unit, std::int32_t code) override
    {
        events.push_back({unit, code});
        if (on_event)
            on_event(code);
        return true;
    }
    bool Idle() override { return true; }
    bool RequestPlayers() override { return false; }

    std::vector<std::int32_t> Codes() const
    {
        std::vector<std::int32_t> codes;
        for (const Event& event : events)
            codes.push_back(event.code);
        return codes;
    }

    std::vector<Event> events;
    std::function<void(std::int32_t)> on_event;
    MVNPtr<IMission> mission;
};

// A mission whose red coalition a test sets.
class SidedMission : public StubMission {
public:
    MVNPtr<ICoalition> GetRedCoalition() override { return red; }

    MVNPtr<ICoalition> red;
};

}  // namespace mervane::testing
