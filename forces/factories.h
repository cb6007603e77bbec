#pragma once

// The factories of the forces hierarchy. Each answers a new object that
// holds one reference (adopt it), FinalConstruct done.

#include "handbook/country_creation.h"
#include "mervane/interfaces.h"

namespace mervane {

// No countries, no target infos; bound by the mission.
ICoalition* CreateCoalition();
// "NoName Group", visible, no subgroups; no category or logic until a
// country registers it.
IGroup* CreateGroup();
// "NoName SubGroup" without units; usable once a group has adopted it.
ISubGroup* CreateSubGroup();
// No specification and no registry: the mission sets both.
IAirport* CreateAirport();

}  // namespace mervane
