// Out-of-line destructors anchor each interface's type information in the
// library, so casts and catches work across its boundary.
#include "mervane/handbook/interfaces.h"

#include "mervane/interfaces.h"

namespace mervane {

// Each destructor here is defaulted and adds no cleanup. Only defining it in this file matters,
// not its body; anything the implementing classes own is released by their own destructors.
IWorldObjectSpecification::~IWorldObjectSpecification() = default;
IUnitSpecification::~IUnitSpecification() = default;
ICarSpecification::~ICarSpecification() = default;
IShipSpecification::~IShipSpecification() = default;
IFortificationSpecification::~IFortificationSpecification() = default;
IPlaneSpecification::~IPlaneSpecification() = default;
IHeliportSpecification::~IHeliportSpecification() = default;
IUnitComplexSpecification::~IUnitComplexSpecification() = default;
IAirportSpecification::~IAirportSpecification() = default;
ICannonSpecification::~ICannonSpecification() = default;
ILandObjectSpecification::~ILandObjectSpecification() = default;
IPlaceSpecification::~IPlaceSpecification() = default;
ILauncherSpecification::~ILauncherSpecification() = default;
ILauncherElementSpecification::~ILauncherElementSpecification() = default;
// Drawing, pylon and payload interfaces get the same treatment as the specification interfaces
// above, with the same empty defaulted bodies.
IDrawArgument::~IDrawArgument() = default;
IDrawElementsKeeper::~IDrawElementsKeeper() = default;
IPylonSpecification::~IPylonSpecification() = default;
IPayloadSpecification::~IPayloadSpecification() = default;
IPayloadItemSpecification::~IPayloadItemSpecification() = default;
IUnitComplexItemSpecification::~IUnitComplexItemSpecification() = default;
IPaintScheme::~IPaintScheme() = default;
// Category, task, skill, season and similar descriptive interfaces follow the same pattern.
ICategory::~ICategory() = default;
IWeaponCategory::~IWeaponCategory() = default;
IRouteTaskCategory::~IRouteTaskCategory() = default;
IRouteTask::~IRouteTask() = default;
ITask::~ITask() = default;
ISkill::~ISkill() = default;
ISeason::~ISeason() = default;
IPrecipitation::~IPrecipitation() = default;
ICountrySpecification::~ICountrySpecification() = default;
IFlag::~IFlag() = default;
ICallSign::~ICallSign() = default;
IPlaneBoardNumRange::~IPlaneBoardNumRange() = default;
IWeapon::~IWeapon() = default;
// Service, handbook and XML loader interfaces close the list in the same way. Changing one of
// these bodies would change destruction for every implementation of that interface.
IWLService::~IWLService() = default;
IWorldHandBook::~IWorldHandBook() = default;
IMEHandBookInit::~IMEHandBookInit() = default;
IXMLNodeLoader::~IXMLNodeLoader() = default;
IXMLNodeTaskLoader::~IXMLNodeTaskLoader() = default;

}  // namespace mervane
