/*
 * Defines the out-of-line destructors of the concrete collection classes and their searches. Each
 * search hands the list's Entries() and a test to a helper from the list search header and returns
 * the helper's result. InsertAt is the only method here that changes a list, and it clamps its
 * index to the list's bounds before inserting.
 */
#include "core/concrete_collections.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/list_search.h"
#include "mervane/interfaces.h"

namespace mervane {

CLifeEventsSubscribers::~CLifeEventsSubscribers() = default;
CWorldObjects::~CWorldObjects() = default;
CPlayers::~CPlayers() = default;
CStages::~CStages() = default;
CCoalitions::~CCoalitions() = default;
CAirports::~CAirports() = default;
CCommanders::~CCommanders() = default;
CSkills::~CSkills() = default;
CAirportSpecifications::~CAirportSpecifications() = default;
CSeasons::~CSeasons() = default;
CTasks::~CTasks() = default;
CRouteTasks::~CRouteTasks() = default;
CColorSchemes::~CColorSchemes() = default;
CRouteTaskCategories::~CRouteTaskCategories() = default;
CUnitSpecifications::~CUnitSpecifications() = default;
CGroups::~CGroups() = default;
CCountries::~CCountries() = default;
CTargetInfos::~CTargetInfos() = default;
CUnits::~CUnits() = default;
CSubGroups::~CSubGroups() = default;

MVNPtr<IPlayer> CPlayers::Find(std::string name)
{
    // The test compares the name exactly with each player's Name, so case and spacing must match.
    return FirstMatch(Entries(), [&name](const MVNPtr<IPlayer>& player) { return player->Name == name; });
}

bool CStages::Contains(IStage* stage)
{
    // A null stage answers false here without reaching Holds.
    return stage && Holds(stage);
}

MVNPtr<IAirport> CAirports::Find(std::string clsid)
{
    return FirstMatch(Entries(), [&clsid](const MVNPtr<IAirport>& airport) {
        const MVNPtr<IAirportSpecification> specification(airport->Specification);
        return specification->CLSID == clsid;
    });
}

MVNPtr<ISkill> CSkills::FindByID(std::int32_t worldTypeId)
{
    return FirstWithWorldTypeID(Entries(), worldTypeId);
}

MVNPtr<IAirportSpecification> CAirportSpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

MVNPtr<ITask> CTasks::FindByID(std::int32_t worldTypeId)
{
    return FirstWithWorldTypeID(Entries(), worldTypeId);
}

MVNPtr<IRouteTask> CRouteTasks::FindByID(std::int32_t worldTypeId)
{
    return FirstWithWorldTypeID(Entries(), worldTypeId);
}

MVNPtr<IRouteTaskCategory> CRouteTaskCategories::FindByID(std::int32_t worldTypeId)
{
    return FirstWithWorldTypeID(Entries(), worldTypeId);
}

MVNPtr<IUnitSpecification> CUnitSpecifications::Find(std::string clsid)
{
    return FirstWithCLSID(Entries(), clsid);
}

MVNPtr<ICountry> CCountries::Find(std::string clsid)
{
    return FirstMatch(Entries(), [&clsid](const MVNPtr<ICountry>& country) {
        // Bound by reference, not copied. A country without a specification fails the test and the
        // search moves on, unlike CAirports::Find.
        const MVNPtr<ICountrySpecification>& specification = country->Specification;
        return specification && specification->CLSID == clsid;
    });
}

MVNPtr<ICountry> CCountries::FindByName(std::string name)
{
    return FirstMatch(Entries(), [&name](const MVNPtr<ICountry>& country) {
        const MVNPtr<ICountrySpecification>& specification = country->Specification;
        return specification && specification->Name == name;
    });
}

MVNPtr<ITargetInfo> CTargetInfos::Find(IWorldObject* target)
{
    if (!target)
        return {};
    // Entries are matched by identity: the target's IShared address against what
    // GetWorldObject().Identity() returns, so an equal but distinct object does not match.
    const IShared* wanted = target;
    return FirstMatch(Entries(), [wanted](const MVNPtr<ITargetInfo>& info) {
        return info->GetWorldObject().Identity() == wanted;
    });
}

bool CUnits::InsertAt(std::int32_t index, IUnit* unit)
{
    // A null unit is refused with false, and the list is left unchanged.
    if (!unit)
        return false;
    const std::size_t count = Entries().size();
    // Out-of-range indexes are clamped rather than refused. With 4 entries, index -3 gives
    // position 0, index 10 gives 4 (after the last entry), and index 2 gives 2.
    const std::size_t position = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), count);
    InsertEntry(position, MVNPtr<IUnit>(unit));
    return true;
}

}  // namespace mervane
