#include "application/user_interface.h"

#include <memory>

#include "mervane/platform/com_error.h"
#include "platform/xml_document.h"
#include "xml/attribute_text.h"
#include "xml/element_walk.h"

namespace mervane {

CUserInterface::~CUserInterface() = default;

std::string CUserInterface::GetString(int id)
{
    const auto found = strings_.find(id);
    return found != strings_.end() ? found->second : std::string();
}

bool CUserInterface::LoadStrings(std::string file)
{
    const MVNPtr<CUserInterface> self(this);
    strings_.clear();
    // Loaded by its whole name: load() would take it only up to a NUL byte.
    const auto document = std::make_shared<XmlDocument>();
    if (!document->LoadFile(file))
        return false;
    XMLparser parser(document);
    if (!EnterChild(parser, "Strings") || !EnterChild(parser, "All"))
        return false;
    ForEachChild(parser, "String", [&] {
        // A string without a usable id has nowhere to go.
        const std::string_view text = AttributeView(parser, "ID");
        if (text.empty())
            return;
        std::int32_t id = 0;
        try {
            id = ParseLong(text);
        } catch (const _com_error&) {
            return;
        }
        strings_[id] = parser.get_text();
    });
    return true;
}

}  // namespace mervane
