#pragma once

#include <functional>
#include <string>

#include "mervane/handbook/interfaces.h"

namespace mervane {

// Hands `store` each group logic with the CLSID of the group category it
// serves. The handbook service calls it while it is made; it is defined
// beside the group logics, which the handbook does not see.
using GroupLogicStore = std::function<void(const std::string& clsid, IGroupLogic* logic)>;
void RegisterGroupLogics(const GroupLogicStore& store);

}  // namespace mervane
