#pragma once

// A group and subgroups that own a real route and forward to a real group
// logic, for the tests of routes and group logics until the forces' own
// classes take their place; and the route-task categories of a handbook.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/concrete_collections.h"
#include "forces/route.h"
#include "handbook/handbook_items.h"
#include "support/world_support.h"
#include "world/category_kinds.h"
#include "world/route_task_kinds.h"

namespace mervane::testing {

// Registers a route-task category under its CLSID with route tasks of the
// given ids, as the handbook file's route tasks are.
inline MVNPtr<IRouteTaskCategory> AddRouteTaskCategory(std::string_view clsid, std::initializer_list<std::int32_t> ids)
{
    const MVNPtr<IRouteTaskCategory> category = MakeInstance<CRouteTaskCategory>();
    category->CLSID = std::string(clsid);
    GetWorldService()->RegisterObject(std::string(clsid), category.get());
    for (std::int32_t id : ids) {
        const MVNPtr<IRouteTask> task = MakeInstance<CRouteTask>();
        task->WorldTypeID = id;
        task->Category = category;
        category->GetRouteTasks()->Add(task.get());
    }
    return category;
}

inline MVNPtr<IRouteTask> RouteTaskOf(std::string_view clsid, std::int32_t id)
{
    return FindRouteTaskByCategory(clsid, id);
}

// Every route-task category the routes and the logics name, with the tasks
// they look for.
inline void AddRouteTaskCategories()
{
    namespace rtk = route_task_kinds;
    AddRouteTaskCategory(rtk::kPlaneDefault, {0, 1});
    AddRouteTaskCategory(rtk::kTakeOff, {13});
    AddRouteTaskCategory(rtk::kLanding, {14});
    AddRouteTaskCategory(rtk::kPlaneEveryPoint, {2});
    AddRouteTaskCategory(rtk::kPlaneWithTask13, {3});
    AddRouteTaskCategory(rtk::kHelicopterDefault, {4});
    AddRouteTaskCategory(rtk::kHelicopterTakeOff, {5});
    AddRouteTaskCategory(rtk::kHelicopterLanding, {6});
    AddRouteTaskCategory(rtk::kHelicopterEveryPoint, {7});
    AddRouteTaskCategory(rtk::kHelicopterWithTask13, {8});
    AddRouteTaskCategory(rtk::kSurfaceDefault, {9});
    AddRouteTaskCategory(rtk::kVehicleSecond, {11});
    AddRouteTaskCategory(rtk::kShipDefault, {12, 10});
    AddRouteTaskCategory(rtk::kShipUnlocked, {15});
}

class RouteSubGroup : public FakeSubGroup {
public:
    using FakeSubGroup::FakeSubGroup;

    MVNPtr<ITask> GetTask() override { return task; }
    MVNPtr<IUnits> GetAllUnits() override { return units; }
    bool ClearTargetInfos(IRoutePoint* point) override
    {
        forgotten.push_back(point);
        return true;
    }

    bool PruneTargetWeaponCategories() override
    {
        ++prunes;
        return true;
    }

    MVNPtr<ITask> task;
    MVNPtr<IUnits> units = MakeInstance<CUnits>();
    std::vector<IRoutePoint*> forgotten;
    int prunes = 0;
};

// Owns its route and forwards its rules to its group logic; which objects
// it accepts as ends is set by the test.
class RouteGroup : public FakeGroup, public IGroupInit {
public:
    using FakeGroup::FakeGroup;

    bool FinalConstruct() override
    {
        route = MVNPtr<IRoute>(CreateRoute(), adopt);
        return true;
    }

    bool CanLandAt(IWorldObject* object) override { return object && acceptsEnds; }
    bool CanTakeOffFrom(IWorldObject* object) override { return object && acceptsEnds; }
    MVNPtr<ISubGroups> GetSubGroups() override { return subGroups; }
    MVNPtr<IRoute> GetRoute() override { return route; }
    MVNPtr<ITasks> GetTasks() override { return tasks; }
    MVNPtr<ICategory> GetCategory() override { return category; }
    void SetCategory(ICategory* newCategory) override { category = newCategory; }
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IRoutePoint* point) override
    {
        return GroupLogic ? GroupLogic->GetRouteTaskCategories(this, point) : nullptr;
    }
    float GetMaxSpeed() override { return GroupLogic ? GroupLogic->GetMaxSpeed(this) : 0.0f; }
    std::int32_t GetMaxHeight() override { return GroupLogic ? GroupLogic->GetMaxHeight(this) : 0; }
    bool AdjustRoute(IUnit* unit) override { return unit && GroupLogic && GroupLogic->AdjustRoute(this, unit); }

    bool acceptsEnds = true;
    MVNPtr<IRoute> route;
    MVNPtr<ISubGroups> subGroups = MakeInstance<CSubGroups>();
    MVNPtr<ITasks> tasks = MakeInstance<CTasks>();
    MVNPtr<ICategory> category;
};

// A mission bound down to one group with a route and one subgroup, the
// way their owners bind them.
struct RoutedForces {
    RoutedForces()
    {
        mission->registry = registry.registry;
        coalition->Bosses = registry->GetCoalitionBosses(mission.get());
        country->Bosses = registry->GetCountryBosses(coalition.get());
        group->Bosses = registry->GetGroupBosses(country.get());
        subGroup->Bosses = registry->GetSubGroupBosses(group.get());
        group->subGroups->Add(subGroup.get());
        route->SetRuntimeBossInfo(registry.get());
        route->SetRouteBosses(registry->GetRouteBosses(group.get()).get());
    }
    ~RoutedForces() { mission->registry.Reset(); }

    // Adopts a unit as a subgroup does, then lets the group adjust its route.
    bool Join(IUnit* unit)
    {
        unit->SetRuntimeBossInfo(registry.get());
        unit->SetUnitBosses(registry->GetUnitBosses(subGroup.get()).get());
        subGroup->units->Add(unit);
        return group->AdjustRoute(unit);
    }

    ScopedRegistry registry;
    MVNPtr<RecordingMission> mission = MakeInstance<RecordingMission>();
    MVNPtr<FakeCoalition> coalition = MakeInstance<FakeCoalition>();
    MVNPtr<BoundCountry> country = MakeInstance<BoundCountry>();
    MVNPtr<RouteGroup> group = MakeInstance<RouteGroup>();
    MVNPtr<RouteSubGroup> subGroup = MakeInstance<RouteSubGroup>();
    MVNPtr<IRoute> route = group->route;
};

}  // namespace mervane::testing
