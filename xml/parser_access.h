#pragma once

#include <string_view>
#include <vector>

#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"

namespace mervane {

// What the library's own readers use in place of XMLparser's public forms,
// sparing a copy per attribute and an allocation per saved position.

// As XMLparser::get_attr_str, without the copy: the text stays valid until
// the attribute or its element changes. Null when the attribute is absent.
const char* AttributeInPlace(XMLparser& parser, const char* name);

// The same as a view; an absent attribute reads as empty, as get_attr_str's does.
inline std::string_view AttributeView(XMLparser& parser, const char* name)
{
    const char* text = AttributeInPlace(parser, name);
    return text ? std::string_view(text) : std::string_view();
}

// As get_curr_node and set_curr_node, with the element itself as the position.
XmlElement CurrentElement(XMLparser& parser);
void SetCurrentElement(XMLparser& parser, const XmlElement& element);

// The elements ncount(path) counts, in document order (none, with the same
// error, where ncount finds none).
std::vector<XmlElement> SelectedElements(XMLparser& parser, const char* path);

}  // namespace mervane
