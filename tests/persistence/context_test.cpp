/*
 * These tests check how CPersistenceContext writes objects into per-type tables under a root node
 * and reads them back by ID. A test row type, LinkedWind, has its write function call WriteOnce on
 * the next wind before storing NextID, which builds chains and cycles. Its create function builds
 * the object from Speed alone, and its fill function resolves NextID through ReadById afterwards.
 * A cycle therefore reads back with each object built once, which g_created counts. Stream tests
 * cover copying into a compound storage element and reading from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/weather.h"
#include "persistence/context.h"
#include "platform/compound_file.h"
#include "platform/memory_stream.h"
#include "support/broken_stream.h"
#include "xml/element_walk.h"

namespace mervane {
namespace {

// A wind that names another wind: enough to build chains and cycles.
class LinkedWind : public CWind {
public:
    // An owning link to another wind. A cycle of these keeps itself alive, so the tests clear the
    // links when they are done.
    MVNPtr<IWind> next;
};

// Counts CreateLinked calls. The fixture constructor sets it to zero, and tests compare it to show
// that each item is built only once.
int g_created = 0;

// The next wind is written first so that its ID is known. When there is no next wind, next stays 0
// because WriteOnce leaves the ID untouched for an empty pointer. NextID is set after that nested
// write, so it reaches this item only if WriteOnce puts the parser back where it was; the cycle
// test checks this at the root.
bool WriteLinked(CPersistenceContext& context, IWind& wind, std::uint32_t)
{
    context.Parser().set_attr("Speed", wind.Speed);
    std::uint32_t next = 0;
    if (auto* linked = dynamic_cast<LinkedWind*>(&wind))
        context.WriteOnce(linked->next, next);
    context.Parser().set_attr("NextID", next);
    return true;
}

// Only Speed is read here. The link is left to FillLinked, which runs once the object exists.
MVNPtr<IWind> CreateLinked(CPersistenceContext& context, std::uint32_t)
{
    ++g_created;
    auto wind = MakeInstance<LinkedWind>();
    context.Parser().get_attr("Speed", wind->Speed);
    return wind;
}

// A NextID of 0, or a missing one, asks for ID 0. ReadById returns false for that and empties
// read, so next stays empty.
bool FillLinked(CPersistenceContext& context, IWind& wind, std::uint32_t)
{
    std::int32_t next = 0;
    context.Parser().get_attr("NextID", next);
    MVNPtr<IWind> read;
    context.ReadById(static_cast<std::uint32_t>(next), read);
    dynamic_cast<LinkedWind&>(wind).next = read;
    // A false result here makes ReadById return true while handing out an empty pointer, as
    // ARowThatCannotBuildItsObjectHandsOutNothing expects.
    return wind.Speed >= 0;  // a negative speed stands for a row that cannot be built
}

bool WriteFog(CPersistenceContext& context, IFog& fog, std::uint32_t)
{
    context.Parser().set_attr("Density", fog.Density);
    return true;
}

// Density is written but not read back, and the Fog row has no fill function.
MVNPtr<IFog> CreateFog(CPersistenceContext&, std::uint32_t) { return MakeInstance<CFog>(); }

// The registry is built once on first call: the standard types plus the Wind and Fog rows, which
// go into the "Winds" and "Fogs" tables.
const RowRegistry& TestRows()
{
    static const RowRegistry rows = [] {
        RowRegistry table = StandardTypes();
        table.Add<IWind>(WriteLinked, CreateLinked, FillLinked);
        table.Add<IFog>(WriteFog, CreateFog);
        return table;
    }();
    return rows;
}

class ContextTest : public ::testing::Test {
protected:
    // Each test starts with g_created at zero and an empty "Objects" root that the contexts write
    // under.
    ContextTest()
    {
        g_created = 0;
        parser.create("Objects");
        root = parser.get_curr_node();
    }

    // Lists the child elements of the root, or of the node at path, as "Name#ID" when ID is
    // non-empty and as "Name" otherwise. With two winds this gives {"Wind#1", "Wind#2"}, and at
    // the root it gives table names such as "Fogs". The parser's current node is saved and
    // restored so that callers keep their position.
    std::vector<std::string> Children(const char* path = nullptr)
    {
        std::vector<std::string> names;
        XMLnode here = parser.get_curr_node();
        parser.set_curr_node(root);
        if (path)
            parser.cd(path);
        ForEachChild(parser, nullptr, [&] {
            names.push_back(std::string(AttributeView(parser, "ID")).empty()
                                ? std::string(XmlParserAccess::Current(parser).Name())
                                : std::string(XmlParserAccess::Current(parser).Name()) + "#" +
                                      std::string(AttributeView(parser, "ID")));
        });
        parser.set_curr_node(here);
        return names;
    }

    static MVNPtr<LinkedWind> Wind(float speed, MVNPtr<IWind> next = nullptr)
    {
        auto wind = MakeInstance<LinkedWind>();
        wind->Speed = speed;
        wind->next = next;
        return wind;
    }

    XMLparser parser;
    XMLnode root;
};

TEST_F(ContextTest, TheStandardTableNamesEveryTypeInItsOrder)
{
    const RowRegistry& rows = RowTable();
    ASSERT_EQ(rows.Count(), 38);
    EXPECT_EQ(rows.At(0).table, "Missions");
    EXPECT_EQ(rows.At(4).table, "Routs");
    EXPECT_EQ(rows.At(4).item, "Route");
    EXPECT_EQ(rows.At(12).item, "PlayerOption");
    EXPECT_EQ(rows.At(27).table, "Clouds");
    EXPECT_EQ(rows.At(27).item, "Cloud");
    EXPECT_EQ(rows.At(37).table, "Heliports");
    // This constructor takes no registry, yet it still resolves the table and item names.
    CPersistenceContext context(nullptr, parser, root);
    EXPECT_EQ(context.TableName<ILauncherSpecification>(), "Weapons");
    EXPECT_EQ(context.ItemName<IMissionOptions>(), "MissionOption");
    // TypeKey is the same on every call for one type and differs between types.
    EXPECT_EQ(CPersistenceContext::TypeKey<IMission>(), CPersistenceContext::TypeKey<IMission>());
    EXPECT_NE(CPersistenceContext::TypeKey<IMission>(), CPersistenceContext::TypeKey<ICampaign>());
}

TEST_F(ContextTest, OneObjectIsOneItemWhicheverPointerNamesIt)
{
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    auto wind = Wind(3);
    // The same object is reached through another interface pointer. The second write must find it
    // already written and return ID 1 without adding an item.
    MVNPtr<IShared> shared = wind;
    std::uint32_t first = 0, second = 0;
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(wind), first));
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(shared), second));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(Children("Winds"), std::vector<std::string>{"Wind#1"});
}

// Worked order: fog 1, wind 1, wind 2, fog 2. Each type counts on its own, and Fogs comes before
// Winds because a fog was written first.
TEST_F(ContextTest, IdsCountPerTypeAndTablesComeInOrderOfFirstUse)
{
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    std::uint32_t id = 0;
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IFog>(MakeInstance<CFog>()), id));
    EXPECT_EQ(id, 1u);
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(Wind(1)), id));
    EXPECT_EQ(id, 1u);
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(Wind(2)), id));
    EXPECT_EQ(id, 2u);
    ASSERT_TRUE(context.WriteOnce(MVNPtr<IFog>(MakeInstance<CFog>()), id));
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Fogs", "Winds"}));
    EXPECT_EQ(Children("Winds"), (std::vector<std::string>{"Wind#1", "Wind#2"}));

    // A fresh context numbers afresh.
    XMLparser other;
    other.create("Objects");
    // IDs belong to a context, so a new one starts again at 1.
    CPersistenceContext second(TestRows(), nullptr, other, other.get_curr_node());
    ASSERT_TRUE(second.WriteOnce(MVNPtr<IWind>(Wind(1)), id));
    EXPECT_EQ(id, 1u);
}

// An empty pointer makes WriteOnce return false, keep the caller's ID (77 here) and create no
// table.
TEST_F(ContextTest, AnEmptyPointerIsNotWrittenAndNoTableAppears)
{
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    std::uint32_t id = 77;
    EXPECT_FALSE(context.WriteOnce(MVNPtr<IWind>(), id));
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(Children().empty());
}

// Objects written and dropped at once must not lend their address, and so
// their ID, to the next object.
TEST_F(ContextTest, ObjectsFreedDuringAWriteKeepTheirIds)
{
    // Each temporary wind is freed right after its write. The i-th one must still get ID i, giving
    // 50 distinct items.
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    for (std::uint32_t i = 1; i <= 50; ++i) {
        std::uint32_t id = 0;
        ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(Wind(static_cast<float>(i))), id));
        EXPECT_EQ(id, i);
    }
    EXPECT_EQ(Children("Winds").size(), 50u);
}

// a and b point at each other. Writing a writes b from inside a's row, yet a keeps ID 1 and its
// item comes first, so an ID is given before the row's nested writes run.
TEST_F(ContextTest, ACycleIsWrittenOnceAndReadBackAsTheSameCycle)
{
    auto a = Wind(1);
    auto b = Wind(2, a);
    a->next = b;
    {
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        std::uint32_t id = 0;
        ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(a), id));
        EXPECT_EQ(id, 1u);
        EXPECT_EQ(parser.get_curr_node(), root);
    }
    // Breaks the written cycle so that both winds can be freed.
    a->next = nullptr;
    b->next = nullptr;
    EXPECT_EQ(Children("Winds"), (std::vector<std::string>{"Wind#1", "Wind#2"}));

    CPersistenceContext reader(TestRows(), nullptr, parser, root);
    MVNPtr<IWind> first;
    ASSERT_TRUE(reader.ReadById(1, first));
    ASSERT_TRUE(first);
    auto* one = dynamic_cast<LinkedWind*>(first.get());
    ASSERT_TRUE(one->next);
    auto* two = dynamic_cast<LinkedWind*>(one->next.get());
    EXPECT_FLOAT_EQ(two->Speed, 2);
    // The cycle closes on the very object ReadById handed out, and only two objects were created.
    EXPECT_EQ(two->next, first);
    EXPECT_EQ(g_created, 2);
    // Breaks the cycle that was read, for the same reason as above.
    one->next = nullptr;
}

TEST_F(ContextTest, ReadByIdOfZeroMissingAndTwice)
{
    {
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        std::uint32_t id = 0;
        context.WriteOnce(MVNPtr<IWind>(Wind(5)), id);
    }
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    // The parser is moved into Winds on purpose, so that the failed and cached lookups below can
    // be shown to leave it there.
    parser.set_curr_node(root);
    parser.cd("Winds");
    const XMLnode where = parser.get_curr_node();

    // ID 0 returns false and empties the out pointer.
    MVNPtr<IWind> out = Wind(9);
    EXPECT_FALSE(context.ReadById(0, out));
    EXPECT_FALSE(out);

    // A missing ID returns false and, unlike ID 0, leaves the caller's pointer as it was.
    MVNPtr<IWind> kept = Wind(9);
    const MVNPtr<IWind> before = kept;
    EXPECT_FALSE(context.ReadById(2, kept));
    EXPECT_EQ(kept, before);
    EXPECT_EQ(parser.get_curr_node(), where);
    MVNPtr<IFog> fog;
    EXPECT_FALSE(context.ReadById(1, fog));  // no Fogs table at all

    // A second read of ID 1 returns the cached object, and CreateLinked ran only once.
    MVNPtr<IWind> once, again;
    ASSERT_TRUE(context.ReadById(1, once));
    ASSERT_TRUE(context.ReadById(1, again));
    EXPECT_EQ(once, again);
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(parser.get_curr_node(), where);
}

TEST_F(ContextTest, ARowThatCannotBuildItsObjectHandsOutNothing)
{
    {
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        std::uint32_t id = 0;
        context.WriteOnce(MVNPtr<IWind>(Wind(-1)), id);
    }
    // The -1 speed makes FillLinked fail. Both reads still return true, and both hand out nothing.
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    MVNPtr<IWind> out;
    EXPECT_TRUE(context.ReadById(1, out));
    EXPECT_FALSE(out);
    EXPECT_TRUE(context.ReadById(1, out));
    EXPECT_FALSE(out);
}

TEST_F(ContextTest, TheFirstItemOfAnIdCountsAndOtherTablesDoNotDisturbTheIndex)
{
    parser.create("Winds");
    parser.create("Wind").set_attr("ID", 1).set_attr("Speed", 4.0f).pop();
    parser.create("Wind").set_attr("ID", 1).set_attr("Speed", 5.0f).pop();
    parser.create("Wind").set_attr("ID", 3).set_attr("Speed", 7.0f).pop();
    // pop climbs from Winds back to Objects, then Fogs with IDs 1 and 2 is built, so fog IDs
    // overlap wind IDs.
    parser.pop().create("Fogs").create("Fog").set_attr("ID", 1).pop().create("Fog").set_attr("ID", 2);
    parser.set_curr_node(root);

    CPersistenceContext context(TestRows(), nullptr, parser, root);
    MVNPtr<IWind> wind;
    MVNPtr<IFog> fog;
    // Wind ID 1 appears twice and the first item, with speed 4, is the one read.
    ASSERT_TRUE(context.ReadById(1, wind));
    EXPECT_FLOAT_EQ(wind->Speed, 4.0f);
    ASSERT_TRUE(context.ReadById(2, fog));
    ASSERT_TRUE(context.ReadById(3, wind));
    EXPECT_FLOAT_EQ(wind->Speed, 7.0f);
    ASSERT_TRUE(context.ReadById(1, fog));
    // Wind ID 2 is absent even though a Fog with ID 2 exists, so the lookup fails.
    EXPECT_FALSE(context.ReadById(2, wind));
}

// Items are indexed only as far as lookups reach: references ahead of that,
// back behind it and round a cycle within one table find their items
// wherever the read starts, each read once.
TEST_F(ContextTest, ReferencesInAnyOrderFindTheirItemsWhereverTheReadStarts)
{
    // In document order: 5 -> 2 -> 9 -> 5, and 7 alone.
    parser.create("Winds");
    // NextID 0 on ID 7 gives it no link.
    for (auto [id, next] : {std::pair{5, 2}, {7, 0}, {2, 9}, {9, 5}}) {
        parser.create("Wind").set_attr("ID", id).set_attr("Speed", static_cast<float>(id)).set_attr("NextID", next);
        parser.pop();
    }
    parser.set_curr_node(root);

    // Each start begins a fresh context, so the index is built from whichever item the first
    // lookup reaches.
    for (std::uint32_t start : {9u, 5u, 2u, 7u}) {
        SCOPED_TRACE(start);
        g_created = 0;
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        MVNPtr<IWind> first;
        ASSERT_TRUE(context.ReadById(start, first));
        EXPECT_FALSE(context.ReadById(3, first)) << "a missing ID walks to the end";
        std::vector<MVNPtr<IWind>> cycle;
        for (std::uint32_t id : {5u, 2u, 9u}) {
            cycle.emplace_back();
            ASSERT_TRUE(context.ReadById(id, cycle.back()));
            EXPECT_FLOAT_EQ(cycle.back()->Speed, static_cast<float>(id));
        }
        for (std::size_t i = 0; i < cycle.size(); ++i)
            EXPECT_EQ(dynamic_cast<LinkedWind&>(*cycle[i]).next, cycle[(i + 1) % cycle.size()]);
        MVNPtr<IWind> alone;
        ASSERT_TRUE(context.ReadById(7, alone));
        EXPECT_FALSE(dynamic_cast<LinkedWind&>(*alone).next);
        // Whatever the start, the four items are each built once across every lookup.
        EXPECT_EQ(g_created, 4);
        // Breaks the cycle so that its winds can be freed.
        for (const MVNPtr<IWind>& wind : cycle)
            dynamic_cast<LinkedWind&>(*wind).next = nullptr;
    }
}

// An "ID" that is no number stops a table as a search in document order
// would: IDs before it are found, a lookup that reaches it raises; an empty
// or missing "ID" is passed over.
TEST_F(ContextTest, AnIdThatIsNoNumberFailsTheLookupsThatReachIt)
{
    // Each bad value is tried on its own: words, trailing letters, a sign, 2^32 (one past the
    // largest uint32) and a blank.
    for (const char* bad : {"two", "2x", "-1", "4294967296", " "}) {
        SCOPED_TRACE(bad);
        XMLparser parser;
        parser.create("Objects");
        const XMLnode root = parser.get_curr_node();
        parser.create("Winds");
        // The empty ID and the missing ID on the first two winds are the ones that are passed
        // over.
        parser.create("Wind").set_attr("ID", "").set_attr("Speed", 1.0f).pop();
        parser.create("Wind").set_attr("Speed", 2.0f).pop();
        parser.create("Wind").set_attr("ID", 2).set_attr("Speed", 3.0f).pop();
        parser.create("Wind").set_attr("ID", bad).set_attr("Speed", 4.0f).pop();
        parser.create("Wind").set_attr("ID", 3).set_attr("Speed", 5.0f).pop();
        parser.set_curr_node(root);

        CPersistenceContext context(TestRows(), nullptr, parser, root);
        MVNPtr<IWind> wind;
        ASSERT_TRUE(context.ReadById(2, wind));
        EXPECT_FLOAT_EQ(wind->Speed, 3.0f);
        // ID 3 lies after the bad item and ID 9 is absent, so both lookups reach the bad item and
        // raise _com_error.
        EXPECT_THROW(context.ReadById(3, wind), _com_error);
        EXPECT_THROW(context.ReadById(9, wind), _com_error);
        EXPECT_TRUE(context.ReadById(2, wind)) << "what lies before it still reads";
    }
}

// Far deeper than a thread's stack holds: written in the order of first
// write and read back whole; a deep chain with a bad number at its end fails
// the read as a shallow one does.
TEST_F(ContextTest, ChainsDeeperThanTheStackAreWrittenAndReadWhole)
{
    constexpr int length = 100000;
    // Held here, outlived by no context, so that no chain is freed link by link.
    std::vector<MVNPtr<LinkedWind>> chain(length);
    // Built from the tail, so that each link can be given its already-built successor.
    for (int i = length - 1; i >= 0; --i)
        chain[static_cast<std::size_t>(i)] = Wind(static_cast<float>(i), i + 1 < length ? chain[static_cast<std::size_t>(i) + 1] : nullptr);
    std::vector<MVNPtr<IWind>> read;
    {
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        std::uint32_t id = 0;
        // Writing the head writes all 100000 links. The head gets ID 1, and the test expects one
        // Wind item per link.
        ASSERT_TRUE(context.WriteOnce(MVNPtr<IWind>(chain.front()), id));
        EXPECT_EQ(id, 1u);
    }
    parser.cd("Winds");
    ASSERT_EQ(parser.ncount("Wind"), length);
    parser.set_curr_node(root);
    {
        CPersistenceContext context(TestRows(), nullptr, parser, root);
        MVNPtr<IWind> wind;
        ASSERT_TRUE(context.ReadById(1, wind));
        // The links are followed from the head, and link i must carry speed i, proving the order
        // came back whole.
        for (; wind; wind = dynamic_cast<LinkedWind&>(*wind).next)
            read.push_back(wind);
        // The walking pointer is dropped before read is checked.
        wind = nullptr;
        ASSERT_EQ(read.size(), chain.size());
        for (int i = 0; i < length; ++i)
            ASSERT_FLOAT_EQ(read[static_cast<std::size_t>(i)]->Speed, static_cast<float>(i)) << i;
    }

    // The last link's NextID, written as 0, becomes a non-number, so the read of ID 1 fails only
    // at the chain's far end.
    parser.cd("Winds").ngoto("Wind", length - 1).set_attr("NextID", "twelve");
    parser.set_curr_node(root);
    CPersistenceContext context(TestRows(), nullptr, parser, root);
    MVNPtr<IWind> wind;
    EXPECT_THROW(context.ReadById(1, wind), _com_error);
}

// The stream is copied into a storage child named by its ID. Writing the same stream again returns
// ID 1 without a second copy.
TEST_F(ContextTest, StreamsAreCopiedOnceAndAFailedCopyGetsNoId)
{
    CompoundElement storage = CompoundElement::Storage("root");
    CPersistenceContext context(TestRows(), &storage, parser, root);
    MVNPtr<Stream> stream = CreateMemoryStream();
    stream->Write("abc", 3, nullptr);
    std::uint32_t id = 0, again = 0;
    ASSERT_TRUE(context.WriteStreamOnce(stream.get(), id));
    ASSERT_TRUE(context.WriteStreamOnce(stream.get(), again));
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(again, 1u);
    ASSERT_TRUE(storage.Child("1"));
    EXPECT_EQ(storage.Child("1")->bytes, "abc");

    std::uint32_t broken = 0;
    // A failing stream, a null stream and a context without storage all return false. The ID stays
    // 0 and storage keeps its one child.
    EXPECT_FALSE(context.WriteStreamOnce(MakeInstance<testing::BrokenStream>(10).get(), broken));
    EXPECT_FALSE(context.WriteStreamOnce(nullptr, broken));
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(storage.children.size(), 1u);

    CPersistenceContext noStorage(TestRows(), nullptr, parser, root);
    EXPECT_FALSE(noStorage.WriteStreamOnce(stream.get(), broken));
}

// The storage child "2" is read as stream 2. A second read returns the same object, whose size
// matches the three bytes put in.
TEST_F(ContextTest, StreamsAreReadOnceAndAMissingOneIsNone)
{
    CompoundElement storage = CompoundElement::Storage("root");
    storage.Put(CompoundElement::Stream("2", "xyz"));
    CPersistenceContext context(TestRows(), &storage, parser, root);
    MVNPtr<Stream> first, second, missing;
    ASSERT_TRUE(context.ReadStreamById(2, first));
    ASSERT_TRUE(context.ReadStreamById(2, second));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    std::uint64_t size = 0;
    first->GetSize(&size);
    EXPECT_EQ(size, 3u);
    // A missing stream ID still returns true but hands out nothing.
    EXPECT_TRUE(context.ReadStreamById(1, missing));
    EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace mervane
