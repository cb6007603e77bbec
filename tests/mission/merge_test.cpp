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
    void SetUp() override
    {
        MissionTest::SetUp();
        other = MakeInstance<CMission>();
        const MVNPtr<IGroup> group = Group(*Country(*other->GetBlueCoalition(), kDuskland));
        flight = SubGroup(*group, "Viper");
        player = Unit(*flight);
        player->Commander->Name = "Captain Orrin";
        player->Commander->SetSkill(Skill(5).get());
        ASSERT_EQ(other->PlayerInfo->GetCommander(), player->Commander);
    }

    void TearDown() override
    {
        player.Reset();
        flight.Reset();
        other.Reset();
        MissionTest::TearDown();
    }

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
    EXPECT_FALSE(mission->MergeGroups(nullptr));
    EXPECT_FALSE(mission->MergeGroups(MakeInstance<CMission>().get()));
    // The player's country is in neither coalition of this mission.
    Country(*mission->GetRedCoalition(), kArvenia);
    EXPECT_FALSE(mission->MergeGroups(other.get()));
    EXPECT_EQ(GroupsOf(*mission->GetRedCoalition()), 0);
}

TEST_F(MergeTest, TheMergeModeKeepsFlightsOffTheOtherSide)
{
    const MVNPtr<ICountry> duskland = Country(*mission->GetBlueCoalition(), kDuskland);
    mission->MergeMode = 1;
    EXPECT_FALSE(mission->MergeGroups(other.get()));
    EXPECT_EQ(duskland->GetGroups(1)->GetCount(), 0);
}

}  // namespace
}  // namespace mervane
