/*
 * Tests ParseClsid and ClsidTable: a braced GUID text reads as two 64-bit digit words plus a
 * bitmask holding the case of each letter digit, and any other text is refused without touching
 * the key. Two keys are equal exactly when their texts are, so the table tells apart texts that
 * differ only in letter case, and it also keeps non-GUID texts by their text. Text and RandomGuid
 * rebuild and generate texts from keys, and later tests use them to check round trips, growth of
 * the table, replacement in place and teardown that runs while the table is being changed.
 */
#include "handbook/clsid_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mervane {
namespace {

// Writes a key back as the text it was read from.
std::string Text(const ClsidKey& key)
{
    // Digit k of 32 comes from high for k < 16 and from low otherwise, and a dash goes before
    // digits 8, 12, 16 and 20, which gives 36 characters and 38 with the braces.
    std::string text = "{";
    for (int k = 0; k < 32; ++k) {
        if (k == 8 || k == 12 || k == 16 || k == 20)
            text += '-';
        const std::uint64_t word = k < 16 ? key.high : key.low;
        // Shifting by 4 * (15 - k % 16) puts digit 0 of each word at the top nibble: k = 0 shifts
        // by 60, and k = 15 or k = 31 shifts by 0.
        const unsigned digit = static_cast<unsigned>(word >> (4 * (15 - k % 16))) & 0xFu;
        // Bit k of lowerCase picks the case of digit k; it only has an effect when that digit is a
        // letter, 10 to 15.
        const bool lower = (key.lowerCase >> k) & 1u;
        text += static_cast<char>(digit < 10 ? '0' + digit : (lower ? 'a' : 'A') + digit - 10);
    }
    return text + "}";
}

// A GUID text with each letter digit's case chosen at random.
std::string RandomGuid(std::mt19937_64& random)
{
    // Both words are random and lowerCase starts clear, so letters default to upper case unless a
    // coin flip sets their bit.
    ClsidKey key{random(), random(), 0};
    for (int k = 0; k < 32; ++k) {
        const std::uint64_t word = k < 16 ? key.high : key.low;
        // Only letter digits, value 10 or more, may get a case bit, because the cases below show
        // ParseClsid leaves the bit of a decimal digit clear; setting one would break the round
        // trip through Text.
        if (((word >> (4 * (15 - k % 16))) & 0xFu) >= 10 && (random() & 1u))
            key.lowerCase |= std::uint32_t{1} << k;
    }
    return Text(key);
}

TEST(ClsidKeyTest, GuidTextsReadAsTheirDigitsAndLetterCase)
{
    struct Case {
        const char* text;
        std::uint64_t high;
        std::uint64_t low;
        std::uint32_t lowerCase;
    };
    // lowerCase traced: in "...4f02..." the 'f' is digit 13, hence 1u << 13; all-lowercase
    // "89ab-cdef" and "89abcdef" put letters at digits 10 to 15 and 26 to 31, hence 0xFC00FC00; a
    // lowercase first group of eight sets bits 0 to 7, hence 0xFF.
    const Case cases[] = {
        {"{01234567-89AB-CDEF-0123-456789ABCDEF}", 0x0123456789ABCDEFu, 0x0123456789ABCDEFu, 0},
        {"{01234567-89ab-cdef-0123-456789abcdef}", 0x0123456789ABCDEFu, 0x0123456789ABCDEFu, 0xFC00FC00u},
        {"{4B9E2456-3A45-4f02-ABDD-A35066CD2820}", 0x4B9E24563A454F02u, 0xABDDA35066CD2820u, 1u << 13},
        {"{00000000-0000-0000-0000-000000000000}", 0, 0, 0},
        {"{ffffffff-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", ~std::uint64_t{0}, ~std::uint64_t{0}, 0xFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClsidKey key;
        ASSERT_TRUE(ParseClsid(c.text, key));
        EXPECT_EQ(key.high, c.high);
        EXPECT_EQ(key.low, c.low);
        EXPECT_EQ(key.lowerCase, c.lowerCase);
        EXPECT_EQ(Text(key), c.text);
    }
}

TEST(ClsidKeyTest, AnyOtherTextIsNoGuid)
{
    const std::string good = "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}";
    std::vector<std::string> texts = {
        "",
        "{}",
        "4B9E2456-3A45-4f02-ABDD-A35066CD2820",      // no braces
        "{4B9E2456-3A45-4f02-ABDD-A35066CD2820",     // no closing brace
        "4B9E2456-3A45-4f02-ABDD-A35066CD2820}",     // no opening brace
        " 4B9E2456-3A45-4f02-ABDD-A35066CD2820 ",    // 38 characters, blanks for braces
        "}4B9E2456-3A45-4f02-ABDD-A35066CD2820{",    // braces swapped
        "(4B9E2456-3A45-4f02-ABDD-A35066CD2820)",
        "{4B9E24563-A45-4f02-ABDD-A35066CD2820}",    // a dash out of place
        "{4B9E2456-3A45-4f02-ABDDA-35066CD2820}",
        "{4B9E2456-3A45-4f02-ABDD-A35066CD2820 }",   // 39 characters
        "{4B9E2456-3A45-4f02-ABDD-A35066CD282}",     // 37 characters
        "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}}",
        "{0x9E2456-3A45-4f02-ABDD-A35066CD2820}",
        "{+B9E2456-3A45-4f02-ABDD-A35066CD2820}",
        "{4B9E2456-3A45-4f02-ABDD-A35066CD282 }",
        "{4B9E2456-3A45-4f02-ABDD_A35066CD2820}",
        "{4B9E2456-3A45-4f02-ABDD-A35066CD2820}\n",
        "{Skarn F-9 and the rest of its name}",
        "{typed}",
    };
    // Every digit in turn made each kind of character no hex digit is.
    for (std::size_t position = 1; position < 37; ++position) {
        if (good[position] == '-')
            continue;
        // Each non-dash position from 1 to 36 is replaced in turn by letters past 'f', blanks,
        // punctuation on either side of the digit and letter ranges, a NUL byte and a non-ASCII
        // byte; a dash put in a digit's place must be refused too.
        for (const char c : {'g', 'G', 'x', ' ', '-', '{', '\0', '/', ':', '@', '`', static_cast<char>(0xC3)}) {
            std::string text = good;
            text[position] = c;
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        // The key starts with values no refused text could produce, so an unchanged key after a
        // refusal shows that ParseClsid wrote nothing.
        ClsidKey key{1, 2, 3};
        EXPECT_FALSE(ParseClsid(text, key));
        EXPECT_EQ(key, (ClsidKey{1, 2, 3})) << "a refused text leaves the key as it was";
    }
}

TEST(ClsidKeyTest, KeysAreEqualExactlyWhenTheTextsAre)
{
    std::mt19937_64 random(19);
    std::vector<std::string> texts;
    for (int n = 0; n < 200; ++n) {
        const std::string text = RandomGuid(random);
        texts.push_back(text);
        // The same digits with one letter's case turned, where there is one.
        for (std::size_t i = 1; i < text.size(); ++i) {
            // Index 0 is the brace, so the scan starts at 1; at most one copy is added per text,
            // and a text with no letter digit adds none.
            if (std::isalpha(static_cast<unsigned char>(text[i]))) {
                std::string turned = text;
                // XOR with 0x20 turns the case of an ASCII letter, which gives the same digits
                // with one case bit changed.
                turned[i] ^= 0x20;
                texts.push_back(turned);
                break;
            }
        }
    }
    std::vector<ClsidKey> keys;
    for (const std::string& text : texts) {
        ClsidKey key;
        ASSERT_TRUE(ParseClsid(text, key)) << text;
        EXPECT_EQ(Text(key), text);
        keys.push_back(key);
    }
    // Comparing every pair, up to 400 texts, checks both directions: a case change must make keys
    // differ, and equal texts must give equal keys.
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = 0; b < texts.size(); ++b)
            ASSERT_EQ(keys[a] == keys[b], texts[a] == texts[b]) << texts[a] << " / " << texts[b];
    }
}

TEST(ClsidTableTest, FindsEveryTextItWasGivenAndNoOther)
{
    std::mt19937_64 random(7);
    ClsidTable<int> table;
    std::vector<std::string> keys;
    // GUID texts in both cases, and texts kept by their text: enough of
    // them for the table to grow many times.
    for (int n = 0; n < 20000; ++n)
        keys.push_back(RandomGuid(random));
    // These texts are not GUIDs: the empty text, braced words, a GUID without braces and one with
    // a blank inside, all of which the table must still keep by their text.
    const std::vector<std::string> others = {"", "{typed}", "Skarn F-9", "4B9E2456-3A45-4f02-ABDD-A35066CD2820",
                                             "{4B9E2456-3A45-4f02-ABDD-A35066CD2820 }"};
    keys.insert(keys.end(), others.begin(), others.end());
    std::set<std::string> unique(keys.begin(), keys.end());
    // The Size check later depends on every text being distinct, so the test stops if the random
    // GUIDs happen to repeat.
    ASSERT_EQ(unique.size(), keys.size());

    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Each text is looked up before it is added, so a lookup that matched an unrelated key
        // while the table grows would show up here.
        EXPECT_EQ(table.Find(keys[k]), nullptr);
        table.Assign(keys[k], static_cast<int>(k));
    }
    EXPECT_EQ(table.Size(), keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int* found = table.Find(keys[k]);
        ASSERT_TRUE(found) << keys[k];
        EXPECT_EQ(*found, static_cast<int>(k));
    }

