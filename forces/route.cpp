/*
 * Keeps a route's points in a list read from 1 to GetCount(), an optional departure and arrival
 * object, a cached start time and the route bosses that lead back to the group. New points are
 * made through the registry the route belongs to, bound to its point bosses and given the group's
 * default task. IsTaskAllowed and ValidatePointTask, which points call back into, check where
 * take-off and landing tasks may sit. Setting or clearing an end rewrites the end point's task,
 * links the group into the object's linked list and subscribes the route to the object, so an end
 * object that announces its removal is cleared through OnRemoved.
 */
#include "forces/route.h"

#include <cmath>
#include <utility>

#include "core/first_exception.h"
#include "core/number_conversion.h"
#include "forces/route_point.h"
#include "handbook/service.h"
#include "world/route_task_kinds.h"
#include "world/services.h"

namespace mervane {

namespace rtk = route_task_kinds;

// What tells the two ends apart: the departure sits on the first point
// with the take-off task, the arrival on the last with the landing task.
struct CRoute::End {
    // Member pointer to the field this end stores, so SetEnd and ClearEnd work on either field.
    MVNPtr<IWorldObject> CRoute::*object;
    // True for the departure: its end point is item 1; otherwise it is the item at GetCount().
    bool first;
    std::string_view category;
    std::int32_t taskId;
};

namespace {

// Altitude and speed given to an end point when the end object it served is cleared.
constexpr double kClearedEndAltitude = 2000.0;
constexpr float kClearedEndSpeed = 500.0f;
// km/h to m/s, in single precision as the stored speeds are.
constexpr float kKmhToMs = 0.2777778f;

// Compares raw identities without taking a reference on either side; two empty pointers count as
// the same.
bool Same(const IShared* a, const IShared* b)
{
    return a == b;
}

}  // namespace

// Any step may come back empty (no world service, no category of that CLSID, no task list), and
// the result is then an empty task.
MVNPtr<IRouteTask> FindRouteTaskByCategory(std::string_view categoryClsid, std::int32_t id)
{
    const MVNPtr<IWLService> handbook = GetWorldService();
    if (!handbook)
        return {};
    const MVNPtr<IRouteTaskCategory> category = handbook->FindObject(std::string(categoryClsid));
    if (!category)
        return {};
    const MVNPtr<IRouteTasks> tasks = category->GetRouteTasks();
    return tasks ? tasks->FindByID(id) : MVNPtr<IRouteTask>();
}

std::string PointTaskCategory(IRoutePoint* point)
{
    if (!point)
        return {};
    const MVNPtr<IRouteTask> task = point->GetRouteTask();
    if (!task || !task->Category)
        return {};
    return task->Category->CLSID;
}

CRoute::~CRoute() = default;

bool CRoute::FinalConstruct()
{
    RoutePoints = MakeInstance<CRoutePoints>();
    return true;
}

// The group is reached only through the route bosses; without them the route has no group.
MVNPtr<IGroup> CRoute::Group()
{
    return routeBosses_ ? routeBosses_->GetGroup() : MVNPtr<IGroup>();
}

// The task a new or reset point receives; empty when the group or its logic is missing, and
// MakePoint then fails.
MVNPtr<IRouteTask> CRoute::GroupDefaultRouteTask()
{
    const MVNPtr<IGroupInit> group = Group();
    if (!group || !group->GroupLogic)
        return {};
    return group->GroupLogic->GetDefaultRouteTask();
}

template <class Insert>
MVNPtr<IRoutePoint> CRoute::MakePoint(Insert insert)
{
    // The point is made before the checks, so a failed check drops it before it ever joins the
    // list.
    const MVNPtr<CRoutePoint> point = MakeInstance<CRoutePoint>();
    if (!registry_)
        return {};
    // The point bosses shared by the points of this route; they lead SetRouteTask back to this
    // route.
    const MVNPtr<IRoutePointBosses> bosses = registry_->GetRoutePointBosses(this);
    if (!bosses)
        return {};
    // Both bindings go in before the insert, because SetRouteTask below reaches the route through
    // these bosses.
    point->SetRuntimeBossInfo(registry_.get());
    point->SetRoutePointBosses(bosses.get());
    const MVNPtr<IRouteTask> task = GroupDefaultRouteTask();
    if (!task)
        return {};
    // Insert first, task second: IsTaskAllowed and ValidatePointTask judge a task by where the
    // point sits in the list, so the point must already be in it.
    insert(static_cast<IRoutePoint*>(point.get()));
    point->SetRouteTask(task.get());
    return point;
}

MVNPtr<IRoutePoint> CRoute::CreateRoutePoint(std::int32_t index)
{
    // The index goes unchanged to the list's InsertAt, which clamps it into range.
    return MakePoint([this, index](IRoutePoint* point) { RoutePoints->InsertAt(index, point); });
}

MVNPtr<IRoutePoint> CRoute::AppendRoutePoint()
{
    const std::int32_t count = RoutePoints->GetCount();
    if (count > 0) {
        // Nothing may follow a landing point.
        const std::string category = PointTaskCategory(RoutePoints->GetItem(count).get());
        // A last point without a task also blocks appending, since its category reads empty.
        if (category.empty() || category == rtk::kLanding)
            return {};
    }
    return MakePoint([this](IRoutePoint* point) { RoutePoints->Add(point); });
}

// A route bound to a mission takes that mission's start time: a stage of a
// campaign that is not being played has its own.
std::int32_t CRoute::GetStartTime()
{
    // Zero counts as unset, so the time is looked up again on each call until a mission gives a
    // non-zero one; a start time set to 0 is looked up the same way.
    if (startTime_ == 0) {
        MVNPtr<IMission> mission;
        const MVNPtr<IGroup> group = Group();
        if (group && group->Bosses)
            mission = group->Bosses->GetMission();
        // When the group's bosses lead to no mission, the world's current mission is asked.
        if (!mission)
            mission = CurrentWorldMission();
        if (mission)
            startTime_ = mission->StartTime;
    }
    return startTime_;
}

std::int32_t CRoute::SetStartTime(std::int32_t seconds)
{
    // Stores the value as given; GetStartTime returns it unless it is 0.
    startTime_ = seconds;
    return startTime_;
}

MVNPtr<IWorldObject> CRoute::GetDeparture()
{
    return departure_;
}

MVNPtr<IWorldObject> CRoute::GetArrival()
{
    return arrival_;
}

void CRoute::SetDeparture(IWorldObject* object)
{
    // A null object clears the end; any other is first checked against the group in SetEnd.
    const End end{&CRoute::departure_, true, rtk::kTakeOff, rtk::kTakeOffTaskId};
    if (object)
        SetEnd(end, object);
    else
        ClearEnd(end);
}

void CRoute::SetArrival(IWorldObject* object)
{
    const End end{&CRoute::arrival_, false, rtk::kLanding, rtk::kLandingTaskId};
    if (object)
        SetEnd(end, object);
    else
        ClearEnd(end);
}

// The end point goes back to the group's default task; when an object was
// set there, it is unlinked and the point is put at a safe cruise.
void CRoute::ClearEnd(End end)
{
    // Without a group nothing changes, not even the stored end object.
    if (!Group())
        return;
    const std::int32_t count = RoutePoints->GetCount();
    MVNPtr<IRoutePoint> point;
    // With an empty list there is no end point, so only the stored object is dropped and let go.
    if (count > 0)
        point = RoutePoints->GetItem(end.first ? 1 : count);
    const MVNPtr<IRoutePointService> service = point;
    const MVNPtr<IRouteTask> task = GroupDefaultRouteTask();
    // The reset happens even when no object was stored, so clearing an empty end still puts the
    // end point back on the default task.
    const bool reset = service && task;
    if (reset)
        service->SetRouteTaskUnchecked(task.get());
    const MVNPtr<IWorldObject> previous = std::exchange(this->*end.object, nullptr);
    if (previous) {
        LetGoOfEnd(previous.get());
        if (reset) {
            point->GetPosition()->Altitude = kClearedEndAltitude;
            point->Speed = kClearedEndSpeed;
        }
    }
}

void CRoute::SetEnd(End end, IWorldObject* object)
{
    const MVNPtr<IGroup> group = Group();
    if (!group)
        return;
    // A group that may not take off from or land at the object leaves the route untouched.
    if (end.first ? !group->CanTakeOffFrom(object) : !group->CanLandAt(object))
        return;
    if (end.first) {
        // A departure on an empty route first appends a point, which gets the group's default task
        // and becomes item 1.
        if (RoutePoints->GetCount() == 0 && !AppendRoutePoint())
            return;
    } else if (RoutePoints->GetCount() < 2) {
        // An arrival needs at least two points, so the landing point is not item 1.
        return;
    }
    const std::int32_t count = RoutePoints->GetCount();
    const MVNPtr<IRoutePoint> point = RoutePoints->GetItem(end.first ? 1 : count);
    const std::string category = PointTaskCategory(point.get());
    // A point without a task blocks the change, and the stored object stays as it was.
    if (category.empty())
        return;
    if (category != end.category) {
        if (const MVNPtr<IRoutePointService> service = point)
            service->SetRouteTaskUnchecked(FindRouteTaskByCategory(end.category, end.taskId).get());
    }
    // The end object replaced is always let go, whichever task the point had.
    const MVNPtr<IWorldObject> previous = std::exchange(this->*end.object, MVNPtr<IWorldObject>(object));
    // Runs after the exchange, so a previous object that is the new one, or that the other end
    // still holds, keeps its links.
    LetGoOfEnd(previous.get());
    LinkEndObject(object, true);
}

// Taking off from and landing at one object is common: the links stay
// while either end still holds it.
void CRoute::LetGoOfEnd(IWorldObject* object)
{
    if (object && !Same(departure_.Identity(), object) && !Same(arrival_.Identity(), object))
        LinkEndObject(object, false);
}

bool CRoute::RemovePoint(IRoutePoint* point)
{
    // Keeps the route alive until the method returns, whatever the calls below release.
    const MVNPtr<CRoute> self(this);
    if (!point)
        return false;
    // Keeps the point alive once the list lets go of it, since its category is read afterwards and
    // it is passed on to the subgroups.
    const MVNPtr<IRoutePoint> hold(point);
    RoutePoints->Remove(point);
    // The point keeps its task after leaving the list, so a former end point still names its end
    // here.
    const std::string category = PointTaskCategory(point);
    // Clearing the end resets the task of whichever point is now first or last, not of the removed
    // point.
    if (category == rtk::kTakeOff)
        SetDeparture(nullptr);
    else if (category == rtk::kLanding)
        SetArrival(nullptr);
    RoutePoints->Remove(point);
    // The subgroups hear of every removed point, with a task or without.
    if (routeBosses_)
        NotifySubGroupsPointRemoved(point);
    return true;
}

bool CRoute::IsTaskAllowed(IRoutePoint* point, IRouteTask* task)
{
    if (!point || !task || !task->Category)
        return false;
    const std::string& category = task->Category->CLSID;
    const std::int32_t count = RoutePoints->GetCount();
    if (category == rtk::kTakeOff)
        return departure_ && count > 0 && Same(RoutePoints->GetItem(1).Identity(), point);
    if (category == rtk::kLanding)
        return arrival_ && count > 0 && Same(RoutePoints->GetItem(count).Identity(), point);
    return true;
}

// Whole seconds, each leg truncated: the speed turned into m/s in single
// precision, the division in double. A leg towards a point without a
// positive, finite speed adds no time.
std::int32_t CRoute::GetPointTime(IRoutePoint* point)
{
    // Counts from the stored start time rather than GetStartTime, so an unset time counts from 0.
    std::int32_t t = startTime_;
    const std::int32_t count = RoutePoints->GetCount();
    if (!point || count < 2)
        return t;
    const MVNPtr<IRoutePoint> first = RoutePoints->GetItem(1);
    // The first point, or any point of a route whose first item is missing, gets the start time
    // itself.
    if (!first || Same(first.Identity(), point))
        return t;
    MVNPtr<IPosition> previous = first->GetPosition();
    if (!previous)
        return t;
    // Each leg runs from the last point with a position to the next; a point that is not in the
    // route gets the time of the whole route.
    for (std::int32_t i = 2; i <= count; ++i) {
        const MVNPtr<IRoutePoint> p = RoutePoints->GetItem(i);
        if (!p)
            continue;
        const MVNPtr<IPosition> position = p->GetPosition();
        if (!position)
            continue;
        // The speed stored on the point reached is the speed of the leg towards it.
        const float speed = p->Speed * kKmhToMs;
        const double dLatitude = position->Latitude - previous->Latitude;
        const double dLongitude = position->Longitude - previous->Longitude;
        const double dAltitude = position->Altitude - previous->Altitude;
        // Horizontal distance from the latitude and longitude differences, then the altitude
        // difference added in: a leg of 1050 with no height change at 360 km/h (about 100 m/s)
        // gives 10.5 and adds 10 to t.
        const double d = std::sqrt(dLatitude * dLatitude + dLongitude * dLongitude);
        const double distance = std::sqrt(d * d + dAltitude * dAltitude);
        // The sum is truncated after each leg, so fractions of a second never carry over to the
        // next leg.
        if (speed > 0.0f && std::isfinite(speed))
            t = TruncateToInt32(t + distance / speed);
        previous = position;
        // The loop stops only after the leg towards the point has been added.
        if (Same(p.Identity(), point))
            break;
    }
    return t;
}

MVNPtr<IRouteBosses> CRoute::GetRouteBosses()
{
    return routeBosses_;
}

// A route given other bosses (another group's, another mission's, or new ones
// after its mission was cleared) binds its points again: theirs lead to the
// route through the records of the registry it had.
void CRoute::SetRouteBosses(IRouteBosses* bosses)
{
    if (!bosses)
        return;
    // Rebinding happens only when bosses were already set and differ; the first bosses a route
    // gets bind no points.
    const bool rebind = routeBosses_ && routeBosses_ != MVNPtr<IRouteBosses>(bosses);
    routeBosses_ = bosses;
    if (rebind && registry_) {
        const MVNPtr<IRoutePointBosses> pointBosses = registry_->GetRoutePointBosses(this);
        // Points that are not route-point services are skipped, and no point-bosses object skips
        // the loop.
        for (std::int32_t i = 1; pointBosses && i <= RoutePoints->GetCount(); ++i) {
            if (const MVNPtr<IRoutePointService> point = MVNPtr<IRoutePointService>(RoutePoints->GetItem(i))) {
                point->SetRuntimeBossInfo(registry_.get());
                point->SetRoutePointBosses(pointBosses.get());
            }
        }
    }
    // Each end is unlinked and linked again through the new bosses, so the group they lead to
    // enters the object's linked list and the route subscribes there; an end already linked there
    // is taken out before it goes in again.
    for (IWorldObject* end : {arrival_.get(), departure_.get()}) {
        if (!end)
            continue;
        LinkEndObject(end, false);
        LinkEndObject(end, true);
    }
}

// Stores the object without checks, linking or task change; null leaves the end as it was, unlike
// SetDeparture(nullptr).
void CRoute::SetDepartureDirect(IWorldObject* object)
{
    if (object)
        departure_ = object;
}

void CRoute::SetArrivalDirect(IWorldObject* object)
{
    if (object)
        arrival_ = object;
}

// Binds a point made elsewhere and appends it without touching its task or checking it against the
// route's rules.
bool CRoute::AttachRoutePoint(IRoutePoint* point)
{
    const MVNPtr<IRoutePointService> service = point;
    if (!service || !registry_)
        return false;
    const MVNPtr<IRoutePointBosses> bosses = registry_->GetRoutePointBosses(this);
    if (!bosses)
        return false;
    service->SetRuntimeBossInfo(registry_.get());
    service->SetRoutePointBosses(bosses.get());
    RoutePoints->Add(point);
    return true;
}

bool CRoute::ValidatePointTask(IRoutePoint* point)
{
    if (!point)
        return false;
    const MVNPtr<IRouteTask> task = point->GetRouteTask();
    if (!task || !task->Category)
        return false;
    const std::int32_t count = RoutePoints->GetCount();
    if (count == 0)
        return false;
    const MVNPtr<IRoutePoint> first = RoutePoints->GetItem(1);
    const MVNPtr<IRoutePoint> last = RoutePoints->GetItem(count);
    if (!first || !last)
        return false;
    const std::string category = task->Category->CLSID;
    const bool isEndTask = category == rtk::kTakeOff || category == rtk::kLanding ||
                           category == rtk::kHelicopterTakeOff || category == rtk::kHelicopterLanding;
    if (!isEndTask) {
        // An ordinary task on an end point takes that end away; the point
        // keeps the task it was given.
        const bool isFirst = Same(first.Identity(), point);
        const bool isLast = Same(last.Identity(), point);
        if (isFirst || isLast) {
            const MVNPtr<IRoutePointService> service = point;
            if (isFirst) {
                // Clearing the end puts this point back on the group's default task, so the task
                // it was given is set again unchecked afterwards.
                SetDeparture(nullptr);
                if (!service)
                    return false;
                service->SetRouteTaskUnchecked(task.get());
            }
            if (isLast) {
                SetArrival(nullptr);
                if (!service)
                    return false;
                service->SetRouteTaskUnchecked(task.get());
            }
        }
    }
    if (category == rtk::kLanding) {
        // Only one point lands.
        const MVNPtr<IRouteTask> replacement = FindRouteTaskByCategory(rtk::kPlaneDefault, rtk::kReplacementTaskId);
        for (std::int32_t i = 1; i <= count; ++i) {
            const MVNPtr<IRoutePoint> other = RoutePoints->GetItem(i);
            if (!other || Same(other.Identity(), point) || PointTaskCategory(other.get()) != rtk::kLanding)
                continue;
            if (const MVNPtr<IRoutePointService> service = other)
                service->SetRouteTaskUnchecked(replacement.get());
        }
    }
    return true;
}

// Drops the stored end without unlinking, unsubscribing or touching any point's task; either end
// or both may match.
bool CRoute::ForgetEndObject(IWorldObject* object)
{
    if (!object)
        return false;
    if (Same(arrival_.Identity(), object))
        arrival_ = nullptr;
    if (Same(departure_.Identity(), object))
        departure_ = nullptr;
    return true;
}

bool CRoute::OnRemoved(IShared* sender)
{
    if (!sender)
        return false;
    // Going through SetDeparture and SetArrival unlinks the object and resets the end point,
    // unlike ForgetEndObject.
    if (Same(departure_.Identity(), sender))
        SetDeparture(nullptr);
    if (Same(arrival_.Identity(), sender))
        SetArrival(nullptr);
    return true;
}

// The group enters the object's linked list and the route hears of its
// removal; unlinking undoes both.
bool CRoute::LinkEndObject(IWorldObject* object, bool link)
{
    // Needs the route bosses: the group and the registry come from them, not from the route's own
    // registry.
    if (!object || !routeBosses_)
        return false;
    const MVNPtr<IGroup> group = routeBosses_->GetGroup();
    const MVNPtr<IMissionElementService> bosses = routeBosses_;
    if (!group || !bosses)
        return false;
    const MVNPtr<IRuntimeBossInfo> registry = bosses->GetRuntimeBossInfo();
    if (!registry)
        return false;
    const MVNPtr<IWorldObjects> linked = registry->GetLinkedObjects(object);
    if (!linked)
        return false;
    IWorldObject* groupObject = group.get();
    if (link)
        linked->Add(groupObject);
    else
        linked->Remove(groupObject);
    // An object that cannot notify is still linked; only the subscription is skipped.
    if (auto* notificator = dynamic_cast<ILifeEventsNotificator*>(object)) {
        if (link)
            notificator->Subscribe(this);
        else
            notificator->Unsubscribe(this);
    }
    return true;
}

bool CRoute::NotifySubGroupsPointRemoved(IRoutePoint* point)
{
    const MVNPtr<IGroup> group = Group();
    if (!point || !group)
        return false;
    const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
    if (!subGroups)
        return false;
    // Every subgroup is asked even if one throws; the first exception is rethrown after the loop.
    FirstException failure;
    for (std::int32_t i = 1; i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        if (subGroup)
            failure.Run([&] { subGroup->ClearTargetInfos(point); });
    }
    failure.Rethrow();
    return true;
}

IRoute* CreateRoute()
{
    return CreateInstance<CRoute>();
}

}  // namespace mervane
