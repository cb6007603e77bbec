#include "mervane/platform/debug_output.h"

#include <utility>

namespace mervane {

namespace {

DebugSink& CurrentSink()
{
    static DebugSink sink;
    return sink;
}

}  // namespace

DebugSink SetDebugSink(DebugSink sink)
{
    return std::exchange(CurrentSink(), std::move(sink));
}

// Called through a copy: a sink may replace itself while it runs.
void DebugOutput(std::string_view text)
{
    if (const DebugSink sink = CurrentSink())
        sink(text);
}

}  // namespace mervane
