/*
 * Checks TruncateToInt32 against a table of cases. Fractions drop toward zero, values past either
 * end of the int32 range clamp to that end, infinities clamp the same way, and NaN gives zero.
 */
#include "core/number_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace mervane {
namespace {

TEST(NumberConversionTest, TruncatesTowardZeroAndClampsToTheRange)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Each case pairs a double with the expected int32: 2147483647.9 truncates to kMax,
    // -2147483648.9 to kMin, and -0.5 to 0.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {1234.9, 1234},
        {-1234.9, -1234},
        {0.0, 0},
        {-0.5, 0},
        {2147483646.9, kMax - 1},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {3.0e9, kMax},
        {-2147483648.9, kMin},
        {-3.0e9, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace mervane
