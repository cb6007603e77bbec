/*
 * Tests how CPlayerInfo picks its commander. Only a commander holding the skill with ID 5 is
 * taken, and when a new one is taken the previous commander is set back to the skill with ID 0.
 */
#include <gtest/gtest.h>

#include "support/process_fixture.h"

#include <cstdint>

#include "handbook/handbook_items.h"
#include "handbook/service.h"
#include "mission/player_info.h"
#include "tests/mission/doubles.h"

namespace mervane {
namespace {

using namespace testing;

class PlayerInfoTest : public ProcessTest {
protected:
    void SetUp() override
    {
        // Skills with IDs 0, 3 and 5 are registered first, so Commander can find each of them by
        // ID.
        for (std::int32_t id : {0, 3, 5}) {
            const auto skill = MakeInstance<CSkill>();
            skill->WorldTypeID = id;
            GetWorldService()->GetSkills()->Add(skill.get());
        }
    }

    static MVNPtr<FakeCommander> Commander(std::int32_t skill)
    {
        const auto commander = MakeInstance<FakeCommander>();
        commander->skill = GetWorldService()->GetSkills()->FindByID(skill);
        return commander;
    }
};

TEST_F(PlayerInfoTest, TheLastCommanderGivenThePlayerSkillTakesOver)
{
    const auto info = MakeInstance<CPlayerInfo>();
    const auto first = Commander(5);
    const auto second = Commander(5);
    info->SetCommander(first.get());
    EXPECT_EQ(info->GetCommander(), MVNPtr<ICommander>(first));
    // Setting the same commander a second time leaves its skill at 5.
    info->SetCommander(first.get());
    EXPECT_EQ(first->skill->WorldTypeID, 5);

    info->SetCommander(second.get());
    EXPECT_EQ(info->GetCommander(), MVNPtr<ICommander>(second));
    EXPECT_EQ(first->skill->WorldTypeID, 0);
    EXPECT_EQ(second->skill->WorldTypeID, 5);
}

TEST_F(PlayerInfoTest, ACommanderWithoutThePlayerSkillIsNoPlayer)
{
    const auto info = MakeInstance<CPlayerInfo>();
    const auto pilot = Commander(5);
    const auto other = Commander(3);
    info->SetCommander(pilot.get());
    info->SetCommander(other.get());
    info->SetCommander(nullptr);
    // A commander with skill 3 and a null commander are both ignored, so pilot stays in the slot.
    EXPECT_EQ(info->GetCommander(), MVNPtr<ICommander>(pilot));

    pilot->skill = GetWorldService()->GetSkills()->FindByID(3);
    info->SetCommander(pilot.get());
    // Once the current commander has lost skill 5, setting it again empties the slot instead of
    // keeping it.
    EXPECT_FALSE(info->GetCommander());

    // This commander is created inside the call, so after this statement only info can still hold
    // it.
    info->SetCommander(Commander(5).get());
    EXPECT_TRUE(info->ClearCommander());
    EXPECT_FALSE(info->GetCommander());
}

}  // namespace
}  // namespace mervane
