#include "xml/element_walk.h"

namespace mervane {

bool EnterChild(XMLparser& parser, const char* name)
{
    // One search where is_exist and cd would make two; a single name needs
    // no path check.
    const XmlElement& here = XmlParserAccess::Current(parser);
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

}  // namespace mervane
