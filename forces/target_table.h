#pragma once

#include "forces/identity.h"
#include "mervane/interfaces.h"

namespace mervane {

// One target per world object, made on first request. The instances of one
// land object (one world ID) share theirs: a land object is told apart by its
// world ID, not by the host's number of the instance.
MVNPtr<ITargetInfo> TargetFor(IdentityMap<IWorldObject, ITargetInfo>& table, IWorldObject* object,
                              IRuntimeBossInfo* registry);

}  // namespace mervane
