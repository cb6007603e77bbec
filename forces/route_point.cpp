/*
 * Implements a route point that owns its position, stores a task and reaches its route through the
 * point bosses, and the point list it sits in.
 */
#include "forces/route_point.h"

#include <algorithm>

#include "world/position.h"

namespace mervane {

CRoutePoint::~CRoutePoint() = default;

bool CRoutePoint::FinalConstruct()
{
    position_ = MVNPtr<IPosition>(CreatePosition(), adopt);
    return true;
}

MVNPtr<IRouteTask> CRoutePoint::GetRouteTask()
{
    return task_;
}

void CRoutePoint::SetRouteTask(IRouteTask* task)
{
    if (!task) {
        task_ = nullptr;
        return;
    }
    // A task goes in only through the route: without bosses or a route, or when IsTaskAllowed
    // refuses, the old task stays; once set, ValidatePointTask may clear an end or replace other
    // landing tasks.
    if (!bosses_)
        return;
    const MVNPtr<IRoute> route = bosses_->GetRoute();
    if (!route || !route->IsTaskAllowed(this, task))
        return;
    task_ = task;
    route->ValidatePointTask(this);
}

MVNPtr<IRouteTaskCategories> CRoutePoint::GetRouteTaskCategories()
{
    if (!bosses_)
        return {};
    const MVNPtr<IGroup> group = bosses_->GetGroup();
    if (!group)
        return {};
    return group->GetRouteTaskCategories(this);
}

std::int32_t CRoutePoint::GetTime()
{
    if (!bosses_)
        return 0;
    const MVNPtr<IRoute> route = bosses_->GetRoute();
    return route ? route->GetPointTime(this) : 0;
}

MVNPtr<IPosition> CRoutePoint::GetPosition()
{
    return position_;
}

void CRoutePoint::SetPosition(IPosition* position)
{
    // Copies the fields into the point's own position, so the caller's object is not kept.
    if (position)
        CopyPosition(*position, *position_);
}

MVNPtr<IRoute> CRoutePoint::Route()
{
    return bosses_ ? bosses_->GetRoute() : MVNPtr<IRoute>();
}

void CRoutePoint::SetRoutePointBosses(IRoutePointBosses* bosses)
{
    bosses_ = bosses;
}

void CRoutePoint::SetRouteTaskUnchecked(IRouteTask* task)
{
    task_ = task;
}

CRoutePoints::~CRoutePoints() = default;

bool CRoutePoints::Remove(IRoutePoint* point)
{
    return ICollectionImpl<IRoutePoint>::Remove(point);
}

bool CRoutePoints::InsertAt(std::int32_t index, IRoutePoint* point)
{
    if (!point)
        return false;
    const std::size_t count = Entries().size();
    // The index is clamped into 0..count: -3 becomes 0, and 10 on four entries becomes 4, an
    // append.
    const std::size_t position = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), count);
    InsertEntry(position, MVNPtr<IRoutePoint>(point));
    return true;
}

}  // namespace mervane
