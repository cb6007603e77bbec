#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// The unit of the specification's kind (car, fortification, plane, ship or
// heliport, tried in that order); empty for any other specification. A
// plane starts with the default payload and as much of full tanks as its
// take-off weight allows.
MVNPtr<IUnit> CreateUnit(IShared* specification);

}  // namespace mervane
