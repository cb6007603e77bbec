// Subgroups: their units and dead, the targets assigned at route points,
// and the release when the subgroup itself is removed.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "forces/subgroup.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// Makes test units of its own type.
class MakingSpecification : public FakeUnitSpecification {
public:
    // Each unit it makes is a TestUnit that points back at this specification, so the subgroup's
    // CreateUnit and CreateUnitAt can be checked.
    MVNPtr<IUnit> CreateUnit() override
    {
        auto unit = MakeInstance<TestUnit>();
        unit->Specification = this;
        return unit;
    }
};

class SubGroupTest : public ForcesTest {
protected:
    // Builds a country, a Cars group in it and one subgroup in that group, so each test starts
    // with a subgroup already attached to the hierarchy.
    void SetUp() override
    {
        ForcesTest::SetUp();
        country = NewCountry();
        group = NewGroup(country.get(), CategoryKind::Cars);
        subGroup = NewSubGroup(group.get());
    }

    // Releases the subgroup, then the group, then the country, before the base fixture tears down.
    void TearDown() override
    {
        subGroup.Reset();
        group.Reset();
        country.Reset();
        ForcesTest::TearDown();
    }

    MVNPtr<ICountry> country;
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> subGroup;
};

TEST_F(SubGroupTest, DestroyedOnceEveryCurrentUnitIsDead)
{
    const MVNPtr<TestUnit> a = NewUnit(subGroup.get());
    const MVNPtr<TestUnit> b = NewUnit(subGroup.get());
    const MVNPtr<TestUnit> c = NewUnit(subGroup.get());
    std::vector<std::string> log;
    // The recording subscriber writes each event to log prefixed with "sg", so the order of
    // damaged and destroyed notices can be read back.
    MVNPtr<ILifeEventsNotificator>(subGroup)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "sg").get());

    a->NotifyDestroyed();
    // A dead unit taken out through the list must no longer count towards
    // the subgroup's end.
    subGroup->GetAllUnits()->Remove(a.get());
    b->NotifyDestroyed();
    // Each unit death reports damage. The subgroup is not destroyed yet because c is still alive.
    EXPECT_EQ(log, (std::vector<std::string>{"sg damaged", "sg damaged"}));
    c->NotifyDestroyed();
    EXPECT_EQ(log.back(), "sg damaged");
    // The death of c, the last unit still counted, logs "sg destroyed" followed by "sg damaged",
    // so there are four entries.
    EXPECT_EQ(log[2], "sg destroyed");
    // A second death report for c makes the subgroup report destroyed and damaged again, taking
    // the log to six entries.
    c->NotifyDestroyed();
    EXPECT_EQ(log.size(), 6u) << "a later report fires destroyed again";
}

TEST_F(SubGroupTest, RemovedDeadUnitIsForgotten)
{
    const MVNPtr<TestUnit> a = NewUnit(subGroup.get());
    const MVNPtr<TestUnit> b = NewUnit(subGroup.get());
    a->NotifyDestroyed();
    EXPECT_TRUE(subGroup->IsUnitDead(a.get()));
    // Deleting the dead unit removes it from the list and from the dead set. The subscriber count
    // of zero shows the subgroup also unsubscribed from it. Deleting null answers false.
    EXPECT_TRUE(subGroup->DeleteUnit(a.get()));
    EXPECT_FALSE(subGroup->ContainsUnit(a.get()));
    EXPECT_FALSE(subGroup->IsUnitDead(a.get()));
    EXPECT_EQ(SubscriberCount(Registry(), a.get()), 0);
    EXPECT_TRUE(subGroup->ContainsUnit(b.get()));
    EXPECT_FALSE(subGroup->DeleteUnit(nullptr));
}

