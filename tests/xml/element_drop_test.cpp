/*
 * Tests that XmlParserAccess::Drop and ForEachChildDropped remove elements from a loaded document,
 * empty the handle they were given, and keep the parser's cursor usable. When the cursor stood on
 * the dropped element or inside it, Drop moves it to that element's parent; otherwise it stays
 * where it was. At finds elements by path from the document, not from the cursor, and MoveTo
 * places the cursor there through XmlParserAccess::SetCurrent. Results are read through the shared
 * fixture's Here and Saved. A last test, not built under AddressSanitizer, uses mallinfo2 to check
 * that a walk frees what it drops.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "xml/element_walk.h"
#include "xml/parser_access.h"
#include "xml/parser_fixture.h"

namespace mervane {
namespace {

class ElementDropTest : public testing::ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        Load(kDocument);
    }

    // Root holds A, which holds B, which holds C, followed by D; every element has an "n" so Here
    // can name the cursor's position.
    static constexpr const char* kDocument = "<Root n='root'><A n='a'><B n='b'><C n='c'/></B></A><D n='d'/></Root>";

    // The element at `path` below the document element ("" for the document
    // element itself), leaving the cursor where it was.
    XmlElement At(const std::string& path)
    {
        // The document element comes from the document itself, so At neither reads nor moves the
        // cursor.
        XmlElement root = parser_._src()->DocumentElement();
        return path.empty() ? root : root.SelectFirst(path);
    }

    void MoveTo(const std::string& path) { XmlParserAccess::SetCurrent(parser_, At(path)); }
};

TEST_F(ElementDropTest, TheCursorLeavesWhatIsDroppedForItsParent)
{
    struct Case {
        const char* dropped;
        const char* cursor;  // "" the document element, null above it
        const char* after;   // where the cursor stands afterwards
        const char* saved;
    };
    // Dropping A/B with the cursor on A/B/C leaves it on "a", B's parent; dropping A with the
    // cursor on D leaves it on "d", outside what went.
    const Case cases[] = {
        {"A", "A", "root", "<Root n=\"root\"><D n=\"d\"/></Root>"},                          // on it
        {"A", "A/B/C", "root", "<Root n=\"root\"><D n=\"d\"/></Root>"},                      // inside it
        {"A/B", "A/B/C", "a", "<Root n=\"root\"><A n=\"a\"/><D n=\"d\"/></Root>"},
        {"A", "D", "d", "<Root n=\"root\"><D n=\"d\"/></Root>"},                             // elsewhere
        {"A/B", "", "root", "<Root n=\"root\"><A n=\"a\"/><D n=\"d\"/></Root>"},             // above it
        {"", "A/B", "(above)", ""},                                                        // the root
        {"", nullptr, "(above)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + " with the cursor at " + (c.cursor ? c.cursor : "(above)"));
        Load(kDocument);
        // Each case starts above the document element, so a case with a null cursor stays there
        // and no earlier position carries over.
        parser_.set_curr_node(XMLnode());
        if (c.cursor)
            MoveTo(c.cursor);
        XmlElement element = At(c.dropped);
        ASSERT_TRUE(element);
        XmlParserAccess::Drop(parser_, element);
        // Drop takes the handle by reference and empties it.
        EXPECT_FALSE(element);
        EXPECT_EQ(Here(), c.after);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_FALSE(parser_.is_err());
        // The cursor goes on from there.
        if (std::string(c.after) != "(above)") {
            // From "root" a pop has nothing above it and fails; from "a" or "d" it succeeds. The
            // call to error() clears either outcome for the next case.
            EXPECT_EQ(parser_.pop().is_err(), std::string(c.after) == "root");
            parser_.error();
        }
    }
}

TEST_F(ElementDropTest, DroppingTwiceOrANullElementChangesNothingMore)
{
    XmlElement element = At("A");
    // This second reference keeps A alive after the drop, detached but with its own subtree
    // intact.
    XmlElement kept = element;  // another reference keeps it, detached
    XmlParserAccess::Drop(parser_, element);
    XmlParserAccess::Drop(parser_, element);
    EXPECT_EQ(Saved(), "<Root n=\"root\"><D n=\"d\"/></Root>");
    EXPECT_EQ(kept.Name(), "A");
    EXPECT_FALSE(kept.Parent());
    EXPECT_EQ(kept.SelectFirst("B/C").Attribute("n"), std::string("c"));

    // Dropped through its last reference, the detached element goes too.
    XmlParserAccess::SetCurrent(parser_, kept.SelectFirst("B"));
    XmlParserAccess::Drop(parser_, kept);
    EXPECT_FALSE(kept);
    EXPECT_EQ(Here(), "(above)") << "a detached element has no parent to go to";
    XmlParserAccess::Drop(parser_, kept);
    EXPECT_EQ(Saved(), "<Root n=\"root\"><D n=\"d\"/></Root>");

    XmlElement root = At("");
    XmlParserAccess::Drop(parser_, root);
    XmlParserAccess::Drop(parser_, root);
    // Saved keeps only what follows the declaration, so an empty result means no document element
    // is left.
    EXPECT_EQ(Saved(), "");
    EXPECT_FALSE(parser_.is_err());
}

TEST_F(ElementDropTest, AWalkThatDropsVisitsAsTheWalkDoesAndKeepsTheRest)
{
    Load("<Root n='root'><I n='1'><J n='x'/></I><K n='k'/><I n='2'/><I n='3'><I n='inner'/></I></Root>");
    parser_.cd("Root");
    std::string seen;
    ForEachChildDropped(parser_, "I", [&] {
        seen += parser_.get_attr_str("n") + " ";
        EnterChild(parser_, "J");  // the cursor may be left inside
    });
    EXPECT_EQ(seen, "1 2 3 ");
    EXPECT_EQ(Here(), "root");
    EXPECT_EQ(Saved(), "<Root n=\"root\"><K n=\"k\"/></Root>");

    seen.clear();
    // Above the document element the walk visits nothing, reports ncount's error and leaves the
    // document as it was.
    parser_.set_curr_node(XMLnode());
    ForEachChildDropped(parser_, "Root", [&] { seen += "visited"; });
    EXPECT_EQ(seen, "");
    EXPECT_EQ(parser_.error(), "XMLparser: ncount() error!");
    EXPECT_EQ(Saved(), "<Root n=\"root\"><K n=\"k\"/></Root>");
}

#if !defined(__SANITIZE_ADDRESS__)
// What a walk drops is freed as it goes, not when the document goes.
TEST_F(ElementDropTest, DroppedElementsGiveTheirMemoryBack)
{
    std::string text = "<Root>";
    for (int i = 0; i < 20000; ++i)
        text += "<Item n='" + std::to_string(i) + "'><Part/><Part/></Item>";
    Load(text + "<Last/></Root>");
    // glibc's count of heap bytes in use.
    const auto in_use = [] { return mallinfo2().uordblks; };
    parser_.cd("Root");
    const std::size_t before = in_use();
    ForEachChildDropped(parser_, "Item", [] {});
    const std::size_t after = in_use();
    // Checked first so the subtraction below cannot wrap around as an unsigned value.
    ASSERT_LT(after, before);
    // Three nodes and an attribute for each item.
    EXPECT_GT(before - after, 20000u * 3 * 48) << before << " " << after;
    EXPECT_EQ(Saved(), "<Root><Last/></Root>");
}
#endif

}  // namespace
}  // namespace mervane
