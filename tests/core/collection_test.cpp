/*
 * Tests ICollectionImpl through probes, which log their lifecycle and report reference counts, so
 * each test can see how the list holds and releases objects. Indexes are 1-based, and any index up
 * to 1 answers the first item. Add ignores null and duplicates, while Remove drops every entry of
 * an object and answers true even when it is absent. Further tests cover the order of release on
 * Clear and on destruction, copies, the identity index large lists use, change counts that no two
 * lists share, and an Add that fails on allocation leaving the list as it was.
 */
#include "mervane/core/collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/failing_allocations.h"
#include "support/lists.h"
#include "support/probe.h"

namespace mervane {
namespace {

using testing::EventLog;
using testing::IProbe;
using testing::Names;
using testing::NewProbe;
using testing::Probe;

using Probes = ICollectionImpl<IProbe>;

// Makes the protected change counter callable for NoTwoListsShareAChangeCount.
struct ProbeCollection : Probes {
    using Probes::Changes;
};

MVNPtr<ProbeCollection> NewCollection()
{
    return MakeInstance<ProbeCollection>();
}

TEST(CollectionTest, IndexTable)
{
    auto list = NewCollection();
    // Never dereferenced; it only shows that a failed get_Item leaves the out value untouched.
    IProbe* sentinel = reinterpret_cast<IProbe*>(0x10);
    struct Case {
        std::int32_t index;
        bool answer;
        const char* name;
    };
    for (std::int32_t index : {0, -3, 1, 2}) {
        IProbe* out = sentinel;
        EXPECT_FALSE(list->get_Item(index, &out)) << index;
        EXPECT_EQ(out, sentinel);
        EXPECT_FALSE(list->GetItem(index)) << index;
    }

    auto a = NewProbe(nullptr, "a"), b = NewProbe(nullptr, "b"), c = NewProbe(nullptr, "c");
    list->Add(a.get());
    list->Add(b.get());
    list->Add(c.get());
    // Rows: 0 and -3 answer "a" as 1 does, 2 and 3 answer "b" and "c", and 4 and 1000 fail. The
    // count of 3 is the test, the list and the reference get_Item hands out, which release gives
    // back.
    for (const Case& row : {Case{0, true, "a"}, Case{-3, true, "a"}, Case{1, true, "a"}, Case{2, true, "b"},
                            Case{3, true, "c"}, Case{4, false, nullptr}, Case{1000, false, nullptr}}) {
        IProbe* out = sentinel;
        EXPECT_EQ(list->get_Item(row.index, &out), row.answer) << row.index;
        if (row.answer) {
            EXPECT_EQ(out->Name(), row.name);
            EXPECT_EQ(out->GetRef(), 3);
            PtrBase::release(out);
        } else {
            EXPECT_EQ(out, sentinel);
            EXPECT_FALSE(list->GetItem(row.index));
        }
    }
    // A null out pointer is refused.
    EXPECT_FALSE(list->get_Item(1, nullptr));
    // The temporary pointer GetItem returns holds the third reference; once it is gone, b is back
    // to 2 (the test and the list).
    EXPECT_EQ(list->GetItem(2)->GetRef(), 3);
    EXPECT_EQ(b->GetRef(), 2);
}

TEST(CollectionTest, AddKeepsOrderAndIgnoresDuplicatesAndNull)
{
    auto list = NewCollection();
    auto a = NewProbe(nullptr, "a"), b = NewProbe(nullptr, "b");
    EXPECT_FALSE(list->Add(nullptr));
    EXPECT_TRUE(list->Add(a.get()));
    EXPECT_TRUE(list->Add(b.get()));
    // A duplicate Add still answers true but adds no entry, so a stays at 2 references.
    EXPECT_TRUE(list->Add(a.get()));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->GetRef(), 2);
}

TEST(CollectionTest, RemoveDropsOnlyThatObjectAndAnswersTrueWhenAbsent)
{
    auto list = NewCollection();
    auto a = NewProbe(nullptr, "a"), b = NewProbe(nullptr, "b"), c = NewProbe(nullptr, "c");
    for (auto& item : {a, b, c})
        list->Add(item.get());
    // Null is refused, while removing an object that is no longer held still answers true.
    EXPECT_FALSE(list->Remove(nullptr));
    EXPECT_TRUE(list->Remove(b.get()));
    EXPECT_TRUE(list->Remove(b.get()));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "c"}));
    // b is back to the test's single reference.
    EXPECT_EQ(b->GetRef(), 1);
    EXPECT_TRUE(list->Clear());
    EXPECT_TRUE(list->Clear());
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(CollectionTest, ObjectHeldOnlyByTheListDiesAtTheEndOfRemove)
{
    EventLog log;
    auto list = NewCollection();
    IProbe* raw = nullptr;
    {
        auto a = NewProbe(&log, "a");
        // Once the scope ends, the list holds the only reference; raw stays valid until Remove.
        list->Add(a.get());
        raw = a.get();
    }
    // The hook runs during the final release and logs the count, showing the entry is already gone
    // when the object is released.
    static_cast<Probe*>(raw)->on_final_release = [&](Probe&) { log.push_back("count " + std::to_string(list->GetCount())); };
    list->Remove(raw);
    EXPECT_EQ(log, (EventLog{"a: construct", "a: final construct", "a: final release", "count 0", "a: destroy"}));
}

