#pragma once

// Every interface class of the library.

#include "mervane/core/interfaces.h"
#include "mervane/core/collections.h"
#include "mervane/handbook/interfaces.h"
#include "mervane/forces/interfaces.h"
#include "mervane/forces/routes.h"
#include "mervane/mission/interfaces.h"
#include "mervane/mission/weather.h"
#include "mervane/persistence/interfaces.h"
#include "mervane/application/interfaces.h"
