#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mervane {

// libgsf walks a compound file's directory recursively, one stack frame per
// link between entries, when it opens the file: a long chain of siblings or
// of nested storages exhausts the stack. libgsf itself writes the siblings
// of a storage as one chain, so a file of n elements in one storage takes n
// frames. Files deeper than this are refused before libgsf sees them, and
// trees that would be written deeper are refused too.
constexpr std::size_t kMaxDirectoryDepth = 4096;

// Walks the directory of `bytes` (whose header was found plausible) as
// libgsf will, without recursion. False, with the reason, when the
// directory cannot be followed or is deeper than kMaxDirectoryDepth.
bool DirectoryWithinDepth(std::string_view bytes, std::string& why);

}  // namespace mervane