TEST_F(SubGroupTest, AHumanPilotsDeathIsKeptUntilReset)
{
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
    const auto human = MakeInstance<FakeSkill>();
    human->WorldTypeID = 5;
    // With this skill on the unit's commander, the test expects the unit's death to set
    // IsHumanCrashed.
    MVNPtr<TestCommander>(unit->Commander)->skill = human;
    unit->NotifyDestroyed();
    EXPECT_TRUE(subGroup->IsHumanCrashed);
    // ResetDeadUnits clears both the flag and the dead record. SetUnitDead can then mark the unit
    // dead again by hand.
    EXPECT_TRUE(subGroup->ResetDeadUnits());
    EXPECT_FALSE(subGroup->IsHumanCrashed);
    EXPECT_FALSE(subGroup->IsUnitDead(unit.get()));
    EXPECT_TRUE(subGroup->SetUnitDead(unit.get()));
    EXPECT_TRUE(subGroup->IsUnitDead(unit.get()));
}

TEST_F(SubGroupTest, CommandersFilteredBySkill)
{
    const auto veteran = MakeInstance<FakeSkill>();
    veteran->WorldTypeID = 3;
    const MVNPtr<TestUnit> a = NewUnit(subGroup.get());
    const MVNPtr<TestUnit> b = NewUnit(subGroup.get());
    MVNPtr<TestCommander>(a->Commander)->skill = MakeInstance<FakeSkill>();
    MVNPtr<TestCommander>(b->Commander)->skill = veteran;
    // A skill argument of -1 returns every commander. A value of 3 returns only commanders whose
    // skill has WorldTypeID 3, so the list holds b's commander alone, at position 1.
    EXPECT_EQ(subGroup->GetCommanders(-1)->GetCount(), 2);
    const MVNPtr<ICommanders> veterans = subGroup->GetCommanders(3);
    ASSERT_EQ(veterans->GetCount(), 1);
    EXPECT_EQ(veterans->GetItem(1), b->Commander);
}

TEST_F(SubGroupTest, CreateUnitAtPutsTheUnitWhereAsked)
{
    const auto specification = MakeInstance<MakingSpecification>();
    // Trace: middle is created first at position 1. CreateUnitAt(-5) clamps to position 1 and
    // pushes middle to 2, and CreateUnitAt(10) is past the count of 2, so last is appended at 3.
    const MVNPtr<IUnit> middle = subGroup->CreateUnit(specification.get());
    const MVNPtr<IUnit> first = subGroup->CreateUnitAt(-5, specification.get());
    const MVNPtr<IUnit> last = subGroup->CreateUnitAt(10, specification.get());
    const MVNPtr<IUnits> units = subGroup->GetAllUnits();
    ASSERT_EQ(units->GetCount(), 3);
    EXPECT_EQ(units->GetItem(1), first);
    EXPECT_EQ(units->GetItem(2), middle);
    EXPECT_EQ(units->GetItem(3), last);
    // A created unit's bosses point at the subgroup, the registry holds one subscription to it,
    // and the Cars category logic records all three units as joined.
    EXPECT_EQ(first->GetUnitBosses()->GetSubGroup(), subGroup);
    EXPECT_EQ(SubscriberCount(Registry(), first.get()), 1);
    EXPECT_EQ(logics.at(CategoryKind::Cars)->joined.size(), 3u);

    // adopt takes over the reference CreateSubGroup returns. The subgroup belongs to no group, so
    // it can neither create nor add units.
    MVNPtr<ISubGroup> loose(CreateSubGroup(), adopt);
    EXPECT_FALSE(loose->CreateUnit(specification.get())) << "no group adopted it";
    EXPECT_FALSE(loose->CreateUnitAt(1, specification.get()));
    EXPECT_FALSE(loose->AddUnit(MakeInstance<TestUnit>().get()));
}

TEST_F(SubGroupTest, SingletonUnitsAreRegisteredOnce)
{
    const auto specification = MakeInstance<MakingSpecification>();
    specification->Singleton = true;
    // The subgroup's CreateUnit registers a singleton unit as a land object. A second unit of the
    // same specification is therefore refused.
    subGroup->CreateUnit(specification.get());
    const auto second = MakeInstance<TestUnit>();
    second->Specification = specification;
    EXPECT_FALSE(Registry().RegisterLandObject(second.get())) << "the subgroup registered the first";
}

