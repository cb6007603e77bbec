/*
 * Checks IsStorablePassword against a table of cases, each with the expected answer and a label.
 * Only the storable field decides the check. The label is printed only when a case fails, and the
 * empty password is one of the storable cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "mission/password.h"

namespace mervane {
namespace {

// Each byte is stored XOR 1 as XML text.
TEST(PasswordTest, OnlyPasswordsWhoseStoredFormIsXmlTextAreStorable)
{
    const struct {
        std::string password;
        bool storable;
        const char* stored;
    } cases[] = {
        {"", true, "nothing"},
        {"Sesame-42", true, "plain text"},
        {" ", true, "!"},
        {"ab\x01", false, "NUL"},
        {"ab\x08", false, "tab"},
        {"ab\x0B", false, "line feed"},
        {"ab\x0C", false, "carriage return"},
        {"ab\x1E", false, "another control character"},
        {"\xC2\xA8", true, "C3 A9, U+00E9"},
        {"\xC3", false, "C2, cut short"},
        {"\xC2\x28", false, "C3 29, no continuation byte"},
        {"\x81", false, "80, a lone continuation byte"},
        {"\xC1\x81", false, "C0 80, overlong"},
        {"\xEC\xA1\x81", false, "ED A0 80, a surrogate"},
        {"\xEE\xBE\xBE", false, "EF BF BF, U+FFFF"},
        {"\xF1\x91\x81\x81", true, "F0 90 80 80, U+10000"},
        {"\xF5\x91\x81\x81", false, "F4 90 80 80, beyond U+10FFFF"},
    };
    // One loop serves every case, so a failure is told apart only by the label streamed after it.
    for (const auto& c : cases)
        EXPECT_EQ(IsStorablePassword(c.password), c.storable) << c.stored;
}

}  // namespace
}  // namespace mervane
