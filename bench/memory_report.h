#pragma once

// The memory of one run of something, for the benchmarks: how far the
// resident set grew at most while it ran, and how much of the heap what it
// made holds once it is done, in MB and as multiples of a file size.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

namespace bench_memory {

// A field of /proc/self/status, in bytes.
inline std::size_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::stoull(line.substr(length)) * 1024;
    return 0;
}

inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs `load` once and reports its memory against `fileSize` bytes.
template <class Load>
void ReportMemory(benchmark::State& state, std::size_t fileSize, Load load)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const std::size_t residentBefore = StatusBytes("VmRSS:");
    const std::size_t heapBefore = HeapInUse();
    const auto kept = load();
    const double peak = static_cast<double>(StatusBytes("VmHWM:") - std::min(residentBefore, StatusBytes("VmHWM:")));
    const double held = static_cast<double>(HeapInUse() - std::min(heapBefore, HeapInUse()));
    const double size = static_cast<double>(fileSize);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_x_file"] = peak / size;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_x_file"] = held / size;
}

}  // namespace bench_memory
