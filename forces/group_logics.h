#pragma once

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

// The rules that depend on the kind of group. The logics keep no state:
// the handbook makes one of each and every group of that kind shares it.
// A speed or height limit of 0 means none.

// Aeroplanes and helicopters.
class CAirGroupLogic : public IGroupLogic {
public:
    ~CAirGroupLogic() override;

    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup* group, IRoutePoint* point) override;
    float GetMaxSpeed(IGroup* group) override;
    std::int32_t GetMaxHeight(IGroup* group) override;
    MVNPtr<IRouteTask> GetDefaultRouteTask() override;
    // Numbers the joining plane after the group's highest board number,
    // brings the route within its limits and drops the ends it cannot use.
    bool AdjustRoute(IGroup* group, IUnit* unit) override;
};

// Ground vehicles.
class CCarGroupLogic : public IGroupLogic {
public:
    ~CCarGroupLogic() override;

    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup* group, IRoutePoint* point) override;
    float GetMaxSpeed(IGroup* group) override;
    std::int32_t GetMaxHeight(IGroup* group) override;
    MVNPtr<IRouteTask> GetDefaultRouteTask() override;
    bool AdjustRoute(IGroup* group, IUnit* unit) override;
};

class CShipGroupLogic : public IGroupLogic {
public:
    ~CShipGroupLogic() override;

    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup* group, IRoutePoint* point) override;
    float GetMaxSpeed(IGroup* group) override;
    std::int32_t GetMaxHeight(IGroup* group) override;
    MVNPtr<IRouteTask> GetDefaultRouteTask() override;
    bool AdjustRoute(IGroup* group, IUnit* unit) override;
};

// Static objects: no limits, and a joining unit changes nothing.
class CStaticGroupLogic : public IGroupLogic {
public:
    ~CStaticGroupLogic() override;

    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup* group, IRoutePoint* point) override;
    float GetMaxSpeed(IGroup* group) override;
    std::int32_t GetMaxHeight(IGroup* group) override;
    MVNPtr<IRouteTask> GetDefaultRouteTask() override;
    bool AdjustRoute(IGroup* group, IUnit* unit) override;
};

}  // namespace mervane
