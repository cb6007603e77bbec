#pragma once

#include <string_view>

#include "mervane/xml/xml_parser.h"

namespace mervane {

// As XMLparser::get_attr_str, without the copy: the text stays valid until
// the attribute or its element changes. Null when the attribute is absent.
const char* AttributeInPlace(XMLparser& parser, const char* name);

// The same as a view; an absent attribute reads as empty, as get_attr_str's does.
inline std::string_view AttributeView(XMLparser& parser, const char* name)
{
    const char* text = AttributeInPlace(parser, name);
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace mervane
