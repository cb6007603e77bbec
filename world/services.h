#pragma once

// What world elements use of the layers above them. Each function is
// defined up there (the handbook, the runtime world); declaring it here
// keeps this layer free of their headers.

#include "mervane/interfaces.h"

namespace mervane {

// The process-wide handbook service, made on first use (defined by the
// handbook).
MVNPtr<IWLService> GetWorldService();

// Creators of handbook objects; each result holds one reference.
IPayloadSpecification* CreatePayloadSpecification();
IPayloadSpecifications* CreatePayloadSpecifications();
ICategories* CreateCategories();

// The runtime world lives above the forces. When it is made it installs how
// to reach the mission it is playing; until then there is none.
using CurrentMissionSource = MVNPtr<IMission> (*)();
void InstallCurrentMissionSource(CurrentMissionSource source);
// The runtime world's current mission; empty without a world or mission.
MVNPtr<IMission> CurrentWorldMission();

}  // namespace mervane
