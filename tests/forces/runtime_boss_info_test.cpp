/*
 * Tests the runtime boss registry and what it keeps. It covers the get-or-create of a bosses
 * object per parent on every ownership level, the records from bosses objects back to parents, and
 * mission ID numbering. It also covers the per-key lists, airports, plane custom data and
 * payloads, land objects keyed by world ID, and land-object registration per specification. A
 * typed suite runs the same three checks on every level through Level, which pairs a parent type
 * with the registry member that makes its bosses object and with that object's parent getter. The
 * fixtures hold a ScopedRegistry. Many checks end with GetRef() == 1 to show that ClearAll or
 * TearDown left the registry holding no reference to an object.
 */
#include "forces/runtime_boss_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/concrete_collections.h"
#include "forces/bosses.h"
#include "handbook/plane_specification.h"
#include "world/land_object.h"
#include "support/fake_elements.h"
#include "support/fake_forces.h"
#include "support/probe.h"
#include "support/process_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// Reaches the registry a bosses object is bound to by viewing it as IMissionElementService. The
// tests use it to check that each bosses object points back at the registry that made it.
MVNPtr<IRuntimeBossInfo> RegistryOf(const MVNPtr<IShared>& bosses)
{
    return MVNPtr<IMissionElementService>(bosses)->GetRuntimeBossInfo();
}

// One level of the ownership links: the parent type, the registry's
// get-or-create for it and the bosses object's own getter of that parent.
template <class P, class B, MVNPtr<B> (IRuntimeBossInfo::*Make)(typename P::Interface*),
          MVNPtr<typename P::Interface> (B::*Up)()>
struct Level {
    using Parent = typename P::Class;
    using Interface = typename P::Interface;
    // Calls the registry's get-or-create through the member pointer Make, so one test body can
    // drive any level.
    static MVNPtr<B> Bosses(IRuntimeBossInfo& registry, Interface* parent) { return (registry.*Make)(parent); }
    // Up is a member of B and is called on the dereferenced bosses object. It answers an empty
    // pointer when no parent is bound, which is what the null-parent and torn-down tests expect.
    static MVNPtr<Interface> ParentOf(const MVNPtr<B>& bosses) { return ((*bosses).*Up)(); }
};

// Pairs the concrete class the tests instantiate with the interface the registry member takes,
// because Level reads both from its P parameter.
template <class C, class I>
struct Kind {
    using Class = C;
    using Interface = I;
};

using Levels = ::testing::Types<
    Level<Kind<StubMission, IMission>, ICoalitionBosses, &IRuntimeBossInfo::GetCoalitionBosses,
          &ICoalitionBosses::GetMission>,
    Level<Kind<FakeCoalition, ICoalition>, ICountryBosses, &IRuntimeBossInfo::GetCountryBosses,
          &ICountryBosses::GetCoalition>,
    Level<Kind<BoundCountry, ICountry>, IGroupBosses, &IRuntimeBossInfo::GetGroupBosses, &IGroupBosses::GetCountry>,
    Level<Kind<FakeGroup, IGroup>, ISubGroupBosses, &IRuntimeBossInfo::GetSubGroupBosses, &ISubGroupBosses::GetGroup>,
    Level<Kind<FakeSubGroup, ISubGroup>, IUnitBosses, &IRuntimeBossInfo::GetUnitBosses, &IUnitBosses::GetSubGroup>,
    Level<Kind<BoundUnit, IUnit>, ICommanderBosses, &IRuntimeBossInfo::GetCommanderBosses, &ICommanderBosses::GetUnit>,
    Level<Kind<FakeGroup, IGroup>, IRouteBosses, &IRuntimeBossInfo::GetRouteBosses, &IRouteBosses::GetGroup>,
    Level<Kind<FakeRoute, IRoute>, IRoutePointBosses, &IRuntimeBossInfo::GetRoutePointBosses,
          &IRoutePointBosses::GetRoute>>;

// Runs once for each Level in Levels. FakeGroup appears twice because both subgroup bosses and
// route bosses hang off a group.
template <class L>
class BossesPerParentTest : public ::testing::Test {
protected:
    // Each instantiation gets its own registry, so the caches start empty in every test.
    ScopedRegistry registry;
};
TYPED_TEST_SUITE(BossesPerParentTest, Levels);

