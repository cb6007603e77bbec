#pragma once

#include <cstdint>

namespace mervane {

// Failure codes carried by _com_error, with the values callers of the
// platform interfaces know them by.
inline constexpr std::int32_t kErrorFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kErrorPointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t kErrorInvalidArgument = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kErrorOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
inline constexpr std::int32_t kErrorTypeMismatch = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t kErrorOverflow = static_cast<std::int32_t>(0x8002000Au);

}  // namespace mervane
