/*
 * Implements the per-kind rules a group delegates to its logic: which route task categories a
 * route point offers, the speed and height limits drawn from the units' specifications, the
 * default route task, and the route changes when a unit joins. Categories and tasks are looked up
 * in the world handbook by clsid, and anything it cannot find is left out. The limit helpers walk
 * every unit of the group, subgroups in order. RegisterGroupLogics hands the store one instance
 * per category clsid.
 */
#include "forces/group_logics.h"

#include <cmath>

#include "core/concrete_collections.h"
#include "core/number_conversion.h"
#include "forces/group.h"
#include "handbook/group_logic_registration.h"
#include "handbook/service.h"
#include "world/category_kinds.h"
#include "world/route_task_kinds.h"

namespace mervane {

namespace rtk = route_task_kinds;

namespace {

// Every unit of the group: subgroups in order, their units in order.
template <class Visit>
void ForEachUnit(IGroup& group, Visit visit)
{
    // Null subgroups, subgroups without units and null units are skipped rather than ending the
    // walk.
    const MVNPtr<ISubGroups> subGroups = group.GetSubGroups();
    if (!subGroups)
        return;
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        const MVNPtr<IUnits> units = subGroup ? subGroup->GetAllUnits() : MVNPtr<IUnits>();
        if (!units)
            continue;
        for (std::int32_t j = 1; j <= units->GetCount(); ++j) {
            if (const MVNPtr<IUnit> unit = units->GetItem(j))
                visit(*unit);
        }
    }
}

// The smallest limit among the units whose specification is of the given
// kind. A limit is taken as a whole number; one of 0 (an attribute the
// handbook lacks) is no limit and never lowers the others.
template <class SpecificationKind, class Limit>
std::int32_t SmallestLimit(IGroup* group, Limit limitOf)
{
    // Units whose specification does not convert to the kind are skipped. Example: limits 300, 0
    // and 250 give 250; limits all 0, or no units, give 0.
    if (!group)
        return 0;
    std::int32_t smallest = 0;
    ForEachUnit(*group, [&](IUnit& unit) {
        const MVNPtr<SpecificationKind> specification = unit.Specification;
        if (!specification)
            return;
        const std::int32_t limit = TruncateToInt32(limitOf(*specification));
        if (limit <= 0)
            return;
        if (smallest == 0 || limit < smallest)
            smallest = limit;
    });
    return smallest;
}

void AddCategory(IRouteTaskCategories& list, IWLService& handbook, std::string_view clsid)
{
    // A clsid that does not resolve to a route task category adds nothing.
    const MVNPtr<IRouteTaskCategory> category = handbook.FindObject(std::string(clsid));
    if (category)
        list.Add(category.get());
}

MVNPtr<IRouteTaskCategories> NewCategoryList()
{
    return MakeInstance<CRouteTaskCategories>();
}

MVNPtr<IRouteTaskCategory> RouteTaskCategory(std::string_view clsid)
{
    const MVNPtr<IWLService> handbook = GetWorldService();
    if (!handbook)
        return {};
    return handbook->FindObject(std::string(clsid));
}

MVNPtr<IRouteTask> FirstRouteTask(std::string_view clsid)
{
    // Null without a handbook, without that category or when it has no tasks; otherwise the
    // category's first task.
    const MVNPtr<IRouteTaskCategory> category = RouteTaskCategory(clsid);
    const MVNPtr<IRouteTasks> tasks = category ? category->GetRouteTasks() : MVNPtr<IRouteTasks>();
    if (!tasks || tasks->GetCount() == 0)
        return {};
    return tasks->GetItem(1);
}

// Points faster than the limit are slowed to it; a limit of 0 is none.
bool LimitSpeeds(IRoute& route, float limit)
{
    // False only without a point list. The negated test also lets a NaN limit through unchanged.
    // Example: limit 200 slows a point at 250 to 200 and leaves one at 150.
    if (!route.RoutePoints)
        return false;
    if (!(limit > 0.0f))
        return true;
    for (std::int32_t i = 1; i <= route.RoutePoints->GetCount(); ++i) {
        const MVNPtr<IRoutePoint> point = route.RoutePoints->GetItem(i);
        if (point && limit < point->Speed)
            point->Speed = limit;
    }
    return true;
}

template <class SpecificationKind>
bool AdjustSurfaceRoute(IGroup* group, IUnit* unit)
{
    // Only speeds change, clamped to the joining unit's own top speed; false without a
    // specification of the kind or a route.
    if (!group || !unit)
        return false;
    const MVNPtr<SpecificationKind> specification = unit->Specification;
    if (!specification)
        return false;
    const MVNPtr<IRoute> route = group->GetRoute();
    return route && LimitSpeeds(*route, specification->MaxSpeed);
}

// The clsids of the route task categories for each air role, one table per aircraft kind;
// GetRouteTaskCategories picks the table by the group's category.
struct AirCategories {
    std::string_view byDefault;
    std::string_view takeOff;
    std::string_view landing;
    std::string_view everyPoint;
    std::string_view withTask13;
};

constexpr AirCategories kPlaneCategories{rtk::kPlaneDefault, rtk::kTakeOff, rtk::kLanding, rtk::kPlaneEveryPoint,
                                         rtk::kPlaneWithTask13};
constexpr AirCategories kHelicopterCategories{rtk::kHelicopterDefault, rtk::kHelicopterTakeOff,
                                              rtk::kHelicopterLanding, rtk::kHelicopterEveryPoint,
                                              rtk::kHelicopterWithTask13};

}  // namespace