TYPED_TEST(BossesPerParentTest, OneBossesObjectPerParentBoundToRegistryAndParent)
{
    // Two distinct parents of the same type show that the cache is keyed per parent and is not one
    // shared object.
    const auto parent = MakeInstance<typename TypeParam::Parent>();
    const auto other = MakeInstance<typename TypeParam::Parent>();

    const auto bosses = TypeParam::Bosses(*this->registry, parent.get());
    ASSERT_TRUE(bosses);
    // A second request for the same parent must answer the same object. This is the get-or-create
    // contract every level keeps.
    EXPECT_EQ(TypeParam::Bosses(*this->registry, parent.get()), bosses);
    EXPECT_NE(TypeParam::Bosses(*this->registry, other.get()), bosses);

    // The bosses object records the parent it was made for, compared through the interface the
    // registry takes.
    EXPECT_EQ(TypeParam::ParentOf(bosses), MVNPtr<typename TypeParam::Interface>(parent));
    EXPECT_EQ(RegistryOf(bosses), MVNPtr<IRuntimeBossInfo>(this->registry.get()));
}

TYPED_TEST(BossesPerParentTest, NullParentGetsItsOwnCachedBossesWithoutParent)
{
    // A null parent is a valid key. It gets an object of its own, cached like any other, whose
    // parent getter answers empty.
    const auto bosses = TypeParam::Bosses(*this->registry, nullptr);
    ASSERT_TRUE(bosses);
    EXPECT_EQ(TypeParam::Bosses(*this->registry, nullptr), bosses);
    EXPECT_FALSE(TypeParam::ParentOf(bosses));
}

TYPED_TEST(BossesPerParentTest, TornDownRegistryStillAnswersButKeepsNothing)
{
    const auto parent = MakeInstance<typename TypeParam::Parent>();
    // Once the registry is torn down, later requests still return a bosses object, but it is made
    // fresh each time and is not bound to the parent.
    this->registry->TearDown();

    const auto bosses = TypeParam::Bosses(*this->registry, parent.get());
    ASSERT_TRUE(bosses);
    EXPECT_NE(TypeParam::Bosses(*this->registry, parent.get()), bosses);
    EXPECT_FALSE(TypeParam::ParentOf(bosses));
    // Both reference counts are back at one, held only by this test, so the torn-down registry
    // retains neither the bosses object nor the parent.
    EXPECT_EQ(bosses->GetRef(), 1);
    EXPECT_EQ(parent->GetRef(), 1);
}

class RegistryTest : public ProcessTest {
protected:
    ScopedRegistry registry;
};

// A SetCountry call with null on either side is ignored. A second call for the same bosses object
// replaces the first, and the first country's count of one shows that the old record let go of it.
TEST_F(RegistryTest, ParentRecordsIgnoreNullsAndOverwrite)
{
    const auto bosses = MakeInstance<CGroupBosses>();
    const auto first = MakeInstance<BoundCountry>();
    const auto second = MakeInstance<BoundCountry>();

    registry->SetCountry(nullptr, first.get());
    registry->SetCountry(bosses.get(), nullptr);
    EXPECT_FALSE(registry->GetCountry(bosses.get()));
    EXPECT_FALSE(registry->GetCountry(nullptr));

    registry->SetCountry(bosses.get(), first.get());
    registry->SetCountry(bosses.get(), second.get());
    EXPECT_EQ(registry->GetCountry(bosses.get()), MVNPtr<ICountry>(second));
    EXPECT_EQ(first->GetRef(), 1);
}