TEST(CollectionTest, ClearUnlinksEverythingBeforeReleasingInOrder)
{
    EventLog log;
    auto list = NewCollection();
    for (const char* name : {"a", "b"}) {
        auto item = NewProbe(&log, name);
        // Each hook logs the count the list shows while that object is being released.
        static_cast<Probe*>(item.get())->on_final_release = [&log, &list](Probe& self) {
            log.push_back(self.Name() + " sees " + std::to_string(list->GetCount()));
        };
        list->Add(item.get());
    }
    // Drops the construction events so only what Clear does is compared.
    log.clear();
    list->Clear();
    // Both entries are unlinked before either object is released, and the objects are released in
    // list order.
    EXPECT_EQ(log, (EventLog{"a: final release", "a sees 0", "a: destroy", "b: final release", "b sees 0", "b: destroy"}));
}

TEST(CollectionTest, DestroyingTheListReleasesItsItems)
{
    EventLog log;
    {
        auto list = NewCollection();
        // The temporary probe is gone after this statement, so only the list keeps it alive.
        list->Add(NewProbe(&log, "a").get());
    }
    EXPECT_EQ(log.back(), "a: destroy");
}

TEST(CollectionTest, CopiesHoldTheSameObjectsWithTheirOwnCount)
{
    auto list = NewCollection();
    auto a = NewProbe(nullptr, "a"), b = NewProbe(nullptr, "b");
    list->Add(a.get());
    list->Add(b.get());

    // adopt takes the new copy's reference, so the copy has its own count of 1 while it holds a
    // and b: a has 3 references (the test, the list, the copy).
    MVNPtr<ProbeCollection> copy(CreateInstance<ProbeCollection>(*list), adopt);
    EXPECT_EQ(copy->GetRef(), 1);
    EXPECT_EQ(Names(*copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->GetRef(), 3);

    auto other = NewCollection();
    other->Add(NewProbe(nullptr, "c").get());
    *other = *list;
    EXPECT_EQ(other->GetRef(), 1);
    EXPECT_EQ(Names(*other), (std::vector<std::string>{"a", "b"}));
    *other = *other;
    EXPECT_EQ(a->GetRef(), 4);
}

// Large lists switch to an identity index; the answers must not change.
TEST(CollectionTest, LargeListsKeepTheSameAnswers)
{
    auto list = NewCollection();
    std::vector<MVNPtr<IProbe>> items;
    // 200 distinct probes make the list large enough for the identity index.
    for (int i = 0; i < 200; ++i) {
        items.push_back(NewProbe(nullptr, std::to_string(i)));
        list->Add(items.back().get());
    }
    // Adding every item again is ignored, so the count stays 200.
    for (auto& item : items)
        list->Add(item.get());
    EXPECT_EQ(list->GetCount(), 200);
    // Removing the even-numbered items leaves "1", "3", …, "199": 100 entries, with "1" first and
    // "199" at 100.
    for (int i = 0; i < 200; i += 2)
        list->Remove(items[static_cast<std::size_t>(i)].get());
    EXPECT_EQ(list->GetCount(), 100);
    EXPECT_EQ(list->GetItem(1)->Name(), "1");
    EXPECT_EQ(list->GetItem(100)->Name(), "199");
    // "0" is appended at 101, while "1" is still held and is ignored.
    list->Add(items[0].get());
    list->Add(items[1].get());
    EXPECT_EQ(list->GetCount(), 101);
    EXPECT_EQ(list->GetItem(101)->Name(), "0");

    MVNPtr<ProbeCollection> copy(CreateInstance<ProbeCollection>(*list), adopt);
    // The copy must know its members too, so adding "1" again leaves 101.
    copy->Add(items[1].get());
    EXPECT_EQ(copy->GetCount(), 101);
}

// Adding anywhere (repeats included, as InsertEntry allows) and removing
// anywhere, in a list small enough to be searched and in one large enough to
// be indexed, while it grows and while it empties: always the entries a plain
// vector would hold, in its order, each object counted once per entry.
TEST(CollectionTest, AddingAndRemovingAnywhereKeepsThePlainListOrder)
{
    // InsertEntry takes a 0-based position and accepts repeats, which Add does not.
    struct Inserting : Probes {
        using Probes::InsertEntry;
    };
    // The fixed seed makes every run take the same steps.
    std::mt19937 random(35);
    // 6 distinct objects keep the list small enough to be searched; 150 make it large enough to be
    // indexed.
    for (std::size_t distinct : {6u, 150u}) {
        SCOPED_TRACE(distinct);
        std::vector<MVNPtr<IProbe>> items;
        for (std::size_t i = 0; i < distinct; ++i)
            items.push_back(NewProbe(nullptr, std::to_string(i)));
        auto list = MakeInstance<Inserting>();
        std::vector<std::string> model;
        for (int step = 0; step < 4000; ++step) {
            const MVNPtr<IProbe>& item = items[random() % distinct];
            // In the first 1300 of each 2000 steps the list grows (add 40%, insert 30%, remove
            // 30%); in the other 700 it empties (add 20%, insert 20%, remove 60%).
            const bool growing = step % 2000 < 1300;
            const unsigned roll = random() % 10;
            if (roll < (growing ? 4u : 2u)) {
                // The model mirrors Add: a name is appended only when it is absent.
                if (std::find(model.begin(), model.end(), item->Name()) == model.end())
                    model.push_back(item->Name());
                list->Add(item.get());
            } else if (roll < (growing ? 7u : 4u)) {
                const std::size_t count = model.size();
                // Candidate positions are the front, after the first entry (0 when empty), the
                // middle, the end and a random spot; for count 5 these are 0, 1, 2, 5 and 0 to 5.
                const std::size_t places[] = {0, std::min<std::size_t>(1, count), count / 2, count, random() % (count + 1)};
                const std::size_t at = places[random() % 5];
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), item->Name());
                list->InsertEntry(at, item);
            } else {
                // std::erase drops every entry with the name, as Remove drops every repeat.
                std::erase(model, item->Name());
                list->Remove(item.get());
            }
            ASSERT_EQ(Names(*list), model) << "step " << step;
        }
        // The copy is taken before Clear, so afterwards each object is held by the test plus one
        // reference per entry the copy holds.
        MVNPtr<Inserting> copy(CreateInstance<Inserting>(*list), adopt);
        list->Clear();
        for (const MVNPtr<IProbe>& item : items)
            ASSERT_EQ(item->GetRef(), 1 + std::count(model.begin(), model.end(), item->Name())) << item->Name();
        for (const MVNPtr<IProbe>& item : items)
            copy->Remove(item.get());
        // Removing each object once empties the copy, repeats included, and every count falls back
        // to the test's 1.
        EXPECT_EQ(copy->GetCount(), 0);
        for (const MVNPtr<IProbe>& item : items)
            EXPECT_EQ(item->GetRef(), 1) << item->Name();
    }
}

