/*
 * Tests the reference count and teardown of IShared objects made by CreateInstance and driven
 * through PtrBase::acquire and release. The creator returns the object holding one reference, and
 * the last release runs final release and then the destructor, each once. The tests also cover
 * FinalConstruct answering false or throwing, the Release method, copies, and teardown code that
 * briefly takes a reference to the dying object.
 */
#include "mervane/core/shared.h"

#include <gtest/gtest.h>

#include "support/probe.h"

namespace mervane {
namespace {

using testing::EventLog;
using testing::Probe;

TEST(SharedTest, NullIsIgnoredByAcquireAndRelease)
{
    // Both accept null and do nothing; the test only needs neither call to fail.
    PtrBase::acquire(nullptr);
    PtrBase::release(nullptr);
}

TEST(SharedTest, CreatorTakesOneReferenceAndTeardownRunsFinalReleaseThenDestructorOnce)
{
    EventLog log;
    Probe* probe = CreateInstance<Probe>(&log, "a");
    EXPECT_EQ(probe->GetRef(), 1);
    PtrBase::acquire(probe);
    // Acquire followed by release returns the count to 1 with no teardown events.
    PtrBase::release(probe);
    EXPECT_EQ(log, (EventLog{"a: construct", "a: final construct"}));
    PtrBase::release(probe);
    EXPECT_EQ(log, (EventLog{"a: construct", "a: final construct", "a: final release", "a: destroy"}));
}

TEST(SharedTest, FinalConstructAnsweringFalseStillYieldsTheObject)
{
    struct Refusing : Probe {
        // construct_answer set to false makes FinalConstruct answer false, yet CreateInstance
        // still returns the object with one reference, which MVNPtr adopts.
        Refusing() : Probe(nullptr, "r") { construct_answer = false; }
    };
    MVNPtr<Refusing> object(CreateInstance<Refusing>(), adopt);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetRef(), 1);
}

TEST(SharedTest, FinalConstructThatThrowsTearsTheObjectDown)
{
    struct Failing : Probe {
        explicit Failing(EventLog* log) : Probe(log, "f") {}
        // This override replaces the logging FinalConstruct, so no "final construct" event
        // appears; the exception escapes only after final release and destruction.
        bool FinalConstruct() override { throw std::runtime_error("no"); }
    };
    EventLog log;
    EXPECT_THROW(CreateInstance<Failing>(&log), std::runtime_error);
    EXPECT_EQ(log, (EventLog{"f: construct", "f: final release", "f: destroy"}));
}

TEST(SharedTest, ReleaseMethodNeverDestroys)
{
    EventLog log;
    Probe* probe = CreateInstance<Probe>(&log, "a");
    // Release returns 0 but does not destroy; after AddRef, PtrBase::release is the call that logs
    // destroy.
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(probe->Name(), "a");
    probe->AddRef();
    EXPECT_EQ(log.size(), 2u);
    PtrBase::release(probe);
    EXPECT_EQ(log.back(), "a: destroy");
}

TEST(SharedTest, DefaultHooksConstructTrueAndReleaseNothing)
{
    struct Bare : IShared {};
    // A bare IShared answers true from the default FinalConstruct and needs no hooks to be torn
    // down.
    Bare* bare = CreateInstance<Bare>();
    EXPECT_EQ(bare->GetRef(), 1);
    EXPECT_TRUE(bare->FinalConstruct());
    PtrBase::release(bare);
}

// A copy is a distinct object with its own references: copying a live
// object's count would make the copy immortal or kill the source early.
TEST(SharedTest, CopiesKeepTheirOwnCount)
{
    EventLog log;
    Probe* source = CreateInstance<Probe>(&log, "s");
    PtrBase::acquire(source);
    ASSERT_EQ(source->GetRef(), 2);

    auto* copy = new Probe(*source);
    // The copy constructor starts the new object at 0, not at the source's 2.
    EXPECT_EQ(copy->GetRef(), 0);

    Probe* target = CreateInstance<Probe>(&log, "t");
    *target = *source;
    // Copy assignment keeps each side's own count: target stays at 1 and source at 2.
    EXPECT_EQ(target->GetRef(), 1);
    EXPECT_EQ(source->GetRef(), 2);

    // The copy goes from 0 to 1 and back, so this release destroys it.
    PtrBase::acquire(copy);
    PtrBase::release(copy);
    PtrBase::release(target);
    // Source holds two references, so both releases are needed to destroy it.
    PtrBase::release(source);
    PtrBase::release(source);
}

TEST(SharedTest, TeardownRunsOnceWhenItTakesAndGivesBackASelfReference)
{
    EventLog log;
    Probe* probe = CreateInstance<Probe>(&log, "a");
    // A reference taken and dropped during final release or destruction must not start a second
    // teardown, so the log shows each event only once.
    probe->on_final_release = [](Probe& self) { MVNPtr<IShared> again(&self); };
    probe->on_destroy = [](Probe& self) {
        PtrBase::acquire(&self);
        PtrBase::release(&self);
    };
    PtrBase::release(probe);
    EXPECT_EQ(log, (EventLog{"a: construct", "a: final construct", "a: final release", "a: destroy"}));
}

}  // namespace
}  // namespace mervane
