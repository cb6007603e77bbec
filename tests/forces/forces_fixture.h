/*
 * Builds a process fixture in which the handbook gets a category and a recording group logic for
 * each entry of kCategoryTable. An owning mission with a shared registry holds a coalition of side
 * 1. Helpers make countries, groups, subgroups and units through the real creation calls, each
 * joined to its parent, so a test builds a tree from the coalition down. Test units, commanders
 * and targets share the fixture's Deaths record, and each logic records every unit that joins.
 * TearDown drops the coalition and mission before the logics and the handbook they were built
 * over.
 */
#pragma once

// A mission of real coalitions, countries, groups and subgroups over the
// process-wide handbook, with small units and group logics that record what
// the forces ask of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forces/factories.h"
#include "handbook/categories.h"
#include "handbook/world_service.h"
#include "mervane/forces/routes.h"
#include "support/fake_forces.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"

namespace mervane::testing {

// Answers 0 for the limits; records every unit that joins, and whether the
// group already counted it then.
class RecordingLogic : public IGroupLogic {
public:
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup*, IRoutePoint*) override { return {}; }
    float GetMaxSpeed(IGroup*) override { return maxSpeed; }
    std::int32_t GetMaxHeight(IGroup*) override { return 0; }
    MVNPtr<IRouteTask> GetDefaultRouteTask() override { return {}; }
    // Logs before answering, so a test can see whether the group already counted the unit by the
    // time the logic was asked; it answers true for any unit.
    bool AdjustRoute(IGroup* group, IUnit* unit) override
    {
        joined.push_back(unit);
        countedWhenJoining.push_back(group->ContainsUnit(unit));
        return true;
    }

    // Returned unchanged by GetMaxSpeed for any group; a test sets it to fake a speed limit.
    float maxSpeed = 0.0f;
    // Not held, so that recording keeps nothing alive.
    std::vector<const IUnit*> joined;
    std::vector<bool> countedWhenJoining;
};

// A commander that only holds the skill it is given.
class TestCommander : public IMissionElementServiceImpl<ICommander>, public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<ISkill> GetSkill() override { return skill; }
    void SetSkill(ISkill* newSkill) override { skill = newSkill; }

    MVNPtr<ISkill> skill;
};

// A unit bound the way the real ones are, with a commander of its own.
class TestUnit : public UnitStub<IMissionElementServiceImpl<IUnit>>,
                 public ILifeEventsNotificatorImpl<TestUnit>,
                 public IMissionIDKeeperImpl<TestUnit>,
                 public Mortal {
public:
    // The commander shares this unit's Deaths record, and the fake specification gives
    // specification lookups an object to ask.
    explicit TestUnit(Deaths* deaths = nullptr) : Mortal(deaths)
    {
        Commander = MakeInstance<TestCommander>(deaths);
        Specification = MakeInstance<FakeUnitSpecification>();
    }

    // Landing and take-off answers come from the two flags below, which stay true unless a test
    // changes them.
    bool CanLandAt(IWorldObject*) override { return canLand; }
    bool CanTakeOffFrom(IWorldObject*) override { return canTakeOff; }
    MVNPtr<IUnitBosses> GetUnitBosses() override { return bosses; }
    void SetUnitBosses(IUnitBosses* unitBosses) override { bosses = unitBosses; }

    bool canLand = true;
    bool canTakeOff = true;
    MVNPtr<IUnitBosses> bosses;
};

// A target info that keeps its attackers in the registry, as the mission's
// targets do.
class TestTarget : public IMissionElementServiceImpl<ITargetInfo>,
                   public ILifeEventsNotificatorImpl<TestTarget>,
                   public Mortal {
public:
    using Mortal::Mortal;

    MVNPtr<IWorldObjects> GetTargetObjects() override
    {
        // The attacker list lives in the registry under this target, and without a registry the
        // answer is null.
        return registry_ ? registry_->GetTargetObjects(this) : MVNPtr<IWorldObjects>();
    }
    MVNPtr<IWorldObject> GetWorldObject() override { return watched; }
    void SetWorldObject(IWorldObject* object) override { watched = object; }
    bool RemoveTargetObject(IWorldObject* object) override { return GetTargetObjects()->Remove(object); }
    bool AddTargetObject(IWorldObject* object) override { return GetTargetObjects()->Add(object); }

    MVNPtr<IWorldObject> watched;
};

