// Out-of-line destructors anchor each interface's type information in the
// library, so casts and catches work across its boundary.
#include "mervane/forces/interfaces.h"
#include "mervane/forces/routes.h"

#include "mervane/interfaces.h"

namespace mervane {

// Each body is defaulted and does no work of its own. Classes such as CCoalitionBosses and
// CAirport override these destructors, so deleting through an interface pointer still runs the
// concrete class's destructor.
IRuntimeBossInfo::~IRuntimeBossInfo() = default;
ICampaignBossInfo::~ICampaignBossInfo() = default;
ICoalitionBosses::~ICoalitionBosses() = default;
ICountryBosses::~ICountryBosses() = default;
IGroupBosses::~IGroupBosses() = default;
ISubGroupBosses::~ISubGroupBosses() = default;
IUnitBosses::~IUnitBosses() = default;
ICommanderBosses::~ICommanderBosses() = default;
IRouteBosses::~IRouteBosses() = default;
IRoutePointBosses::~IRoutePointBosses() = default;
IStageBosses::~IStageBosses() = default;
IMissionBosses::~IMissionBosses() = default;
// Element interfaces follow the same pattern. Members and bases of the implementing classes are
// destroyed by those classes' own destructors, not here.
ICoalition::~ICoalition() = default;
ICountry::~ICountry() = default;
IGroup::~IGroup() = default;
IGroupInit::~IGroupInit() = default;
IGroupLogic::~IGroupLogic() = default;
ISubGroup::~ISubGroup() = default;
ICommander::~ICommander() = default;
IUnit::~IUnit() = default;
ICar::~ICar() = default;
IFortification::~IFortification() = default;
IHeliport::~IHeliport() = default;
IShip::~IShip() = default;
IPlane::~IPlane() = default;
IPlaneInit::~IPlaneInit() = default;
IUserInput::~IUserInput() = default;
IUserInputInit::~IUserInputInit() = default;
ILandObject::~ILandObject() = default;
IAirport::~IAirport() = default;
IPlace::~IPlace() = default;
ICannon::~ICannon() = default;

// Route interfaces get the same empty defaulted destructors.
IRoute::~IRoute() = default;
IRoutePoint::~IRoutePoint() = default;
IRoutePointService::~IRoutePointService() = default;

}  // namespace mervane
