// The forces hierarchy on its real classes: binding, walk-ups, events of
// play travelling upward, and teardown.

#include <gtest/gtest.h>

#include "forces/coalition.h"
#include "forces/country.h"
#include "handbook/country_specification.h"
#include "handbook/plane_specification.h"
#include "handbook/unit_specifications.h"
#include "tests/forces/forces_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// Each CreateCountry call on a specification gives a separate country whose Specification is that
// specification.
TEST_F(ForcesTest, CountrySpecificationMakesCountriesBoundToItself)
{
    const auto specification = MakeInstance<CCountrySpecification>();
    const MVNPtr<ICountry> first = specification->CreateCountry();
    const MVNPtr<ICountry> second = specification->CreateCountry();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Specification, specification);
    // A made country already files its groups by category.
    EXPECT_TRUE(first->GetGroups(KindId(CategoryKind::Ships)));
}

// A coalition bound to the fixture's registry gives the countries it makes the registry as their
// runtime boss info, and bosses that lead to the coalition and the mission.
TEST_F(ForcesTest, CoalitionBindsItsCountriesOnce)
{
    const auto specification = MakeInstance<CCountrySpecification>();
    const MVNPtr<ICountry> country = coalition->CreateCountry(specification.get());
    ASSERT_TRUE(country);
    EXPECT_EQ(country->Specification, specification);
    EXPECT_EQ(country->GetRuntimeBossInfo().get(), &Registry());
    EXPECT_EQ(country->Bosses, Registry().GetCountryBosses(coalition.get()));
    EXPECT_EQ(country->Bosses->GetCoalition(), coalition);
    EXPECT_EQ(country->Bosses->GetMission(), mission);

    // After AddCountry the coalition's list holds the country exactly once.
    EXPECT_TRUE(coalition->AddCountry(country.get()));
    EXPECT_EQ(coalition->Countries->GetCount(), 1);
    EXPECT_FALSE(coalition->AddCountry(nullptr));
    EXPECT_FALSE(coalition->CreateCountry(nullptr));
}

// A coalition made without a registry still makes countries, but does not list them or give them
// bosses, and has no target info for any object.
TEST_F(ForcesTest, UnboundCoalitionMakesCountriesItDoesNotKeep)
{
    MVNPtr<ICoalition> unbound(CreateCoalition(), adopt);
    const auto specification = MakeInstance<CCountrySpecification>();
    const MVNPtr<ICountry> country = unbound->CreateCountry(specification.get());
    ASSERT_TRUE(country);
    EXPECT_EQ(unbound->Countries->GetCount(), 0);
    EXPECT_FALSE(country->Bosses);
    EXPECT_FALSE(unbound->GetTargetInfo(MakeInstance<FakeWorldObject>().get()));
}

// The commander's bosses lead from the unit up through subgroup, group, country and coalition to
// the mission.
TEST_F(ForcesTest, CommanderWalksUpToItsMissionThroughEveryLevel)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
    // The test unit's commander receives its bosses from the registry explicitly.
    unit->Commander->Bosses = Registry().GetCommanderBosses(unit.get());

    const MVNPtr<ICommanderBosses> bosses = unit->Commander->Bosses;
    EXPECT_EQ(bosses->GetUnit(), unit);
    EXPECT_EQ(bosses->GetSubGroup(), subGroup);
    EXPECT_EQ(bosses->GetGroup(), group);
    EXPECT_EQ(bosses->GetCountry(), country);
    EXPECT_EQ(bosses->GetCoalition(), coalition);
    EXPECT_EQ(bosses->GetMission(), mission);
    EXPECT_EQ(unit->GetMissionID(), 1);
}

// The recording logic notes each joining unit and whether the group already counted it at that
// moment; the flag must be true.
TEST_F(ForcesTest, JoiningUnitIsCountedBeforeTheRouteIsAdjusted)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Planes);
    const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());

    const RecordingLogic& logic = *logics.at(CategoryKind::Planes);
    ASSERT_EQ(logic.joined.size(), 1u);
    EXPECT_EQ(logic.joined[0], unit.get());
    EXPECT_TRUE(logic.countedWhenJoining[0]);
    EXPECT_EQ(group->GetCategory()->WorldTypeID, KindId(CategoryKind::Planes));
    EXPECT_TRUE(group->ContainsUnit(unit.get()));
}

// A unit's death reaches its subgroup and group as destroyed first and damaged second.
TEST_F(ForcesTest, DestroyedThenDamagedTravelsUpInThatOrder)
{
    const MVNPtr<ICountry> country = NewCountry();
    const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Cars);
    const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
    const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
    std::vector<std::string> log;
    const auto onSubGroup = MakeInstance<RecordingSubscriber>(&log, "subgroup");
    const auto onGroup = MakeInstance<RecordingSubscriber>(&log, "group");
    MVNPtr<ILifeEventsNotificator>(subGroup)->Subscribe(onSubGroup.get());
    MVNPtr<ILifeEventsNotificator>(group)->Subscribe(onGroup.get());

    unit->NotifyDestroyed();

    // For each event the group's subscriber is logged before the subgroup's.
    EXPECT_EQ(log, (std::vector<std::string>{"group destroyed", "subgroup destroyed", "group damaged",
                                             "subgroup damaged"}));
    // The subgroup also marks the unit as dead.
    EXPECT_TRUE(subGroup->IsUnitDead(unit.get()));
}