class CategorisedSpecification : public FakeUnitSpecification {
public:
    // Answers its own category list, which starts empty, so a unit of this type belongs to no
    // category until one is added.
    MVNPtr<ICategories> GetCategories() override { return categories; }
    MVNPtr<ICategories> categories = MakeInstance<CCategories>();
};

TEST_F(SubGroupTest, UnitsOfACategoryAtEveryLevel)
{
    const MVNPtr<ICategory> ships = handbook->FindCategoryById(KindId(CategoryKind::Ships));
    const auto shipType = MakeInstance<CategorisedSpecification>();
    shipType->categories->Add(ships.get());
    const MVNPtr<TestUnit> ship = NewUnit(subGroup.get());
    ship->Specification = shipType;
    const MVNPtr<TestUnit> car = NewUnit(subGroup.get());
    car->Specification = MakeInstance<CategorisedSpecification>();
    const MVNPtr<TestUnit> later = NewUnit(subGroup.get());
    later->Specification = shipType;

    // The ship and the later unit share the Ships category and the car has none. Every level, from
    // the subgroup up to the coalition, lists the two ships in creation order.
    for (const MVNPtr<IUnits>& units : {subGroup->GetUnits(ships.get()), group->GetUnits(ships.get()),
                                         country->GetUnits(ships.get()), coalition->GetUnits(ships.get())}) {
        ASSERT_EQ(units->GetCount(), 2);
        EXPECT_EQ(units->GetItem(1), ship);
        EXPECT_EQ(units->GetItem(2), later);
    }
}

TEST_F(SubGroupTest, WithoutTasksOfItsUnitsASubGroupOffersThePlanesDefault)
{
    const auto freeFlight = MakeInstance<FakeTask>();
    freeFlight->WorldTypeID = 15;
    const auto other = MakeInstance<FakeTask>();
    other->WorldTypeID = 14;
    // The tasks of the category with ID 2 get two entries. The subgroup's unit offers no tasks, so
    // the subgroup answers only the task with WorldTypeID 15, even though it was added second.
    const MVNPtr<ITasks> planeTasks = handbook->GetCategoryTasks(handbook->FindCategoryById(2).get());
    planeTasks->Add(other.get());
    planeTasks->Add(freeFlight.get());
    NewUnit(subGroup.get());
    const MVNPtr<ITasks> tasks = subGroup->GetTasks();
    ASSERT_EQ(tasks->GetCount(), 1);
    EXPECT_EQ(tasks->GetItem(1), freeFlight);
    // A subgroup with no units and no group still offers that default task, and it can land at and
    // take off from any world object.
    MVNPtr<ISubGroup> empty(CreateSubGroup(), adopt);
    EXPECT_EQ(empty->GetTasks()->GetItem(1), freeFlight);
    const auto somewhere = MakeInstance<FakeWorldObject>();
    EXPECT_TRUE(empty->CanLandAt(somewhere.get()));
    EXPECT_TRUE(empty->CanTakeOffFrom(somewhere.get()));
}

class SubGroupTargetTest : public SubGroupTest {
protected:
    void SetUp() override
    {
        SubGroupTest::SetUp();
        point = MakeInstance<TestRoutePoint>();
        otherPoint = MakeInstance<TestRoutePoint>();
        // The enemy unit sits in its own subgroup, group and country, under a second coalition
        // made by NewCoalition(2). target is made on that unit.
        enemy = NewUnit(NewSubGroup(NewGroup(NewCountry(NewCoalition(2).get()).get(), CategoryKind::Cars).get()).get());
        target = NewTarget(enemy.get());
    }

    void TearDown() override
    {
        target.Reset();
        enemy.Reset();
        point.Reset();
        otherPoint.Reset();
        SubGroupTest::TearDown();
    }

