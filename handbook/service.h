#pragma once

#include "mervane/handbook/interfaces.h"

namespace mervane {

// The process-wide handbook service, made on first use; never empty.
MVNPtr<IWLService> GetWorldService();

// Gives back the library's global reference and clears it, as the
// application does when it goes. The service itself lives on until the
// process ends; a later GetWorldService makes a new one.
void ReleaseWorldService();

}  // namespace mervane
