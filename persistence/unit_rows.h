#pragma once

// The dispatch of a unit by its category kind: 2 and 3 planes, 7 ground
// vehicles, 4 ships, 28 fortifications, 29 heliports.

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

class CPersistenceContext;

// False, the ID untouched, for another kind or a unit not of that kind's
// type.
bool WriteUnitOnce(CPersistenceContext& context, std::int32_t kind, IUnit* unit, std::uint32_t& id);
// Always true; *unit gets the unit with one reference, or null.
bool ReadUnitById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IUnit** unit);
// ClaimListing of the unit's table; true for a kind without one.
bool ClaimUnitListing(CPersistenceContext& context, std::int32_t kind, std::uint32_t id);
// Gives the claim back, for a listing that is dropped.
void ReleaseUnitListing(CPersistenceContext& context, std::int32_t kind, std::uint32_t id);

// Whether the plane's payload is stored by its CLSID (one of the handbook's,
// or the type's own empty one) rather than as a custom payload, which the
// plane's row stores with its subgroup's task.
bool CarriesStockPayload(IPlane& plane);
// Mounts a payload a document names as it stands: the weight rule guards
// editing, and a payload edited after it was mounted may have been saved
// past the maximum take-off weight.
void MountStoredPayload(IPlane& plane, IPayloadSpecification* payload);

}  // namespace mervane
