#pragma once

#include <string>

namespace mervane::tools {

// Writes `text` as the whole content of `path` through a new file that is
// flushed to disk and then renamed over the old one, so a failure leaves an
// existing file as it was. False when any step fails.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace mervane::tools
