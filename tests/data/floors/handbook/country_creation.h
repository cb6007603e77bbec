#pragma once
#include "mervane/interfaces.h"

namespace mervane {

// A named seam.
ICountry* CreateCountry();

}  // namespace mervane
