#pragma once

#include <functional>
#include <string_view>

#include "mervane/platform/export.h"

namespace mervane {

// Receives diagnostic text such as XML errors. One sink serves the whole
// process; the default discards everything.
using DebugSink = std::function<void(std::string_view)>;

// Installs `sink` (an empty one restores the default) and returns the previous one.
MERVANE_API DebugSink SetDebugSink(DebugSink sink);

MERVANE_API void DebugOutput(std::string_view text);

}  // namespace mervane