// Every parent getter answers empty for a null bosses object. GetUnit also answers empty for a
// commander bosses object whose unit was never recorded.
TEST_F(RegistryTest, EveryParentLookUpAnswersEmptyForNullOrUnknownBosses)
{
    EXPECT_FALSE(registry->GetRoute(nullptr));
    // GetGroup is overloaded for route bosses and subgroup bosses, so the casts pick the overload
    // that nullptr alone could not.
    EXPECT_FALSE(registry->GetGroup(static_cast<IRouteBosses*>(nullptr)));
    EXPECT_FALSE(registry->GetGroup(static_cast<ISubGroupBosses*>(nullptr)));
    EXPECT_FALSE(registry->GetSubGroup(nullptr));
    EXPECT_FALSE(registry->GetCountry(nullptr));
    EXPECT_FALSE(registry->GetCoalition(nullptr));
    EXPECT_FALSE(registry->GetMission(nullptr));
    EXPECT_FALSE(registry->GetUnit(nullptr));
    EXPECT_FALSE(registry->GetUnit(MakeInstance<CCommanderBosses>().get()));
}

// A group recorded through its subgroup bosses is not found through route bosses. The route bosses
// made for the same group are a different object, compared as IShared because the two interfaces
// differ.
TEST_F(RegistryTest, TheTwoGroupFormsAreSeparateRecords)
{
    const auto group = MakeInstance<FakeGroup>();
    const auto subGroupBosses = registry->GetSubGroupBosses(group.get());
    EXPECT_EQ(registry->GetGroup(subGroupBosses.get()), MVNPtr<IGroup>(group));
    EXPECT_FALSE(registry->GetGroup(MVNPtr<IRouteBosses>(MakeInstance<CRouteBosses>()).get()));
    // Both sides are converted to IShared so the two unrelated bosses interfaces can be compared
    // as objects.
    EXPECT_NE(MVNPtr<IShared>(registry->GetRouteBosses(group.get())), MVNPtr<IShared>(subGroupBosses));
}

// IDs are handed out from 1 upward and LastMissionID follows the highest one given. Asking again
// for a known object returns its existing ID, FindID answers 0 for an object with no ID, and
// GetObjectByID answers empty beyond the last ID.
TEST_F(RegistryTest, MissionIDsStartAtOneAndStayWithTheirObject)
{
    const auto a = MakeInstance<Probe>(nullptr, "a");
    const auto b = MakeInstance<Probe>(nullptr, "b");
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 1);
    EXPECT_EQ(registry->GetOrAssignID(b.get()), 2);
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 1);
    EXPECT_EQ(registry->LastMissionID, 2);
    EXPECT_EQ(registry->FindID(b.get()), 2);
    EXPECT_EQ(registry->GetObjectByID(2), MVNPtr<IShared>(b));
    EXPECT_FALSE(registry->GetObjectByID(3));
    EXPECT_EQ(registry->FindID(MakeInstance<Probe>(nullptr, "c").get()), 0);
}

// A null object gets ID 0, SetID with a null object binds nothing, and the counter does not move.
TEST_F(RegistryTest, NullObjectHasNoIDAndGetsNone)
{
    EXPECT_EQ(registry->GetOrAssignID(nullptr), 0);
    registry->SetID(nullptr, 5);
    EXPECT_EQ(registry->FindID(nullptr), 0);
    EXPECT_FALSE(registry->GetObjectByID(5));
    EXPECT_EQ(registry->LastMissionID, 0);
}

// ClearAll returns true, sets the counter back to 0 and forgets every binding. It releases the
// objects it held (a is back to a count of one), so the next object numbered gets 1 again.
TEST_F(RegistryTest, ClearAllStartsTheNumberingAgain)
{
    const auto a = MakeInstance<Probe>(nullptr, "a");
    registry->GetOrAssignID(a.get());
    registry->GetOrAssignID(MakeInstance<Probe>(nullptr, "b").get());
    EXPECT_TRUE(registry->ClearAll());

    EXPECT_EQ(registry->LastMissionID, 0);
    EXPECT_EQ(registry->FindID(a.get()), 0);
    EXPECT_FALSE(registry->GetObjectByID(1));
    EXPECT_EQ(a->GetRef(), 1);
    EXPECT_EQ(registry->GetOrAssignID(MakeInstance<Probe>(nullptr, "c").get()), 1);
}