// Running out of memory while adding to a large list (its index growing,
// or the list itself) may refuse that one object, but must leave no trace:
// the object can be added again later, and nothing is held twice.
// What is worked out from a list remembers the list's address and change
// count; a list made later, at the same address or as a copy, must not
// answer to them.
TEST(CollectionTest, NoTwoListsShareAChangeCount)
{
    // Adding changes the counter, and a copy starts from a value unlike its source's.
    auto a = NewProbe(nullptr, "a");
    auto list = NewCollection();
    const void* address = list.get();
    const std::uint64_t before = list->Changes();
    list->Add(a.get());
    EXPECT_NE(list->Changes(), before);
    const std::uint64_t counted = list->Changes();
    const MVNPtr<ProbeCollection> copy = MakeInstance<ProbeCollection>(*list);
    EXPECT_NE(copy->Changes(), counted);
    // Releasing the list frees its address for reuse.
    list.Reset();
    // After Reset the pointer is empty, so at least one list is made; up to 100 are tried in the
    // hope that one lands at the old address.
    for (int i = 0; i < 100 && (!list || list.get() != address); ++i)
        list = NewCollection();
    list->Add(a.get());
    // Whether or not the address was reused, the new list's count must differ from the old one's.
    EXPECT_NE(list->Changes(), counted) << (list.get() == address ? "at the same address" : "elsewhere");
}

