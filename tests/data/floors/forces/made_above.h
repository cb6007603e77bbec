#pragma once
#include "mervane/interfaces.h"

namespace mervane {

// A seam nobody named: declared here, defined a floor above.
IShared* MakeAbove(int kind,
                   int count);
// Defined in this folder; a floor above has a file-local namesake.
int Namesake();

}  // namespace mervane
