#include "xml/attribute_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "mervane/platform/com_error.h"
#include "platform/result_codes.h"

namespace mervane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
std::string FormatInteger(T value)
{
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A finite non-zero number as "d.ddde[+-]x", taken apart.
struct Decimal {
    bool negative = false;
    std::array<char, 32> digits{};  // no leading or trailing zeros
    int count = 0;
    int exponent = 0;  // of the first digit

    void DropTrailingZeros()
    {
        while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0')
            --count;
    }
};

Decimal Decompose(const char* begin, const char* end)
{
    Decimal d;
    const char* p = begin;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p)
        if (IsDigit(*p))
            d.digits[static_cast<std::size_t>(d.count++)] = *p;
    ++p;  // 'e'
    bool negative_exponent = *p == '-';
    ++p;  // sign
    for (; p != end; ++p)
        d.exponent = d.exponent * 10 + (*p - '0');
    if (negative_exponent)
        d.exponent = -d.exponent;
    d.DropTrailingZeros();
    return d;
}

template <class T>
constexpr T kWholeLimit = 1e15;  // the exponent form of a double starts here
template <>
constexpr float kWholeLimit<float> = 1e7f;  // and that of a float here

template <class T>
std::string FormatReal(T value, int max_digits)
{
    char buffer[64];
    if (!std::isfinite(value))
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    if (value == 0)
        return "0";
    // Whole numbers within the type's exact integers (and below the point
    // where the exponent form starts) are their plain integer digits.
    if (std::fabs(value) < kWholeLimit<T> && std::trunc(value) == value)
        return FormatInteger(static_cast<std::int64_t>(value));
    // The shortest digits that read back as the same value, unless those are
    // more than the type's text may carry.
    auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal d = Decompose(buffer, shortest.ptr);
    if (d.count > max_digits) {
        auto rounded =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, max_digits - 1);
        T back{};
        if (std::from_chars(buffer, rounded.ptr, back).ec == std::errc()) {
            d = Decompose(buffer, rounded.ptr);
        } else {
            // Rounding up passed the largest value: cut the digits instead.
            d.count = max_digits;
            d.DropTrailingZeros();
        }
    }

    // At most a sign, "0.", four zeros and the digits, or the digits, a
    // point and an exponent.
    char text[64];
    char* out = text;
    const char* digits = d.digits.data();
    if (d.negative)
        *out++ = '-';
    if (d.exponent < -4 || d.exponent >= max_digits) {
        *out++ = digits[0];
        if (d.count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + d.count, out);
        }
        const int magnitude = std::abs(d.exponent);
        *out++ = 'E';
        *out++ = d.exponent < 0 ? '-' : '+';
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, text + sizeof text, magnitude).ptr;
    } else if (d.exponent >= 0) {
        const int whole = d.exponent + 1;
        out = std::copy(digits, digits + std::min(whole, d.count), out);
        if (d.count > whole) {
            *out++ = '.';
            out = std::copy(digits + whole, digits + d.count, out);
        } else {
            out = std::fill_n(out, whole - d.count, '0');
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -d.exponent - 1, '0');
        out = std::copy(digits, digits + d.count, out);
    }
    return std::string(text, out);
}

// Whole numbers of at most as many digits as T always holds exactly, which
// is most of what files hold, convert without the general reader.
template <class T>
bool ParseWhole(std::string_view text, T& value)
{
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > static_cast<std::size_t>(std::numeric_limits<T>::digits10))
        return false;
    std::int64_t whole = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
        whole = whole * 10 + (c - '0');
    }
    value = negative ? -static_cast<T>(whole) : static_cast<T>(whole);
    return true;
}

// Whether a number in the general format, of any size, is below one: the
// power of ten of its first significant digit, with the exponent added.
bool IsBelowOne(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, e);
    const auto point = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size()));
    const std::size_t found = mantissa.find_first_of("123456789");
    if (found == std::string_view::npos)
        return true;
    const auto first = static_cast<std::int64_t>(found);
    std::int64_t power = first < point ? point - first - 1 : point - first;
    std::string_view exponent = text.substr(std::min(e + 1, text.size()));
    const bool negative = exponent.starts_with('-');
    if (negative || exponent.starts_with('+'))
        exponent.remove_prefix(1);
    std::int64_t shift = 0;
    for (char c : exponent)  // held far past any double's range
        shift = std::min<std::int64_t>(shift * 10 + (c - '0'), 1'000'000'000'000);
    power += negative ? -shift : shift;
    return power < 0;
}

template <class T>
T ParseReal(std::string_view text)
{
    text = Trim(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            throw _com_error(kErrorTypeMismatch);
    }
    T value{};
    if (ParseWhole(text, value))
        return value;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec == std::errc::invalid_argument || stop != end)
        throw _com_error(kErrorTypeMismatch);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is an overflow.
        if (IsBelowOne(text))
            return text.starts_with('-') ? -T(0) : T(0);
        throw _com_error(kErrorOverflow);
    }
    return value;
}

std::int32_t TryParseInteger(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    // Plain digits first: nearly every text is just that.
    std::int64_t plain = 0;
    const char* end = text.data() + text.size();
    if (auto [stop, ec] = std::from_chars(text.data(), end, plain); ec == std::errc() && stop == end) {
        if (plain < low || plain > high)
            return kErrorOverflow;
        value = plain;
        return 0;
    }
    text = Trim(text);
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::uint64_t whole = 0;
    bool huge = false;
    bool any_digit = false;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        any_digit = true;
        if (whole > 1'000'000'000'000u)
            huge = true;
        else
            whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        // A fraction rounds half to even, as the platform's number conversion does.
        int first = -1;
        bool rest = false;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            any_digit = true;
            if (first < 0)
                first = text[i] - '0';
            else
                rest = rest || text[i] != '0';
        }
        if (first > 5 || (first == 5 && (rest || whole % 2 == 1)))
            ++whole;
    }
    if (!any_digit || i != text.size())
        return kErrorTypeMismatch;
    std::int64_t result = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    if (huge || result < low || result > high)
        return kErrorOverflow;
    value = result;
    return 0;
}

}  // namespace

std::string FormatFloat(float value) { return FormatReal(value, 7); }

std::string FormatDouble(double value) { return FormatReal(value, 15); }

float ParseFloat(std::string_view text) { return ParseReal<float>(text); }

double ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::string FormatLong(std::int32_t value) { return FormatInteger(value); }

std::string FormatULong(std::uint32_t value) { return FormatInteger(value); }

std::int32_t ParseLong(std::string_view text)
{
    std::int64_t value = 0;
    if (std::int32_t code = TryParseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max(), value))
        throw _com_error(code);
    return static_cast<std::int32_t>(value);
}

std::int32_t TryParseULong(std::string_view text, std::uint32_t& value)
{
    std::int64_t wide = 0;
    std::int32_t code = TryParseInteger(text, 0, std::numeric_limits<std::uint32_t>::max(), wide);
    if (code == 0)
        value = static_cast<std::uint32_t>(wide);
    return code;
}

std::uint32_t ParseULong(std::string_view text)
{
    std::uint32_t value = 0;
    if (std::int32_t code = TryParseULong(text, value))
        throw _com_error(code);
    return value;
}

std::string FormatBool(bool value) { return value ? "true" : "false"; }

bool ParseBool(std::string_view text)
{
    std::string_view word = Trim(text);
    auto is = [&](std::string_view expected) {
        if (word.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((word[i] | 0x20) != expected[i])
                return false;
        return true;
    };
    if (is("true"))
        return true;
    if (is("false"))
        return false;
    return ParseDouble(word) != 0;
}

}  // namespace mervane
