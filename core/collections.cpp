// The list template is compiled here once for every element type, so that
// programs linking against the library share one copy of its code; the
// out-of-line destructors anchor each collection interface's type information.
#include "mervane/core/collections.h"

#include <atomic>

#include "mervane/interfaces.h"

namespace mervane {

// Hands each new collection the first value of its change count. Every call takes the next number
// from one counter shared by all collections and shifts it into the high 32 bits. Collections
// therefore start 2^32 apart, and their counts stay distinct while each makes fewer than 2^32
// changes. Because the counter is atomic, concurrent calls from several threads each get a
// different number.
std::uint64_t FirstChangeCount() noexcept
{
    // Each collection gets 2^32 counts of its own.
    static std::atomic<std::uint64_t> collections{0};
    // Relaxed order is enough because only the returned value matters, not its order against other
    // memory. The first call returns 0, the second 4,294,967,296 and the third 8,589,934,592.
    // After 2^32 calls the shift drops the high bits and the values start again at 0.
    return collections.fetch_add(1, std::memory_order_relaxed) << 32;
}

// Explicit instantiations: each line makes the compiler emit every member of ICollectionImpl for
// that element type in this file, so code that links the library uses these definitions. An
// element type without a line here gets no copy from this file.
template class ICollectionImpl<IAirportSpecification>;
template class ICollectionImpl<IAirport>;
template class ICollectionImpl<IAtmLayer>;
template class ICollectionImpl<ICallSign>;
template class ICollectionImpl<ICategory>;
template class ICollectionImpl<ICoalition>;
template class ICollectionImpl<ICommander>;
template class ICollectionImpl<ICountry>;
template class ICollectionImpl<ICountrySpecification>;
template class ICollectionImpl<IDeviceFailurePeriod>;
template class ICollectionImpl<IDrawArgument>;
template class ICollectionImpl<IGroup>;
template class ICollectionImpl<ILauncherElementSpecification>;
template class ICollectionImpl<ILauncherSpecification>;
template class ICollectionImpl<ILifeEventsSubscriber>;
template class ICollectionImpl<IPaintScheme>;
template class ICollectionImpl<IPayloadItemSpecification>;
template class ICollectionImpl<IPayloadSpecification>;
template class ICollectionImpl<IPlayer>;
template class ICollectionImpl<IPrecipitation>;
template class ICollectionImpl<IPylonSpecification>;
template class ICollectionImpl<IRoutePoint>;
template class ICollectionImpl<IRouteTaskCategory>;
template class ICollectionImpl<IRouteTask>;
template class ICollectionImpl<ISeason>;
template class ICollectionImpl<ISkill>;
template class ICollectionImpl<IStage>;
template class ICollectionImpl<ISubGroup>;
template class ICollectionImpl<ITargetInfo>;
template class ICollectionImpl<ITask>;
template class ICollectionImpl<IUnitComplexItemSpecification>;
template class ICollectionImpl<IUnitSpecification>;
template class ICollectionImpl<IUnit>;
template class ICollectionImpl<IVictoryCondition>;
template class ICollectionImpl<IWeaponCategory>;
template class ICollectionImpl<IWorldObjectSpecification>;
template class ICollectionImpl<IWorldObject>;

IAirportSpecifications::~IAirportSpecifications() = default;
IAirports::~IAirports() = default;
IAtmLayers::~IAtmLayers() = default;
ICallSigns::~ICallSigns() = default;
ICategories::~ICategories() = default;
ICoalitions::~ICoalitions() = default;
ICommanders::~ICommanders() = default;
ICountries::~ICountries() = default;
ICountrySpecifications::~ICountrySpecifications() = default;
IDeviceFailurePeriods::~IDeviceFailurePeriods() = default;
IDrawArguments::~IDrawArguments() = default;
IGroups::~IGroups() = default;
ILauncherElementSpecifications::~ILauncherElementSpecifications() = default;
ILauncherSpecifications::~ILauncherSpecifications() = default;
ILifeEventsSubscribers::~ILifeEventsSubscribers() = default;
IPaintSchemes::~IPaintSchemes() = default;
IPayloadItemSpecifications::~IPayloadItemSpecifications() = default;
IPayloadSpecifications::~IPayloadSpecifications() = default;
IPlayers::~IPlayers() = default;
IPrecipitations::~IPrecipitations() = default;
IPylonSpecifications::~IPylonSpecifications() = default;
IRoutePoints::~IRoutePoints() = default;
IRouteTaskCategories::~IRouteTaskCategories() = default;
IRouteTasks::~IRouteTasks() = default;
ISeasons::~ISeasons() = default;
ISkills::~ISkills() = default;
IStages::~IStages() = default;
ISubGroups::~ISubGroups() = default;
ITargetInfos::~ITargetInfos() = default;
ITasks::~ITasks() = default;
IUnitComplexItemSpecifications::~IUnitComplexItemSpecifications() = default;
IUnitSpecifications::~IUnitSpecifications() = default;
IUnits::~IUnits() = default;
IVictoryConditions::~IVictoryConditions() = default;
IWeaponCategories::~IWeaponCategories() = default;
IWorldObjectSpecifications::~IWorldObjectSpecifications() = default;
IWorldObjects::~IWorldObjects() = default;

}  // namespace mervane
