/*
 * Makes a new goal target and hands it out as target info.
 */
#include "forces/target_creation.h"

#include "mission/goal.h"

namespace mervane {

ITargetInfo* CreateTargetInfo()
{
    return CreateInstance<CTarget>();
}

}  // namespace mervane
