/*
 * Supplies test doubles for handbook and scenario interfaces, each overriding operations with
 * stubs that return an empty MVNPtr, false or zero, or do nothing. Stub sets that several fakes
 * share are kept in the templates ElementServiceStub, CountryStub and UnitStub. These templates
 * stack over an interface, as in FakeCountry and FakeUnit. Among the classes here, only
 * FakeTargetInfo adds a field, which its getter and setter read and write.
 */
#pragma once

// Minimal element objects for collection tests: data members are public on
// the interfaces, so a test sets them directly; every operation is a stub
// answering false or an empty pointer unless a test needs more.

#include <cstdint>
#include <string>
#include <utility>

#include "mervane/interfaces.h"

namespace mervane::testing {

// Fills the two runtime-registry accessors of any Base that declares them: the getter always
// answers empty and the setter drops its argument, so code under test never sees a registry bound.
template <class Base>
class ElementServiceStub : public Base {
public:
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return {}; }
    void SetRuntimeBossInfo(IRuntimeBossInfo*) override {}
};

// Records of the handbook.

class FakeSkill : public ISkill {};
class FakeTask : public ITask {};
class FakeRouteTask : public IRouteTask {};

class FakeRouteTaskCategory : public IRouteTaskCategory {
public:
    MVNPtr<IRouteTasks> GetRouteTasks() override { return {}; }
};

class FakeAirportSpecification : public IAirportSpecification {
public:
    MVNPtr<ICategories> GetCategories() override { return {}; }
};

class FakeUnitSpecification : public IUnitSpecification {
public:
    MVNPtr<ICategories> GetCategories() override { return {}; }
    MVNPtr<ITasks> GetTasks() override { return {}; }
    // The category argument is ignored; every category yields the same empty answer.
    MVNPtr<IWorldObjectSpecifications> GetCategorySpecifications(ICategory*) override { return {}; }
    MVNPtr<IUnit> CreateUnit() override { return {}; }
};

class FakeCountrySpecification : public ICountrySpecification {
public:
    MVNPtr<ICountry> CreateCountry() override { return {}; }
    // Lookups by category id or by name both miss, so code that searches a country's unit types
    // always finds nothing.
    MVNPtr<IUnitSpecifications> GetUnitSpecificationsByCategoryId(std::int32_t) override { return {}; }
    MVNPtr<IUnitSpecifications> GetUnitSpecifications(std::string) override { return {}; }
    MVNPtr<ICallSigns> GetCallSigns() override { return {}; }
    MVNPtr<IPaintSchemes> GetPaintSchemes(IUnitSpecification*) override { return {}; }
    MVNPtr<ITasks> GetTasks(std::int32_t) override { return {}; }
    MVNPtr<IPlaneBoardNumRange> GetPlaneBoardNumRange() override { return {}; }
};

class FakePlayer : public IPlayer {};

// Scenario objects.

class FakeWorldObject : public IWorldObject {};

// An airport with neither parked nor departing groups; callers that walk either list receive an
// empty pointer and must cope with it.
class FakeAirport : public IAirport {
public:
    MVNPtr<IGroups> GetGroups() override { return {}; }
    MVNPtr<IGroups> GetDepartingGroups() override { return {}; }
};

// Every country operation answering nothing; `Base` brings the registry binding.
template <class Base>
class CountryStub : public Base {
public:
    // Queries answer empty and mutating calls return false, so code under test that checks results
    // takes its failure path.
    MVNPtr<IUnits> GetUnits(ICategory*) override { return {}; }
    MVNPtr<IGroup> CreateGroup(std::int32_t) override { return {}; }
    MVNPtr<ICommanders> GetCommanders(std::int32_t, std::int32_t) override { return {}; }
    MVNPtr<IGroups> GetGroups(std::int32_t) override { return {}; }
    MVNPtr<ITargetInfos> GetTargetInfos() override { return {}; }
    bool RemoveGroup(IGroup*) override { return false; }
    bool Clear() override { return false; }
    MVNPtr<IGroups> GetSingleUnitGroups() override { return {}; }
    // Every board number is reported as taken, so any search for a free one through this stub
    // finds none.
    bool IsBoardNumFree(std::int32_t) override { return false; }
    MVNPtr<IGroups> GetGroupsOfCategory(std::string) override { return {}; }
    bool AddGroup(std::string, IGroup*) override { return false; }
    bool CheckTargets() override { return false; }
    bool ForgetObject(IUnit*) override { return false; }
    bool RemoveTargetsOfSubGroup(ISubGroup*) override { return false; }
    bool RemoveTargetsOfGroup(IGroup*) override { return false; }
    bool AddBoardNum(std::int32_t) override { return false; }
    bool RemoveBoardNum(std::int32_t) override { return false; }
};

// Registry accessors come from the inner ElementServiceStub layer and country operations from the
// outer CountryStub layer.
class FakeCountry : public CountryStub<ElementServiceStub<ICountry>> {};

// Reports `watched` as its target object.
class FakeTargetInfo : public ElementServiceStub<ITargetInfo> {
public:
    // The default leaves watched empty; the argument is moved in, so a caller passing a temporary
    // hands over its reference.
    explicit FakeTargetInfo(MVNPtr<IWorldObject> object = {}) : watched(std::move(object)) {}

    MVNPtr<IWorldObjects> GetTargetObjects() override { return {}; }
    MVNPtr<IWorldObject> GetWorldObject() override { return watched; }
    // The next GetWorldObject returns exactly what was stored here.
    void SetWorldObject(IWorldObject* object) override { watched = object; }
    bool RemoveTargetObject(IWorldObject*) override { return false; }
    bool AddTargetObject(IWorldObject*) override { return false; }

    // Public, so a test can preset or inspect the target without going through SetWorldObject.
    MVNPtr<IWorldObject> watched;
};

class FakeStage : public IStage {
public:
    MVNPtr<IMission> GetMission() override { return {}; }
    MVNPtr<IStage> GetNextStage() override { return {}; }
    MVNPtr<IStage> GetPreviousStage() override { return {}; }
    // The stage is never completed and refuses to reset.
    bool IsCompleted() override { return false; }
    bool ResetStage() override { return false; }
    MVNPtr<IStageBosses> GetStageBosses() override { return {}; }
    // Both setters discard their argument, so GetStageBosses and GetMission stay empty after them.
    void SetStageBosses(IStageBosses*) override {}
    void SetMission(IMission*) override {}
};

// Every unit operation answering nothing; `Base` brings the registry binding.
template <class Base>
class UnitStub : public Base {
public:
    // Both landing checks refuse every object.
    bool CanLandAt(IWorldObject*) override { return false; }
    bool CanTakeOffFrom(IWorldObject*) override { return false; }
    MVNPtr<ISkills> GetSkills() override { return {}; }
    MVNPtr<IPosition> GetPosition() override { return {}; }
    void SetPosition(IPosition*) override {}
    MVNPtr<IUnitBosses> GetUnitBosses() override { return {}; }
    // Both ranges are 0.0f, so any distance comparison treats the unit as detecting and
    // threatening nothing.
    float GetDetectionRange() override { return 0.0f; }
    float GetThreatRange() override { return 0.0f; }
    void SetUnitBosses(IUnitBosses*) override {}
};

// Same layering as FakeCountry: the registry accessors come from ElementServiceStub and the unit
// stubs from UnitStub.
class FakeUnit : public UnitStub<ElementServiceStub<IUnit>> {};

}  // namespace mervane::testing
