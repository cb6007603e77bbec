#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// A new target info (priority 2, action 1) holding one reference. Defined
// beside the mission goal's target class, which the forces do not see.
ITargetInfo* CreateTargetInfo();

}  // namespace mervane
