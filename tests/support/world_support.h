#pragma once

// Handbook objects and a fresh handbook service for tests of the world
// elements: units, commanders, routes and the group logics.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/concrete_collections.h"
#include "handbook/categories.h"
#include "handbook/launcher_specification.h"
#include "handbook/plane_specification.h"
#include "handbook/service.h"
#include "handbook/unit_specifications.h"
#include "support/errors.h"
#include "support/fake_elements.h"
#include "support/process_fixture.h"
#include "world/services.h"
#include "mervane/interfaces.h"

namespace mervane::testing {

// Every test starts and ends with a new handbook service and no runtime
// world.
class FreshHandbookTest : public ProcessTest {
protected:
    // The skill a new commander takes: id 0 in the handbook's skill list.
    static MVNPtr<ISkill> AddSkill(std::int32_t id, const std::string& name = "Skill")
    {
        const auto skill = MakeInstance<FakeSkill>();
        skill->WorldTypeID = id;
        skill->Name = name;
        GetWorldService()->GetSkills()->Add(skill.get());
        return skill;
    }
};

inline MVNPtr<ICategory> MakeCategory(const std::string& clsid, std::int32_t id = 0)
{
    MVNPtr<ICategory> category(CreateCategory(), adopt);
    category->CLSID = clsid;
    category->WorldTypeID = id;
    return category;
}

inline MVNPtr<ILauncherSpecification> MakeLauncher(const std::string& name, float weight)
{
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    launcher->Name = name;
    launcher->CLSID = "{" + name + "}";
    launcher->Weight = weight;
    return launcher;
}

// A pylon at lateral offset z that accepts the given launchers.
inline MVNPtr<IPylonSpecification> AddPylon(IPlaneSpecification& plane, float z,
                                            std::initializer_list<ILauncherSpecification*> accepted = {})
{
    MVNPtr<IPylonSpecification> pylon = plane.AddPylon();
    pylon->Z = z;
    const auto category = MakeInstance<CWeaponCategory>();
    for (ILauncherSpecification* launcher : accepted)
        category->GetLauncherSpecifications()->Add(launcher);
    pylon->GetWeaponCategories()->Add(category.get());
    return pylon;
}

inline MVNPtr<CPlaneSpecification> MakePlaneSpecification(float emptyWeight, float maxTakeOff, float maxFuel)
{
    auto plane = MakeInstance<CPlaneSpecification>();
    plane->Name = "Wrenmoor W-2";
    plane->CLSID = "{WRENMOOR}";
    plane->EmptyWeight = emptyWeight;
    plane->MaxTakeOffWeight = maxTakeOff;
    plane->MaxFuelWeight = maxFuel;
    plane->WingSpan = 10.0f;
    return plane;
}

}  // namespace mervane::testing

#include "support/fake_forces.h"

namespace mervane::testing {

// Answers skills, custom payloads and the skill decision as a test sets
// them, and records who became the player's commander.
class RecordingMission : public StubMission {
public:
    using StubMission::StubMission;

    bool CanTakeSkill(ICommander*, ISkill*) override
    {
        ++skillQuestions;
        return acceptSkills;
    }
    bool SetPlayerCommander(ICommander* commander) override
    {
        playerCommander = commander;
        return true;
    }
    MVNPtr<ISkills> GetUnitSkills(IUnit* unit) override
    {
        skillsAskedFor = unit;
        return skills;
    }
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification*, ITask*) override
    {
        return customPayloads;
    }

    bool acceptSkills = true;
    int skillQuestions = 0;
    MVNPtr<ICommander> playerCommander;
    IUnit* skillsAskedFor = nullptr;
    MVNPtr<ISkills> skills;
    MVNPtr<IPayloadSpecifications> customPayloads;
};

// A mission's forces bound down to one subgroup the way their owners bind
// them; Adopt binds a unit as a subgroup does.
struct BoundForces {
    BoundForces()
    {
        mission->registry = registry.registry;
        coalition->Bosses = registry->GetCoalitionBosses(mission.get());
        country->Bosses = registry->GetCountryBosses(coalition.get());
        group->Bosses = registry->GetGroupBosses(country.get());
        subGroup->Bosses = registry->GetSubGroupBosses(group.get());
    }
    ~BoundForces() { mission->registry.Reset(); }

    void Adopt(IUnit* unit)
    {
        unit->SetRuntimeBossInfo(registry.get());
        unit->SetUnitBosses(registry->GetUnitBosses(subGroup.get()).get());
    }

    ScopedRegistry registry;
    MVNPtr<RecordingMission> mission = MakeInstance<RecordingMission>();
    MVNPtr<FakeCoalition> coalition = MakeInstance<FakeCoalition>();
    MVNPtr<BoundCountry> country = MakeInstance<BoundCountry>();
    MVNPtr<FakeGroup> group = MakeInstance<FakeGroup>();
    MVNPtr<FakeSubGroup> subGroup = MakeInstance<FakeSubGroup>();
};

}  // namespace mervane::testing
