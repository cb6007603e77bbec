/*
 * Checks that reading an attribute into a 32-bit unsigned value accepts text in the signed or
 * unsigned 32-bit range, wrapping negatives modulo 2^32. Text out of range or not a number raises
 * _com_error.
 */
#include "mervane/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mervane/platform/com_error.h"

namespace mervane {
namespace {

// The unsigned reader takes what either writer stored: weather values that
// went out unsigned may have been negative in memory.
TEST(XmlParserUnsigned, ReadsUnsignedAndNegativeTextWrappedTo32Bits)
{
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Negatives wrap: -1 gives 4294967295, and " -5 " gives 4294967296 - 5 = 4294967291.
    const Case cases[] = {
        {"0", 0u},
        {"7", 7u},
        {"4294967295", 4294967295u},
        {"2147483648", 2147483648u},
        {"-1", 4294967295u},
        {"-2147483648", 2147483648u},
        {" -5 ", 4294967291u},
    };
    XMLparser parser;
    parser.create("R");
    for (const Case& c : cases) {
        parser.set_attr("V", c.text);
        std::uint32_t value = 1;
        parser.get_attr("V", value);
        EXPECT_EQ(value, c.expected) << c.text;
        EXPECT_FALSE(parser.is_err()) << c.text;
    }
    std::uint32_t absent = 1;
    parser.get_attr("Missing", absent);
    EXPECT_EQ(absent, 0u);

    for (std::uint32_t value : {0u, 1u, 359u, 4294967295u, 2147483648u}) {
        parser.set_attr("W", value);
        std::uint32_t back = 0;
        parser.get_attr("W", back);
        EXPECT_EQ(back, value);
        // Cast to int32, 4294967295 becomes -1 and 2147483648 becomes -2147483648, and the reader
        // wraps each back to the original.
        parser.set_attr("W", static_cast<std::int32_t>(value));
        parser.get_attr("W", back);
        EXPECT_EQ(back, value);
    }
}

TEST(XmlParserUnsigned, TextOutOfRangeOrNotANumberRaises)
{
    XMLparser parser;
    parser.create("R");
    // 4294967296 is one above the unsigned maximum, and -2147483649 is one below the signed
    // minimum.
    for (const char* text : {"4294967296", "-2147483649", "abc"}) {
        parser.set_attr("V", text);
        std::uint32_t value = 0;
        EXPECT_THROW(parser.get_attr("V", value), _com_error) << text;
    }
}

}  // namespace
}  // namespace mervane
