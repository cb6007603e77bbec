/*
 * Applies the stored transform to a copy and tests that copy, so the caller's password is never
 * changed.
 */
#include "mission/password.h"

#include <string>

#include "platform/xml_encoding.h"

namespace mervane {

bool IsStorablePassword(std::string_view password)
{
    std::string stored(password);
    for (char& byte : stored)
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ 1u);
    return IsXmlText(stored) && stored.find_first_of("\t\n\r") == std::string::npos;
}

}  // namespace mervane