// SetID binds only an unbound object to an unbound ID (or repeats a binding)
// and never moves the counter.
TEST_F(RegistryTest, SetIDBindsOnlyWhenNeitherSideIsTaken)
{
    const auto a = MakeInstance<Probe>(nullptr, "a");
    const auto b = MakeInstance<Probe>(nullptr, "b");
    registry->SetID(a.get(), 5);
    registry->SetID(b.get(), 5);  // the ID is a's
    registry->SetID(a.get(), 6);  // a has an ID already
    registry->SetID(a.get(), 5);  // the same binding again

    EXPECT_EQ(registry->GetObjectByID(5), MVNPtr<IShared>(a));
    EXPECT_EQ(registry->FindID(a.get()), 5);
    EXPECT_EQ(registry->FindID(b.get()), 0);
    EXPECT_FALSE(registry->GetObjectByID(6));
    EXPECT_EQ(registry->LastMissionID, 0);
    // GetOrAssignID returns the ID bound by SetID rather than drawing a new one from the counter.
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 5);
}

// ID 0 stands for no ID, so SetID with it binds nothing, and a later GetOrAssignID gives a its
// first real ID, 1.
TEST_F(RegistryTest, SetIDNeverBindsTheNoneID)
{
    const auto a = MakeInstance<Probe>(nullptr, "a");
    registry->SetID(a.get(), 0);
    EXPECT_FALSE(registry->GetObjectByID(0));
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 1);
}

TEST_F(RegistryTest, NewIDsSkipThoseThatSetIDBound)
{
    // As a reader binds stored units before restoring the counter, or
    // restores a counter lower than the IDs it then binds.
    const auto stored1 = MakeInstance<Probe>(nullptr, "stored1");
    const auto stored3 = MakeInstance<Probe>(nullptr, "stored3");
    const auto stored4 = MakeInstance<Probe>(nullptr, "stored4");
    registry->SetID(stored1.get(), 1);
    registry->SetID(stored3.get(), 3);
    registry->SetID(stored4.get(), 4);

    const auto fresh = MakeInstance<Probe>(nullptr, "fresh");
    const auto next = MakeInstance<Probe>(nullptr, "next");
    // Trace: the counter is 0, so 1 is the first candidate, but stored1 holds it and 2 is handed
    // out. For next, 3 and 4 are taken as well, so it gets 5 and the counter ends at 5.
    EXPECT_EQ(registry->GetOrAssignID(fresh.get()), 2);
    EXPECT_EQ(registry->GetOrAssignID(next.get()), 5);
    EXPECT_EQ(registry->LastMissionID, 5);
    EXPECT_EQ(registry->GetObjectByID(1), MVNPtr<IShared>(stored1));
    EXPECT_EQ(registry->GetObjectByID(3), MVNPtr<IShared>(stored3));
}

TEST_F(RegistryTest, CounterAtTheLimitHandsOutNothing)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const auto a = MakeInstance<Probe>(nullptr, "a");
    const auto b = MakeInstance<Probe>(nullptr, "b");

    // With the counter at kMax - 1, the only candidate left is kMax, and b already holds it, so
    // GetOrAssignID gives 0 instead of a taken ID.
    registry->LastMissionID = kMax - 1;
    registry->SetID(b.get(), kMax);
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 0);
    // With the counter at kMax there is no next value to try, so the answer is 0 again and the
    // counter does not wrap to a negative number.
    registry->LastMissionID = kMax;
    EXPECT_EQ(registry->GetOrAssignID(a.get()), 0);

    EXPECT_EQ(registry->FindID(a.get()), 0);
    EXPECT_EQ(registry->LastMissionID, kMax);
    // The failed assignment left no binding holding a.
    EXPECT_EQ(a->GetRef(), 1);
}

TEST_F(RegistryTest, NegativeCounterStartsTheNumberingAtOne)
{
    // A negative counter does not produce negative IDs. Numbering resumes at 1 instead of -2.
    registry->LastMissionID = -3;
    EXPECT_EQ(registry->GetOrAssignID(MakeInstance<Probe>(nullptr, "a").get()), 1);
}