    // Each key with one letter's case turned, or one more byte, is another key.
    for (std::size_t k = 0; k < keys.size(); k += 97) {
        // The appended blank makes a text one byte longer; it is appended before the case change
        // so that the change cannot fall on the blank.
        std::string other = keys[k] + " ";
        EXPECT_EQ(table.Find(other), nullptr) << other;
        for (char& c : other) {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                c ^= 0x20;
                break;
            }
        }
        other.pop_back();
        // After the blank is removed, a text without letters, such as "" or one with only decimal
        // digits, comes back unchanged and must not be checked as a different key.
        if (other != keys[k]) {
            EXPECT_EQ(table.Find(other), nullptr) << other;
        }
    }
}

TEST(ClsidTableTest, ALaterAssignmentReplacesTheValueInPlace)
{
    ClsidTable<std::string> table;
    // The first three keys differ only in letter case, so they are three entries; the empty text
    // and "{typed}" go in by their text.
    const std::vector<std::string> keys = {"{4B9E2456-3A45-4f02-ABDD-A35066CD2820}",
                                           "{4B9E2456-3A45-4F02-ABDD-A35066CD2820}",
                                           "{4b9e2456-3a45-4f02-abdd-a35066cd2820}", "", "{typed}"};
    for (const std::string& key : keys)
        table.Assign(key, "first " + key);
    for (const std::string& key : keys)
        table.Assign(key, "second " + key);
    EXPECT_EQ(table.Size(), keys.size()) << "no key was added twice";
    for (const std::string& key : keys) {
        ASSERT_TRUE(table.Find(key)) << key;
        EXPECT_EQ(*table.Find(key), "second " + key);
    }
}

