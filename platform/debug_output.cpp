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

void DebugOutput(std::string_view text)
{
    if (const DebugSink& sink = CurrentSink())
        sink(text);
}

}  // namespace mervane
