#pragma once

#include <string_view>

namespace mervane {

// Whether a password survives its stored form: each byte XOR 1, written as
// XML text. That text must be valid UTF-8 without control characters (a
// reader refuses them or turns tab and line ends into blanks).
bool IsStorablePassword(std::string_view password);

}  // namespace mervane