    // The attackers of a target are recorded at group level. This scans the target's target
    // objects, counted from 1, for the fixture's group.
    bool Attacks(ITargetInfo* info)
    {
        const MVNPtr<IWorldObjects> attackers = info->GetTargetObjects();
        for (std::int32_t i = 1; i <= attackers->GetCount(); ++i)
            if (attackers->GetItem(i) == group)
                return true;
        return false;
    }

    MVNPtr<IRoutePoint> point;
    MVNPtr<IRoutePoint> otherPoint;
    MVNPtr<TestUnit> enemy;
    MVNPtr<TestTarget> target;
};

TEST_F(SubGroupTargetTest, AssignmentLinksListTargetAndSubscription)
{
    // Assigning a target at a route point lists it there, adds the group as an attacker and
    // subscribes once to the target. It also makes the target visible from the subgroup, the group
    // and the coalition.
    EXPECT_TRUE(subGroup->AddTargetInfoAt(point.get(), target.get()));
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetItem(1), target);
    EXPECT_TRUE(Attacks(target.get()));
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 1);
    EXPECT_TRUE(subGroup->HasTargetFor(enemy.get()));
    EXPECT_EQ(group->GetTargetInfos()->GetCount(), 1);
    EXPECT_EQ(coalition->GetTargetInfos()->GetItem(1), target);

    // Removing the target at that point undoes all of these. Adding a target with a null route
    // point is refused.
    EXPECT_TRUE(subGroup->RemoveTargetInfo(point.get(), target.get()));
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetCount(), 0);
    EXPECT_FALSE(Attacks(target.get()));
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 0);
    EXPECT_FALSE(subGroup->HasTargetFor(enemy.get()));
    EXPECT_FALSE(subGroup->AddTargetInfoAt(nullptr, target.get()));

    // Without a route point the target leaves every route point.
    subGroup->AddTargetInfoAt(point.get(), target.get());
    subGroup->AddTargetInfoAt(otherPoint.get(), target.get());
    EXPECT_TRUE(subGroup->RemoveTargetInfo(nullptr, target.get()));
    EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 0);
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 0);
    // Removing a null target answers false.
    EXPECT_FALSE(subGroup->RemoveTargetInfo(point.get(), nullptr));
}

TEST_F(SubGroupTargetTest, ClearTargetInfosKeepsAnEmptyEntryAndAnnouncesAbandonedTargets)
{
    std::vector<std::string> log;
    target->Subscribe(MakeInstance<RecordingSubscriber>(&log, "goal").get());
    subGroup->AddTargetInfoAt(point.get(), target.get());
    // Clearing the point tells the target's own subscriber that the target was removed, because
    // the subgroup no longer holds it anywhere.
    EXPECT_TRUE(subGroup->ClearTargetInfos(point.get()));
    EXPECT_EQ(log, std::vector<std::string>{"goal removed"});
    const MVNPtr<ITargetInfos> kept = subGroup->GetTargetInfos(point.get());
    EXPECT_EQ(kept->GetCount(), 0);
    // The point keeps its entry as the same, now empty, list. Clearing a point that was never used
    // answers false.
    EXPECT_EQ(kept, subGroup->GetTargetInfos(point.get()));
    EXPECT_FALSE(subGroup->ClearTargetInfos(otherPoint.get()));
}

TEST_F(SubGroupTargetTest, RemovedTargetLeavesEveryRoutePoint)
{
    subGroup->AddTargetInfoAt(point.get(), target.get());
    subGroup->AddTargetInfoAt(otherPoint.get(), target.get());
    // The removal of the target drops it from both route points, the group's attacker link and the
    // subgroup's subscription.
    target->NotifyRemoved();
    EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 0);
    EXPECT_FALSE(Attacks(target.get()));
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 0);
}

