#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// A new country holding one reference, its categories filed. Country
// specifications make their countries through it; it is defined beside the
// country class, which the handbook does not see.
ICountry* CreateCountry();

}  // namespace mervane
