#include "handbook/group_logic_registration.h"

namespace mervane {

// The group logics are not built yet: the handbook registers none.
void RegisterGroupLogics(const GroupLogicStore&) {}

}  // namespace mervane
