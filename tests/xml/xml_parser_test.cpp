/*
 * Tests a cursor-style XML parser through the ParserTest fixture, whose Load sets the document
 * text, Here gives the current element's n attribute and Saved gives the saved text. Each test
 * moves the cursor with cd, cdd, pop, ngoto or set_curr_node, then checks counts, ID search,
 * removal, text and attribute reads, error messages and file loading and saving. Ordinary failures
 * leave a message that error() returns and then clears. Null or malformed arguments raise a
 * _com_error, whose code ErrorCodeOf returns. A parameterised test drives two cursors over one
 * document and compares each with a fresh cursor after every step.
 */
#include "mervane/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result_codes.h"
#include "xml/parser_fixture.h"

namespace mervane {
namespace {

using testing::ErrorCodeOf;

class XmlParserTest : public testing::ParserTest {};

// Root has eight children in this order: A, A, Item i0, i1, i2, Other, Item i3, i4. So
// ncount(nullptr) is 8, there are five Items, A/B matches b1, b2 and b3, and Other is child index
// 5. Among the Items, only i0 (5), i3 (7) and i4 (' 7 ') have a non-empty ID.
const char* const kTable =
    "<Root n='root'>"
    "<A n='a1'><B n='b1'/><B n='b2'/></A><A n='a2'><B n='b3'/></A>"
    "<Item n='i0' ID='5'/><Item n='i1'/><Item n='i2' ID=''/><Other n='o' ID='7'/>"
    "<Item n='i3' ID='7'/><Item n='i4' ID=' 7 '/>"
    "</Root>";

// ---- Cursor movement

TEST_F(XmlParserTest, NewParserOnEmptyDocument)
{
    // With no document, is_exist only answers false and sets no error, while cd and ncount below
    // leave their own messages.
    EXPECT_FALSE(parser_.is_exist("Root"));
    EXPECT_FALSE(parser_.is_err());

    parser_.cd("Root");
    EXPECT_EQ(parser_.error(), "XMLparser: cd() error!");
    EXPECT_EQ(parser_.ncount(nullptr), 0);
    EXPECT_EQ(parser_.error(), "XMLparser: ncount() error!");

    // Called above the document, create makes the document element and moves the cursor onto it.
    parser_.create("Root").set_attr("n", "root");
    EXPECT_EQ(Here(), "root");
    // pop on the document element fails and leaves the cursor where it was.
    parser_.pop();
    EXPECT_EQ(parser_.error(), "XMLparser: pop() error!");
    EXPECT_EQ(Here(), "root");
    EXPECT_EQ(Saved(), R"(<Root n="root"/>)");
}

TEST_F(XmlParserTest, AboveTheDocumentElementIsExistComparesItsNameOnly)
{
    Load(kTable);
    // Above the document element, is_exist compares the document element's name exactly and
    // case-sensitively, with no paths or wildcard, and sets no error on a mismatch.
    EXPECT_TRUE(parser_.is_exist("Root"));
    EXPECT_FALSE(parser_.is_exist("Root/A"));
    EXPECT_FALSE(parser_.is_exist("A"));
    EXPECT_FALSE(parser_.is_exist("root"));
    EXPECT_FALSE(parser_.is_exist("*"));
    EXPECT_FALSE(parser_.is_err());
    // Once inside Root, paths work relative to the current element, and a plain name matches only
    // direct children, so the grandchild B does not.
    EXPECT_TRUE(parser_.cd("Root").is_exist("A/B"));
    EXPECT_FALSE(parser_.is_exist("B"));
}

TEST_F(XmlParserTest, CdDescendsAndPopClimbsNoHigherThanTheDocumentElement)
{
    Load(kTable);
    // cd with a path lands on the first match in document order (b1), and pop then climbs one
    // level only, to a1, not to Root.
    parser_.cd("Root").cd("A/B");
    EXPECT_EQ(Here(), "b1");
    parser_.pop();
    EXPECT_EQ(Here(), "a1");
    // A failed cd leaves the cursor on a1, so the next pop still reaches Root.
    parser_.cd("Missing");
    EXPECT_EQ(parser_.error(), "XMLparser: cd() error!");
    EXPECT_EQ(Here(), "a1");
    parser_.pop();
    EXPECT_EQ(Here(), "root");
    parser_.pop();
    EXPECT_EQ(parser_.error(), "XMLparser: pop() error!");
    EXPECT_EQ(Here(), "root");
}

TEST_F(XmlParserTest, NcountAndNgotoWalkTheSelection)
{
    Load(kTable);
    parser_.cd("Root");
    EXPECT_EQ(parser_.ncount(nullptr), 8);
    EXPECT_EQ(parser_.ncount("Item"), 5);
    // A/B counts grandchildren across both A elements: 2 + 1 = 3.
    EXPECT_EQ(parser_.ncount("A/B"), 3);
    EXPECT_EQ(parser_.ncount("Nothing"), 0);

    // Valid indexes for the eight children are 0 to 7, so 8 and -1 are rejected, and the cursor
    // stays on Root.
    parser_.ngoto(nullptr, 8);
    EXPECT_EQ(parser_.error(), "XMLparser: ngoto(): index is too big or too small");
    parser_.ngoto("Item", -1);
    EXPECT_EQ(parser_.error(), "XMLparser: ngoto(): index is too big or too small");
    EXPECT_EQ(Here(), "root");

    std::string walked;
    // Index i runs over the B elements under every A in document order, so the walk gives b1, b2,
    // then b3 from the second A.
    for (int i = 0; i < parser_.ncount("A/B"); ++i) {
        walked += parser_.ngoto("A/B", i).get_attr_str("n");
        parser_.pop().pop();  // B's parent is A, A's is Root
    }
    EXPECT_EQ(walked, "b1b2b3");
    // Children 0 to 4 are A, A, i0, i1 and i2, so index 5 with no name is Other.
    parser_.ngoto(nullptr, 5);
    EXPECT_EQ(Here(), "o");
}

TEST_F(XmlParserTest, SelectionFollowsChangesToTheDocument)
{
    Load("<Root><Item n='0'/></Root>");
    parser_.cd("Root");
    EXPECT_EQ(parser_.ncount("Item"), 1);
    // create appends as the last child, so the new Item has index 1.
    parser_.create("Item").set_attr("n", "1").pop();
    EXPECT_EQ(parser_.ncount("Item"), 2);
    parser_.ngoto("Item", 1);
    EXPECT_EQ(Here(), "1");
    // Removing Item 0 shifts the new Item down to index 0.
    parser_.pop().ndel("Item", 0);
    EXPECT_EQ(parser_.ncount("Item"), 1);
    parser_.ngoto("Item", 0);
    EXPECT_EQ(Here(), "1");

    // A second cursor on the same document sees, and causes, the same changes.
    XMLparser other(parser_._src());
    // other adds a third Item through the shared document while parser_ is still on an Item.
    other.cd("Root").create("Item");
    parser_.pop();
    EXPECT_EQ(parser_.ncount("Item"), 2);
}

TEST_F(XmlParserTest, CreateAppendsBelowAndReplacesTheDocumentElementAbove)
{
    Load("<Old><Kept/></Old>");
    // Below the document element, create appends a last child and enters it, so two pops return to
    // Old.
    parser_.cd("Old").create("New").create("Deeper").pop().pop();
    EXPECT_EQ(Saved(), "<Old><Kept/><New><Deeper/></New></Old>");
    // An empty node puts the cursor above the document, where create replaces the whole document
    // element, so Old and its children are gone.
    parser_.set_curr_node(XMLnode());
    parser_.create("Fresh");
    EXPECT_EQ(Saved(), "<Fresh/>");
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(XmlParserTest, CddEntersAnExistingElementOrCreatesIt)
{
    // The second cdd("A") enters the A already made instead of adding another, so it shows the
    // attribute set the first time. B is missing, so cdd creates it.
    parser_.cdd("Root").cdd("A").set_attr("n", "first").pop().cdd("A");
    EXPECT_EQ(Here(), "first");
    parser_.pop().cdd("B");
    EXPECT_EQ(Saved(), R"(<Root><A n="first"/><B/></Root>)");
    EXPECT_FALSE(parser_.is_err());
}

// ---- Search

TEST_F(XmlParserTest, SearchFindsTheFirstMatchingIdAndLeavesTheCursor)
{
    Load(kTable);
    parser_.cd("Root");
    // search returns the index of the match among the elements that ncount would count for the
    // same name, not the ID itself.
    EXPECT_EQ(parser_.search("Item", 5), 0);
    EXPECT_EQ(parser_.search("Item", 7), 3);  // skips Items without an "ID" or with an empty one
    // "*" numbers all children, and Other (index 5) comes before i3 (index 6).
    EXPECT_EQ(parser_.search("*", 7), 5);     // Other comes first among all elements
    EXPECT_FALSE(parser_.is_err());
    // search does not move the cursor.
    EXPECT_EQ(Here(), "root");

    // A missing ID and a name with no elements both give -1 and the same message. A malformed path
    // here leaves a message instead of raising, unlike cd.
    EXPECT_EQ(parser_.search("Item", 8), -1);
    EXPECT_EQ(parser_.error(), "XMLparser: search(): id=8 not exist!");
    EXPECT_EQ(parser_.search("Nothing", 5), -1);
    EXPECT_EQ(parser_.error(), "XMLparser: search(): id=5 not exist!");
    EXPECT_EQ(parser_.search("no such/path!", 5), -1);
    EXPECT_EQ(parser_.error(), "XMLparser: search(): node_name 'no such/path!' not exist!");

    // search and ngoto number the same selection, so the index goes straight into ngoto.
    parser_.ngoto("Item", parser_.search("Item", 7));
    EXPECT_EQ(Here(), "i3");
}

TEST_F(XmlParserTest, SearchSeesWrittenIdsAndNewElements)
{
    Load("<T><R ID='1'/><R ID='2'/></T>");
    parser_.cd("T");
    EXPECT_EQ(parser_.search("R", 2), 1);
    // Row 0 now also has ID 2 and is found first, and no row has ID 1 any more.
    parser_.ngoto("R", 0).set_attr<std::uint32_t>("ID", 2).pop();
    EXPECT_EQ(parser_.search("R", 2), 0);
    EXPECT_EQ(parser_.search("R", 1), -1);
    // The created R is appended at index 2, and search finds it at once.
    parser_.create("R").set_attr<std::uint32_t>("ID", 1).pop();
    EXPECT_EQ(parser_.search("R", 1), 2);
}

TEST_F(XmlParserTest, UnreadableIdFailsOnlyWhenTheSearchReachesIt)
{
    // search reads IDs in order and stops at the first match. Searching for 1 stops at index 0
    // before it reaches 'x'. Searching for 3 or 4 reaches 'x' at index 1 and raises.
    Load("<T><R ID='1'/><R ID='x'/><R ID='3'/><R ID='99999999999'/></T>");
    parser_.cd("T");
    EXPECT_EQ(parser_.search("R", 1), 0);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.search("R", 3); }), kErrorTypeMismatch);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.search("R", 4); }), kErrorTypeMismatch);
    parser_.ngoto("R", 1).set_attr("ID", "2").pop();
    // With 'x' replaced by 2, searching for 3 stops at index 2. Searching for 4 goes on to
    // 99999999999, which is above the largest 32-bit unsigned value (4294967295), so it raises an
    // overflow instead.
    EXPECT_EQ(parser_.search("R", 3), 2);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.search("R", 4); }), kErrorOverflow);
}