// Target objects, linked objects and life-event subscribers are each a list made on first request
// per key and cached after that. A null key gets one list of its own that stays stable, and every
// new list starts empty.
TEST_F(RegistryTest, PerKeyListsAreMadeOnceAndDroppedByClearAll)
{
    const auto target = MakeInstance<FakeTargetInfo>();
    const auto object = MakeInstance<FakeWorldObject>();
    const auto notifier = MakeInstance<CLandObject>();

    const auto targets = registry->GetTargetObjects(target.get());
    const auto linked = registry->GetLinkedObjects(object.get());
    const auto subscribers = registry->GetLifeEventsSubscribers(notifier.get());
    ASSERT_TRUE(targets && linked && subscribers);
    EXPECT_EQ(registry->GetTargetObjects(target.get()), targets);
    EXPECT_EQ(registry->GetLinkedObjects(object.get()), linked);
    EXPECT_EQ(registry->GetLifeEventsSubscribers(notifier.get()), subscribers);
    EXPECT_NE(registry->GetLinkedObjects(nullptr), linked);
    EXPECT_EQ(registry->GetLinkedObjects(nullptr), registry->GetLinkedObjects(nullptr));
    EXPECT_EQ(targets->GetCount(), 0);

    // ClearAll drops all three caches, so later requests make new lists, and the old targets list
    // is no longer held by the registry.
    registry->ClearAll();
    EXPECT_NE(registry->GetTargetObjects(target.get()), targets);
    EXPECT_NE(registry->GetLinkedObjects(object.get()), linked);
    EXPECT_NE(registry->GetLifeEventsSubscribers(notifier.get()), subscribers);
    EXPECT_EQ(targets->GetRef(), 1);
}

TEST_F(RegistryTest, AirportsAreKeptUntilClearAll)
{
    // No airports are set at first. Setting null afterwards does not clear the stored value.
    EXPECT_FALSE(registry->GetAirports());
    const auto airports = MakeInstance<CAirports>();
    registry->SetAirports(airports.get());
    registry->SetAirports(nullptr);
    EXPECT_EQ(registry->GetAirports(), MVNPtr<IAirports>(airports));

    // Only ClearAll forgets the airports object, and it releases the reference the registry held.
    registry->ClearAll();
    EXPECT_FALSE(registry->GetAirports());
    EXPECT_EQ(airports->GetRef(), 1);
}

