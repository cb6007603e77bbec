#pragma once

#include <functional>
#include <string_view>

#include "mervane/platform/export.h"

namespace mervane {

// Receives diagnostic text such as XML errors. One sink serves the whole
// process; the default discards everything. It is called through a copy, so
// it may call the library, SetDebugSink included. It is called on the thread
// whose call wrote the text, except during a read or save of a mission,
// campaign or other object-table document that goes deeper than that
// thread's stack allows: the rows read or written deep down then run on a
// thread of the library's own, while the calling thread waits, and their
// messages reach the sink on that thread.
using DebugSink = std::function<void(std::string_view)>;

// Installs `sink` (an empty one restores the default) and returns the previous one.
MERVANE_API DebugSink SetDebugSink(DebugSink sink);

MERVANE_API void DebugOutput(std::string_view text);

}  // namespace mervane