// ---- Removal

TEST_F(XmlParserTest, DelRemovesTheFirstSelectedElement)
{
    Load("<R><A n='1'><B/><B n='x'/></A><A n='2'/></R>");
    parser_.cd("R").del("A/B");  // out of its own parent
    EXPECT_EQ(Saved(), R"(<R><A n="1"><B n="x"/></A><A n="2"/></R>)");
    // del("A") removes the first A together with its remaining B. A name with no match removes
    // nothing and sets no error.
    parser_.del("A").del("Missing");
    EXPECT_EQ(Saved(), R"(<R><A n="2"/></R>)");
    EXPECT_FALSE(parser_.is_err());
    // The cursor is still on R, which has no n attribute, so Here gives "".
    EXPECT_EQ(Here(), "");

    // Above the document, del removes the document element only when the name matches it: Other
    // does nothing and R empties the document.
    parser_.set_curr_node(XMLnode());
    parser_.del("Other");
    EXPECT_EQ(Saved(), R"(<R><A n="2"/></R>)");
    parser_.del("R");
    EXPECT_EQ(Saved(), "");
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(XmlParserTest, NdelRemovesTheIndexedElement)
{
    Load("<R><I n='0'/><J/><I n='1'/><I n='2'/></R>");
    parser_.cd("R").ndel("I", 1);
    EXPECT_EQ(Saved(), R"(<R><I n="0"/><J/><I n="2"/></R>)");
    parser_.ndel(nullptr, 1);
    EXPECT_EQ(Saved(), R"(<R><I n="0"/><I n="2"/></R>)");
    parser_.ndel("I", 2);
    EXPECT_EQ(parser_.error(), "XMLparser: ndel() error, broken index = 2");
    parser_.ndel("I", -1);
    EXPECT_EQ(parser_.error(), "XMLparser: ndel() error, broken index = -1");
    EXPECT_EQ(Saved(), R"(<R><I n="0"/><I n="2"/></R>)");
}

TEST_F(XmlParserTest, RmRemovesTheCurrentElementAndStepsUp)
{
    Load("<R n='r'><A n='a'><B n='b'/></A><C/></R>");
    // rm removes the current element and moves the cursor to its parent, so a second rm on A takes
    // A out of R.
    parser_.cd("R").cd("A").cd("B").rm();
    EXPECT_EQ(Here(), "a");
    parser_.rm();
    EXPECT_EQ(Here(), "r");
    EXPECT_EQ(Saved(), R"(<R n="r"><C/></R>)");
    // On the document element, rm empties the document and goes above it.
    parser_.rm();
    EXPECT_EQ(Here(), "(above)");
    EXPECT_EQ(Saved(), "");

    Load("<R/>");
    // After Load and no cd, the cursor is above the document, and rm there empties it too.
    parser_.rm();
    EXPECT_EQ(Saved(), "");
    EXPECT_FALSE(parser_.is_err());
}

// Two cursors delete rows of one table in turn, by index, by ID and with
// rm, among appends and rewritten IDs: after every step each answers
// ncount, ngoto and search as a new cursor on the document does. The host
// keeps none, some or many positions on rows and on their cells, which stay
// usable.
class DeleteInTurnTest : public testing::ParserTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteInTurnTest, CursorsAnswerAsANewCursor)
{
    // Forty rows: row 7 has an empty ID, rows 3, 8, 13 and so on (i % 5 == 3) have none, row 30
    // has 'x', and every other row has ID i % 12, so IDs repeat. Rows with i % 4 == 1 hold ten
    // Cells and rows with i % 4 == 2 hold one. An Other follows rows 4, 13, 22 and 31.
    std::string text = "<T>";
    for (int i = 0; i < 40; ++i) {
        // Repeated IDs, rows without one or with an empty one, one unreadable,
        // and elements of another name between the rows.
        const std::string id = i == 7 ? " ID=''" : i % 5 == 3 ? "" : i == 30 ? " ID='x'" : " ID='" + std::to_string(i % 12) + "'";
        const std::string cells = i % 4 == 1 ? std::string(10, '.') : i % 4 == 2 ? "." : "";
        std::string row = "<Row n='r" + std::to_string(i) + "'" + id + ">";
        for (char cell : cells)
            row += cell == '.' ? "<Cell n='c'/>" : "";
        text += row + "</Row>" + (i % 9 == 4 ? "<Other n='o'/>" : "");
    }
    Load(text + "</T>");
    std::vector<std::pair<XMLnode, std::string>> kept;
    parser_.cd("T");
    // GetParam() copies of each row's node, and of its first Cell if it has one, are kept with the
    // n they should read back.
    for (int copy = 0; copy < GetParam(); ++copy) {
        for (int i = 0; i < 40; ++i) {
            parser_.ngoto("Row", i);
            kept.emplace_back(parser_.get_curr_node(), parser_.get_attr_str("n"));
            if (parser_.ncount("Cell"))
                kept.emplace_back(parser_.ngoto("Cell", 0).get_curr_node(), "c"), parser_.pop();
            parser_.pop();
        }
    }
    // parser_ is moved above the document before both cursors enter T, so a and b start from the
    // same place.
    parser_.set_curr_node(XMLnode());
    XMLparser& a = parser_;
    XMLparser b(parser_._src());
    a.cd("T");
    b.cd("T");