// A value that runs a step when it is destroyed.
struct OnDestroy {
    OnDestroy() = default;
    explicit OnDestroy(std::function<void()> step) : step(std::move(step)) {}
    // A moved-from value keeps no step, so only the last owner of a step ever runs it.
    OnDestroy(OnDestroy&& other) noexcept : step(std::exchange(other.step, nullptr)) {}
    OnDestroy& operator=(OnDestroy&& other) noexcept
    {
        // Swapping instead of overwriting hands the old step to the source, which runs it when
        // that source is destroyed.
        std::swap(step, other.step);
        return *this;
    }
    ~OnDestroy()
    {
        if (step)
            step();
    }
    std::function<void()> step;
};

TEST(ClsidTableTest, AReplacedValueGoesOnlyOnceTheTableIsWhole)
{
    // The replaced value's teardown adds many keys, moving every value, and
    // reads the table: it must find the new value, and nothing may be
    // written into the moved storage afterwards.
    ClsidTable<OnDestroy> table;
    const std::string key = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
    bool sawNewValue = false;
    std::mt19937_64 random(3);
    // The first value's teardown step adds 1000 more keys, enough to force the table to regrow,
    // and then records whether the key already holds the new value, which has no step.
    table.Assign(key, OnDestroy([&] {
                     for (int n = 0; n < 1000; ++n)
                         table.Assign(RandomGuid(random), OnDestroy());
                     sawNewValue = table.Find(key) && !table.Find(key)->step;
                 }));
    // Replacing the value destroys the old one, which runs the step above while this Assign is
    // still on the call stack.
    table.Assign(key, OnDestroy());
    EXPECT_TRUE(sawNewValue);
    // 1001 is the original key plus the 1000 added during teardown, assuming the random GUIDs
    // never repeat.
    EXPECT_EQ(table.Size(), 1001u);
    ASSERT_TRUE(table.Find(key));
    EXPECT_FALSE(table.Find(key)->step);
}

}  // namespace
}  // namespace mervane
