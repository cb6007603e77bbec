#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// A new list of the groups whose routes depart from or arrive at `object`,
// in the order the routes linked them; empty pointer without a registry.
// With `departingOnly`, only groups whose route departs from it.
MVNPtr<IGroups> GroupsLinkedTo(IRuntimeBossInfo* registry, IWorldObject* object, bool departingOnly = false);

}  // namespace mervane
