#pragma once

// What every harness needs: a hard stop on a broken expectation, and the
// input as a file, since the library loads from file names.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
        std::abort();
    }
}

// The input as a file kept in memory; the same file is rewritten each run.
inline std::string AsFile(const std::uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("fuzz_input", 0);
    Require(fd >= 0 && ftruncate(fd, 0) == 0, "cannot make the input file");
    for (std::size_t done = 0; done < size;) {
        ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        Require(wrote > 0, "cannot write the input file");
        done += static_cast<std::size_t>(wrote);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace fuzz
