#pragma once

// How the library's own readers walk a document below an XMLparser: one
// helper per need, each leaving the cursor's public behaviour as it is.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mervane/xml/xml_parser.h"
#include "xml/parser_access.h"

namespace mervane {

// Runs `visit` with the cursor on each element `path` selects (null: all
// child elements), in document order, and puts the cursor back where it
// started. `visit` may move the cursor and change what lies below the element
// it is on, but adds or removes no element beside it.
//
// A one-step path is walked sibling to sibling, with no list made; a longer
// one, or a cursor above the document element (which records ncount's
// error), takes its elements in one pass. Either way reading each cannot
// make the walk quadratic.
template <class Visit>
void ForEachChild(XMLparser& parser, const char* path, Visit&& visit)
{
    const XmlElement here = XmlParserAccess::Current(parser);
    const std::string_view step = path ? path : "*";
    if (here && step.find('/') == std::string_view::npos) {
        for (XmlElement child = here.FirstChild(step); child;) {
            XmlParserAccess::SetCurrent(parser, child);
            visit();
            if (!child.ToNextSibling(step))
                break;
        }
    } else {
        for (const XmlElement& element : XmlParserAccess::Selected(parser, path)) {
            XmlParserAccess::SetCurrent(parser, element);
            visit();
        }
    }
    XmlParserAccess::SetCurrent(parser, here);
}

// As ForEachChild over the children `name` (one element name, not a path),
// each of which is dropped once visited (see XmlParserAccess::Drop), for a
// reader that takes in a large section once: the memory of each element read
// goes to the objects made from the next. `visit` keeps no reference to the
// element, or it stays allocated.
template <class Visit>
void ForEachChildDropped(XMLparser& parser, const char* name, Visit&& visit)
{
    const XmlElement here = XmlParserAccess::Current(parser);
    if (!here) {
        ForEachChild(parser, name, visit);  // records ncount's error
        return;
    }
    XmlElement next;
    for (XmlElement child = here.FirstChild(name); child; child = std::move(next)) {
        XmlParserAccess::SetCurrent(parser, child);
        visit();
        next = child;
        if (!next.ToNextSibling(name))
            next = XmlElement();
        XmlParserAccess::Drop(parser, child);
    }
    XmlParserAccess::SetCurrent(parser, here);
}

// A saved position without the heap block of an XMLnode, for readers that
// save and restore one per item: the element itself (null above the
// document element).
inline XmlElement CurrentElement(const XMLparser& parser)
{
    return XmlParserAccess::Current(parser);
}
inline void MoveTo(XMLparser& parser, const XmlElement& element)
{
    XmlParserAccess::SetCurrent(parser, element);
}
// The same for an element an index holds uncounted, in the tree of `within`.
inline void MoveTo(XMLparser& parser, const XmlElement& within, XmlRawElement element)
{
    XmlParserAccess::SetCurrent(parser, within, element);
}

// Puts the cursor back where the caller had it, on every way out.
class KeepPosition {
public:
    explicit KeepPosition(XMLparser& parser) : parser_(parser), here_(CurrentElement(parser)) {}
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;
    ~KeepPosition() { MoveTo(parser_, here_); }

private:
    XMLparser& parser_;
    XmlElement here_;
};

// Drops the element the cursor is on (see XmlParserAccess::Drop); the cursor
// moves to its parent, or above the document element.
void DropCurrent(XMLparser& parser);

// Moves into the first child `name` (one element name, not a path); false,
// unmoved and without an error, when there is none. Above the document
// element it enters the document element when that is `name`.
bool EnterChild(XMLparser& parser, const char* name);

// The first child element of each of `names` (single element names), found
// in one pass over the children, as saved positions in the order of `names`;
// a null position for a name no child has, and none at all above the
// document element. The cursor stays where it is. For readers that look up
// several children of one element whose children may be many.
std::vector<XMLnode> FirstChildrenNamed(XMLparser& parser, std::span<const std::string_view> names);

// What get_text answers, in place when the element's text is one piece (a
// single text node, or none); otherwise get_text's copy, kept in `spare`.
// Valid until the element or `spare` changes.
std::string_view TextView(XMLparser& parser, std::string& spare);

// The attribute's text in place; absent reads as empty, as get_attr_str's
// does, and above the document element it records get_attr's error. Valid
// until the attribute or its element changes.
inline std::string_view AttributeView(XMLparser& parser, const char* name)
{
    const char* text = XmlParserAccess::Attribute(parser, name);
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace mervane
