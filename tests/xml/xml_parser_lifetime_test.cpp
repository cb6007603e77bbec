// Saved positions kept past the removal of their element, the replacement of
// the document element, a reload and the parser itself. Meant to run under
// AddressSanitizer, which turns any dangling use into a failure.
#include "mervane/xml/xml_parser.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "xml/parser_fixture.h"

namespace mervane {
namespace {

// Enough children that a removed element's memory pages are freed, so a
// dangling use of its children shows.
const std::string kPad = [] {
    std::string pad;
    for (int i = 0; i < 3000; ++i)
        pad += "<p/>";
    return pad;
}();

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapTold = false;
#else
constexpr bool kHeapTold = true;
#endif

class XmlLifetimeTest : public testing::ParserTest {
protected:
    void SetUp() override
    {
        ParserTest::SetUp();
        Load("<R n='r'><A n='a'><B n='b'>" + kPad + "</B>" + kPad + "</A><I n='i0'>" + kPad + "</I><I n='i1'>" +
             kPad + "</I></R>");
    }

    // Puts `node` back as the current element and uses it every way there is.
    void UseDetached(const XMLnode& node, const char* name, const char* padding = "p")
    {
        parser_.set_curr_node(node);
        EXPECT_EQ(parser_.ncount(padding), 3000);
        EXPECT_EQ(parser_.get_attr_str("n"), name);
        parser_.set_attr("touched", "yes").create("Kid").pop();
        EXPECT_EQ(parser_.ncount("Kid"), 1);
        parser_.pop();  // nothing above a detached element
        EXPECT_EQ(parser_.error(), "XMLparser: pop() error!");
        parser_.rm();
        EXPECT_EQ(parser_.error(), "XMLparser: rm() error!");
        EXPECT_EQ(parser_.get_attr_str("n"), name);
        EXPECT_TRUE(parser_.get_curr_node() == node);
    }
};

TEST_F(XmlLifetimeTest, PositionsCompareByElement)
{
    parser_.cd("R");
    XMLnode root = parser_.get_curr_node();
    XMLnode copy = root;
    parser_.cd("A");
    EXPECT_TRUE(copy == root);
    EXPECT_FALSE(parser_.get_curr_node() == root);
    EXPECT_TRUE(XMLnode() == XMLnode());
    EXPECT_FALSE(XMLnode() == root);
    parser_.set_curr_node(root);
    EXPECT_EQ(Here(), "r");
    parser_.set_curr_node(XMLnode());
    EXPECT_EQ(Here(), "(above)");
}

TEST_F(XmlLifetimeTest, PositionOutlivesDel)
{
    XMLnode a = parser_.cd("R").cd("A").get_curr_node();
    parser_.cd("B");
    XMLnode b = parser_.get_curr_node();
    parser_.pop().pop().del("A");
    const std::string after = Saved();
    EXPECT_EQ(after.find("<A"), std::string::npos);
    UseDetached(a, "a");
    parser_.set_curr_node(b);
    EXPECT_EQ(parser_.ncount("p"), 3000);
    parser_.pop();  // B still hangs below the removed A
    EXPECT_EQ(Here(), "a");
    EXPECT_EQ(Saved(), after);
}

TEST_F(XmlLifetimeTest, PositionOutlivesNdelAndRm)
{
    XMLnode first = parser_.cd("R").ngoto("I", 0).get_curr_node();
    parser_.pop().ndel("I", 0);
    XMLnode second = parser_.ngoto("I", 0).get_curr_node();
    parser_.rm();
    EXPECT_EQ(Here(), "r");
    EXPECT_EQ(parser_.ncount("I"), 0);
    UseDetached(first, "i0");
    UseDetached(second, "i1");
}

// Far more kept positions than removals look through one by one: removed
// rows wait to be freed together, and the table, its indexes and its IDs
// stay right after every row deleted from its top, its end or its middle.
TEST_F(XmlLifetimeTest, ManyKeptPositionsOutliveARowByRowDelete)
{
    Load("<T/>");
    parser_.cd("T");
    std::vector<std::uint32_t> rows;
    for (std::uint32_t id = 0; id < 300; ++id) {
        parser_.create("Row").set_attr("ID", id).create("Cell").pop().pop();
        rows.push_back(id);
    }
    std::vector<XMLnode> kept;
    for (int i = 0; i < 300; ++i)
        kept.push_back(parser_.ngoto("Row", i).get_curr_node()), parser_.pop();

    for (int step = 0; !rows.empty(); ++step) {
        const int count = static_cast<int>(rows.size());
        const int at = step % 3 == 0 ? 0 : step % 3 == 1 ? count - 1 : count / 2;
        parser_.ndel("Row", at);
        rows.erase(rows.begin() + at);
        ASSERT_EQ(parser_.ncount("Row"), static_cast<int>(rows.size()));
        if (rows.empty())
            break;
        const std::size_t probe = static_cast<std::size_t>(step * 7) % rows.size();
        EXPECT_EQ(parser_.search("Row", rows[probe]), static_cast<int>(probe)) << step;
        std::uint32_t id = 0;
        parser_.ngoto("Row", static_cast<int>(probe)).get_attr("ID", id).pop();
        EXPECT_EQ(id, rows[probe]) << step;
    }
    EXPECT_FALSE(parser_.is_err()) << parser_.error();
    EXPECT_EQ(Saved(), "<T/>");

    for (std::uint32_t id = 0; id < kept.size(); ++id) {
        parser_.set_curr_node(kept[id]);
        std::uint32_t read = 0;
        parser_.get_attr("ID", read);
        EXPECT_EQ(read, id);
        EXPECT_EQ(parser_.ncount("Cell"), 1);
    }
    parser_.set_curr_node(XMLnode());
    kept.clear();
    parser_.cd("T").create("Row").pop();
    EXPECT_EQ(Saved(), "<T><Row/></T>");
}

// With many positions kept, removed subtrees wait to be freed together; a
// large one must not wait for as many removals as there are positions.
TEST_F(XmlLifetimeTest, RemovedSubtreesDoNotPileUpWhileManyPositionsAreKept)
{
    Load("<T/>");
    parser_.cd("T");
    std::vector<XMLnode> kept;
    for (int i = 0; i < 200; ++i)
        kept.push_back(parser_.create("Kept").get_curr_node()), parser_.pop();
    const auto inUse = [] { return mallinfo2().uordblks; };
    const auto removeLargeSubtree = [&] {
        parser_.create("Big");
        for (int i = 0; i < 20000; ++i)
            parser_.create("Leaf").set_attr("n", i).pop();
        parser_.pop().del("Big");
    };
    removeLargeSubtree();
    const std::size_t before = inUse();
    for (int round = 0; round < 20; ++round)
        removeLargeSubtree();
    if (before == 0)
        GTEST_SKIP() << "the allocator does not tell its use";
    // One subtree of 20,000 leaves takes well over a megabyte.
    EXPECT_LT(inUse(), before + (1u << 20));
    EXPECT_EQ(parser_.ncount("Kept"), 200);
}

#if !defined(__SANITIZE_ADDRESS__)
// With few positions kept, a removed row that one of them kept, and that the
// host then lets go of, is freed by the next few removals, however large it
// is and however few removals keep anything.
TEST_F(XmlLifetimeTest, ALargeRemovedRowGoesSoonAfterItsLastPosition)
{
    Load("<T/>");
    parser_.cd("T");
    const auto inUse = [] { return mallinfo2().uordblks; };
    const std::size_t before = inUse();
    std::size_t most = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        parser_.create("Big");
        for (int i = 0; i < 20000; ++i)
            parser_.create("Leaf").pop();
        XMLnode kept = parser_.get_curr_node();
        parser_.pop().ndel("Big", 0);
        kept = XMLnode();
        for (int i = 0; i < 100; ++i)
            parser_.create("Row").pop().ndel("Row", 0);
        most = std::max(most, inUse() - std::min(before, inUse()));
    }
    if (before == 0)
        GTEST_SKIP() << "the allocator does not tell its use";
    // One row of 20,000 leaves takes over two megabytes.
    EXPECT_LT(most, 3'000'000u);
    EXPECT_EQ(Saved(), "<T/>");
}
#endif

// A row made and removed over and over, with positions kept beside it, along
// a deep chain of elements, or on the row itself by a second cursor: what
// waits to be freed levels off, however many rounds go by.
TEST_F(XmlLifetimeTest, RemovedRowsLevelOffOverManyRounds)
{
    struct Scene {
        const char* what;
        int positions;
        int spacing;  // levels between positions down a chain; 0: side by side
        bool standing;  // a second cursor stands on each row as it goes
    };
    const Scene scenes[] = {
        {"many positions beside", 100, 0, false},
        {"many positions down a deep chain", 200, 10, false},
        {"a few positions, one on the row", 10, 0, true},
    };
    const auto inUse = [] { return mallinfo2().uordblks; };
    constexpr int kRounds = 100'000;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        Load("<D><K/><T/></D>");
        parser_.set_curr_node(XMLnode());
        parser_.cd("D").cd("K");
        std::vector<XMLnode> kept;
        for (int i = 0; i < scene.positions; ++i) {
            if (scene.spacing == 0) {
                kept.push_back(parser_.create("Kept").get_curr_node());
                parser_.pop();
                continue;
            }
            for (int level = 0; level < scene.spacing; ++level)
                parser_.create("Deep");
            kept.push_back(parser_.get_curr_node());
        }
        parser_.set_curr_node(XMLnode());
        parser_.cd("D").cd("T");
        XMLparser other(parser_._src());

        const std::size_t start = inUse();
        std::size_t most = start;
        // The most in use over the first rounds, then over three times as many.
        std::size_t first = 0;
        for (int round = 0; round < 4 * kRounds; ++round) {
            parser_.create("Row");
            if (scene.standing)
                other.set_curr_node(parser_.get_curr_node());
            parser_.rm();
            most = std::max(most, inUse());
            if (round == kRounds - 1)
                first = std::exchange(most, start) - start;
        }
        const std::size_t later = most - start;
        EXPECT_EQ(parser_.ncount("Row"), 0);
        EXPECT_EQ(parser_.pop().ncount("K/*"), scene.spacing ? 1 : scene.positions);
        EXPECT_FALSE(parser_.is_err()) << parser_.error();
        if (kHeapTold) {
            EXPECT_LT(later, first + 64 * 1024) << "first " << first << " bytes";
            EXPECT_LT(later, 512u * 1024) << "bytes waiting";
        }
    }
    // Still run under the sanitizers, whose allocators do not tell their use.
    if (!kHeapTold)
        GTEST_SKIP() << "the allocator does not tell its use";
}

