#pragma once

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// A named point of the map, such as a target point. Like every world object
// of a mission it is bound to the mission's registry and announces its life
// events.
class CPlace : public IPlace,
               public IMissionElementServiceImpl<IMissionElementService>,
               public ILifeEventsNotificatorImpl<CPlace>,
               public IWorldIDKeeper {
public:
    ~CPlace() override;

    bool FinalConstruct() override;

    MVNPtr<IPosition> GetPosition() override;
    void SetPosition(IPosition* position) override;

private:
    MVNPtr<IPosition> position_;
};

}  // namespace mervane
