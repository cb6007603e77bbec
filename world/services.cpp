/*
 * Holds the runtime world's mission source in an atomic, so it is read and replaced without locks.
 */
#include "world/services.h"

#include <atomic>

namespace mervane {

namespace {

std::atomic<CurrentMissionSource> currentMissionSource{nullptr};

}  // namespace

void InstallCurrentMissionSource(CurrentMissionSource source)
{
    currentMissionSource.store(source);
}

MVNPtr<IMission> CurrentWorldMission()
{
    const CurrentMissionSource source = currentMissionSource.load();
    // Null until installed, giving an empty mission.
    return source ? source() : MVNPtr<IMission>();
}

}  // namespace mervane
