#pragma once

// A group's route: ordered route points, an optional departure and arrival
// object, and a start time.

#include <cstdint>

#include "mervane/core/fwd.h"
#include "mervane/core/interfaces.h"
#include "mervane/core/ptr.h"

namespace mervane {

// Take-off may stand only on the first point while a departure is set,
// landing only on the last point while an arrival is set, and only once.
class MERVANE_API IRoute : public IMissionElementService {
public:
    ~IRoute() override;

    // The new point gets the group's default route task; empty when the
    // route is not yet bound to a group.
    virtual MVNPtr<IRoutePoint> CreateRoutePoint(std::int32_t index) = 0;
    // Empty after a landing point: nothing may follow it.
    virtual MVNPtr<IRoutePoint> AppendRoutePoint() = 0;
    // A start time of 0 is first taken from the mission the route belongs
    // to, or from the runtime world's current mission when it is in none.
    virtual std::int32_t GetStartTime() = 0;
    virtual std::int32_t SetStartTime(std::int32_t seconds) = 0;
    virtual MVNPtr<IWorldObject> GetDeparture() = 0;
    // Sets the first point's take-off task; null restores the default task.
    virtual void SetDeparture(IWorldObject* object) = 0;
    virtual MVNPtr<IWorldObject> GetArrival() = 0;
    // Sets the last point's landing task; null restores the default task.
    virtual void SetArrival(IWorldObject* object) = 0;
    virtual bool RemovePoint(IRoutePoint* point) = 0;
    virtual bool IsTaskAllowed(IRoutePoint* point, IRouteTask* task) = 0;
    // Seconds from the start time until the group reaches the point.
    virtual std::int32_t GetPointTime(IRoutePoint* point) = 0;
    virtual MVNPtr<IRouteBosses> GetRouteBosses() = 0;
    virtual void SetRouteBosses(IRouteBosses* bosses) = 0;
    // The direct setters touch no task and no link (used when reading).
    virtual void SetDepartureDirect(IWorldObject* object) = 0;
    virtual void SetArrivalDirect(IWorldObject* object) = 0;
    // Binds a point made elsewhere (by a reader) to this route.
    virtual bool AttachRoutePoint(IRoutePoint* point) = 0;
    // Re-establishes the take-off and landing rules after a point's task changed.
    virtual bool ValidatePointTask(IRoutePoint* point) = 0;
    // Forgets the object as arrival or departure without touching tasks or links.
    virtual bool ForgetEndObject(IWorldObject* object) = 0;

    MVNPtr<IRoutePoints> RoutePoints;
};

class MERVANE_API IRoutePoint : public virtual IShared {
public:
    ~IRoutePoint() override;

    virtual MVNPtr<IRouteTask> GetRouteTask() = 0;
    // The route may refuse the task; null clears it.
    virtual void SetRouteTask(IRouteTask* task) = 0;
    virtual MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() = 0;
    virtual std::int32_t GetTime() = 0;
    virtual MVNPtr<IPosition> GetPosition() = 0;
    // Copies the values; the point keeps its own position object.
    virtual void SetPosition(IPosition* position) = 0;

    // Towards this point, in km/h.
    float Speed = 0.0f;
};

// The route's side of a route point.
class MERVANE_API IRoutePointService : public IMissionElementService {
public:
    ~IRoutePointService() override;

    virtual void SetRoutePointBosses(IRoutePointBosses* bosses) = 0;
    // Bypasses the route's checks; null clears the task.
    virtual void SetRouteTaskUnchecked(IRouteTask* task) = 0;
};

}  // namespace mervane
