/*
 * Tests MVNPtr, the reference-counting pointer to IShared objects. The tests cover counting on
 * adopt, copy and move, conversion between interfaces (a failed cast yields an empty pointer), and
 * identity comparison and ordering. They also cover throwing _com_error on use of an empty
 * pointer, storing the new target before the old one is released, and handing references out
 * through CopyTo and HandOut. The static Cast is checked against dynamic_cast over many layouts,
 * inside constructors and destructors, for very large objects and across threads.
 */
#include "mervane/core/ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "support/probe.h"

namespace mervane {
namespace {

using testing::EventLog;
using testing::IOther;
using testing::IProbe;
using testing::NewProbe;
using testing::PlainProbe;
using testing::Probe;

TEST(PtrTest, AdoptingAndCopyingCountReferences)
{
    EventLog log;
    // NewProbe returns a pointer that holds the object's one starting reference, so the count is
    // 1.
    MVNPtr<Probe> a = NewProbe(&log, "a");
    EXPECT_EQ(a->GetRef(), 1);
    {
        MVNPtr<Probe> b(a);
        // Building from a raw pointer takes a reference of its own, so a, b and c give a count of
        // 3.
        MVNPtr<Probe> c(a.get());
        EXPECT_EQ(a->GetRef(), 3);
        // Moving hands b's reference to moved and leaves b empty, so the count stays 3.
        MVNPtr<Probe> moved(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(a->GetRef(), 3);
    }
    // Leaving the scope releases c and moved, which brings the count back to 1.
    EXPECT_EQ(a->GetRef(), 1);
}

TEST(PtrTest, CastsAcrossInterfacesCompareEqual)
{
    MVNPtr<Probe> probe = NewProbe(nullptr, "a");
    // Each conversion takes its own reference, so probe plus three converted pointers give a count
    // of 4.
    MVNPtr<IProbe> asProbe(probe);
    MVNPtr<IShared> asShared(asProbe);
    MVNPtr<IOther> asOther(asShared);
    ASSERT_TRUE(asOther);
    EXPECT_EQ(probe->GetRef(), 4);
    // Comparison goes by object identity, not interface address, so pointers through different
    // interfaces of one object are equal and neither orders before the other.
    EXPECT_TRUE(asOther == asProbe);
    EXPECT_TRUE(asShared == probe);
    EXPECT_FALSE(asOther < asProbe);
    EXPECT_FALSE(asProbe < asOther);
}

TEST(PtrTest, FailedCastGivesEmptyPointerAndLeavesCountAlone)
{
    MVNPtr<IProbe> plain(MakeInstance<PlainProbe>());
    // The cast to IOther fails for PlainProbe, so other stays empty and no reference is taken,
    // leaving the count at 1.
    MVNPtr<IOther> other(plain);
    EXPECT_FALSE(other);
    EXPECT_EQ(plain->GetRef(), 1);

    MVNPtr<IOther> assigned = MakeInstance<Probe>(nullptr, "x");
    // Assigning a pointer whose cast fails empties assigned and releases the "x" probe it held,
    // still without touching plain's count.
    assigned = plain;
    EXPECT_FALSE(assigned);
    EXPECT_EQ(plain->GetRef(), 1);

    MVNPtr<IShared> empty;
    MVNPtr<IProbe> fromEmpty(empty);
    EXPECT_FALSE(fromEmpty);
}

TEST(PtrTest, EmptyOrdersFirstAndEqualsOnlyEmpty)
{
    MVNPtr<IShared> empty;
    MVNPtr<IShared> other;
    MVNPtr<IShared> full(NewProbe(nullptr, "a"));
    EXPECT_TRUE(empty == other);
    // An empty pointer orders before any full one, so as a std::map key it comes first.
    EXPECT_TRUE(empty < full);
    EXPECT_FALSE(full < empty);
    EXPECT_FALSE(empty < other);
    EXPECT_FALSE(empty == full);
    EXPECT_TRUE(empty == nullptr);

    std::map<MVNPtr<IShared>, int> byIdentity{{full, 1}, {empty, 0}};
    EXPECT_EQ(byIdentity.begin()->second, 0);
}

TEST(PtrTest, CallThroughEmptyPointerThrowsCodeOne)
{
    MVNPtr<IProbe> empty;
    try {
        // Calling through an empty pointer throws _com_error with code 1 instead of dereferencing
        // null.
        empty->Name();
        FAIL() << "no exception";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), 1);
    }
    EXPECT_THROW(*empty, _com_error);
    EXPECT_FALSE(empty);
}

TEST(PtrTest, SelfAssignmentOfLastReferenceKeepsObject)
{
    EventLog log;
    MVNPtr<Probe> a = NewProbe(&log, "a");
    MVNPtr<Probe>& alias = a;
    // Self-assignment, by alias and by raw pointer, must take the new reference before dropping
    // the old one; a log of only two events shows no teardown started.
    a = alias;
    a = a.get();
    EXPECT_EQ(a->GetRef(), 1);
    EXPECT_EQ(log.size(), 2u);
}

TEST(PtrTest, AssigningNullTearsDownLastReference)
{
    EventLog log;
    MVNPtr<Probe> a = NewProbe(&log, "a");
    // Assigning a null raw pointer drops the only reference, so final release and then destroy
    // follow the two construction events.
    a = static_cast<Probe*>(nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(log, (EventLog{"a: construct", "a: final construct", "a: final release", "a: destroy"}));
}

// While the old object is torn down the pointer must already name the new
// one (or nothing); teardown code that looks at it must not see a dying object.
TEST(PtrTest, AssignmentAndResetStoreBeforeReleasingTheOld)
{
    MVNPtr<Probe> holder = NewProbe(nullptr, "old");
    // The value 1 marks that the hook never ran, since it equals neither the new object nor null.
    Probe* seenDuringTeardown = reinterpret_cast<Probe*>(1);
    holder->on_final_release = [&](Probe&) { seenDuringTeardown = holder.get(); };
    MVNPtr<Probe> replacement = NewProbe(nullptr, "new");
    holder = replacement;
    EXPECT_EQ(seenDuringTeardown, replacement.get());

    holder->on_final_release = [&](Probe&) { seenDuringTeardown = holder.get(); };
    // Dropping replacement leaves holder with the last reference to "new", so holder.Reset
    // triggers the hook, which must already see null.
    replacement.Reset();
    holder.Reset();
    EXPECT_EQ(seenDuringTeardown, nullptr);
    // A second Reset on the now-empty holder does nothing.
    holder.Reset();
}

TEST(PtrTest, CopyToHandsOutOneReference)
{
    MVNPtr<Probe> probe = NewProbe(nullptr, "a");
    // CopyTo with a null destination returns false.
    EXPECT_FALSE(probe.CopyTo(static_cast<IProbe**>(nullptr)));

    IOther* other = nullptr;
    // CopyTo casts to the destination interface and adds one reference (count 2), which the
    // receiver must release.
    EXPECT_TRUE(probe.CopyTo(&other));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(probe->GetRef(), 2);
    PtrBase::release(other);

    // out starts non-null so the test can see CopyTo from an empty pointer overwrite it with null
    // and return true.
    IProbe* out = reinterpret_cast<IProbe*>(probe.get());
    EXPECT_TRUE(MVNPtr<IProbe>().CopyTo(&out));
    EXPECT_EQ(out, nullptr);

    MVNPtr<IProbe> plain(MakeInstance<PlainProbe>());
    // When the cast fails, CopyTo still returns true but writes null and takes no reference.
    EXPECT_TRUE(plain.CopyTo(&other));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(plain->GetRef(), 1);
}

TEST(PtrTest, HandOutTakesOneReferenceForTheReceiver)
{
    MVNPtr<IProbe> probe(NewProbe(nullptr, "a"));
    IProbe* out = nullptr;
    // HandOut writes the pointer and adds one reference for the receiver, giving a count of 2.
    EXPECT_TRUE(HandOut(probe, &out));
    EXPECT_EQ(out, probe.get());
    EXPECT_EQ(probe->GetRef(), 2);
    PtrBase::release(out);

    IProbe* untouched = probe.get();
    // From an empty pointer, HandOut returns true and leaves the destination as it was, whereas
    // CopyTo writes null.
    EXPECT_TRUE(HandOut(MVNPtr<IProbe>(), &untouched));
    EXPECT_EQ(untouched, probe.get());
    // With a null destination, HandOut returns true and takes no reference, so the count is back
    // to 1.
    EXPECT_TRUE(HandOut(probe, static_cast<IProbe**>(nullptr)));
    EXPECT_EQ(probe->GetRef(), 1);
}

TEST(PtrTest, ResetOnEmptyDoesNothing)
{
    MVNPtr<IProbe> empty;
    empty.Reset();
    EXPECT_FALSE(empty);
}

// Classes whose interfaces sit at different offsets, more of them than the
// remembered casts have room for, so they also evict each other.
class ILeft : public virtual IShared {
public:
    // IShared is a virtual base, so each Layout and Reversed has a single IShared and casts from
    // it are unambiguous.
    virtual int Left() const { return 1; }
};
class IRight : public virtual IShared {
public:
    virtual int Right() const { return 2; }
};
// Each Pad value is a separate type with its own size; Reversed swaps the base order, so ILeft and
// IRight sit at other offsets than in Layout.
template <int Pad>
class Layout : public ILeft, public IRight {
public:
    char pad[Pad] = {};
};
template <int Pad>
class Reversed : public IRight, public ILeft {
public:
    char pad[Pad] = {};
};
// LeftOnly has no IRight, so casting it to IRight must give null.
class LeftOnly : public ILeft {};

// Casts `this` while its own constructor and destructor run, when it may be
// the base of a larger object.
class CastsWhileBuilt : public ILeft, public IRight {
public:
    // While this constructor and destructor run, dynamic_cast treats the object as a
    // CastsWhileBuilt even inside an Outer, and Cast must give the same answer.
    CastsWhileBuilt() { Check(); }
    ~CastsWhileBuilt() override { Check(); }
    void Check() const
    {
        IShared* self = const_cast<CastsWhileBuilt*>(this);
        EXPECT_EQ(MVNPtr<IRight>::Cast(self), dynamic_cast<IRight*>(self));
        EXPECT_EQ(MVNPtr<ILeft>::Cast(self), dynamic_cast<ILeft*>(self));
    }
};
// Outer puts CastsWhileBuilt after LeftOnly, so that base sits away from offset zero.
class Outer : public LeftOnly, public CastsWhileBuilt {
public:
    char pad[24] = {};
};

// Compares Cast with dynamic_cast for every object, null results included.
template <class T>
void ExpectCastsAsDynamicCast(const std::vector<IShared*>& objects)
{
    for (IShared* object : objects)
        EXPECT_EQ(MVNPtr<T>::Cast(object), dynamic_cast<T*>(object));
}

// Ten pads give 20 Layout and Reversed types plus LeftOnly and CastsWhileBuilt, 22 objects in all.
template <int... Pads>
struct Zoo {
    std::tuple<Layout<Pads>...> layouts;
    std::tuple<Reversed<Pads>...> reversed;
    LeftOnly leftOnly;
    CastsWhileBuilt built;

    std::vector<IShared*> All()
    {
        std::vector<IShared*> all{&leftOnly, &built};
        std::apply([&](auto&... each) { (all.push_back(&each), ...); }, layouts);
        std::apply([&](auto&... each) { (all.push_back(&each), ...); }, reversed);
        return all;
    }
};

TEST(PtrTest, RepeatedCastsAnswerAsDynamicCast)
{
    Zoo<1, 8, 16, 24, 40, 64, 72, 100, 128, 200> zoo;
    const std::vector<IShared*> all = zoo.All();
    // Later rounds repeat the same casts, so they answer from whatever earlier rounds left behind.
    for (int round = 0; round < 3; ++round) {
        ExpectCastsAsDynamicCast<IRight>(all);
        ExpectCastsAsDynamicCast<ILeft>(all);
        {
            Outer outer;  // its CastsWhileBuilt part casts itself while made and unmade
            outer.Check();
        }
        // Casting from ILeft pointers checks Cast from a static type other than IShared.
        std::vector<ILeft*> lefts;
        for (IShared* object : all)
            lefts.push_back(dynamic_cast<ILeft*>(object));
        for (ILeft* left : lefts)
            EXPECT_EQ(MVNPtr<IRight>::Cast(left), dynamic_cast<IRight*>(left));
    }
    EXPECT_EQ(MVNPtr<IRight>::Cast(static_cast<IShared*>(&zoo.leftOnly)), nullptr);
}

// Interfaces further apart than the remembered offsets reach.
TEST(PtrTest, CastsAcrossLargeObjectsAnswerAsDynamicCast)
{
    // Objects padded to 100000 and 400000 bytes are allocated on the heap, not the stack.
    const auto near = std::make_unique<Layout<100000>>();
    const auto far = std::make_unique<Reversed<400000>>();
    const std::vector<IShared*> all{near.get(), far.get()};
    for (int round = 0; round < 3; ++round) {
        ExpectCastsAsDynamicCast<ILeft>(all);
        ExpectCastsAsDynamicCast<IRight>(all);
    }
}

// Threads share the remembered casts, and each reads an answer whole.
TEST(PtrTest, CastsOnSeveralThreadsAnswerAsDynamicCast)
{
    Zoo<1, 8, 16, 24, 40, 64, 72, 100, 128, 200> zoo;
    const std::vector<IShared*> all = zoo.All();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Four threads each make 2000 passes over 22 objects; the atomic counter records every
            // mismatch, so a torn read shows up as a nonzero total.
            for (int round = 0; round < 2000; ++round) {
                for (IShared* object : all) {
                    if (MVNPtr<IRight>::Cast(object) != dynamic_cast<IRight*>(object) ||
                        MVNPtr<ILeft>::Cast(object) != dynamic_cast<ILeft*>(object))
                        ++wrong;
                }
            }
        });
    }
    // Joining every thread before reading wrong ensures all increments are counted.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace mervane