TEST(CollectionTest, AnAddThatRunsOutOfMemoryLeavesTheListAsItWas)
{
    std::vector<MVNPtr<IProbe>> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(NewProbe(nullptr, std::to_string(i)));
    std::int64_t total = 0;
    {
        // With 0 no allocation is made to fail, and this run only counts the allocations a full
        // run of 300 adds makes.
        testing::FailingAllocations counting(0);
        auto list = NewCollection();
        for (auto& item : items)
            list->Add(item.get());
        total = counting.Count();
    }
    // Fewer allocation points would leave too little to test.
    ASSERT_GT(total, 5);
    // Each round fails exactly the nth allocation, covering every point where a full run
    // allocates.
    for (std::int64_t nth = 1; nth <= total; ++nth) {
        SCOPED_TRACE(nth);
        auto list = NewCollection();
        std::vector<std::size_t> added;
        added.reserve(items.size());
        {
            testing::FailingAllocations failing(nth);
            for (std::size_t k = 0; k < items.size(); ++k) {
                // An Add that throws bad_alloc is not recorded, and the test carries on with the
                // next item.
                try {
                    list->Add(items[k].get());
                    added.push_back(k);
                } catch (const std::bad_alloc&) {
                }
            }
        }
        std::vector<std::string> expected;
        for (std::size_t k : added)
            expected.push_back(items[k]->Name());
        // The list must hold exactly the items whose Add returned, in the order they were added.
        ASSERT_EQ(Names(*list), expected);
        // Once allocation works again, every item can be added, and each is held once: the test
        // plus the list gives 2.
        for (auto& item : items)
            list->Add(item.get());
        ASSERT_EQ(list->GetCount(), 300);
        for (auto& item : items)
            ASSERT_EQ(item->GetRef(), 2) << item->Name() << " is held once by the list";
    }
}

}  // namespace
}  // namespace mervane