    // The answer lists the row count, then for each ID 0 to 12 the search result or the raised
    // code, with "!" when that search left a message. It then lists each row's n in order and ends
    // with any message left over. error() clears the message, so each "!" belongs to one search
    // only. ID 12 is never stored, so its entry is always -1 with "!".
    const auto answers = [](XMLparser& parser) {
        std::string seen = std::to_string(parser.ncount("Row")) + ":";
        for (std::uint32_t id = 0; id < 13; ++id) {
            try {
                seen += " " + std::to_string(parser.search("Row", id));
            } catch (const _com_error& error) {
                seen += " throws " + std::to_string(error.Error());
            }
            seen += parser.error().empty() ? "" : "!";
        }
        for (int i = 0, count = parser.ncount("Row"); i < count; ++i)
            seen += " " + parser.ngoto("Row", i).get_attr_str("n"), parser.pop();
        return seen + parser.error();
    };

    // The fixed seed makes every run take the same steps. The state's upper bits give a value in
    // [0, below), so below must be positive. The loop condition ensures that for rows, and T
    // always has a child when the default case runs.
    std::uint32_t random = 12345;
    const auto next = [&random](int below) {
        random = random * 1103515245u + 12345u;
        return static_cast<int>((random >> 16) % static_cast<std::uint32_t>(below));
    };
    int added = 0;
    // The loop ends when no Row is left. Most steps remove one, and case 5 sometimes appends one.
    for (int step = 0; a.ncount("Row") > 0; ++step) {
        const int rows = a.ncount("Row");
        const int k = next(rows);
        const int at = next(4) == 0 ? 0 : k;  // often the first row, as a table is emptied
        // Cases 0 to 3 delete by index or with rm through either cursor, 4 deletes by ID through
        // a, 5 appends through b or deletes, 6 rewrites an ID through b, and the rest rm any child
        // of T, including Other elements.
        switch (next(8)) {
        case 0: a.ndel("Row", at); break;
        case 1: b.ndel("Row", at); break;
        case 2: a.ngoto("Row", at).rm(); break;
        case 3: b.ngoto("Row", at).rm(); break;
        case 4: {
            // An ID past the unreadable one raises, until that row goes.
            const auto id = static_cast<std::uint32_t>(next(12));
            int found = -1;
            // A row is deleted only when search neither raised nor returned -1.
            if (!ErrorCodeOf([&] { found = a.search("Row", id); }) && found >= 0)
                a.ndel("Row", found);
            // Clearing the message left by a failed search stops answers(a) from showing a stale
            // "!" that the fresh cursor would not show.
            a.error();
            break;
        }
        case 5:
            if (next(3) == 0)
                b.create("Row").set_attr("n", "new" + std::to_string(added++)).set_attr<std::uint32_t>("ID", 3).pop();
            else
                b.ndel("Row", at);
            break;
        case 6: b.ngoto("Row", k).set_attr<std::uint32_t>("ID", static_cast<std::uint32_t>(next(12))).pop(); break;
        // Removing Others through a as well checks below that b counts the same Others as a.
        default: a.ngoto(nullptr, next(a.ncount(nullptr))).rm(); break;
        }
        // The fresh cursor is built on the current document after every step, so a and b are
        // compared with a cursor that has no history.
        XMLparser fresh(parser_._src());
        fresh.cd("T");
        const std::string expected = answers(fresh);
        ASSERT_EQ(answers(a), expected) << "step " << step;
        ASSERT_EQ(answers(b), expected) << "step " << step;
    }
    EXPECT_EQ(a.ncount("Other"), b.ncount("Other"));
    // Kept handles are read back through a after the loop, including those whose rows were removed
    // during it.
    for (const auto& [node, name] : kept) {
        a.set_curr_node(node);
        EXPECT_EQ(a.get_attr_str("n"), name);
    }
}

