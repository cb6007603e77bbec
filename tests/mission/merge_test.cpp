/*
 * Tests merging the player's flight from another mission into the fixture's own mission. SetUp
 * builds that second mission as one blue kDuskland plane group with a subgroup "Viper" and one
 * unit, and gives the unit's commander skill 5 so that the other mission's PlayerInfo points at
 * it. The tests call MergeGroups on the fixture's mission. It must refuse a null source, a source
 * without a player, a mission lacking the player's country, and merge mode 1. Under mode 2, two
 * calls each add a numbered group copying the flight onto a fixed altitude and speed while the
 * source stays as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/mission/mission_fixture.h"

namespace mervane {
namespace {

using namespace testing;

// The player's flight in another mission: a Duskland plane group whose
// leader flies as the player.
class MergeTest : public MissionTest {
protected:
    // The base SetUp runs first so the handbook, skills and group logics exist before the second
    // mission and its forces are built.
    void SetUp() override
    {
        MissionTest::SetUp();
        other = MakeInstance<CMission>();
        const MVNPtr<IGroup> group = Group(*Country(*other->GetBlueCoalition(), kDuskland));
        flight = SubGroup(*group, "Viper");
        player = Unit(*flight);
        player->Commander->Name = "Captain Orrin";
        // Giving the leader skill 5 is what makes it the other mission's player; the assertion
        // confirms this before any test relies on it.
        player->Commander->SetSkill(Skill(5).get());
        ASSERT_EQ(other->PlayerInfo->GetCommander(), player->Commander);
    }

    void TearDown() override
    {
        // References are released in reverse order of creation, and only then does the base
        // fixture drop its mission.
        player.Reset();
        flight.Reset();
        other.Reset();
        MissionTest::TearDown();
    }

    // Sums the GetGroups(1) counts over every country of the side, walking the country list from 1
    // to GetCount inclusive.
    std::int32_t GroupsOf(ICoalition& side)
    {
        std::int32_t count = 0;
        for (std::int32_t i = 1; i <= side.Countries->GetCount(); ++i)
            count += side.Countries->GetItem(i)->GetGroups(1)->GetCount();
        return count;
    }

    MVNPtr<CMission> other;
    MVNPtr<ISubGroup> flight;
    MVNPtr<IUnit> player;
};

TEST_F(MergeTest, NothingIsMergedWithoutAPlayerOrAMatchingCountry)
{
    // A null source and a fresh mission that has no player commander are both refused.
    EXPECT_FALSE(mission->MergeGroups(nullptr));
    EXPECT_FALSE(mission->MergeGroups(MakeInstance<CMission>().get()));
    // The player's country is in neither coalition of this mission.
    Country(*mission->GetRedCoalition(), kArvenia);
    EXPECT_FALSE(mission->MergeGroups(other.get()));
    // Zero shows that the refused call added no group to the red side's only country either.
    EXPECT_EQ(GroupsOf(*mission->GetRedCoalition()), 0);
}

TEST_F(MergeTest, TheMergeModeKeepsFlightsOffTheOtherSide)
{
    const MVNPtr<ICountry> duskland = Country(*mission->GetBlueCoalition(), kDuskland);
    // Under merge mode 1 the call is refused even though this mission has the player's country,
    // and that country gets no group.
    mission->MergeMode = 1;
    EXPECT_FALSE(mission->MergeGroups(other.get()));
    EXPECT_EQ(duskland->GetGroups(1)->GetCount(), 0);
}

TEST_F(MergeTest, ThePlayersFlightJoinsAsANumberedGroupOnAFixedProfile)
{
    const MVNPtr<ICountry> duskland = Country(*mission->GetBlueCoalition(), kDuskland);
    mission->MergeMode = 2;
    const MVNPtr<ICountrySpecification> specification = duskland->Specification;
    // The source flight gets the first category-2 task of its country specification, so the copy's
    // task can be compared by identity.
    const MVNPtr<ITask> task = specification->GetTasks(2)->GetItem(1);
    ASSERT_TRUE(task);
    flight->SetTask(task.get());
    const MVNPtr<IPlane> source = MVNPtr<IPlane>(player);
    // Fuel, paint scheme and route are all set on the source so that each can be checked on the
    // copies.
    source->SetFuelQuantity(1000.0f);
    const MVNPtr<IPaintSchemes> schemes = specification->GetPaintSchemes(MVNPtr<IUnitSpecification>(player->Specification).get());
    // A paint scheme is set only when the specification offers one; otherwise both sides keep
    // their default and the later comparison still holds.
    if (schemes && schemes->GetCount() > 0)
        source->PaintScheme = schemes->GetItem(1);
    const MVNPtr<IRoute> route = MVNPtr<IGroup>(player->GetUnitBosses()->GetGroup())->GetRoute();
    ASSERT_TRUE(route);
    // Latitude and longitude are derived from altitude (for 800 they are 2400 and 4000), so each
    // copied point can be matched to its source by index.
    const double altitudes[] = {800.0, 900.0, 1000.0};
    for (double altitude : altitudes) {
        const MVNPtr<IRoutePoint> point = route->AppendRoutePoint();
        ASSERT_TRUE(point);
        point->GetPosition()->Latitude = altitude * 3;
        point->GetPosition()->Longitude = altitude * 5;
        point->GetPosition()->Altitude = altitude;
        point->Speed = 300.0f;
    }

    // A second merge from the same source is accepted too and adds another group rather than
    // replacing the first.
    EXPECT_TRUE(mission->MergeGroups(other.get()));
    EXPECT_TRUE(mission->MergeGroups(other.get()));

    // The merged flights land in this country's category-2 groups, named MergeGroup_ with a number
    // counting from 1 in merge order.
    const MVNPtr<IGroups> groups = duskland->GetGroups(2);
    ASSERT_EQ(groups->GetCount(), 2);
    EXPECT_EQ(groups->GetItem(1)->Name, "MergeGroup_1");
    EXPECT_EQ(groups->GetItem(2)->Name, "MergeGroup_2");
    for (std::int32_t g = 1; g <= 2; ++g) {
        const MVNPtr<IGroup> merged = groups->GetItem(g);
        const MVNPtr<IRoutePoints> points = merged->GetRoute()->RoutePoints;
        ASSERT_EQ(points->GetCount(), 3);
        for (std::int32_t i = 1; i <= 3; ++i) {
            const MVNPtr<IRoutePoint> point = points->GetItem(i);
            // Every copied point takes altitude 2000 and speed 500 in place of the source's 800 to
            // 1000 and 300, while latitude and longitude are kept.
            EXPECT_EQ(point->GetPosition()->Altitude, 2000.0);
            EXPECT_EQ(point->GetPosition()->Latitude, altitudes[i - 1] * 3);
            EXPECT_EQ(point->GetPosition()->Longitude, altitudes[i - 1] * 5);
            EXPECT_EQ(point->Speed, 500.0f);
        }
        const MVNPtr<ISubGroup> subGroup = merged->GetSubGroups()->GetItem(1);
        EXPECT_EQ(subGroup->Name, "Viper");
        EXPECT_EQ(subGroup->GetTask(), task);
        const MVNPtr<IPlane> plane = MVNPtr<IPlane>(subGroup->GetAllUnits()->GetItem(1));
        ASSERT_TRUE(plane);
        // The copied unit keeps the source's specification, commander name, fuel, payload and
        // paint scheme.
        EXPECT_EQ(plane->Specification, player->Specification);
        EXPECT_EQ(plane->Commander->Name, "Captain Orrin");
        EXPECT_EQ(plane->GetFuelQuantity(), 1000.0f);
        EXPECT_EQ(plane->GetPayload(), source->GetPayload());
        EXPECT_EQ(plane->PaintScheme, source->PaintScheme);
    }
    // The last merged leader flies as this mission's player.
    const MVNPtr<IUnit> last = groups->GetItem(2)->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1);
    EXPECT_EQ(last->Commander->GetSkill()->WorldTypeID, 5);
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), last->Commander);

    // The other mission is only read.
    const MVNPtr<IRoutePoints> sourcePoints = route->RoutePoints;
    // Altitude and speed are checked per point because those are exactly the values the copies
    // override.
    ASSERT_EQ(sourcePoints->GetCount(), 3);
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(sourcePoints->GetItem(i)->GetPosition()->Altitude, altitudes[i - 1]);
        EXPECT_EQ(sourcePoints->GetItem(i)->Speed, 300.0f);
    }
}

}  // namespace
}  // namespace mervane