TEST_F(SubGroupTargetTest, TargetsOfALeavingUnitLetGoOfTheSubGroup)
{
    const auto kept = NewTarget(NewUnit(subGroup.get()).get());
    subGroup->AddTargetInfoAt(point.get(), target.get());
    subGroup->AddTargetInfoAt(otherPoint.get(), target.get());
    subGroup->AddTargetInfoAt(point.get(), kept.get());

    // The coalition forgetting the enemy unit drops the targets on that unit from every route
    // point. The target on the subgroup's own unit is left as it was.
    EXPECT_TRUE(coalition->ForgetObject(enemy.get()));

    EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 1);
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetItem(1), kept);
    // Nothing holds the dropped target here any more: its later events must
    // not reach the subgroup, nor may it count the group among its attackers.
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 0);
    EXPECT_FALSE(Attacks(target.get()));
    EXPECT_TRUE(Attacks(kept.get()));
    EXPECT_EQ(SubscriberCount(Registry(), kept.get()), 1);
}

TEST_F(SubGroupTargetTest, TargetsOfSubGroupsAndGroups)
{
    const MVNPtr<ISubGroup> enemySubGroup = enemy->GetUnitBosses()->GetSubGroup();
    const MVNPtr<IGroup> enemyGroup = enemySubGroup->Bosses->GetGroup();
    const auto onGroup = NewTarget(enemyGroup.get());
    const auto onNothing = NewTarget(nullptr);
    subGroup->AddTargetInfoAt(point.get(), target.get());
    subGroup->AddTargetInfoAt(point.get(), onGroup.get());
    // As a reader leaves a target whose object did not come back.
    subGroup->GetTargetInfos(point.get())->Add(onNothing.get());

    // No target here is on the subgroup's own units, so nothing is removed.
    EXPECT_FALSE(subGroup->RemoveTargetsOfSubGroup(subGroup.get()));
    EXPECT_TRUE(coalition->RemoveTargetsOfSubGroup(enemySubGroup.get()));
    // Removing targets of the enemy subgroup drops the target on its unit and leaves onGroup and
    // onNothing.
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetCount(), 2);
    // Removing targets of the enemy group then drops onGroup. Only the target with no object is
    // left, and the subgroup no longer subscribes to onGroup.
    EXPECT_TRUE(coalition->RemoveTargetsOfGroup(enemyGroup.get()));
    const MVNPtr<ITargetInfos> left = subGroup->GetTargetInfos(point.get());
    ASSERT_EQ(left->GetCount(), 1);
    EXPECT_EQ(left->GetItem(1), onNothing);
    EXPECT_EQ(SubscriberCount(Registry(), onGroup.get()), 0);
}

TEST_F(SubGroupTargetTest, CheckTargetsRegistersWatchedTargetsWithTheCoalition)
{
    const auto onNothing = NewTarget(nullptr);
    subGroup->AddTargetInfoAt(point.get(), target.get());
    // AddTargetInfoAt refuses a target that has no object, so onNothing is pushed into the list
    // directly.
    EXPECT_FALSE(subGroup->AddTargetInfoAt(point.get(), onNothing.get())) << "no target without its object";
    subGroup->GetTargetInfos(point.get())->Add(onNothing.get());
    // CheckTargets drops the target without an object and registers the remaining target with the
    // coalition under the enemy unit.
    EXPECT_TRUE(coalition->CheckTargets());
    EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 1);
    EXPECT_EQ(subGroup->GetTargetInfos(point.get())->GetItem(1), target);
    EXPECT_EQ(coalition->GetTargetInfo(enemy.get()), target);
}