CAirGroupLogic::~CAirGroupLogic() = default;

MVNPtr<IRouteTaskCategories> CAirGroupLogic::GetRouteTaskCategories(IGroup* group, IRoutePoint* point)
{
    // A group of another category gets null, as does a route without points.
    if (!group || !point)
        return {};
    const MVNPtr<ICategory> category = group->GetCategory();
    if (!category)
        return {};
    const AirCategories* kinds = nullptr;
    if (category->WorldTypeID == KindId(CategoryKind::Planes))
        kinds = &kPlaneCategories;
    else if (category->WorldTypeID == KindId(CategoryKind::Helicopters))
        kinds = &kHelicopterCategories;
    else
        return {};
    const MVNPtr<IWLService> handbook = GetWorldService();
    MVNPtr<IRouteTaskCategories> list = NewCategoryList();
    const MVNPtr<IRoute> route = group->GetRoute();
    if (!route || !route->RoutePoints || route->RoutePoints->GetCount() == 0)
        return {};
    const std::int32_t count = route->RoutePoints->GetCount();
    // The point's place is found by identity, so a one-point route makes it both first and last.
    const bool isFirst = route->RoutePoints->GetItem(1).Identity() == static_cast<IShared*>(point);
    const bool isLast = route->RoutePoints->GetItem(count).Identity() == static_cast<IShared*>(point);

    // A subgroup whose task starts from the ground offers only take-off on
    // the first point; one without a task (a new one of a handbook that
    // lists no task for its kind) is not such a subgroup.
    bool takeOffOnly = false;
    if (isFirst) {
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        // The walk stops at the first subgroup whose task is the take-off-only one.
        for (std::int32_t i = 1; subGroups && i <= subGroups->GetCount() && !takeOffOnly; ++i) {
            const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
            const MVNPtr<ITask> task = subGroup ? subGroup->GetTask() : MVNPtr<ITask>();
            takeOffOnly = task && task->WorldTypeID == rtk::kSubGroupTaskTakeOffOnlyId;
        }
    }
    if (takeOffOnly) {
        AddCategory(*list, *handbook, kinds->takeOff);
        return list;
    }
    // Example: on a three-point route the first point offers default, take-off and every-point,
    // the middle one default and every-point, the last default, landing and every-point; a group
    // holding the unlocking task adds one more to each. A one-point route never offers landing.
    AddCategory(*list, *handbook, kinds->byDefault);
    if (isFirst)
        AddCategory(*list, *handbook, kinds->takeOff);
    if (count > 1 && isLast)
        AddCategory(*list, *handbook, kinds->landing);
    AddCategory(*list, *handbook, kinds->everyPoint);
    const MVNPtr<ITasks> tasks = group->GetTasks();
    if (tasks && tasks->FindByID(rtk::kGroupTaskUnlockingId))
        AddCategory(*list, *handbook, kinds->withTask13);
    return list;
}

