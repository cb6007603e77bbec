// A commander on the real forces of a real mission: it walks up to its own
// mission, and that mission, not the one the world plays, decides its skill.

#include <gtest/gtest.h>

#include "mission/world.h"
#include "world/commander.h"
#include "tests/mission/mission_fixture.h"

namespace mervane {
namespace {

using namespace testing;

class CommanderInMissionTest : public MissionTest {};

TEST_F(CommanderInMissionTest, TheCommandersOwnMissionTakesThePlayer)
{
    const MVNPtr<ICountry> country = Country(*mission->GetRedCoalition(), kArvenia);
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*country));
    const MVNPtr<IUnit> lead = Unit(*flight);
    const MVNPtr<IUnit> wing = Unit(*flight);
    const MVNPtr<ICommander> commander = lead->Commander;
    ASSERT_TRUE(commander->Bosses);
    EXPECT_EQ(commander->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(commander->GetSkill(), Skill(0));

    // The world plays another mission.
    const MVNPtr<CMission> played = MakeInstance<CMission>();
    GetWorld()->SetMission(played.get());

    commander->SetSkill(Skill(5).get());
    EXPECT_EQ(commander->GetSkill(), Skill(5));
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), commander);
    EXPECT_NE(played->PlayerInfo->GetCommander(), commander);

    wing->Commander->SetSkill(Skill(5).get());
    EXPECT_EQ(wing->Commander->GetSkill(), Skill(0)) << "only a flight's leader flies as the player";
    wing->Commander->SetSkill(Skill(6).get());
    EXPECT_EQ(wing->Commander->GetSkill(), Skill(6));
}

}  // namespace
}  // namespace mervane