// ClearAll keeps the mission's coalition bosses object, which still answers its mission and is
// returned again for that mission. Country bosses lose their coalition and are made anew on the
// next request.
TEST_F(RegistryTest, ClearAllKeepsOnlyTheMissionsLinkToItsCoalitionBosses)
{
    const auto mission = MakeInstance<StubMission>();
    const auto coalition = MakeInstance<FakeCoalition>();
    const auto coalitionBosses = registry->GetCoalitionBosses(mission.get());
    const auto countryBosses = registry->GetCountryBosses(coalition.get());

    registry->ClearAll();
    EXPECT_EQ(coalitionBosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(registry->GetCoalitionBosses(mission.get()), coalitionBosses);
    EXPECT_FALSE(countryBosses->GetCoalition());
    EXPECT_NE(registry->GetCountryBosses(coalition.get()), countryBosses);
}

// Custom data is cached per string key, and keys differing only in case get separate objects.
// ClearAll drops the cache.
TEST_F(RegistryTest, PlaneCustomDataIsMadeOncePerKey)
{
    const MVNPtr<IPlaneCustomData> data = registry->GetPlaneCustomData("{plane}");
    ASSERT_TRUE(data);
    EXPECT_EQ(registry->GetPlaneCustomData("{plane}"), data);
    EXPECT_NE(registry->GetPlaneCustomData("{PLANE}"), data);
    registry->ClearAll();
    EXPECT_NE(registry->GetPlaneCustomData("{plane}"), data) << "the mission's custom data went with ClearAll";
}

// A payload list is cached per pair of plane specification and task. A null on either side gets
// nothing, and a new list starts empty. Changing either the plane or the task gives a different
// list.
TEST_F(RegistryTest, CustomPayloadsPerPlaneTypeAndTask)
{
    const auto plane = MakeInstance<CPlaneSpecification>();
    const auto other = MakeInstance<CPlaneSpecification>();
    const auto task = MakeInstance<FakeTask>();
    const auto otherTask = MakeInstance<FakeTask>();
    EXPECT_FALSE(registry->GetCustomPayloads(nullptr, task.get()));
    EXPECT_FALSE(registry->GetCustomPayloads(plane.get(), nullptr));

    const MVNPtr<IPayloadSpecifications> payloads = registry->GetCustomPayloads(plane.get(), task.get());
    ASSERT_TRUE(payloads);
    EXPECT_EQ(payloads->GetCount(), 0);
    EXPECT_EQ(registry->GetCustomPayloads(plane.get(), task.get()), payloads);
    EXPECT_NE(registry->GetCustomPayloads(plane.get(), otherTask.get()), payloads);
    EXPECT_NE(registry->GetCustomPayloads(other.get(), task.get()), payloads);
}

// The fixture sets up two handbook land-object specifications with their type IDs and CLSIDs. The
// lookups below are expected to resolve to these specifications.
class LandObjectLookUpTest : public RegistryTest {
protected:
    MVNPtr<ILandObjectSpecification> bridge = HandbookLandObject(9001, "{LAND-OBJECT-TEST-BRIDGE}");
    MVNPtr<ILandObjectSpecification> tower = HandbookLandObject(9002, "{LAND-OBJECT-TEST-TOWER}");
};

TEST_F(LandObjectLookUpTest, MadeOnFirstRequestFromTheHandbookAndBoundToTheRegistry)
{
    // GetLandObject takes a type ID and a world ID. The first request makes the object from the
    // handbook specification for that type, with the given world ID as both its land-object ID and
    // its WorldID.
    const auto object = registry->GetLandObject(9001, 7);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->LandObjectID, 7);
    EXPECT_EQ(MVNPtr<IWorldIDKeeper>(object)->WorldID, 7) << "its own world ID, so it is its own target";
    EXPECT_EQ(object->Specification, MVNPtr<IWorldObjectSpecification>(bridge));
    EXPECT_EQ(MVNPtr<IMissionElementService>(object)->GetRuntimeBossInfo(),
              MVNPtr<IRuntimeBossInfo>(registry.get()));
    // A second request for the same world ID returns the object already made.
    EXPECT_EQ(registry->GetLandObject(9001, 7), object);

    // The CLSID path resolves the specification by its CLSID string and otherwise builds and binds
    // the object the same way.
    const auto byCLSID = registry->GetLandObjectByCLSID("{LAND-OBJECT-TEST-TOWER}", 8);
    ASSERT_TRUE(byCLSID);
    EXPECT_EQ(byCLSID->LandObjectID, 8);
    EXPECT_EQ(MVNPtr<IWorldIDKeeper>(byCLSID)->WorldID, 8);
    EXPECT_EQ(byCLSID->Specification, MVNPtr<IWorldObjectSpecification>(tower));
    EXPECT_EQ(MVNPtr<IMissionElementService>(byCLSID)->GetRuntimeBossInfo(),
              MVNPtr<IRuntimeBossInfo>(registry.get()));
}

// Keyed by the world ID alone: a later request answers the first object
// whatever specification it names.
TEST_F(LandObjectLookUpTest, KeyedByTheWorldIDAlone)
{
    const auto object = registry->GetLandObjectByCLSID("{LAND-OBJECT-TEST-BRIDGE}", 7);
    EXPECT_EQ(registry->GetLandObject(9002, 7), object);
    EXPECT_EQ(registry->GetLandObjectByCLSID("{LAND-OBJECT-TEST-TOWER}", 7), object);
    // Even type ID -1, which makes nothing for an unused world ID, answers the existing object,
    // because the world ID alone is the key.
    EXPECT_EQ(registry->GetLandObject(-1, 7), object);
}

TEST_F(LandObjectLookUpTest, UnknownSpecificationMakesNothing)
{
    // An unknown type ID, an unknown CLSID and a CLSID differing only in case all make nothing.
    // None of these failures stops a valid request for the same world ID from succeeding
    // afterwards.
    EXPECT_FALSE(registry->GetLandObject(-1, 7));
    EXPECT_FALSE(registry->GetLandObjectByCLSID("{LAND-OBJECT-TEST-UNKNOWN}", 7));
    EXPECT_FALSE(registry->GetLandObjectByCLSID("{land-object-test-bridge}", 7));
    const auto object = registry->GetLandObject(9001, 7);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Specification, MVNPtr<IWorldObjectSpecification>(bridge));
}

