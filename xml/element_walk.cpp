/*
 * Cursor helpers that reach past XMLparser's public calls through XmlParserAccess, reading or
 * moving the current element directly. Those that walk children put the cursor back before
 * returning.
 */
#include "xml/element_walk.h"

namespace mervane {

void DropCurrent(XMLparser& parser)
{
    // Drop nulls the element it is given, so it gets a copy; the cursor itself moves to the
    // parent.
    XmlElement element = XmlParserAccess::Current(parser);
    XmlParserAccess::Drop(parser, element);
}

bool EnterChild(XMLparser& parser, const char* name)
{
    // One search where is_exist and cd would make two; a single name needs
    // no path check.
    const XmlElement& here = XmlParserAccess::Current(parser);
    // With no current element there is nothing to search from, so the public calls handle the case
    // of the document element's name.
    if (!here) {
        if (!parser.is_exist(name))
            return false;
        parser.cd(name);
        return true;
    }
    const XmlElement child = here.FirstChild(name);
    if (!child)
        return false;
    XmlParserAccess::SetCurrent(parser, child);
    return true;
}

std::vector<XMLnode> FirstChildrenNamed(XMLparser& parser, std::span<const std::string_view> names)
{
    std::vector<XMLnode> found(names.size());
    const XmlElement here = XmlParserAccess::Current(parser);
    if (!here)
        return found;
    std::size_t missing = names.size();
    for (XmlElement child = here.FirstChild("*"); child && missing > 0;) {
        const std::string_view name = child.Name();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A slot that is already filled is never replaced, so each name keeps its first child;
            // a name listed twice fills both slots from the same child.
            if (names[i] == name && found[i] == XMLnode()) {
                // get_curr_node reads only the current element, so the cursor visits the child to
                // save it and is restored after the loop.
                XmlParserAccess::SetCurrent(parser, child);
                found[i] = parser.get_curr_node();
                --missing;
            }
        }
        // The walk ends at the last element sibling or when every name is found, whichever comes
        // first.
        if (!child.ToNextSibling("*"))
            break;
    }
    XmlParserAccess::SetCurrent(parser, here);
    return found;
}

std::string_view TextView(XMLparser& parser, std::string& spare)
{
    std::string_view text;
    // TextInOnePiece gives a view into the tree when it can; otherwise the copy lives in the
    // caller's `spare`.
    if (XmlParserAccess::Current(parser).TextInOnePiece(text))
        return text;
    spare = parser.get_text();
    return spare;
}

}  // namespace mervane
