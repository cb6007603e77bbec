#pragma once

#include <string>
#include <string_view>

#include "mervane/platform/export.h"

namespace mervane {

// Makes `bytes` the whole content of the file `path` as the library saves
// its own files: a new file of a unique name is made beside it (never
// following a link), written, synced and renamed over it, and the folder is
// synced. False when the file could not be written; the old file is then as
// it was and nothing is left behind. A replaced file keeps its permissions,
// and its owner and group where the process may give them; a symbolic link
// stays and the file it leads to is replaced; a file this process may not
// write to, a folder, a pipe or a device is refused.
MERVANE_API bool ReplaceFileContent(std::string path, std::string_view bytes);

// The whole content of the file `path`, read as the library reads its own
// files. False, with `bytes` empty, when it is missing or cannot be read,
// when it is no regular file (a folder, a pipe, a device, or a link to one:
// never opened, never read) and when it is larger than the library reads
// (1 GiB).
MERVANE_API bool ReadFileContent(std::string path, std::string& bytes);

}  // namespace mervane
