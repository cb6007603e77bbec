#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/byte_buffer.h"

namespace mervane {

// The text of an XML document: UTF-8 of characters XML allows, references
// included.
struct XmlText {
    ByteBuffer bytes;
    // Whether a character reference stands for white space: the parser keeps
    // text written so, where it drops blank text.
    bool blank_references = false;
    // Whether an '&' begins no reference XML allows: ill-formed, unless it
    // stands in a comment, a CDATA section, a processing instruction or the
    // document type, where it is plain text.
    bool stray_ampersands = false;
    // Whether a comment may hold "--" or end in '-', which the parser lets
    // through: only a parse tells, as "<!--" may stand in a CDATA section or
    // a processing instruction, where it is plain text.
    bool suspect_comments = false;
    // Whether a character beyond ASCII may stand in an element or attribute
    // name: the parser takes any such character in a name, where XML allows
    // only some, so only a look at the parsed names tells.
    bool suspect_names = false;
};

// The raw bytes of an XML document as UTF-8: the encoding comes from a
// byte-order mark, else from the UTF-16 pattern of the first character, else
// from the encoding named in the XML declaration (UTF-8 when none is named).
// Nothing when the bytes do not decode to valid UTF-8, or hold a character
// XML does not allow (control characters but TAB, LF and CR; U+FFFE, U+FFFF).
// Bytes that are UTF-8 already are handed back without a copy, and checked in
// a single pass.
std::optional<XmlText> DecodeXmlBytes(ByteBuffer bytes);

// A name XML 1.0 allows: well-formed UTF-8 of name characters, the first
// one of those a name may start with.
bool IsXmlName(std::string_view name);

// Well-formed UTF-8 of characters XML allows: what an attribute may hold.
bool IsXmlText(std::string_view text);

// The length of the reference that `text` starts with ('&'), or 0 when it
// starts with none XML allows without a document type: one of the five
// predefined entities, or a character reference to a character XML allows.
std::size_t ReferenceLength(std::string_view text);

}  // namespace mervane
