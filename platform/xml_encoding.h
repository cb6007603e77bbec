#pragma once

#include <optional>
#include <string_view>

#include "platform/byte_buffer.h"

namespace mervane {

// The text of an XML document, checked UTF-8.
struct XmlText {
    ByteBuffer bytes;
    // Whether a character reference ("&#") occurs: a reference can stand
    // for what the check refuses.
    bool references = false;
};

// The raw bytes of an XML document as UTF-8: the encoding comes from a
// byte-order mark, else from the UTF-16 pattern of the first character, else
// from the encoding named in the XML declaration (UTF-8 when none is named).
// Nothing when the bytes do not decode to valid UTF-8 without NUL characters.
// Bytes that are UTF-8 already are handed back without a copy, and checked in
// a single pass.
std::optional<XmlText> DecodeXmlBytes(ByteBuffer bytes);

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace mervane