float CAirGroupLogic::GetMaxSpeed(IGroup* group)
{
    // The smallest positive plane top speed, as a whole number; 0 when no plane states one.
    return static_cast<float>(
        SmallestLimit<IPlaneSpecification>(group, [](IPlaneSpecification& plane) { return plane.MaxSpeed; }));
}

std::int32_t CAirGroupLogic::GetMaxHeight(IGroup* group)
{
    return SmallestLimit<IPlaneSpecification>(group, [](IPlaneSpecification& plane) { return plane.MaxHeight; });
}

MVNPtr<IRouteTask> CAirGroupLogic::GetDefaultRouteTask()
{
    return FirstRouteTask(rtk::kPlaneDefault);
}

bool CAirGroupLogic::AdjustRoute(IGroup* group, IUnit* unit)
{
    // False without a plane specification, or without a route with a point list.
    if (!group || !unit)
        return false;
    const MVNPtr<IPlaneSpecification> specification = unit->Specification;
    if (!specification)
        return false;

    // The joining plane is already in the group, so it counts too.
    if (const MVNPtr<IPlane> joining = unit) {
        // A group that is not a CGroup numbers the plane with a throwaway record, so nothing
        // carries over to the next join.
        GroupBoardNumbers unremembered;
        auto* own = dynamic_cast<CGroup*>(group);
        (own ? own->BoardNumbers() : unremembered).NumberJoining(group->GetSubGroups().get(), *unit, *joining);
    }

    const MVNPtr<IRoute> route = group->GetRoute();
    if (!route || !LimitSpeeds(*route, specification->MaxSpeed))
        return false;
    const std::int32_t height = specification->MaxHeight;
    // RoutePoints exists here, since LimitSpeeds answered true. Example: a height of 4000 lowers a
    // point at 5000 to 4000; a height of 0 leaves altitudes alone.
    if (height > 0) {
        for (std::int32_t i = 1; i <= route->RoutePoints->GetCount(); ++i) {
            const MVNPtr<IRoutePoint> point = route->RoutePoints->GetItem(i);
            const MVNPtr<IPosition> position = point ? point->GetPosition() : MVNPtr<IPosition>();
            if (position && static_cast<double>(height) < position->Altitude)
                position->Altitude = height;
        }
    }

    // An arrival or departure the joining unit cannot use is cleared, even if earlier units could
    // use it.
    if (const MVNPtr<IWorldObject> arrival = route->GetArrival(); arrival && !unit->CanLandAt(arrival.get()))
        route->SetArrival(nullptr);
    if (const MVNPtr<IWorldObject> departure = route->GetDeparture();
        departure && !unit->CanTakeOffFrom(departure.get()))
        route->SetDeparture(nullptr);
    return true;
}

CCarGroupLogic::~CCarGroupLogic() = default;

MVNPtr<IRouteTaskCategories> CCarGroupLogic::GetRouteTaskCategories(IGroup*, IRoutePoint*)
{
    // The same two categories for every point; an empty list without a handbook. Group and point
    // are not consulted.
    MVNPtr<IRouteTaskCategories> list = NewCategoryList();
    if (const MVNPtr<IWLService> handbook = GetWorldService()) {
        AddCategory(*list, *handbook, rtk::kSurfaceDefault);
        AddCategory(*list, *handbook, rtk::kVehicleSecond);
    }
    return list;
}

float CCarGroupLogic::GetMaxSpeed(IGroup* group)
{
    return static_cast<float>(
        SmallestLimit<ICarSpecification>(group, [](ICarSpecification& car) { return car.MaxSpeed; }));
}

std::int32_t CCarGroupLogic::GetMaxHeight(IGroup*)
{
    // Ground vehicles have no height limit, so 0.
    return 0;
}

MVNPtr<IRouteTask> CCarGroupLogic::GetDefaultRouteTask()
{
    return FirstRouteTask(rtk::kSurfaceDefault);
}

