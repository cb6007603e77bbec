#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mervane {

// Truncates toward zero into the 32-bit range: values beyond it clamp to its
// ends and NaN gives 0, so no input reaches an undefined conversion.
inline std::int32_t TruncateToInt32(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    constexpr double kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    const double truncated = std::trunc(value);
    if (truncated <= kLow)
        return std::numeric_limits<std::int32_t>::min();
    if (truncated >= kHigh)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(truncated);
}

}  // namespace mervane
