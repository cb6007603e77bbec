// Coalitions: their countries, the one target info per world object, and
// the questions handed to every country.

#include <gtest/gtest.h>

#include "forces/coalition.h"
#include "world/land_object.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

using CoalitionTest = ForcesTest;

// An instance of a terrain object: its world ID names the object, its land
// object ID the host's instance (0 for one the handbook made).
MVNPtr<ILandObject> LandObject(std::int32_t worldID, std::int32_t landObjectID = 0)
{
    // The world ID goes through the object's IWorldIDKeeper view, and the coalition keys
    // land-object targets by it, as the tests below show.
    MVNPtr<ILandObject> made(CreateInstance<CLandObject>(), adopt);
    MVNPtr<IWorldIDKeeper>(made)->WorldID = worldID;
    made->LandObjectID = landObjectID;
    return made;
}

TEST_F(CoalitionTest, ANewCoalitionAnswersEmptyLists)
{
    // Made without a registry or bosses, yet each list query answers an empty list rather than
    // null, and the clean-up calls fail only when handed null.
    MVNPtr<ICoalition> fresh(CreateCoalition(), adopt);
    const auto category = MakeInstance<CCategory>();
    ASSERT_TRUE(fresh->Countries);
    EXPECT_EQ(fresh->GetCommanders(kAllGroupsSelector, -1)->GetCount(), 0);
    EXPECT_EQ(fresh->GetUnits(category.get())->GetCount(), 0);
    EXPECT_EQ(fresh->GetTargetInfos()->GetCount(), 0);
    const auto unit = MakeInstance<TestUnit>();
    EXPECT_TRUE(fresh->CheckTargets());
    EXPECT_TRUE(fresh->ForgetObject(unit.get()));
    EXPECT_FALSE(fresh->ForgetObject(nullptr));
    EXPECT_FALSE(fresh->RemoveTargetsOfSubGroup(nullptr));
    EXPECT_FALSE(fresh->RemoveTargetsOfGroup(nullptr));
}

TEST_F(CoalitionTest, OneTargetInfoPerWorldObjectMadeOnce)
{
    const MVNPtr<ILandObject> object = LandObject(3);
    // The first call makes the target, binds it to the coalition's registry and gives it priority
    // 2 and action 1; later calls for the same object hand back that same instance.
    const MVNPtr<ITargetInfo> target = coalition->GetTargetInfo(object.get());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWorldObject(), object);
    EXPECT_EQ(target->GetRuntimeBossInfo().get(), &Registry());
    EXPECT_EQ(target->Priority, 2);
    EXPECT_EQ(target->Action, 1);
    EXPECT_EQ(coalition->GetTargetInfo(object.get()), target);
    // A different object, here a unit, gets a target of its own, and null gets none.
    EXPECT_NE(coalition->GetTargetInfo(MakeInstance<TestUnit>().get()), target);
    EXPECT_FALSE(coalition->GetTargetInfo(nullptr));
    // The side-2 coalition shares the mission's registry, yet it keeps its own map of targets.
    EXPECT_NE(NewCoalition(2)->GetTargetInfo(object.get()), target) << "each side has its own";
}

TEST_F(CoalitionTest, LandObjectsShareATargetByWorldId)
{
    // World ID 7 with host IDs 11 and 12: since the key is the world ID, both map to one target,
    // while world ID 8 with host ID 11 does not.
    const MVNPtr<ILandObject> first = LandObject(7, 11);
    const MVNPtr<ILandObject> second = LandObject(7, 12);
    const MVNPtr<ITargetInfo> target = coalition->GetTargetInfo(first.get());
    EXPECT_EQ(coalition->GetTargetInfo(second.get()), target) << "two instances of one terrain object";
    EXPECT_NE(coalition->GetTargetInfo(LandObject(8, 11).get()), target) << "another object, the same host number";
    // Both have host ID 0, and the distinct world IDs 5 and 6 still give two targets.
    const MVNPtr<ITargetInfo> unnumbered = coalition->GetTargetInfo(LandObject(5).get());
    EXPECT_NE(coalition->GetTargetInfo(LandObject(6).get()), unnumbered) << "two objects the handbook made";
    // A unit is never a land object, whatever its numbers.
    const auto unit = MakeInstance<TestUnit>();
    EXPECT_NE(coalition->GetTargetInfo(unit.get()), target);
}

TEST_F(CoalitionTest, SetTargetInfoNeedsBoth)
{
    const auto object = MakeInstance<TestUnit>();
    const MVNPtr<ITargetInfo> target = coalition->GetTargetInfo(object.get());
    // A null target is ignored and the stored one stays, while a real target replaces it outright.
    coalition->SetTargetInfo(object.get(), nullptr);
    EXPECT_EQ(coalition->GetTargetInfo(object.get()), target);
    const auto other = NewTarget(object.get());
    coalition->SetTargetInfo(object.get(), other.get());
    EXPECT_EQ(coalition->GetTargetInfo(object.get()), other);
}

TEST_F(CoalitionTest, ClearTellsEachCountryItLeavesAndForgetsTargets)
{
    const MVNPtr<ICountry> country = NewCountry();
    const auto object = MakeInstance<TestUnit>();
    // The target is made before Clear, so its loss can be seen afterwards.
    const MVNPtr<ITargetInfo> target = coalition->GetTargetInfo(object.get());
    std::vector<std::string> log;
    MVNPtr<ILifeEventsNotificator>(country)->Subscribe(MakeInstance<RecordingSubscriber>(&log, "l").get());
    // Clear empties the country list and sends each country the same removal event that
    // RemoveCountry sends. It also drops the target map, so the next GetTargetInfo builds a fresh
    // target.
    EXPECT_TRUE(coalition->Clear());
    EXPECT_EQ(coalition->Countries->GetCount(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"l removed"}) << "told as RemoveCountry tells it";
    EXPECT_NE(coalition->GetTargetInfo(object.get()), target);
    // Bosses survive Clear, which is why the cleared coalition can take the same country back.
    EXPECT_EQ(coalition->Bosses, mission->coalitionBosses);
    EXPECT_TRUE(coalition->AddCountry(country.get()));
}

TEST_F(CoalitionTest, CountriesAnswerInListOrder)
{
    const MVNPtr<ICountry> first = NewCountry();
    const MVNPtr<ICountry> second = NewCountry();
    // The second country's unit is made first, so the order checked below comes from the country
    // list and not from creation order.
    const MVNPtr<TestUnit> late = NewUnit(NewSubGroup(NewGroup(second.get(), CategoryKind::Cars).get()).get());
    const MVNPtr<TestUnit> early = NewUnit(NewSubGroup(NewGroup(first.get(), CategoryKind::Planes).get()).get());
    const MVNPtr<ICommanders> commanders = coalition->GetCommanders(kAllGroupsSelector, -1);
    ASSERT_EQ(commanders->GetCount(), 2);
    EXPECT_EQ(commanders->GetItem(1), early->Commander);
    EXPECT_EQ(commanders->GetItem(2), late->Commander);
}

}  // namespace
}  // namespace mervane
