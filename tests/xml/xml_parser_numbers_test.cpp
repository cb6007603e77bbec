// Typed attributes, read and written while the process runs under a locale
// whose decimal separator is a comma.
#include "mervane/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "platform/result_codes.h"
#include "xml/parser_fixture.h"

namespace mervane {
namespace {

using testing::ErrorCodeOf;

// Runs typed attribute reads and writes with both the C locale and the C++ global locale set to
// de_DE.UTF-8. Its decimal separator is a comma, so any locale-dependent formatting or parsing
// would show. Skips when that locale is not installed.
class XmlNumbersTest : public testing::ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        previous_ = std::locale::global(std::locale("de_DE.UTF-8"));
        // Confirms that the comma is really in effect; under a dot locale these tests would prove
        // nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        Load("<R/>");
        parser_.cd("R");
    }
    void TearDown() override
    {
        // The C++ global locale returns to the saved one, and the C locale is set to "C".
        std::locale::global(previous_);
        std::setlocale(LC_ALL, "C");
        ParserTest::TearDown();
    }

    // The text a typed write stores, read back as a string.
    template <class T>
    std::string Written(T value)
    {
        parser_.set_attr("v", value);
        return parser_.get_attr_str("v");
    }

    template <class T>
    T Read(const char* text)
    {
        // Stores text and reads it back as T, starting from a value-initialized zero.
        parser_.set_attr("v", text);
        T value{};
        parser_.get_attr("v", value);
        return value;
    }

    template <class T>
    std::int32_t ReadFailure(const char* text)
    {
        // The error code ErrorCodeOf reports for a typed read of text.
        return ErrorCodeOf([&] { Read<T>(text); });
    }

private:
    std::locale previous_;
};

