/*
 * Tests the string table CUserInterface loads from XML: lookup by integer id, including negative
 * ids, with a later duplicate id winning, and only String elements that carry an id counted. A
 * load that fails must leave the table empty rather than keep what an earlier load read.
 */
#include <gtest/gtest.h>

#include <string>

#include "application/user_interface.h"
#include "support/files.h"
#include "tests/application/application_fixture.h"

namespace mervane::testing {
namespace {

TEST(UserInterfaceTest, StringsByIdWithALaterDuplicateWinning)
{
    const MVNPtr<IUserInterface> strings = MakeInstance<CUserInterface>();
    EXPECT_EQ(strings->GetString(1), "") << "nothing loaded yet";
    ASSERT_TRUE(strings->LoadStrings(ApplicationData("strings.xml")));
    EXPECT_EQ(strings->GetString(1), "Take off");
    // Id 5 appears twice in strings.xml; the later text is the one returned.
    EXPECT_EQ(strings->GetString(5), "Second five");
    EXPECT_EQ(strings->GetString(-3), "Negative");
    EXPECT_EQ(strings->GetString(2), "") << "only String elements count";
    EXPECT_EQ(strings->GetString(0), "") << "a string without an id is skipped";
    EXPECT_EQ(strings->GetString(7), "");
}

TEST(UserInterfaceTest, AFailedLoadLeavesTheTableEmpty)
{
    const MVNPtr<IUserInterface> strings = MakeInstance<CUserInterface>();
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case is a file LoadStrings must reject: one that is absent, malformed XML, a root with
    // no All element, and the wrong root.
    const Case cases[] = {
        {"no file", ""},
        {"not XML", "<Strings><All>"},
        {"no All", "<Strings><String ID=\"1\">x</String></Strings>"},
        {"another root", "<Texts><All><String ID=\"1\">x</String></All></Texts>"},
    };
    for (const Case& c : cases) {
        // Reloading the good file on every round shows that each failure empties a filled table.
        ASSERT_TRUE(strings->LoadStrings(ApplicationData("strings.xml")));
        ASSERT_EQ(strings->GetString(1), "Take off");
        ScratchFile file;
        // An empty text writes nothing, so the path stays missing and the load meets the no-file
        // case.
        if (!c.text.empty())
            TemporaryFolder::Write(file.Path(), c.text);
        EXPECT_FALSE(strings->LoadStrings(file.Path())) << c.what;
        EXPECT_EQ(strings->GetString(1), "") << c.what;
        EXPECT_EQ(strings->GetString(5), "") << c.what;
    }
}

}  // namespace
}  // namespace mervane::testing