// A route point with no task, categories or position, at time 0.
class TestRoutePoint : public IRoutePoint {
public:
    MVNPtr<IRouteTask> GetRouteTask() override { return {}; }
    void SetRouteTask(IRouteTask*) override {}
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() override { return {}; }
    std::int32_t GetTime() override { return 0; }
    MVNPtr<IPosition> GetPosition() override { return {}; }
    void SetPosition(IPosition*) override {}
};

// The subscribers of a notificator, as the registry keeps them.
inline std::int32_t SubscriberCount(IRuntimeBossInfo& registry, IShared* object)
{
    // Asks the registry for the subscribers of the object's ILifeEventsNotificator view and counts
    // them.
    return registry.GetLifeEventsSubscribers(MVNPtr<ILifeEventsNotificator>(object).get())->GetCount();
}

class ForcesTest : public ProcessTest {
protected:
    void SetUp() override
    {
        handbook = MVNPtr<CWorldService>(GetWorldService());
        // Each table entry becomes a category registered both by CLSID and by kind id. Its own
        // RecordingLogic goes under the same CLSID and is kept in logics, so tests can compare
        // against it.
        for (const CategoryEntry& entry : kCategoryTable) {
            const auto category = MakeInstance<CCategory>();
            category->CLSID = std::string(entry.clsid);
            category->WorldTypeID = KindId(entry.kind);
            handbook->RegisterObject(category->CLSID, category.get());
            handbook->RegisterCategoryById(category->WorldTypeID, category.get());
            const auto logic = MakeInstance<RecordingLogic>();
            handbook->RegisterGroupLogic(category->CLSID, logic.get());
            logics.emplace(entry.kind, logic);
        }
        // StartTime 43200 sets this mission apart from any mission being played.
        mission = MakeInstance<OwningMission>(&deaths);
        mission->StartTime = 43200;
        coalition = NewCoalition(1);
    }

    void TearDown() override
    {
        // The coalition and mission go first, before the logics and handbook they were built over.
        coalition.Reset();
        mission.Reset();
        logics.clear();
        handbook.Reset();
    }

    IRuntimeBossInfo& Registry() { return *mission->registry; }

    // Bound as the mission binds its coalitions.
    MVNPtr<ICoalition> NewCoalition(std::int32_t side)
    {
        MVNPtr<ICoalition> made(CreateCoalition(), adopt);
        made->WorldTypeID = side;
        // The coalition is bound to the mission's registry and coalition bosses, and the mission's
        // children list keeps it alive for the whole test.
        made->SetRuntimeBossInfo(&Registry());
        made->Bosses = mission->coalitionBosses;
        mission->children.emplace_back(made);
        return made;
    }

    MVNPtr<ICountry> NewCountry(ICoalition* owner = nullptr)
    {
        MVNPtr<ICountry> made(CreateCountry(), adopt);
        (owner ? owner : coalition.get())->AddCountry(made.get());
        return made;
    }

    MVNPtr<IGroup> NewGroup(ICountry* country, CategoryKind kind)
    {
        MVNPtr<IGroup> made(CreateGroup(), adopt);
        // Each builder expects its add call to succeed, so a failed link shows up as a failure
        // inside the helper.
        EXPECT_TRUE(country->AddGroup(std::string(CategoryClsid(kind)), made.get()));
        return made;
    }

    MVNPtr<ISubGroup> NewSubGroup(IGroup* group)
    {
        MVNPtr<ISubGroup> made(CreateSubGroup(), adopt);
        EXPECT_TRUE(group->AddSubGroup(made.get()));
        return made;
    }

    MVNPtr<TestUnit> NewUnit(ISubGroup* subGroup)
    {
        // Units share the fixture's Deaths record with their commanders.
        auto made = MakeInstance<TestUnit>(&deaths);
        EXPECT_TRUE(subGroup->AddUnit(made.get()));
        return made;
    }

    MVNPtr<TestTarget> NewTarget(IWorldObject* watched)
    {
        auto made = MakeInstance<TestTarget>(&deaths);
        // The target is made outside GetTargetInfo, so its registry binding is done here by hand.
        made->SetRuntimeBossInfo(&Registry());
        made->SetWorldObject(watched);
        return made;
    }

    Deaths deaths;
    MVNPtr<CWorldService> handbook;
    std::map<CategoryKind, MVNPtr<RecordingLogic>> logics;
    MVNPtr<OwningMission> mission;
    MVNPtr<ICoalition> coalition;
};

}  // namespace mervane::testing