TEST_F(XmlNumbersTest, FloatsAreWrittenShortestWithAtMostSevenDigits)
{
    // At most seven significant digits, and exponent form from 1e7 up and below 0.0001. 12345678
    // has eight digits and becomes 1.234568E+07, 1/3 stops at seven threes, and negative zero is
    // written "0".
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {100.0f, "100"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {12.5f, "12.5"},
        {1234567.0f, "1234567"},
        {-9999999.0f, "-9999999"},
        {1e7f, "1E+07"},
        {-1e7f, "-1E+07"},
        {12345678.0f, "1.234568E+07"},
        {1e20f, "1E+20"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.0f / 3.0f, "0.3333333"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Written(value), text) << value;
}

TEST_F(XmlNumbersTest, DoublesAreWrittenShortestWithAtMostFifteenDigits)
{
    // Fifteen significant digits, so 0.1 + 0.2, stored as 0.30000000000000004, is written "0.3".
    // 9007199254740993 is stored as 2^53 = 9007199254740992, whose first fifteen digits give
    // 9.00719925474099E+15.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {100.0, "100"},
        {-1.5e-7, "-1.5E-07"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e14, "100000000000000"},
        {-999999999999999.0, "-999999999999999"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {9007199254740993.0, "9.00719925474099E+15"},
        {2.5e-5, "2.5E-05"},
        {std::numeric_limits<double>::max(), "1.79769313486231E+308"},  // cut, not rounded past the largest
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Written(value), text) << value;
}

TEST_F(XmlNumbersTest, RealsReadInTheUsFormatOnly)
{
    // Blanks, a leading "+", a leading "." and a lowercase "e" are accepted.
    EXPECT_EQ(Read<float>("12.5"), 12.5f);
    EXPECT_EQ(Read<float>(" -0.25 "), -0.25f);
    EXPECT_EQ(Read<float>("1E+20"), 1e20f);
    EXPECT_EQ(Read<float>("1e20"), 1e20f);
    EXPECT_EQ(Read<float>("+.5"), 0.5f);
    EXPECT_EQ(Read<float>("1e-50"), 0.0f);  // too small reads as zero
    EXPECT_EQ(Read<double>("1.5E-07"), 1.5e-7);
    EXPECT_EQ(Read<double>("0.1"), 0.1);
    EXPECT_EQ(Read<double>("7"), 7.0);
    // A comma is rejected even though the locale uses one.
    for (const char* text : {"12,5", "abc", "1.2.3", " ", "1e", "--1", "+-1", "0x10", "1 2"}) {
        EXPECT_EQ(ReadFailure<float>(text), kErrorTypeMismatch) << text;
        EXPECT_EQ(ReadFailure<double>(text), kErrorTypeMismatch) << text;
    }
    // 1e39 is above float's largest value, about 3.4e38.
    EXPECT_EQ(ReadFailure<float>("1e39"), kErrorOverflow);
    EXPECT_EQ(ReadFailure<double>("1e309"), kErrorOverflow);
}

// Too small to represent reads as zero (keeping the sign), too large as an
// overflow, however far past the limits of any wider type the text goes.
TEST_F(XmlNumbersTest, RealsOutOfRangeReadAsZeroOrOverflowAtAnyExponent)
{
    // The reader must not overflow while counting a huge exponent. "0.0000001e-4950" is 1e-4957,
    // and 1e-324 is below double's smallest subnormal.
    for (const char* tiny : {"1e-999", "1e-99999", "1E-99999999999999999999999", "0.0000001e-4950", "123456e-99999",
                             "1e-324"}) {
        EXPECT_EQ(Read<double>(tiny), 0.0) << tiny;
        EXPECT_EQ(Read<float>(tiny), 0.0f) << tiny;
        const std::string negative = std::string("-") + tiny;
        EXPECT_TRUE(std::signbit(Read<double>(negative.c_str()))) << tiny;
        EXPECT_TRUE(std::signbit(Read<float>(negative.c_str()))) << tiny;
    }
    // "0.0000001e5000" is 1e4993 and "1000000e4950" is 1e4956; both are far past any type's range.
    for (const char* huge : {"1e99999", "1E+99999999999999999999999", "0.0000001e5000", "1000000e4950", "-1e99999"}) {
        EXPECT_EQ(ReadFailure<double>(huge), kErrorOverflow) << huge;
        EXPECT_EQ(ReadFailure<float>(huge), kErrorOverflow) << huge;
    }
    // 0.001e42 is 1e39, over float's range; 1000e-49 is 1e-46, under half of float's smallest
    // subnormal, so it rounds to zero.
    EXPECT_EQ(ReadFailure<float>("0.001e42"), kErrorOverflow);
    EXPECT_EQ(Read<float>("1000e-49"), 0.0f);
}

// Whole numbers of few digits take a shorter way than other reals: both
// ways give the nearest value, and keep the sign of a zero.
TEST_F(XmlNumbersTest, WholeRealsReadAsTheNearestValue)
{
    // 16777217 is 2^24 + 1, halfway between 2^24 and 2^24 + 2, and ties go to the even 2^24.
    // 9007199254740993 likewise reads as 2^53.
    EXPECT_EQ(Read<float>("16777217"), 16777216.0f);  // halfway: to even
    EXPECT_EQ(Read<float>("999999"), 999999.0f);
    EXPECT_EQ(Read<float>("-1234567"), -1234567.0f);
    EXPECT_EQ(Read<double>("9007199254740993"), 9007199254740992.0);
    EXPECT_EQ(Read<double>("999999999999999"), 999999999999999.0);
    // Twenty leading zeros still leave a two-digit value.
    EXPECT_EQ(Read<double>("0000000000000000000042"), 42.0);
    EXPECT_EQ(Read<double>(" +12 "), 12.0);
    EXPECT_TRUE(std::signbit(Read<float>("-0")));
    EXPECT_TRUE(std::signbit(Read<double>("-000")));
    EXPECT_FALSE(std::signbit(Read<double>("0")));
    for (const char* text : {"-", "1-", "-+1", "1 000"}) {
        EXPECT_EQ(ReadFailure<float>(text), kErrorTypeMismatch) << text;
        EXPECT_EQ(ReadFailure<double>(text), kErrorTypeMismatch) << text;
    }
    // Random whole numbers of 1 to 19 digits, some negative, compared with std::from_chars, which
    // rounds to nearest. Nineteen digits exceed what either type holds exactly, and the fixed seed
    // makes the run repeatable.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 2000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        double nearest_double = 0;
        float nearest_float = 0;
        std::from_chars(text.data(), text.data() + text.size(), nearest_double);
        std::from_chars(text.data(), text.data() + text.size(), nearest_float);
        EXPECT_EQ(Read<double>(text.c_str()), nearest_double) << text;
        EXPECT_EQ(Read<float>(text.c_str()), nearest_float) << text;
    }
}

