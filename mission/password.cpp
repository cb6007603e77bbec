#include "mission/password.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mervane {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// and none of the two non-characters XML excludes.
bool IsXmlText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x20)
            return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

}  // namespace

bool IsStorablePassword(std::string_view password)
{
    std::string stored(password);
    for (char& byte : stored)
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ 1u);
    return IsXmlText(stored);
}

}  // namespace mervane