// 0, 1 or 3 copies of each row's and cell's position are kept.
INSTANTIATE_TEST_SUITE_P(PositionsKeptPerRow, DeleteInTurnTest, ::testing::Values(0, 1, 3));

// ---- Text and attributes

TEST_F(XmlParserTest, EveryElementHasTextPossiblyEmpty)
{
    Load("<R><Empty/><Full>some <b>bold</b> text</Full></R>");
    parser_.cd("R").cd("Empty");
    // An empty element still has text: is_text_exist is true and get_text gives "".
    EXPECT_TRUE(parser_.is_text_exist());
    EXPECT_EQ(parser_.get_text(), "");
    parser_.pop().cd("Full");
    // get_text joins the text of nested elements, so the b element's "bold" is included.
    EXPECT_EQ(parser_.get_text(), "some bold text");
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(XmlParserTest, StringAttributesReadAndWrite)
{
    Load("<R a='x' empty=''/>");
    parser_.cd("R");
    EXPECT_TRUE(parser_.is_attr_exist("empty"));
    EXPECT_FALSE(parser_.is_attr_exist("absent"));
    std::string out = "stale";
    // An absent attribute sets out to "" with no error, and the call returns the parser, so reads
    // can be chained.
    EXPECT_EQ(parser_.get_attr("absent", out).get_attr_str("a"), "x");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(parser_.is_err());

    // Writing an existing attribute keeps its place, and new attributes follow the existing ones,
    // as the saved text shows.
    parser_.set_attr("a", std::string("new")).set_attr("b", "B").set_attr("c", std::string());
    EXPECT_EQ(Saved(), R"(<R a="new" empty="" b="B" c=""/>)");
}

// Files made by hand may order attributes any way and repeat a name; the
// first of equal names counts. Reads move between elements as rows do.
TEST_F(XmlParserTest, AttributesReadInAnyOrderAndTheFirstOfTwoEqualNamesWins)
{
    // The first P has Lat twice (2, then 5), so reads of Lat on it must give 2.
    Load("<R><P ID='1' Lat='2' Long='3' L='4' Lat='5'/><P ID='6' Long='7' Lat='8'/></R>");
    parser_.cd("R");
    const struct {
        int item;
        const char* name;
        std::int32_t expected;
    } reads[] = {
        {0, "L", 4},  {0, "Lat", 2}, {1, "Lat", 8},  {0, "Long", 3}, {0, "Lat", 2},   {1, "ID", 6},
        {0, "ID", 1}, {1, "Lo", 0},  {1, "Long", 7}, {0, "La", 0},   {0, "Latt", 0},  {0, "L", 4},
    };
    for (const auto& read : reads) {
        parser_.ngoto("P", read.item);
        std::int32_t value = -1;
        parser_.get_attr(read.name, value).pop();
        EXPECT_EQ(value, read.expected) << read.item << " " << read.name;
    }
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(XmlParserTest, AbsentOrEmptyAttributesReadAsZeroWithoutError)
{
    Load("<R empty=''/>");
    parser_.cd("R");
    for (const char* name : {"empty", "absent"}) {
        std::int32_t number = 5;
        bool flag = true;
        float single = 5;
        double twice = 5;
        // Each typed read gives zero or false for an empty or absent attribute, not an error.
        parser_.get_attr(name, number).get_attr(name, flag).get_attr(name, single).get_attr(name, twice);
        EXPECT_EQ(number, 0);
        EXPECT_FALSE(flag);
        EXPECT_EQ(single, 0.0f);
        EXPECT_EQ(twice, 0.0);
        EXPECT_FALSE(parser_.is_err());
    }
}

// ---- Errors

TEST_F(XmlParserTest, EveryFailureAboveTheDocumentElementHasItsText)
{
    // After Load the cursor is above the document element, so every call below fails, each with
    // its own message.
    Load(kTable);
    std::int32_t number = 1;
    bool flag = true;
    float single = 1;
    double twice = 1;
    std::string text = "x";
    struct Case {
        std::function<void()> action;
        const char* expected;
    };
    const Case cases[] = {
        {[&] { parser_.cd("Other"); }, "cd() error!"},
        {[&] { parser_.pop(); }, "pop() error!"},
        {[&] { parser_.ncount("Item"); }, "ncount() error!"},
        {[&] { parser_.ngoto("Item", 0); }, "ngoto() error!"},
        {[&] { parser_.search("Item", 5); }, "search() error!"},
        {[&] { parser_.ndel("Item", 3); }, "ndel() error, broken index = 3"},
        {[&] { parser_.is_attr_exist("ID"); }, "is_attr_exist() error!"},
        {[&] { parser_.is_text_exist(); }, "is_text_exist() error!"},
        {[&] { parser_.get_text(); }, "is_text_exist() error!"},
        {[&] { parser_.get_attr("n", text); }, "gets() 1: error!"},
        {[&] { parser_.get_attr_str("n"); }, "gets() 1: error!"},
        {[&] { parser_.get_attr("n", single); }, "getf() 1: error!"},
        {[&] { parser_.get_attr("n", twice); }, "getf() 1: error!"},
        {[&] { parser_.get_attr("n", number); }, "get_attr<long>(): error!"},
        {[&] { parser_.get_attr("n", flag); }, "get_attr<bool>(): error!"},
        {[&] { parser_.set_attr<std::int32_t>("n", 1); }, "set_attr<long>(): error!"},
        {[&] { parser_.set_attr<std::uint32_t>("n", 1); }, "set_attr<unsigned long>(): error!"},
        {[&] { parser_.set_attr("n", true); }, "set_attr<bool>(): error!"},
        {[&] { parser_.set_attr("n", 1.5f); }, "set_attr<class _variant_t>(): error!"},
        {[&] { parser_.set_attr("n", 1.5); }, "set_attr<class _variant_t>(): error!"},
        {[&] { parser_.set_attr("n", std::string("x")); }, "set_attr<class _variant_t>(): error!"},
    };
    // Reading error() after each case clears it, so each case's message is checked on its own.
    for (const Case& c : cases) {
        c.action();
        EXPECT_EQ(parser_.error(), std::string("XMLparser: ") + c.expected);
        EXPECT_FALSE(parser_.is_err());
    }
    // Failed reads still reset their outputs to zero, false or "".
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(single, 0.0f);
    EXPECT_EQ(twice, 0.0);
    EXPECT_EQ(text, "");
    XMLparser fresh;
    // A null path to load leaves a message, while save(nullptr) raises.
    fresh.load(nullptr);
    EXPECT_EQ(fresh.error(), "XMLparser: load error");

    XMLparser reference;
    reference._src()->LoadBuffer(kTable);
    EXPECT_EQ(parser_._src()->SaveBuffer(), reference._src()->SaveBuffer());  // nothing was written
}

TEST_F(XmlParserTest, ErrorsGoToTheDebugOutputWithTheCurrentElement)
{
    Load(kTable);
    // Above the document the message is printed alone. On an element, the element's quoted name is
    // printed on the line before it.
    parser_.pop();
    EXPECT_EQ(debug_, "XMLparser: pop() error!\n");
    debug_.clear();
    parser_.cd("Root").cd("A").ngoto("B", 7);
    EXPECT_EQ(debug_, "'A'\nXMLparser: ngoto(): index is too big or too small\n");
}

TEST_F(XmlParserTest, TwoErrorsInARowLeaveOnlyTheSecond)
{
    // cd fails first, then pop fails, and only pop's message is kept.
    parser_.cd("Root");
    parser_.pop();
    EXPECT_TRUE(parser_.is_err());
    EXPECT_EQ(parser_.error(), "XMLparser: pop() error!");
    EXPECT_FALSE(parser_.is_err());
    EXPECT_EQ(parser_.error(), "");
}

TEST_F(XmlParserTest, LongMessagesAreCut)
{
    Load(kTable);
    parser_.cd("Root");
    // The 5000-character path makes a message longer than the limit, so its text after the prefix
    // is cut to 1999 characters and the closing "' not exist!" is lost.
    const std::string path(5000, '!');
    EXPECT_EQ(parser_.search(path.c_str(), 1), -1);
    const std::string message = parser_.error();
    EXPECT_EQ(message.size(), std::string("XMLparser: ").size() + 1999);
    EXPECT_TRUE(message.starts_with("XMLparser: search(): node_name '!!!!!!!!")) << message.substr(0, 50);
    EXPECT_TRUE(message.ends_with("!!!!")) << "the closing text is cut away";
}

TEST_F(XmlParserTest, NullOrMalformedArgumentsRaise)
{
    Load(kTable);
    // Null arguments raise even above the document.
    EXPECT_EQ(ErrorCodeOf([&] { parser_.cd(nullptr); }), kErrorPointer);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.create(nullptr); }), kErrorPointer);
    parser_.cd("Root");
    // A doubled slash, an attribute-style name and names containing spaces raise an
    // invalid-argument error.
    EXPECT_EQ(ErrorCodeOf([&] { parser_.cd("A//B"); }), kErrorInvalidArgument);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.ncount("@ID"); }), kErrorInvalidArgument);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.create("two words"); }), kErrorInvalidArgument);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.set_attr("bad name", "1"); }), kErrorInvalidArgument);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.get_attr_str(nullptr); }), kErrorPointer);
    EXPECT_EQ(ErrorCodeOf([&] { parser_.save(nullptr); }), kErrorPointer);
    // Calls that raised changed neither the cursor nor the document, and left no message.
    EXPECT_EQ(parser_.ncount(nullptr), 8);
    EXPECT_FALSE(parser_.is_err());
}