TEST_F(XmlNumbersTest, WrittenRealsReadBackToTheSameText)
{
    std::mt19937 random(20240501);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 2000; ++i) {
        // Values from about 1e-40 to 1e41 span both fixed and exponent forms.
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const std::string as_double = Written(value);
        EXPECT_EQ(Written(Read<double>(as_double.c_str())), as_double);
        // Fifteen written digits keep the value within a relative 1e-14.
        EXPECT_NEAR(Read<double>(as_double.c_str()), value, std::fabs(value) * 1e-14);
        const std::string as_float = Written(static_cast<float>(value));
        EXPECT_EQ(Written(Read<float>(as_float.c_str())), as_float);
    }
    // Non-finite values survive too rather than writing what nothing reads.
    EXPECT_TRUE(std::isinf(Read<double>(Written(std::numeric_limits<double>::infinity()).c_str())));
    EXPECT_TRUE(std::isnan(Read<float>(Written(std::numeric_limits<float>::quiet_NaN()).c_str())));
}

TEST_F(XmlNumbersTest, LongsAreThirtyTwoBitWithSignBlanksAndRoundedFractions)
{
    // Fractions round half to even: 2.5 gives 2 and 3.5 gives 4, while 2.51 goes up to 3 and ".7"
    // to 1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42},
        {"  42\t", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2.5", 2},  // fractions round half to even
        {"3.5", 4},
        {"-2.5", -2},
        {"2.51", 3},
        {"0.49", 0},
        {"7.", 7},
        {".7", 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Read<std::int32_t>(text), value) << text;
    // An exponent, a lone ".", or a sign or blank with no digits is a mismatch.
    for (const char* text : {"abc", "1a", "--1", "1 2", "0x10", "1e3", "12,5", ".", "+", " "})
        EXPECT_EQ(ReadFailure<std::int32_t>(text), kErrorTypeMismatch) << text;
    // 2147483647.5 rounds half to even to 2147483648, one past the int32 maximum.
    for (const char* text : {"2147483648", "-2147483649", "2147483647.5", "99999999999999999999999"})
        EXPECT_EQ(ReadFailure<std::int32_t>(text), kErrorOverflow) << text;

    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    EXPECT_EQ(Written<std::int32_t>(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Written<std::uint32_t>(4294967295u), "4294967295");
}

TEST_F(XmlNumbersTest, BooleansAreWrittenAsWordsAndReadAsWordsOrNumbers)
{
    EXPECT_EQ(Written(true), "true");
    EXPECT_EQ(Written(false), "false");
    // Words match in any case once blanks are trimmed; any number reads as true unless it is zero,
    // so "2.5" is true and "0.0" false.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"TRUE", true}, {" True ", true}, {"false", false}, {"FaLsE", false},
        {"1", true},    {"-1", true},   {"0", false},     {"0.0", false},   {"2.5", true},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Read<bool>(text), value) << text;
    // Other words, including common yes/on forms and prefixes of "true", are mismatches.
    for (const char* text : {"yes", "no", "t", "truth", "on"})
        EXPECT_EQ(ReadFailure<bool>(text), kErrorTypeMismatch) << text;
}

}  // namespace
}  // namespace mervane
