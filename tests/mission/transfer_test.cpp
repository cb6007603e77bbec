/*
 * Tests for moving a plane group from one country to another with the mission's TransferGroup. The
 * fixture gives Arvenia one group of three flights, with two, one and three planes, and gives each
 * plane its own commander name and position. Snapshot lists the subgroup name, commander name and
 * position of every unit in collection order, so a before and an after list can be compared entry
 * by entry. The tests check three things: a move keeps that shape and swaps in the new country's
 * aircraft; a null group, a null country or the same country moves nothing; and a country with no
 * aircraft for the category, or with no specification, refuses the group.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_forces.h"
#include "tests/mission/mission_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// The specification name every unit is expected to carry once the group has moved to Duskland.
constexpr const char* kTessel = "Tessel AT-9";

class TransferTest : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        arvenia = Country(*mission->GetRedCoalition(), kArvenia);
        duskland = Country(*mission->GetBlueCoalition(), kDuskland);
        group = Group(*arvenia);
        // A plane group leaving its country clears its route's ends.
        group->SetRoute(MakeInstance<FakeRoute>().get());
        // Latitude starts at 100 and grows by 10 per unit across all flights, so the six units sit
        // at 100 to 150. Longitude is its negative and altitude is 500 plus it, so Bravo 1, the
        // third unit, is at 120, -120, 620.
        double latitude = 100.0;
        for (const auto& [name, count] : {std::pair{"Alpha", 2}, {"Bravo", 1}, {"Charlie", 3}}) {
            const MVNPtr<ISubGroup> flight = SubGroup(*group, name);
            for (int i = 0; i < count; ++i) {
                const MVNPtr<IUnit> unit = Unit(*flight);
                // Names run "Alpha 1", "Alpha 2", "Bravo 1" and so on, so each unit can be told
                // apart in a snapshot.
                unit->Commander->Name = std::string(name) + " " + std::to_string(i + 1);
                const MVNPtr<IPosition> position = unit->GetPosition();
                position->Latitude = latitude;
                position->Longitude = -latitude;
                position->Altitude = 500.0 + latitude;
                latitude += 10.0;
            }
        }
    }

    // Drops the fixture's own references before the base fixture tears the mission down.
    void TearDown() override
    {
        group.Reset();
        arvenia.Reset();
        duskland.Reset();
        MissionTest::TearDown();
    }

    struct Seen {
        std::string subGroup;
        std::string commander;
        double latitude;
        double longitude;
        double altitude;
    };

    // Walks subgroups and then their units through the 1-based collections, so the order follows
    // the group's own order.
    std::vector<Seen> Snapshot()
    {
        std::vector<Seen> seen;
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
            const MVNPtr<IUnits> units = subGroups->GetItem(s)->GetAllUnits();
            for (std::int32_t u = 1; u <= units->GetCount(); ++u) {
                const MVNPtr<IUnit> unit = units->GetItem(u);
                const MVNPtr<IPosition> position = unit->GetPosition();
                seen.push_back({subGroups->GetItem(s)->Name, unit->Commander->Name, position->Latitude,
                                position->Longitude, position->Altitude});
            }
        }
        return seen;
    }

    MVNPtr<ICountry> arvenia;
    MVNPtr<ICountry> duskland;
    MVNPtr<IGroup> group;
};

TEST_F(TransferTest, TheGroupKeepsItsShapeAndTakesTheNewCountrysAircraft)
{
    // The new country's first type is a singleton: the next one is used.
    Plane(kStormcrest)->Singleton = true;
    // The leader is Alpha 1. It gets skill 5 so the test can see that skills do not survive the
    // move, and the assertion pins it as the player's commander.
    const MVNPtr<IUnit> leader = group->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1);
    leader->Commander->SetSkill(Skill(5).get());
    ASSERT_EQ(mission->PlayerInfo->GetCommander(), leader->Commander);
    const std::vector<Seen> before = Snapshot();

    // The move must report success, put the group under Duskland and leave Arvenia with no groups.
    EXPECT_TRUE(mission->TransferGroup(group.get(), duskland.get()));
    EXPECT_EQ(group->Bosses->GetCountry(), duskland);
    EXPECT_EQ(duskland->GetGroups(1)->GetCount(), 1);
    EXPECT_EQ(arvenia->GetGroups(1)->GetCount(), 0);

    const std::vector<Seen> after = Snapshot();
    ASSERT_EQ(after.size(), before.size());
    // Position, names and subgroup of each unit must match entry by entry, so no unit is
    // reordered, renamed or moved.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].subGroup, before[i].subGroup) << i;
        EXPECT_EQ(after[i].commander, before[i].commander) << i;
        EXPECT_EQ(after[i].latitude, before[i].latitude) << i;
        EXPECT_EQ(after[i].longitude, before[i].longitude) << i;
        EXPECT_EQ(after[i].altitude, before[i].altitude) << i;
    }
    const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
    ASSERT_EQ(subGroups->GetCount(), 3);
    for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
        const MVNPtr<ISubGroup> flight = subGroups->GetItem(s);
        // Every flight must still have a task after the move, and every unit must fly the new
        // country's aircraft without the old skill.
        EXPECT_TRUE(flight->GetTask()) << s;
        const MVNPtr<IUnits> units = flight->GetAllUnits();
        for (std::int32_t u = 1; u <= units->GetCount(); ++u) {
            const MVNPtr<IUnit> unit = units->GetItem(u);
            EXPECT_EQ(unit->Specification->Name, kTessel);
            EXPECT_NE(unit->Commander->GetSkill()->WorldTypeID, 5);
        }
    }
    EXPECT_EQ(leader->Commander->GetSkill()->WorldTypeID, 0);
    EXPECT_EQ(MVNPtr<IGroupInit>(group)->GetCategory()->WorldTypeID, 2);
    // Undoes the singleton flag set at the start of this test.
    Plane(kStormcrest)->Singleton = false;
}

TEST_F(TransferTest, NothingMovesWithoutAGroupACountryOrAChange)
{
    // Each of the three calls must fail. Afterwards the group stays in Arvenia with the same
    // units, and its first plane is still the old type, so no refusal swapped aircraft.
    const std::vector<Seen> before = Snapshot();
    EXPECT_FALSE(mission->TransferGroup(nullptr, duskland.get()));
    EXPECT_FALSE(mission->TransferGroup(group.get(), nullptr));
    EXPECT_FALSE(mission->TransferGroup(group.get(), arvenia.get()));
    EXPECT_EQ(group->Bosses->GetCountry(), arvenia);
    EXPECT_EQ(Snapshot().size(), before.size());
    EXPECT_EQ(group->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1)->Specification->Name, kStormcrest);
}

TEST_F(TransferTest, ACountryWithoutAircraftOfTheCategoryTakesNothing)
{
    // A launcher group has no aircraft of its category in Duskland, so the move is refused and the
    // group stays put.
    const MVNPtr<IGroup> launchers = Group(*arvenia, CategoryKind::Launchers);
    EXPECT_FALSE(mission->TransferGroup(launchers.get(), duskland.get()));
    EXPECT_EQ(launchers->Bosses->GetCountry(), arvenia);

    // A country without a specification cannot equip anything.
    const MVNPtr<ICountry> bare = Country(*mission->GetBlueCoalition(), kMiravel);
    // With its specification cleared, the country has nothing to equip the plane group with.
    bare->Specification = nullptr;
    EXPECT_FALSE(mission->TransferGroup(group.get(), bare.get()));
    EXPECT_EQ(group->Bosses->GetCountry(), arvenia);
}

}  // namespace
}  // namespace mervane