// ---- Files

TEST_F(XmlParserTest, LoadAndSaveFiles)
{
    const std::string path = ::testing::TempDir() + "xml_parser_test.xml";
    // The written file is read back by a separate parser, so -3 must come through the file.
    parser_.create("Root").create("Child").set_attr<std::int32_t>("Value", -3);
    EXPECT_TRUE(parser_.save(path.c_str()));

    XMLparser reader;
    EXPECT_TRUE(reader.load(path.c_str()));
    std::int32_t value = 0;
    reader.cd("Root").cd("Child").get_attr("Value", value);
    EXPECT_EQ(value, -3);
    EXPECT_FALSE(reader.is_err());
    std::remove(path.c_str());

    // Saving under a directory that does not exist raises a fail code rather than returning false.
    EXPECT_EQ(ErrorCodeOf([&] { parser_.save((path + "/no/such/dir").c_str()); }), kErrorFail);
}

TEST_F(XmlParserTest, FailedLoadEmptiesTheDocumentButLeavesTheCursor)
{
    Load("<R n='r'/>");
    parser_.cd("R");
    // A failed load empties the document but keeps the cursor's node, which still reads r.
    EXPECT_FALSE(parser_.load(MERVANE_TEST_DATA "/xml/save_input.xml.missing"));
    EXPECT_EQ(parser_.error(), "XMLparser: load error");
    EXPECT_EQ(Here(), "r");
    EXPECT_EQ(Saved(), "");

    const std::string bad = ::testing::TempDir() + "xml_parser_bad.xml";
    std::FILE* file = std::fopen(bad.c_str(), "wb");
    // The unclosed tag makes the file malformed, so a fresh parser's load returns false with the
    // same message.
    std::fputs("<R><unclosed></R>", file);
    std::fclose(file);
    XMLparser fresh;
    EXPECT_FALSE(fresh.load(bad.c_str()));
    EXPECT_EQ(fresh.error(), "XMLparser: load error");
    std::remove(bad.c_str());
}

