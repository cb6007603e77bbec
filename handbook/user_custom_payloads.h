#pragma once

#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// The user's custom payloads of each aircraft type are kept by the user's
// custom data, which the handbook does not see; these are defined beside it.

// The custom payloads of the plane type `planeClsid`, made empty on first use.
MVNPtr<IPlaneCustomData> UserPlaneCustomData(const std::string& planeClsid);
// Adds `payload` under `task` (replacing a stored one with its CLSID) and
// writes the custom data file; false when nothing was stored.
bool SaveUserCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload);
// Takes `payload` out of `task` and writes the custom data file; false when
// it was not stored there or the file could not be written.
bool RemoveUserCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload);

}  // namespace mervane
