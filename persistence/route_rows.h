#pragma once

// The departure and arrival of a route as stored references: a child of the
// route item naming the table ("CATID") and the ID there.

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

class CPersistenceContext;

// Kind 9 an airport, 4 a ship, 29 a heliport. Writing answers false, the ID
// untouched, for any other kind or an object not of that kind's type;
// reading answers true and *object (one reference, or null) whatever it
// finds.
bool WriteAirbaseOnce(CPersistenceContext& context, std::int32_t kind, IWorldObject* object, std::uint32_t& id);
bool ReadAirbaseById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IWorldObject** object);
// The child `name` of the current item; false, nothing written, for an
// object without specification or of no airbase type.
bool WriteAirbaseRef(CPersistenceContext& context, IWorldObject* object, const char* name);
bool ReadAirbaseRef(CPersistenceContext& context, MVNPtr<IWorldObject>& object, const char* name);

}  // namespace mervane
