#pragma once

namespace mervane {

// Sets up libgsf and GLib on first use, once per process, from any thread,
// and sends their log messages to the debug output.
void EnsureGsf();

}  // namespace mervane
