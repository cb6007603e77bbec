#pragma once

// The dispatch of a world object of any type by its category kind, as
// targets refer to one.

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

class CPersistenceContext;

// False, the ID untouched, for a kind outside the world-object table or an
// object not of that kind's type.
bool WriteWorldObjectOnce(CPersistenceContext& context, std::int32_t kind, IWorldObject* object, std::uint32_t& id);
// Always true; *object gets the object with one reference, or null.
bool ReadWorldObjectById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IWorldObject** object);

}  // namespace mervane
