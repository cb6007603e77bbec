#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// A group's route. It never points to its group: the route bosses lead
// there, and the group's logic gives new points their default task.
class CRoute : public IMissionElementServiceImpl<IRoute>, public ILifeEventsSubscriberImpl<CRoute> {
public:
    ~CRoute() override;

    // The empty point list.
    bool FinalConstruct() override;

    MVNPtr<IRoutePoint> CreateRoutePoint(std::int32_t index) override;
    MVNPtr<IRoutePoint> AppendRoutePoint() override;
    std::int32_t GetStartTime() override;
    std::int32_t SetStartTime(std::int32_t seconds) override;
    MVNPtr<IWorldObject> GetDeparture() override;
    void SetDeparture(IWorldObject* object) override;
    MVNPtr<IWorldObject> GetArrival() override;
    void SetArrival(IWorldObject* object) override;
    bool RemovePoint(IRoutePoint* point) override;
    bool IsTaskAllowed(IRoutePoint* point, IRouteTask* task) override;
    std::int32_t GetPointTime(IRoutePoint* point) override;
    MVNPtr<IRouteBosses> GetRouteBosses() override;
    void SetRouteBosses(IRouteBosses* bosses) override;
    void SetDepartureDirect(IWorldObject* object) override;
    void SetArrivalDirect(IWorldObject* object) override;
    bool AttachRoutePoint(IRoutePoint* point) override;
    bool ValidatePointTask(IRoutePoint* point) override;
    bool ForgetEndObject(IWorldObject* object) override;

    // An end object that leaves the mission is cleared.
    bool OnRemoved(IShared* sender) override;

private:
    struct End;

    MVNPtr<IGroup> Group();
    MVNPtr<IRouteTask> GroupDefaultRouteTask();
    template <class Insert>
    MVNPtr<IRoutePoint> MakePoint(Insert insert);
    void ClearEnd(End end);
    void SetEnd(End end, IWorldObject* object);
    bool LinkEndObject(IWorldObject* object, bool link);
    void LetGoOfEnd(IWorldObject* object);
    bool NotifySubGroupsPointRemoved(IRoutePoint* point);

    MVNPtr<IWorldObject> departure_;
    MVNPtr<IWorldObject> arrival_;
    MVNPtr<IRouteBosses> routeBosses_;
    std::int32_t startTime_ = 0;
};

// The route task of that id in the route-task category of that CLSID;
// empty when the handbook has either not.
MVNPtr<IRouteTask> FindRouteTaskByCategory(std::string_view categoryClsid, std::int32_t id);

// The CLSID of the category of the point's task; empty without one.
std::string PointTaskCategory(IRoutePoint* point);

// The result holds one reference.
IRoute* CreateRoute();

}  // namespace mervane
