// Out-of-line destructors anchor each interface's type information in the
// library, so casts and catches work across its boundary.
#include "mervane/core/interfaces.h"

#include "mervane/interfaces.h"

namespace mervane {

IWorldTypeIDKeeper::~IWorldTypeIDKeeper() = default;
IWorldIDKeeper::~IWorldIDKeeper() = default;
IMapObject::~IMapObject() = default;
IWorldObject::~IWorldObject() = default;
IMissionElementService::~IMissionElementService() = default;
ICampaignElementService::~ICampaignElementService() = default;
IAttributesKeeper::~IAttributesKeeper() = default;
IMissionIDKeeper::~IMissionIDKeeper() = default;
IReadOnlyService::~IReadOnlyService() = default;
ILifeEvents::~ILifeEvents() = default;
IShootEvents::~IShootEvents() = default;
ILifeEventsSubscriber::~ILifeEventsSubscriber() = default;
ILifeEventsNotificator::~ILifeEventsNotificator() = default;
IPosition::~IPosition() = default;
ITimePeriod::~ITimePeriod() = default;

}  // namespace mervane
