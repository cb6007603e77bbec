#pragma once

#include <string>

namespace mervane {

// Sets up libgsf and GLib on first use, once per process, from any thread,
// and sends their log messages to the debug output.
void EnsureGsf();

// Counts the warnings and worse that libgsf logged on this thread, and keeps
// the last one: a compound file it complained about is a damaged one.
struct GsfComplaints {
    unsigned count = 0;
    std::string last;
};
const GsfComplaints& ThreadGsfComplaints();

}  // namespace mervane
