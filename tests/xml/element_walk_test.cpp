/*
 * Tests the element_walk.h helpers against the parser's public cursor. ForEachChild visits each
 * element a path selects below the current element with the cursor on it, then puts the cursor
 * back. FirstChildrenNamed finds the first direct child of each name. EnterChild moves into a
 * first child without raising an error. AttributeView and TextView answer what get_attr_str and
 * get_text do. Walk and WalkByIndex build the same "n values | position" string, so ForEachChild
 * can be checked against a loop built from ncount, ngoto and set_curr_node.
 */
#include "xml/element_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "xml/parser_fixture.h"

namespace mervane {
namespace {

class ElementWalkTest : public testing::ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        // Direct children of Root are a1, i0, a2 and i1, with a text node between a1 and i0;
        // "deep" and the B elements are grandchildren.
        Load("<Root n='root'>"
             "<A n='a1'><B n='b1'/><B n='b2'/></A>text<Item n='i0'/><A n='a2'><B n='b3'/></A>"
             "<Item n='i1'><Item n='deep'/></Item>"
             "</Root>");
    }

    // The "n" of each element the walk visits, and where the cursor stands after it.
    std::string Walk(const char* path)
    {
        std::string seen;
        ForEachChild(parser_, path, [&] { seen += parser_.get_attr_str("n") + " "; });
        return seen + "| " + Here();
    }

    // The same through the cursor's public forms.
    std::string WalkByIndex(const char* path)
    {
        std::string seen;
        // ngoto moves the cursor onto the match, so the saved position is put back after each
        // read.
        const XMLnode here = parser_.get_curr_node();
        const int count = parser_.ncount(path);
        for (int i = 0; i < count; ++i) {
            seen += parser_.ngoto(path, i).get_attr_str("n") + " ";
            parser_.set_curr_node(here);
        }
        return seen + "| " + Here();
    }
};

TEST_F(ElementWalkTest, VisitsWhatTheCursorSelectsAndComesBack)
{
    parser_.cd("Root");
    // A null path is compared like the others; as the check below shows, it selects every element
    // child.
    for (const char* path : {"A", "Item", "*", static_cast<const char*>(nullptr), "A/B", "*/B", "None", "None/B"}) {
        SCOPED_TRACE(path ? path : "(null)");
        EXPECT_EQ(Walk(path), WalkByIndex(path));
        EXPECT_FALSE(parser_.is_err());
    }
    // The text node is skipped and "deep" is not a child of Root.
    EXPECT_EQ(Walk(nullptr), "a1 i0 a2 i1 | root");
    // Grandchildren are visited through each A in document order.
    EXPECT_EQ(Walk("A/B"), "b1 b2 b3 | root");
}

