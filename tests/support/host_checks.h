// Checks a host program makes on the public headers alone: a leak check
// that dead stack cannot fool, finding a mission's groups by name, and
// reading a stream whole.
#pragma once

#include <cstdint>
#include <string>

#include "mervane/interfaces.h"
#include "mervane/platform/stream.h"

#if defined(__SANITIZE_ADDRESS__)
#define MERVANE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERVANE_LEAK_CHECK 1
#endif
#endif
#ifdef MERVANE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace mervane::host {

[[gnu::noinline]] inline void OverwriteStack()
{
    volatile char junk[256 * 1024];
    for (volatile char& byte : junk)
        byte = 0;
}

// True when memory nothing reaches any more was found (and reported). A
// pointer left in dead stack would hide a leak, so the stack goes first.
inline bool Leaked()
{
    OverwriteStack();
#ifdef MERVANE_LEAK_CHECK
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// The first group of either coalition called `name`, or null.
inline MVNPtr<IGroup> GroupNamed(IMission& mission, const std::string& name)
{
    constexpr std::int32_t allGroups = 1;
    for (const MVNPtr<ICoalition>& side : {mission.GetRedCoalition(), mission.GetBlueCoalition()}) {
        const MVNPtr<ICountries> countries = side->Countries;
        for (std::int32_t c = 1; c <= countries->GetCount(); ++c) {
            const MVNPtr<IGroups> groups = countries->GetItem(c)->GetGroups(allGroups);
            for (std::int32_t g = 1; g <= groups->GetCount(); ++g)
                if (groups->GetItem(g)->Name == name)
                    return groups->GetItem(g);
        }
    }
    return {};
}

inline bool Lists(ICollectionImpl<IGroup>& groups, IGroup* group)
{
    for (std::int32_t i = 1; i <= groups.GetCount(); ++i)
        if (groups.GetItem(i) == MVNPtr<IGroup>(group))
            return true;
    return false;
}

// Every byte of the stream, from its start.
inline std::string ContentOf(Stream& stream)
{
    std::uint64_t size = 0;
    stream.GetSize(&size);
    std::string bytes(size, '\0');
    stream.Seek(0, SeekOrigin::Begin, nullptr);
    std::size_t read = 0;
    stream.Read(bytes.data(), bytes.size(), &read);
    bytes.resize(read);
    return bytes;
}

} // namespace mervane::host
