#pragma once

#include <cstdint>

#include "world/element_mixins.h"
#include "mervane/interfaces.h"

namespace mervane {

// The point as the group sees it. T holds the members.
template <class T>
class RoutePoint : public IRoutePoint {};

// The route's side of a point: its registry, bosses and an unchecked task.
template <class T>
class RoutePointInit : public IMissionElementServiceImpl<IRoutePointService> {};

// One point of a route: a position of its own, the speed towards it and a
// route task, which the route may refuse.
class CRoutePoint : public RoutePoint<CRoutePoint>, public RoutePointInit<CRoutePoint> {
public:
    ~CRoutePoint() override;

    // A position of its own at 0.
    bool FinalConstruct() override;

    MVNPtr<IRouteTask> GetRouteTask() override;
    void SetRouteTask(IRouteTask* task) override;
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() override;
    std::int32_t GetTime() override;
    MVNPtr<IPosition> GetPosition() override;
    void SetPosition(IPosition* position) override;

    void SetRoutePointBosses(IRoutePointBosses* bosses) override;
    void SetRouteTaskUnchecked(IRouteTask* task) override;

    // The route the point's bosses lead to; empty while it belongs to none.
    MVNPtr<IRoute> Route();

private:
    // Released in the reverse order: bosses, position, task, then the
    // registry of the base.
    MVNPtr<IRouteTask> task_;
    MVNPtr<IPosition> position_;
    MVNPtr<IRoutePointBosses> bosses_;
};

class CRoutePoints : public IRoutePoints {
public:
    ~CRoutePoints() override;

    // Every entry of the point goes.
    bool Remove(IRoutePoint* point) override;
    bool InsertAt(std::int32_t index, IRoutePoint* point) override;
};

}  // namespace mervane