TEST_F(XmlLifetimeTest, CursorStandsOnAnElementAnotherCursorRemoves)
{
    parser_.cd("R").cd("A");
    XMLparser other(parser_._src());
    other.cd("R").del("A");
    EXPECT_EQ(Here(), "a");
    EXPECT_EQ(parser_.ncount("B/p"), 3000);
    parser_.pop();
    EXPECT_EQ(parser_.error(), "XMLparser: pop() error!");
}

TEST_F(XmlLifetimeTest, PositionOutlivesReplacedDocumentElementAndReload)
{
    XMLnode old_root = parser_.cd("R").get_curr_node();
    XMLnode old_b = parser_.cd("A").cd("B").get_curr_node();
    parser_.set_curr_node(XMLnode());
    parser_.create("New");
    EXPECT_EQ(Saved(), "<New/>");
    UseDetached(old_root, "r", "A/B/p");

    XMLnode new_root = parser_.get_curr_node();
    parser_.set_curr_node(XMLnode());
    Load("<Other/>");
    parser_.set_curr_node(new_root);
    parser_.set_attr("n", "new");
    EXPECT_EQ(Here(), "new");
    parser_.set_curr_node(old_b);
    EXPECT_EQ(parser_.ncount("p"), 3000);
    EXPECT_EQ(Here(), "b");
    EXPECT_EQ(Saved(), "<Other/>");
}

TEST_F(XmlLifetimeTest, PositionOutlivesItsParserAndDocument)
{
    XMLnode kept;
    {
        auto parser = std::make_unique<XMLparser>();
        parser->create("Gone").create("Child").set_attr("n", "child");
        kept = parser->get_curr_node();
    }
    XMLparser fresh;
    fresh.set_curr_node(kept);
    EXPECT_EQ(fresh.get_attr_str("n"), "child");
    fresh.pop();
    EXPECT_FALSE(fresh.is_err());  // its own document element is not fresh's
    fresh.create("More");
    EXPECT_EQ(fresh._src()->SaveBuffer(), R"(<?xml version="1.0" encoding="UTF-8"?>)");
}

}  // namespace
}  // namespace mervane
