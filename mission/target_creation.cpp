#include "forces/target_creation.h"

namespace mervane {

// The goal's target class is not built yet: no target info can be made.
ITargetInfo* CreateTargetInfo()
{
    return nullptr;
}

}  // namespace mervane
