#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervane {

// The raw bytes of an XML document as UTF-8: the encoding comes from a
// byte-order mark, else from the UTF-16 pattern of the first character, else
// from the encoding named in the XML declaration (UTF-8 when none is named).
// Nothing when the bytes do not decode to valid UTF-8 without NUL characters.
// Bytes that are UTF-8 already are handed back without a copy.
std::optional<std::string> DecodeXmlBytes(std::string bytes);

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace mervane
