#pragma once

#include "world/element_mixins.h"
#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// One of the mission's airports; its place comes from its specification.
class CAirport : public IAirport,
                 public IWorldIDKeeper,
                 public IMissionElementServiceImpl<IMissionElementService>,
                 public ILifeEventsNotificatorImpl<CAirport> {
public:
    ~CAirport() override;

    // Empty while the airport is bound to no registry.
    MVNPtr<IGroups> GetGroups() override;
    MVNPtr<IGroups> GetDepartingGroups() override;
};

}  // namespace mervane