TEST_F(ElementWalkTest, FindsTheFirstChildOfEachNameInOnePass)
{
    const std::vector<std::string_view> names = {"Item", "None", "A", "B"};
    // Above the document element the result still has one slot per name, and the first slot holds
    // no node.
    EXPECT_TRUE(FirstChildrenNamed(parser_, names).size() == 4 &&
                FirstChildrenNamed(parser_, names)[0] == XMLnode())
        << "above the document element nothing is found";
    parser_.cd("Root");
    const XMLnode root = parser_.get_curr_node();
    // Results follow the order of the names, and each holds the first match: i0 rather than i1, a1
    // rather than a2.
    const std::vector<XMLnode> found = FirstChildrenNamed(parser_, names);
    ASSERT_EQ(found.size(), 4u);
    // The search leaves the cursor where it was.
    EXPECT_TRUE(parser_.get_curr_node() == root);
    EXPECT_TRUE(found[1] == XMLnode());
    EXPECT_TRUE(found[3] == XMLnode()) << "grandchildren are not children";
    parser_.set_curr_node(found[0]);
    EXPECT_EQ(parser_.get_attr_str("n"), "i0");
    parser_.set_curr_node(found[2]);
    EXPECT_EQ(parser_.get_attr_str("n"), "a1");
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(ElementWalkTest, AVisitMayMoveTheCursorAndChangeWhatLiesBelow)
{
    parser_.cd("Root");
    std::string seen;
    ForEachChild(parser_, "A", [&] {
        seen += parser_.get_attr_str("n") + " ";
        // The visit adds a C under its A and then pops out to Root. The walk still reaches a2 and
        // ends on Root, so each A gains one C.
        parser_.create("C").set_attr("n", "new").pop();
        parser_.pop();
    });
    EXPECT_EQ(seen, "a1 a2 ");
    EXPECT_EQ(Here(), "root");
    EXPECT_EQ(parser_.ncount("A/C"), 2);
}

TEST_F(ElementWalkTest, AboveTheDocumentElementVisitsNothingWithNcountsError)
{
    EXPECT_EQ(Walk("Root"), "| (above)");
    // FAIL would mark the test as failed if the walk called the visit at all.
    ForEachChild(parser_, "Root", [] { FAIL(); });
    EXPECT_EQ(parser_.error(), "XMLparser: ncount() error!");
}

TEST_F(ElementWalkTest, EnterChildMovesIntoTheFirstOrStaysWithoutAnError)
{
    // Above the document element the only child is Root itself.
    EXPECT_FALSE(EnterChild(parser_, "A"));
    EXPECT_EQ(Here(), "(above)");
    ASSERT_TRUE(EnterChild(parser_, "Root"));
    EXPECT_EQ(Here(), "root");

    EXPECT_FALSE(EnterChild(parser_, "B")) << "children only";
    // The argument is matched as one name, so a slash selects nothing.
    EXPECT_FALSE(EnterChild(parser_, "A/B")) << "a name, not a path";
    EXPECT_FALSE(parser_.is_err());
    EXPECT_EQ(Here(), "root");

    ASSERT_TRUE(EnterChild(parser_, "A"));
    EXPECT_EQ(Here(), "a1");
}

TEST_F(ElementWalkTest, AttributeViewReadsAsGetAttrStrDoes)
{
    parser_.cd("Root");
    EXPECT_EQ(AttributeView(parser_, "n"), "root");
    // A missing attribute reads as empty without setting an error.
    EXPECT_EQ(AttributeView(parser_, "missing"), "");
    EXPECT_FALSE(parser_.is_err());

    parser_.set_curr_node(XMLnode());
    // With no current element the view is empty, and the error is the one gets() sets.
    EXPECT_EQ(AttributeView(parser_, "n"), "");
    EXPECT_EQ(parser_.error(), "XMLparser: gets() 1: error!");
}

// TextView answers get_text's text for every shape of content; in place only
// when that text is a single node's.
TEST(TextViewTest, AnswersWhatGetTextDoes)
{
    // inPlace says whether the view points into the document rather than into spare.
    const struct {
        const char* document;
        const char* text;
        bool inPlace;
    } cases[] = {
        {"<a>7</a>", "7", true},
        {"<a/>", "", true},
        {"<a><![CDATA[<7>]]></a>", "<7>", true},
        {"<a>&#55; x</a>", "7 x", true},
        {"<a>one<b>two</b></a>", "onetwo", false},
        {"<a><b>two</b></a>", "two", false},
        {"<a>one<![CDATA[two]]></a>", "onetwo", false},
        {"<a><b/></a>", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        XMLparser parser;
        ASSERT_TRUE(parser._src()->LoadBuffer(c.document));
        parser.cd("a");
        // spare starts non-empty, so appending to it instead of replacing would fail the text
        // check.
        std::string spare = "before";
        const std::string_view text = TextView(parser, spare);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text, parser.get_text());
        // An empty view's pointer shows nothing about where the text lives.
        if (!text.empty()) {
            EXPECT_EQ(text.data() != spare.data(), c.inPlace);
        }
        EXPECT_FALSE(parser.is_err());
    }

    // A parser with nothing loaded stands above any element, so TextView returns empty with
    // get_text's error.
    XMLparser above;
    std::string spare;
    EXPECT_EQ(TextView(above, spare), "");
    EXPECT_EQ(above.error(), "XMLparser: is_text_exist() error!") << "get_text's error";
}

}  // namespace
}  // namespace mervane