bool CCarGroupLogic::AdjustRoute(IGroup* group, IUnit* unit)
{
    return AdjustSurfaceRoute<ICarSpecification>(group, unit);
}

CShipGroupLogic::~CShipGroupLogic() = default;

MVNPtr<IRouteTaskCategories> CShipGroupLogic::GetRouteTaskCategories(IGroup* group, IRoutePoint* point)
{
    if (!group || !point)
        return {};
    MVNPtr<IRouteTaskCategories> list = NewCategoryList();
    const MVNPtr<IWLService> handbook = GetWorldService();
    AddCategory(*list, *handbook, rtk::kShipDefault);
    bool unlocked = false;
    // The unlocked category is offered once if any unit's specification lists the unlocking object
    // category.
    ForEachUnit(*group, [&unlocked](IUnit& unit) {
        const MVNPtr<IUnitSpecification> specification = unit.Specification;
        const MVNPtr<ICategories> categories = specification ? specification->GetCategories() : nullptr;
        if (categories && categories->Find(std::string(rtk::kShipUnlockingObjectCategory)))
            unlocked = true;
    });
    if (unlocked)
        AddCategory(*list, *handbook, rtk::kShipUnlocked);
    return list;
}

float CShipGroupLogic::GetMaxSpeed(IGroup* group)
{
    return static_cast<float>(
        SmallestLimit<IShipSpecification>(group, [](IShipSpecification& ship) { return ship.MaxSpeed; }));
}

std::int32_t CShipGroupLogic::GetMaxHeight(IGroup*)
{
    return 0;
}

MVNPtr<IRouteTask> CShipGroupLogic::GetDefaultRouteTask()
{
    // Unlike the other kinds, the default task is picked by id inside the default category, not as
    // its first task.
    const MVNPtr<IRouteTaskCategory> category = RouteTaskCategory(rtk::kShipDefault);
    const MVNPtr<IRouteTasks> tasks = category ? category->GetRouteTasks() : MVNPtr<IRouteTasks>();
    return tasks ? tasks->FindByID(rtk::kShipDefaultTaskId) : MVNPtr<IRouteTask>();
}

bool CShipGroupLogic::AdjustRoute(IGroup* group, IUnit* unit)
{
    return AdjustSurfaceRoute<IShipSpecification>(group, unit);
}

CStaticGroupLogic::~CStaticGroupLogic() = default;

MVNPtr<IRouteTaskCategories> CStaticGroupLogic::GetRouteTaskCategories(IGroup* group, IRoutePoint* point)
{
    // Static groups offer no categories: an empty list for valid arguments, null otherwise.
    if (!group || !point)
        return {};
    return NewCategoryList();
}

float CStaticGroupLogic::GetMaxSpeed(IGroup*)
{
    return 0.0f;
}

std::int32_t CStaticGroupLogic::GetMaxHeight(IGroup*)
{
    return 0;
}

MVNPtr<IRouteTask> CStaticGroupLogic::GetDefaultRouteTask()
{
    return FirstRouteTask(rtk::kSurfaceDefault);
}

bool CStaticGroupLogic::AdjustRoute(IGroup*, IUnit*)
{
    // Nothing to adjust, so always true.
    return true;
}

// Planes and helicopters share one air logic.
void RegisterGroupLogics(const GroupLogicStore& store)
{
    // air is held in a local so both store calls receive the same object.
    const MVNPtr<IGroupLogic> air = MakeInstance<CAirGroupLogic>();
    store(std::string(CategoryClsid(CategoryKind::Planes)), air.get());
    store(std::string(CategoryClsid(CategoryKind::Helicopters)), air.get());
    store(std::string(CategoryClsid(CategoryKind::Ships)), MakeInstance<CShipGroupLogic>().get());
    store(std::string(CategoryClsid(CategoryKind::Cars)), MakeInstance<CCarGroupLogic>().get());
    store(std::string(CategoryClsid(CategoryKind::Statics)), MakeInstance<CStaticGroupLogic>().get());
}

}  // namespace mervane