// A document whose element or attribute names the cursor could neither make
// nor reach does not load; names that only continue with such characters do.
TEST_F(XmlParserTest, LoadRefusesNamesTheCursorCannotAddress)
{
    const std::string path = ::testing::TempDir() + "xml_parser_names.xml";
    // Each text is written to the file and loaded by a new reader, whose message must be empty
    // exactly when the load succeeds.
    auto load = [&](const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        XMLparser reader;
        const bool loaded = reader.load(path.c_str());
        EXPECT_EQ(reader.error(), loaded ? "" : "XMLparser: load error") << text;
        return loaded;
    };
    const std::string refused[] = {
        "\xCC\x80x",         // U+0300 first
        "\xC2\xB7x",         // U+00B7 first
        "a\xEF\xB7\x90",     // U+FDD0
        "\xEF\xB7\x90",      // U+FDD0 first
        "a\xE2\x80\xA8",     // U+2028
    };
    // Each refused name is tried as a child element, as the document element and as an attribute
    // name.
    for (const std::string& name : refused) {
        EXPECT_FALSE(load("<R><" + name + "/></R>")) << name;
        EXPECT_FALSE(load("<" + name + " n=\"1\"/>")) << name;
        EXPECT_FALSE(load("<R><C " + name + "=\"1\"/></R>")) << name;
    }

    const std::string taken[] = {"x\xCC\x80", "x\xC2\xB7", "\xC3\xA9t\xC3\xA9", "x\xEF\xB7\xB0"};
    for (const std::string& name : taken) {
        // Each accepted name is used for both an element and its attribute. The reloaded document
        // must let the cursor count it, enter it, read it and write it without error.
        ASSERT_TRUE(load("<R><" + name + " " + name + "=\"v\"/></R>")) << name;
        XMLparser reader;
        ASSERT_TRUE(reader.load(path.c_str()));
        reader.cd("R");
        EXPECT_EQ(reader.ncount(name.c_str()), 1) << name;
        reader.cd(name.c_str());
        EXPECT_EQ(reader.get_attr_str(name.c_str()), "v") << name;
        reader.set_attr(name.c_str(), "w");
        EXPECT_FALSE(reader.is_err()) << reader.error();
    }
    std::remove(path.c_str());
}

TEST_F(XmlParserTest, Windows1251FileReadsAsUtf8)
{
    ASSERT_TRUE(parser_.load(MERVANE_TEST_DATA "/xml/strings_windows1251.xml"));
    parser_.cd("Strings").cd("All");
    // The String with ID 1 is found by search, and its text and Hint come back as UTF-8.
    parser_.ngoto("String", parser_.search("String", 1));
    EXPECT_EQ(parser_.get_text(), "Привет, мир");
    EXPECT_EQ(parser_.get_attr_str("Hint"), "Запуск");
    EXPECT_FALSE(parser_.is_err());
}

}  // namespace
}  // namespace mervane
