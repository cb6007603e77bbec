#pragma once

#include "forces/identity.h"
#include "mervane/interfaces.h"

namespace mervane {

// Whether a mission may stand a target for the object: a mission element of
// this mission, or of none yet, that has not left it. A unit or a group that
// was placed counts while every level above still lists it.
bool MayTarget(IWorldObject& object, IRuntimeBossInfo& registry);

// One target per world object, made on first request. The instances of one
// land object (one world ID) share theirs: a land object is told apart by its
// world ID, not by the host's number of the instance. Empty for an object the
// mission may not target; an entry whose object has gone is made anew.
MVNPtr<ITargetInfo> TargetFor(IdentityMap<IWorldObject, ITargetInfo>& table, IWorldObject* object,
                              IRuntimeBossInfo* registry);

}  // namespace mervane
