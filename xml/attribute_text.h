#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervane {

// The text form of typed attribute values. Numbers use "." as the decimal
// point whatever the process locale. Parsing throws _com_error: a type
// mismatch for text that is not such a value, an overflow when it is out of
// range. Surrounding blanks are ignored.

// At most 7 significant digits for a float and 15 for a double, in the
// shortest such form; an exponent ("1E+20", "1.5E-07") below 1E-04 and from
// 1E+07 (float) or 1E+15 (double) on.
std::string FormatFloat(float value);
std::string FormatDouble(double value);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

// Integers accept a sign and a decimal fraction, rounded half to even.
std::string FormatLong(std::int32_t value);
std::string FormatULong(std::uint32_t value);
std::int32_t ParseLong(std::string_view text);
std::uint32_t ParseULong(std::string_view text);
// As ParseULong, answering the failure code (0 on success) instead of throwing.
std::int32_t TryParseULong(std::string_view text, std::uint32_t& value);

// Written "true" or "false"; read as those words in any letter case or as a
// number, non-zero being true.
std::string FormatBool(bool value);
bool ParseBool(std::string_view text);

}  // namespace mervane