TEST_F(ForcesTest, ReleasingTheMissionFreesEveryElement)
{
    {
        const MVNPtr<ICountry> country = NewCountry();
        const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Planes);
        const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
        const MVNPtr<TestUnit> unit = NewUnit(subGroup.get());
        NewUnit(subGroup.get());
        unit->Commander->Bosses = Registry().GetCommanderBosses(unit.get());
        unit->NotifyDestroyed();
        // The subscriber is given the fixture's deaths counter, so its own destruction is counted
        // too.
        MVNPtr<ILifeEventsNotificator>(group)->Subscribe(MakeInstance<RecordingSubscriber>(nullptr, "x", &deaths).get());
    }
    // The local pointers are gone, and releasing the coalition and the mission frees everything
    // that is left.
    coalition.Reset();
    mission.Reset();
    // the mission, two units, their two commanders and the listener
    EXPECT_EQ(deaths.count, 6);
}

// Objects that count their deaths, to hang on the real classes wherever
// they hold something of the caller's.
class MortalProbe : public virtual IShared, public Mortal {
public:
    using Mortal::Mortal;
};

class MortalCallSign : public ICallSign, public Mortal {
public:
    using Mortal::Mortal;
};

class MortalCountrySpecification : public FakeCountrySpecification, public Mortal {
public:
    using Mortal::Mortal;
};

class MortalGroupSpecification : public FakeUnitSpecification, public Mortal {
public:
    using Mortal::Mortal;
};

// Real car and plane units carry objects of the caller's, each counting its destruction in parts,
// at every level from country down to commander. None of them may die while the mission lives, and
// all of them must die with it.
TEST_F(ForcesTest, RealUnitsWalkUpAndDieWithTheMission)
{
    Deaths parts;
    {
        const auto countrySpecification = MakeInstance<MortalCountrySpecification>(&parts);
        const MVNPtr<ICountry> country(CreateCountry(), adopt);
        country->Specification = countrySpecification;
        coalition->AddCountry(country.get());
        const MVNPtr<IGroup> group = NewGroup(country.get(), CategoryKind::Planes);
        group->Specification = MakeInstance<MortalGroupSpecification>(&parts);
        const MVNPtr<ISubGroup> subGroup = NewSubGroup(group.get());
        subGroup->CallSign = MakeInstance<MortalCallSign>(&parts);
        const MVNPtr<IUnit> car = subGroup->CreateUnit(MakeInstance<CCarSpecification>().get());
        const MVNPtr<IUnit> plane = subGroup->CreateUnit(MakeInstance<CPlaneSpecification>().get());
        ASSERT_TRUE(car);
        ASSERT_TRUE(plane);
        // One probe on each unit and one on each commander gives four probes.
        for (const MVNPtr<IUnit>& unit : {car, plane}) {
            MVNPtr<IAttributesKeeper>(unit)->SetObjectAttribute("probe", MakeInstance<MortalProbe>(&parts).get());
            MVNPtr<IAttributesKeeper>(unit->Commander)
                ->SetObjectAttribute("probe", MakeInstance<MortalProbe>(&parts).get());
        }

        // Real units get their commander's bosses when the subgroup creates them, without a
        // registry call.
        const MVNPtr<ICommanderBosses> bosses = plane->Commander->Bosses;
        ASSERT_TRUE(bosses);
        EXPECT_EQ(bosses->GetUnit(), plane);
        EXPECT_EQ(bosses->GetSubGroup(), subGroup);
        EXPECT_EQ(bosses->GetGroup(), group);
        EXPECT_EQ(bosses->GetCountry(), country);
        EXPECT_EQ(bosses->GetCoalition(), coalition);
        EXPECT_EQ(bosses->GetMission(), mission);

        // The destroyed car becomes a target of a second coalition, and that target info is kept
        // at a route point of the subgroup, so the car is referenced from more than one place.
        MVNPtr<ILifeEventsNotificator>(car)->NotifyDestroyed();
        const MVNPtr<ITargetInfo> target = NewCoalition(2)->GetTargetInfo(car.get());
        subGroup->AddTargetInfoAt(MakeInstance<TestRoutePoint>().get(), target.get());
        MVNPtr<ILifeEventsNotificator>(plane)->Subscribe(MakeInstance<RecordingSubscriber>(nullptr, "x", &parts).get());
    }
    // The mission still holds every part after the locals are released.
    EXPECT_EQ(parts.count, 0);
    coalition.Reset();
    mission.Reset();
    // country and group specifications, call sign, four probes, listener
    EXPECT_EQ(parts.count, 8);
}

}  // namespace
}  // namespace mervane
