#pragma once

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// An object of the terrain that a mission refers to, made on demand by the
// runtime registry or by the handbook for a resolved map position.
// LandObjectID stays 0 until the runtime registry gives it the host's
// identifier.
class CLandObject : public ILandObject,
                    public IMissionElementServiceImpl<IMissionElementService>,
                    public ILifeEventsNotificatorImpl<CLandObject>,
                    public IWorldIDKeeper {
public:
    ~CLandObject() override;

    // LandObjectID 0 and a position of its own, all values 0.
    bool FinalConstruct() override;

    // The object's own position, not a copy.
    MVNPtr<IPosition> GetPosition() override;

private:
    MVNPtr<IPosition> position_;
};

}  // namespace mervane