TEST_F(SubGroupTargetTest, RemovedSubGroupGivesUpItsTargetsAndAnnouncesItsUnits)
{
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
    std::vector<std::string> log;
    const auto listener = MakeInstance<RecordingSubscriber>(&log, "listener");
    unit->Subscribe(listener.get());
    target->Subscribe(listener.get());
    subGroup->AddTargetInfoAt(point.get(), target.get());
    subGroup->AddTargetInfoAt(otherPoint.get(), target.get());

    // Deleting the subgroup from its group announces each unit as removed, and the abandoned
    // target once even though two points held it. The subgroup keeps its unit list but gives up
    // every target, and the target is left with only the listener's subscription.
    EXPECT_TRUE(group->DeleteSubGroup(subGroup.get()));

    EXPECT_EQ(log, (std::vector<std::string>{"listener removed", "listener removed"}))
        << "the unit, then the abandoned target once";
    EXPECT_EQ(subGroup->GetAllUnits()->GetCount(), 1);
    EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 0);
    EXPECT_EQ(SubscriberCount(Registry(), target.get()), 1) << "only the listener";
    EXPECT_EQ(group->GetSubGroups()->GetCount(), 0);
}

TEST_F(SubGroupTargetTest, WeaponCategoriesFollowWhatThePlanesCarry)
{
    const auto launchers = MakeInstance<CCategory>();
    // A category registered under the Launchers CLSID is what GetTargetWeaponCategory answers when
    // no choice was made.
    launchers->CLSID = std::string(CategoryClsid(CategoryKind::Launchers));
    handbook->RegisterObject(launchers->CLSID, launchers.get());
    EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), launchers);
    const auto chosen = MakeInstance<CCategory>();
    subGroup->AddTargetInfo(target.get(), chosen.get());
    EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), chosen);
    // No plane carries anything: every choice goes.
    EXPECT_TRUE(subGroup->PruneTargetWeaponCategories());
    EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), launchers);
}

// A target taken back no longer holds a weapon choice, by whichever way it
// goes; held at another route point, it keeps the choice.
TEST_F(SubGroupTargetTest, AWeaponChoiceLeavesWithItsTarget)
{
    const auto launchers = MakeInstance<CCategory>();
    launchers->CLSID = std::string(CategoryClsid(CategoryKind::Launchers));
    handbook->RegisterObject(launchers->CLSID, launchers.get());
    const auto chosen = MakeInstance<CCategory>();

    ASSERT_TRUE(subGroup->AddTargetInfoAt(point.get(), target.get()));
    ASSERT_TRUE(subGroup->AddTargetInfoAt(otherPoint.get(), target.get()));
    subGroup->AddTargetInfo(target.get(), chosen.get());
    // The target is still held at otherPoint, so the weapon choice stays. Clearing otherPoint, the
    // last place holding it, drops the choice.
    EXPECT_TRUE(subGroup->RemoveTargetInfo(point.get(), target.get()));
    EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), chosen);
    EXPECT_TRUE(subGroup->ClearTargetInfos(otherPoint.get()));
    EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), launchers);

    // Each entry takes the target back in a different way. The loop first assigns it at point and
    // sets the choice again, so every way starts from the same state.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"RemoveTargetInfo", [&] { subGroup->RemoveTargetInfo(point.get(), target.get()); }},
        {"RemoveTargetInfo at every point", [&] { subGroup->RemoveTargetInfo(nullptr, target.get()); }},
        {"ClearTargetInfos", [&] { subGroup->ClearTargetInfos(point.get()); }},
        {"RemoveTargetsOfObject", [&] { subGroup->RemoveTargetsOfObject(enemy.get()); }},
        {"the target's removal", [&] { MVNPtr<ILifeEventsNotificator>(target)->NotifyRemoved(); }},
    };
    for (const auto& [name, takeBack] : ways) {
        // Labels any failure inside the loop with the way that was being tried.
        SCOPED_TRACE(name);
        ASSERT_TRUE(subGroup->AddTargetInfoAt(point.get(), target.get()));
        subGroup->AddTargetInfo(target.get(), chosen.get());
        takeBack();
        EXPECT_EQ(subGroup->GetAllTargetInfos()->GetCount(), 0);
        EXPECT_EQ(subGroup->GetTargetWeaponCategory(target.get()), launchers);
    }
}

}  // namespace
}  // namespace mervane
