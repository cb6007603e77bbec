/*
 * Checks the starting state and the lists made on request of the handbook's specification classes.
 * Kind builds table rows that pair a label, a factory that makes a new instance as
 * IWorldObjectSpecification, and the Rate it must start with. UnitKinds lists the unit kinds and
 * AllKinds adds the non-unit kinds, so checks that need IUnitSpecification loop over the first and
 * checks every specification must pass loop over the second. The pylon and payload tests feed
 * records through PylonsToLoad and LoadPayloads, then check that each record turns up once in
 * GetPylons or GetPayloads, in order, with the reference counts the lists should hold. The last
 * tests cover unit complex items and places made from a place specification.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "world/place.h"
#include "world/position.h"
#include "handbook/categories.h"
#include "handbook/launcher_specification.h"
#include "handbook/payload_specification.h"
#include "handbook/plane_specification.h"
#include "handbook/unit_specifications.h"
#include "handbook/world_object_specifications.h"
#include "mervane/interfaces.h"
#include "support/fake_elements.h"
#include "support/process_fixture.h"

namespace mervane {
namespace {

using testing::FakeTask;

class SpecificationTest : public testing::ProcessTest {};

// One row of the kind table: a label for SCOPED_TRACE, a factory that yields a new object on each
// call, and the Rate that object must start with.
struct SpecificationKind {
    const char* name;
    std::function<MVNPtr<IWorldObjectSpecification>()> make;
    // Expected starting Rate; AllKinds sets 5 for land objects and places and leaves 0 for every
    // other kind.
    std::int32_t rate;
};

// The lambda captures nothing, so rows copy freely and each make() call builds a separate instance
// of C.
template <class C>
SpecificationKind Kind(const char* name, std::int32_t rate = 0)
{
    // The first test expects GetRef() to be 1 on this result, so the returned pointer must end up
    // as the only holder.
    return {name, [] { return MVNPtr<IWorldObjectSpecification>(MakeInstance<C>()); }, rate};
}

// Kinds the later tests convert to IUnitSpecification; each must answer GetTasks and
// GetCategorySpecifications.
std::vector<SpecificationKind> UnitKinds()
{
    return {
        Kind<CPlaneSpecification>("plane"),
        Kind<CCarSpecification>("car"),
        Kind<CShipSpecification>("ship"),
        Kind<CHeliportSpecification>("heliport"),
        Kind<CFortificationSpecification>("fortification"),
        Kind<CUnitComplexSpecification>("unit complex"),
    };
}

// The unit kinds plus the specifications that are not units, for the checks every world object
// specification must pass.
std::vector<SpecificationKind> AllKinds()
{
    std::vector<SpecificationKind> kinds = UnitKinds();
    kinds.push_back(Kind<CCannonSpecification>("cannon"));
    kinds.push_back(Kind<CAirportSpecification>("airport"));
    kinds.push_back(Kind<CLandObjectSpecification>("land object", 5));
    kinds.push_back(Kind<CPlaceSpecification>("place", 5));
    kinds.push_back(Kind<CGroupSpecification>("group"));
    return kinds;
}

TEST_F(SpecificationTest, EveryKindStartsUnknownWithItsOwnEmptyCategories)
{
    // Every categories collection met so far. Each new kind's collection is compared against all
    // earlier ones, so two classes sharing one collection would fail.
    std::vector<MVNPtr<ICategories>> seen;
    for (const auto& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        const MVNPtr<IWorldObjectSpecification> specification = kind.make();
        EXPECT_EQ(specification->GetRef(), 1);
        EXPECT_EQ(specification->Name, "Unknown Specification");
        EXPECT_EQ(specification->CLSID, "");
        EXPECT_EQ(specification->Rate, kind.rate);
        const MVNPtr<ICategories> categories = specification->GetCategories();
        ASSERT_TRUE(categories);
        EXPECT_EQ(categories->GetCount(), 0);
        // A second call returns the same collection, so categories are made once per specification
        // and then kept.
        EXPECT_EQ(specification->GetCategories(), categories);
        for (const auto& other : seen)
            EXPECT_NE(other, categories);
        seen.push_back(categories);
    }
}

TEST_F(SpecificationTest, UnitKindsStartWithAnEmptyTaskListAndNoRanges)
{
    for (const auto& kind : UnitKinds()) {
        SCOPED_TRACE(kind.name);
        // ASSERT_TRUE below stops this kind if the converted pointer is null.
        const MVNPtr<IUnitSpecification> unit(kind.make());
        ASSERT_TRUE(unit);
        EXPECT_FALSE(unit->Singleton);
        EXPECT_EQ(unit->DetectionRange, 0.0f);
        EXPECT_EQ(unit->ThreatRange, 0.0f);
        const MVNPtr<ITasks> tasks = unit->GetTasks();
        ASSERT_TRUE(tasks);
        // The task list must be the concrete CTasks collection, not just some ITasks.
        EXPECT_TRUE(dynamic_cast<CTasks*>(tasks.get()));
        EXPECT_EQ(tasks->GetCount(), 0);
        EXPECT_EQ(unit->GetTasks(), tasks);
    }
}

TEST_F(SpecificationTest, CategorySpecificationsAreMadeOnceForEachCategory)
{
    // Two distinct categories serve as keys; the unit's lists are keyed by the category pointer.
    MVNPtr<ICategory> cannons(CreateCategory(), adopt);
    MVNPtr<ICategory> other(CreateCategory(), adopt);
    for (const auto& kind : UnitKinds()) {
        SCOPED_TRACE(kind.name);
        const MVNPtr<IUnitSpecification> unit(kind.make());
        const MVNPtr<IWorldObjectSpecifications> list = unit->GetCategorySpecifications(cannons.get());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetCount(), 0);
        // The same category gets back the same list, and another category gets a different one.
        EXPECT_EQ(unit->GetCategorySpecifications(cannons.get()), list);
        EXPECT_NE(unit->GetCategorySpecifications(other.get()), list);
        // The unit keeps its own list for the category, apart from the category's own
        // GetSpecifications list.
        EXPECT_NE(list, cannons->GetSpecifications()) << "the unit's own list, not the handbook's";

        // A null category is also a key: it gets a list of its own, different from the cannons
        // list and stable across calls.
        const MVNPtr<IWorldObjectSpecifications> forNull = unit->GetCategorySpecifications(nullptr);
        ASSERT_TRUE(forNull);
        EXPECT_NE(forNull, list);
        EXPECT_EQ(unit->GetCategorySpecifications(nullptr), forNull);
    }
}

// Besides the speed of cars and ships, checks that a fortification starts with an empty ShapeName
// and an airport, viewed as IWorldTypeIDKeeper, with WorldTypeID 0.
TEST_F(SpecificationTest, CarsAndShipsRunAtOneHundred)
{
    EXPECT_EQ(MakeInstance<CCarSpecification>()->MaxSpeed, 100.0f);
    EXPECT_EQ(MakeInstance<CShipSpecification>()->MaxSpeed, 100.0f);
    EXPECT_EQ(MakeInstance<CFortificationSpecification>()->ShapeName, "");
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(MakeInstance<CAirportSpecification>())->WorldTypeID, 0);
}

// A new plane and two fake tasks for each test; the tasks serve only as keys of the plane's
// per-task payload lists.
class PlaneSpecificationTest : public ::testing::Test {
protected:
    MVNPtr<IPlaneSpecification> plane = MakeInstance<CPlaneSpecification>();
    MVNPtr<ITask> cap = MakeInstance<FakeTask>();
    MVNPtr<ITask> strike = MakeInstance<FakeTask>();
};

TEST_F(PlaneSpecificationTest, StartsWithZeroesAndEmptyLists)
{
    EXPECT_FALSE(plane->HumanCockpit);
    EXPECT_FALSE(plane->SingleInFlight);
    EXPECT_EQ(plane->Shape, "");
    // Every float size and limit starts at zero.
    for (float value : {plane->EmptyWeight, plane->MaxTakeOffWeight, plane->MaxFuelWeight, plane->WingSpan,
                        plane->MaxSpeed})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(plane->MaxHeight, 0);

    ASSERT_TRUE(plane->GetPylons());
    EXPECT_EQ(plane->GetPylons()->GetCount(), 0);
    // The landing and take-off runway categories are two separate collections, and neither is the
    // plane's own categories.
    const MVNPtr<ICategories> land = plane->GetLandRWCategories();
    const MVNPtr<ICategories> takeOff = plane->GetTakeOffRWCategories();
    ASSERT_TRUE(land);
    ASSERT_TRUE(takeOff);
    EXPECT_EQ(land->GetCount(), 0);
    EXPECT_EQ(takeOff->GetCount(), 0);
    EXPECT_NE(land, takeOff);
    EXPECT_NE(land, plane->GetCategories());
}

// Pylons a load hands over become objects when the pylon list is next asked
// for, after the pylons made before and before those made after.
TEST(LoadedPylonsTest, LoadedPylonsJoinTheListInTheOrderTheyCame)
{
    // Held as the concrete class, through which PylonsToLoad is called.
    const MVNPtr<CPlaneSpecification> plane = MakeInstance<CPlaneSpecification>();
    const MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    // All six coordinates differ, so the pairwise check below would catch any two fields being
    // swapped.
    plane->PylonsToLoad().AddPylon({.type = 1, .x = 1.0f, .y = 2.0f, .z = 3.0f, .fiX = 4.0f, .fiY = 5.0f, .fiZ = 6.0f});
    // A category and the launchers added after it attach to the pylon record added before them.
    plane->PylonsToLoad().AddWeaponCategory("Rails");
    plane->PylonsToLoad().AddLauncher(launcher);
    plane->PylonsToLoad().AddLauncher(launcher);
    // The launcher was added twice but the count rises only from 1 to 2, so the record keeps one
    // reference for a repeated launcher.
    EXPECT_EQ(launcher->GetRef(), 2) << "held once, as the category's list will hold it";

    // Records read elsewhere and appended keep their own categories and
    // launchers behind those already there; the reader may then reuse its set.
    const MVNPtr<ILauncherSpecification> pod(CreateLauncherSpecification(), adopt);
    LoadedPylons read;
    read.AddPylon({.type = 2});
    read.AddWeaponCategory("Pods");
    read.AddLauncher(pod);
    read.AddWeaponCategory("Empty");
    plane->PylonsToLoad().Append(read);
    // Clearing and refilling read after Append must not touch the plane's pending records; the
    // type 9 pylon never shows up.
    read.Clear();
    read.AddPylon({.type = 9});

    // A pylon made directly while records are pending goes after those records and before any
    // record added later.
    const MVNPtr<IPylonSpecification> byHand = plane->AddPylon();
    plane->PylonsToLoad().AddPylon({.type = 3});

    const MVNPtr<IPylonSpecifications> pylons = plane->GetPylons();
    // 4 = the type 1 and type 2 records, the pylon made by hand, and the type 3 record; read's
    // type 9 record is not included.
    ASSERT_EQ(pylons->GetCount(), 4);
    const MVNPtr<IPylonSpecification> first = pylons->GetItem(1);
    EXPECT_EQ(first->Type, 1);
    for (auto [value, expected] : {std::pair{first->X, 1.0f}, {first->Y, 2.0f}, {first->Z, 3.0f},
                                   {first->FiX, 4.0f}, {first->FiY, 5.0f}, {first->FiZ, 6.0f}})
        EXPECT_EQ(value, expected);
    EXPECT_TRUE(first->IsLauncherAllowed(launcher.get()));
    EXPECT_EQ(first->GetWeaponCategories()->GetItem(1)->Name, "Rails");
    EXPECT_EQ(first->GetWeaponCategories()->GetItem(1)->GetLauncherSpecifications()->GetCount(), 1);
    // The count is still 2 after the pylon objects are made: the record's reference passed to the
    // category's list instead of adding a new one.
    EXPECT_EQ(launcher->GetRef(), 2) << "the record let go of it";
    // pod was attached only to the second pylon's category.
    EXPECT_FALSE(first->IsLauncherAllowed(pod.get()));
    const MVNPtr<IPylonSpecification> second = pylons->GetItem(2);
    EXPECT_EQ(second->Type, 2);
    const MVNPtr<IWeaponCategories> secondCategories = second->GetWeaponCategories();
    // Both categories from read arrive, including "Empty", which has no launcher.
    ASSERT_EQ(secondCategories->GetCount(), 2);
    EXPECT_EQ(secondCategories->GetItem(1)->Name, "Pods");
    EXPECT_EQ(secondCategories->GetItem(1)->GetLauncherSpecifications()->GetItem(1), pod);
    EXPECT_EQ(secondCategories->GetItem(2)->Name, "Empty");
    EXPECT_EQ(secondCategories->GetItem(2)->GetLauncherSpecifications()->GetCount(), 0);
    EXPECT_EQ(pylons->GetItem(3), byHand);
    EXPECT_EQ(pylons->GetItem(4)->Type, 3);
    EXPECT_EQ(pylons->GetItem(4)->GetWeaponCategories()->GetCount(), 0);
    EXPECT_EQ(plane->GetPylons(), pylons);
    // Asking again gives the same list and does not build the pending records a second time.
    EXPECT_EQ(pylons->GetCount(), 4) << "each loaded pylon is made once";
}

TEST_F(PlaneSpecificationTest, TheDefaultPayloadIsAnEmptyPayloadNamedEmpty)
{
    const MVNPtr<IPayloadSpecification> empty = plane->GetDefaultPayload();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Name, "Empty");
    EXPECT_EQ(empty->CLSID, "");
    EXPECT_EQ(empty->GetItems()->GetCount(), 0);
    EXPECT_EQ(plane->GetDefaultPayload(), empty);
    // Each plane instance makes its own default payload.
    EXPECT_NE(MakeInstance<CPlaneSpecification>()->GetDefaultPayload(), empty) << "one for each plane type";
}

TEST_F(PlaneSpecificationTest, EveryTasksPayloadsStartWithTheDefaultPayload)
{
    const MVNPtr<IPayloadSpecifications> capPayloads = plane->GetPayloads(cap.get());
    ASSERT_TRUE(capPayloads);
    // A task's list starts with the default payload and nothing else.
    ASSERT_EQ(capPayloads->GetCount(), 1);
    EXPECT_EQ(capPayloads->GetItem(1), plane->GetDefaultPayload());
    EXPECT_EQ(plane->GetPayloads(cap.get()), capPayloads);

    MVNPtr<IPayloadSpecification> loaded(CreatePayloadSpecification(), adopt);
    // The caller gets the plane's own list, so adding to it shows on the next GetPayloads call.
    capPayloads->Add(loaded.get());
    EXPECT_EQ(plane->GetPayloads(cap.get())->GetItem(2), loaded);

    const MVNPtr<IPayloadSpecifications> strikePayloads = plane->GetPayloads(strike.get());
    EXPECT_NE(strikePayloads, capPayloads);
    ASSERT_EQ(strikePayloads->GetCount(), 1);
    EXPECT_EQ(strikePayloads->GetItem(1), plane->GetDefaultPayload());

    // A null task is also a key and gets its own list, which also starts with the default payload.
    const MVNPtr<IPayloadSpecifications> forNull = plane->GetPayloads(nullptr);
    ASSERT_TRUE(forNull);
    EXPECT_EQ(forNull->GetCount(), 1);
    EXPECT_EQ(plane->GetPayloads(nullptr), forNull);
}

TEST_F(PlaneSpecificationTest, HasPayloadLooksThroughEveryTaskByIdentity)
{
    MVNPtr<IPayloadSpecification> loaded(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> twin(CreatePayloadSpecification(), adopt);
    // Both share a CLSID, so finding loaded but not twin shows that HasPayload compares objects,
    // not CLSIDs.
    loaded->CLSID = twin->CLSID = "{P}";
    // Before any task list exists, not even the default payload counts as held.
    EXPECT_FALSE(plane->HasPayload(plane->GetDefaultPayload().get())) << "no task's list is made yet";

    // Making cap's list puts the default payload in it; loaded is then found through strike's
    // list.
    plane->GetPayloads(cap.get());
    plane->GetPayloads(strike.get())->Add(loaded.get());
    EXPECT_TRUE(plane->HasPayload(loaded.get()));
    EXPECT_TRUE(plane->HasPayload(plane->GetDefaultPayload().get()));
    EXPECT_FALSE(plane->HasPayload(twin.get()));
    EXPECT_FALSE(plane->HasPayload(nullptr));
}

// Payloads a load hands over for a task answer, before and after the task's
// list is made, as if each had been added to that list in turn.
TEST_F(PlaneSpecificationTest, LoadedTaskPayloadsAnswerAsIfAddedToTheList)
{
    const MVNPtr<CPlaneSpecification> loadedPlane = MakeInstance<CPlaneSpecification>();
    const MVNPtr<IPayloadSpecification> empty = loadedPlane->GetDefaultPayload();
    MVNPtr<IPayloadSpecification> pair(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> pods(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> later(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> outside(CreatePayloadSpecification(), adopt);
    // A plane with no loads answers false even for its own default payload.
    EXPECT_FALSE(loadedPlane->HasPayload(empty.get()));

    // pair is named twice, the default payload and a null entry are also named; the resulting list
    // keeps empty, pair, pods once each and drops the null.
    const MVNPtr<IPayloadSpecification> forCap[] = {pair, pods, pair, empty, nullptr};
    // Taken before loading, so the check below shows a payload named twice is held only once.
    const std::int32_t before = pair->GetRef();
    loadedPlane->LoadPayloads(cap.get(), forCap);
    // An empty load for strike; its list later holds only the default.
    loadedPlane->LoadPayloads(strike.get(), {});
    // pods is named again in a second call for cap and still appears only once.
    loadedPlane->LoadPayloads(cap.get(), std::vector<MVNPtr<IPayloadSpecification>>{pods});
    EXPECT_EQ(pair->GetRef(), before + 1) << "held once, as the list will hold it";
    // Loaded payloads count as held before any list is made, empty included since it was named in
    // the load.
    for (IPayloadSpecification* held : {empty.get(), pair.get(), pods.get()})
        EXPECT_TRUE(loadedPlane->HasPayload(held));
    EXPECT_FALSE(loadedPlane->HasPayload(outside.get()));
    EXPECT_FALSE(loadedPlane->HasPayload(nullptr));

    const MVNPtr<IPayloadSpecifications> capPayloads = loadedPlane->GetPayloads(cap.get());
    // 3 = the default payload first, then pair and pods in the order they were first named.
    ASSERT_EQ(capPayloads->GetCount(), 3);
    EXPECT_EQ(capPayloads->GetItem(1), empty);
    EXPECT_EQ(capPayloads->GetItem(2), pair);
    EXPECT_EQ(capPayloads->GetItem(3), pods);
    EXPECT_EQ(loadedPlane->GetPayloads(cap.get()), capPayloads);
    // Making the list moved the pending reference into the list rather than adding one.
    EXPECT_EQ(pair->GetRef(), before + 1);
    EXPECT_EQ(loadedPlane->GetPayloads(strike.get())->GetCount(), 1) << "a task read without payloads";

    // Once the list exists, a load goes straight into it: later is appended as item 4 and pair,
    // already present, is skipped.
    loadedPlane->LoadPayloads(cap.get(), std::vector<MVNPtr<IPayloadSpecification>>{later, pair});
    EXPECT_EQ(capPayloads->GetCount(), 4) << "after the list is made, straight into it";
    EXPECT_EQ(capPayloads->GetItem(4), later);
    EXPECT_TRUE(loadedPlane->HasPayload(later.get()));
}

// A task naming many payloads, some of them twice and the default one among
// them, keeps the first of each in the order named.
TEST_F(PlaneSpecificationTest, ALongTaskPayloadListKeepsItsOrderWithoutRepeats)
{
    const MVNPtr<CPlaneSpecification> loadedPlane = MakeInstance<CPlaneSpecification>();
    std::vector<MVNPtr<IPayloadSpecification>> made;
    // One hundred distinct payloads.
    for (int i = 0; i < 100; ++i)
        made.emplace_back(CreatePayloadSpecification(), adopt);
    std::vector<MVNPtr<IPayloadSpecification>> named;
    // Each made[i] is named, and for every i divisible by 3, made[i/2] is named again. i/2 is
    // never past i, so the repeat always names a payload seen before: i=0 repeats made[0], i=3
    // made[1], i=99 made[49]. That gives 134 entries.
    for (int i = 0; i < 100; ++i) {
        named.push_back(made[static_cast<std::size_t>(i)]);
        if (i % 3 == 0)
            named.push_back(made[static_cast<std::size_t>(i / 2)]);
    }
    // The default payload is named last; it must stay at the front and not appear a second time.
    named.push_back(loadedPlane->GetDefaultPayload());
    // The names are split across two calls at entry 60, so repeats must be dropped across calls as
    // well as within one.
    loadedPlane->LoadPayloads(cap.get(), std::span<const MVNPtr<IPayloadSpecification>>(named).first(60));
    loadedPlane->LoadPayloads(cap.get(), std::span<const MVNPtr<IPayloadSpecification>>(named).subspan(60));

    const MVNPtr<IPayloadSpecifications> list = loadedPlane->GetPayloads(cap.get());
    // 101 = the default payload plus the 100 distinct payloads.
    ASSERT_EQ(list->GetCount(), 101);
    EXPECT_EQ(list->GetItem(1), loadedPlane->GetDefaultPayload());
    for (std::int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(list->GetItem(i + 2), made[static_cast<std::size_t>(i)]) << i;
}

TEST_F(PlaneSpecificationTest, CustomPayloadsAreNotTheHandbooks)
{
    plane->GetPayloads(cap.get());
    EXPECT_FALSE(plane->IsCustomPayload(nullptr));
    // The default payload is not custom, even after cap's list holds it.
    EXPECT_FALSE(plane->IsCustomPayload(plane->GetDefaultPayload().get())) << "only the handbook holds it";
    // With no task, GetCustomPayloads returns an empty pointer.
    EXPECT_FALSE(plane->GetCustomPayloads(nullptr));
}

TEST_F(PlaneSpecificationTest, AddPylonAppendsANewPylon)
{
    const MVNPtr<IPylonSpecification> first = plane->AddPylon();
    const MVNPtr<IPylonSpecification> second = plane->AddPylon();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    const MVNPtr<IPylonSpecifications> pylons = plane->GetPylons();
    ASSERT_EQ(pylons->GetCount(), 2);
    EXPECT_EQ(pylons->GetItem(1), first);
    EXPECT_EQ(pylons->GetItem(2), second);
    // 2 = the local pointer and the plane's pylon list.
    EXPECT_EQ(first->GetRef(), 2);
}

TEST(UnitComplexSpecificationTest, ItemsKeepTheGivenPositionObject)
{
    MVNPtr<IUnitComplexSpecification> complex = MakeInstance<CUnitComplexSpecification>();
    ASSERT_TRUE(complex->GetItems());
    EXPECT_EQ(complex->GetItems()->GetCount(), 0);

    MVNPtr<IUnitSpecification> car = MakeInstance<CCarSpecification>();
    MVNPtr<IPosition> position(CreatePosition(), adopt);
    // AddItem keeps the position object it is given: changing Course afterwards shows through the
    // stored item.
    const MVNPtr<IUnitComplexItemSpecification> item = complex->AddItem(car.get(), position.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->UnitSpecification, car);
    EXPECT_EQ(item->Position, position);
    position->Course = 45.0f;
    EXPECT_EQ(complex->GetItems()->GetItem(1)->Position->Course, 45.0f);

    // The same arguments again add a second member rather than returning the first.
    const MVNPtr<IUnitComplexItemSpecification> again = complex->AddItem(car.get(), position.get());
    EXPECT_NE(again, item) << "each call adds a member";
    EXPECT_EQ(complex->GetItems()->GetCount(), 2);
}

TEST(PlaceSpecificationTest, CreatePlaceMakesANewPlaceOfThisSpecification)
{
    MVNPtr<IPlaceSpecification> specification = MakeInstance<CPlaceSpecification>();
    const MVNPtr<IPlace> place = specification->CreatePlace();
    ASSERT_TRUE(place);
    EXPECT_TRUE(dynamic_cast<CPlace*>(place.get()));
    // The returned pointer is the new place's only reference.
    EXPECT_EQ(place->GetRef(), 1);
    // The place points back at the specification that made it.
    EXPECT_EQ(place->Specification, specification);
    ASSERT_TRUE(place->GetPosition());
    EXPECT_EQ(place->GetPosition()->Latitude, 0.0);
    // Each call makes a new place.
    EXPECT_NE(specification->CreatePlace(), place);
}

}  // namespace
}  // namespace mervane
