#pragma once

#include <vector>

#include "mervane/xml/xml_parser.h"
#include "platform/xml_document.h"

namespace mervane {

// The one way past XMLparser's public forms to the elements beneath it, for
// the library's own readers. Code outside xml/ uses the helpers of
// xml/element_walk.h, which are built on it, rather than this class.
class XmlParserAccess {
public:
    // The current element; null above the document element. The reference
    // names the cursor's own position, so it follows the cursor when it moves.
    static const XmlElement& Current(const XMLparser& parser) noexcept;
    // As set_curr_node, with the element itself as the position.
    static void SetCurrent(XMLparser& parser, const XmlElement& element);
    // The same for `element` of the tree of `within` (both not null).
    static void SetCurrent(XMLparser& parser, const XmlElement& within, XmlRawElement element);

    // As get_attr(name, std::string&), without the copy: null when the
    // attribute is absent. The text stays valid until the attribute or its
    // element changes.
    static const char* Attribute(XMLparser& parser, const char* name);

    // Takes `element` out of the document for a reader done with it, so that
    // a large document gives back its memory as it is read: with no other
    // reference left, it and all below it are freed. A cursor on or inside
    // it moves to its parent, or above the document element when it is the
    // document element or detached. `element` becomes null; null is left as
    // it is.
    static void Drop(XMLparser& parser, XmlElement& element);

    // The elements ncount(path) counts, in document order (none, with the
    // same error, where ncount finds none). A null path means "*".
    static std::vector<XmlElement> Selected(XMLparser& parser, const char* path);
};

}  // namespace mervane
