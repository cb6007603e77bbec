#pragma once

#include <string>
#include <string_view>

namespace mervane {

// The stored form of a mission password, and back: every byte XOR 0x01, up
// to the first zero byte. False, doing nothing, without an output.
bool ScramblePassword(std::string_view text, std::string* out);

}  // namespace mervane