TEST_F(LandObjectLookUpTest, ClearAllDropsTheLandObjects)
{
    const auto object = registry->GetLandObject(9001, 7);
    registry->ClearAll();
    // ClearAll drops the cached land objects, so the same request makes a new object.
    EXPECT_NE(registry->GetLandObject(9001, 7), object);
}

class RegisterLandObjectTest : public RegistryTest {
protected:
    // Makes a land object with the given specification and binds it to the registry. The binding
    // is what lets registration subscribe to the object's life events.
    MVNPtr<CLandObject> Bound(const MVNPtr<IWorldObjectSpecification>& specification)
    {
        const auto object = MakeInstance<CLandObject>();
        object->Specification = specification;
        object->SetRuntimeBossInfo(registry.get());
        return object;
    }

    MVNPtr<IWorldObjectSpecification> specification = MakeInstance<FakeAirportSpecification>();
};

// Only one registered object is allowed per specification, and registering the same object twice
// is refused. An object with a different specification is accepted.
TEST_F(RegisterLandObjectTest, OneObjectPerSpecificationUntilItIsRemoved)
{
    const auto first = Bound(specification);
    const auto second = Bound(specification);
    const auto other = Bound(MakeInstance<FakeAirportSpecification>());

    EXPECT_TRUE(registry->RegisterLandObject(first.get()));
    EXPECT_FALSE(registry->RegisterLandObject(second.get()));
    EXPECT_FALSE(registry->RegisterLandObject(first.get()));
    EXPECT_TRUE(registry->RegisterLandObject(other.get()));

    // NotifyRemoved on the registered object empties its subscriber list in the registry and frees
    // its specification, so the object refused earlier can now register.
    EXPECT_TRUE(first->NotifyRemoved());
    EXPECT_EQ(registry->GetLifeEventsSubscribers(first.get())->GetCount(), 0);
    EXPECT_TRUE(registry->RegisterLandObject(second.get()));
}

TEST_F(RegisterLandObjectTest, RefusedObjectsLeaveTheSpecificationFree)
{
    // Each refused case below takes no registration: a null object, an object with no
    // specification, a world object that sends no life events, and a land object bound to no
    // registry. The bound object at the end is therefore still accepted.
    const auto unspecified = Bound({});
    const auto silent = MakeInstance<FakeWorldObject>();  // announces nothing
    silent->Specification = specification;
    const auto unbound = MakeInstance<CLandObject>();  // cannot be subscribed to
    unbound->Specification = specification;

    EXPECT_FALSE(registry->RegisterLandObject(nullptr));
    EXPECT_FALSE(registry->RegisterLandObject(unspecified.get()));
    EXPECT_FALSE(registry->RegisterLandObject(silent.get()));
    EXPECT_FALSE(registry->RegisterLandObject(unbound.get()));
    EXPECT_TRUE(registry->RegisterLandObject(Bound(specification).get()));
}

TEST_F(RegisterLandObjectTest, RemovalNoticeOnlyCountsForWorldObjectsWithSpecification)
{
    const auto first = Bound(specification);
    registry->RegisterLandObject(first.get());

    // OnRemoved answers false for null, for an object that is not a world object, and for a world
    // object with no specification. None of these frees the registration, as the refused
    // RegisterLandObject shows.
    EXPECT_FALSE(registry->OnRemoved(nullptr));
    EXPECT_FALSE(registry->OnRemoved(MakeInstance<Probe>(nullptr, "p").get()));
    EXPECT_FALSE(registry->OnRemoved(Bound({}).get()));
    EXPECT_FALSE(registry->RegisterLandObject(Bound(specification).get()));

    // A removal notice for an unregistered object of that specification
    // frees it as well: registrations are kept per specification.
    EXPECT_TRUE(registry->OnRemoved(Bound(specification).get()));
    EXPECT_TRUE(registry->RegisterLandObject(Bound(specification).get()));
}

}  // namespace
}  // namespace mervane
