#pragma once

#include "mervane/handbook/interfaces.h"

namespace mervane {

// The process-wide handbook service, made on first use; never empty.
MVNPtr<IWLService> GetWorldService();

// Gives back the library's global reference and clears it, as the
// application does when it goes. The service itself lives on, kept by the
// reference its creation took; a later GetWorldService makes a new one.
void ReleaseWorldService();

// An application takes the service (as GetWorldService) and gives it back
// when it goes: the global reference is given back once no application that
// took the service is left.
MVNPtr<IWLService> JoinWorldService();
void LeaveWorldService(IWLService* service);

// Also gives back the reference each creation by GetWorldService took, so
// a service nobody else holds is freed: how a process that wants
// everything back (the tests, around each test) starts afresh.
void ReleaseEveryWorldService();

}  // namespace mervane
