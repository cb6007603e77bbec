/*
 * Tests the mission object itself: its initial state, the coalition list, the password lock and
 * read-only flag, Clear, the airport list rebuilt from the handbook, lookups by run-time ID, and
 * the rules that tie the player skill to one flight leader. Each test starts from the fixture's
 * fresh mission and builds forces with the fixture helpers. FakeCommander has its skill field
 * assigned directly, so several commanders can hold skill 5 at once until SettlePlayerCommander or
 * OnLoaded picks one. The later tests cover reviving units, listing commanders, zeroing statistics
 * and OnLoaded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mission/goal.h"
#include "mission/mission.h"
#include "mission/statistics.h"
#include "tests/mission/doubles.h"
#include "tests/mission/mission_fixture.h"

namespace mervane {
namespace {

using namespace testing;

TEST_F(MissionTest, ANewMissionHasBothSidesAndTheHandbooksAirports)
{
    // Red is world type 1 and blue is 2; the start time and flags checked here are the same
    // defaults that Clear restores later in this file.
    EXPECT_EQ(mission->GetRedCoalition()->WorldTypeID, 1);
    EXPECT_EQ(mission->GetBlueCoalition()->WorldTypeID, 2);
    EXPECT_EQ(mission->StartTime, 43200);
    EXPECT_FALSE(mission->IsLocked());
    EXPECT_FALSE(mission->IsReadOnly());
    EXPECT_EQ(mission->GetPassword(), "");
    EXPECT_EQ(mission->MergeMode, 0);
    EXPECT_TRUE(mission->Meteo);
    EXPECT_TRUE(mission->MissionOptions);
    EXPECT_TRUE(mission->PlayerInfo);
    EXPECT_TRUE(mission->MissionGoal);
    // The goal holds the mission's own run-time boss info object, as the pointer comparison shows.
    EXPECT_EQ(mission->MissionGoal->GetRuntimeBossInfo(), mission->GetRuntimeBossInfo());

    const MVNPtr<IAirportSpecifications> handbook = GetWorldService()->GetAirportSpecifications();
    const MVNPtr<IAirports> airports = mission->GetAirports();
    // The sample handbook has four airports, and the mission holds one airport per specification
    // in the same order.
    ASSERT_EQ(handbook->GetCount(), 4);
    ASSERT_EQ(airports->GetCount(), handbook->GetCount());
    for (std::int32_t i = 1; i <= airports->GetCount(); ++i)
        EXPECT_EQ(airports->GetItem(i)->Specification, MVNPtr<IWorldObjectSpecification>(handbook->GetItem(i)));
    // The run-time boss info shares the very same airport list object.
    EXPECT_EQ(mission->GetRuntimeBossInfo()->GetAirports(), airports);

    // Both sides walk up to this mission.
    EXPECT_EQ(mission->GetRedCoalition()->Bosses->GetMission(), MVNPtr<IMission>(mission));
    EXPECT_EQ(mission->GetBlueCoalition()->Bosses->GetMission(), MVNPtr<IMission>(mission));
}

TEST_F(MissionTest, CoalitionsListIsRefilledRedFirst)
{
    // Calling GetCoalitions twice checks that each call refills the list instead of appending to
    // it, which would give four entries on the second call.
    for (int call = 0; call < 2; ++call) {
        const MVNPtr<ICoalitions> coalitions = mission->GetCoalitions();
        ASSERT_EQ(coalitions->GetCount(), 2);
        EXPECT_EQ(coalitions->GetItem(1), mission->GetRedCoalition());
        EXPECT_EQ(coalitions->GetItem(2), mission->GetBlueCoalition());
    }
}

TEST_F(MissionTest, TheLockFollowsItsThreeStates)
{
    // Unlocked: read-only follows the caller.
    EXPECT_TRUE(mission->SetReadOnly(true));
    EXPECT_TRUE(mission->IsReadOnly());
    EXPECT_FALSE(mission->SetReadOnly(false));
    EXPECT_FALSE(mission->IsReadOnly());

    // Locked: read-only comes on and stays.
    EXPECT_TRUE(mission->SetPassword("Gate7"));
    EXPECT_TRUE(mission->IsLocked());
    EXPECT_TRUE(mission->IsReadOnly());
    EXPECT_FALSE(mission->SetReadOnly(false));
    EXPECT_TRUE(mission->IsReadOnly());
    EXPECT_EQ(mission->GetPassword(), "Gate7");

    // Matching is exact: an empty string, a change of case, a prefix, a trailing space and one
    // changed character are all refused.
    for (const char* wrong : {"", "gate7", "Gate", "Gate7 ", "Gate8"})
        EXPECT_FALSE(mission->Unlock(wrong)) << wrong;
    EXPECT_TRUE(mission->IsLocked());
    EXPECT_TRUE(mission->Unlock("Gate7"));
    EXPECT_FALSE(mission->IsLocked());
    // Unlocking clears the lock but leaves read-only on until SetReadOnly(false) is called.
    EXPECT_TRUE(mission->IsReadOnly());
    EXPECT_FALSE(mission->SetReadOnly(false));
    EXPECT_FALSE(mission->IsReadOnly());
}

TEST_F(MissionTest, AnEmptyPasswordLocksToo)
{
    // An empty password is accepted and locks the mission; only that same empty string unlocks it
    // afterwards, and any other text is refused.
    EXPECT_TRUE(mission->SetPassword(""));
    EXPECT_TRUE(mission->IsLocked());
    EXPECT_TRUE(mission->IsReadOnly());
    EXPECT_TRUE(mission->SetReadOnly(true));
    EXPECT_FALSE(mission->Unlock("x"));
    EXPECT_TRUE(mission->Unlock(""));
    EXPECT_FALSE(mission->IsLocked());
}

TEST_F(MissionTest, APasswordThatCannotBeStoredIsRefused)
{
    // Each of these strings contains a byte that SetPassword refuses; a refusal leaves the mission
    // unlocked, writable and without a password.
    for (const std::string& password : {std::string("a\x01"), std::string("tab\x08"), std::string("\xC3")}) {
        EXPECT_FALSE(mission->SetPassword(password));
        EXPECT_FALSE(mission->IsLocked());
        EXPECT_FALSE(mission->IsReadOnly());
        EXPECT_EQ(mission->GetPassword(), "");
    }
    mission->SetPassword("first");
    // A refused password after a successful one keeps the earlier password.
    EXPECT_FALSE(mission->SetPassword("second\x0B"));
    EXPECT_EQ(mission->GetPassword(), "first");
}

TEST_F(MissionTest, IsEditableAlwaysAnswersTrue)
{
    mission->SetPassword("x");
    // The answer is true even while locked and for a negative argument.
    EXPECT_TRUE(mission->IsEditable(0));
    EXPECT_TRUE(mission->IsEditable(-1));
}

TEST_F(MissionTest, ClearEmptiesTheContentAndKeepsTheAirportsKnown)
{
    const MVNPtr<IAirports> airports = mission->GetAirports();
    const MVNPtr<ICoalition> red = mission->GetRedCoalition();
    const MVNPtr<ICountry> country = Country(*red, kArvenia);
    // Everything Clear should reset is changed first, along with an object attribute, a password
    // and an assigned run-time ID.
    mission->SetAttribute("fileName", "old.mis");
    mission->SetObjectAttribute("Extra", country.get());
    mission->Title = "Dawn";
    mission->Description = "Strike";
    mission->StartTime = 3600;
    mission->HostFlag = true;
    mission->Meteo->Temperature = -3;
    mission->MissionOptions->MissionFailures->AddFailure("Radar");
    mission->MissionGoal->AddVictoryCondition(mission->MissionGoal->GetTarget(airports->GetItem(1).get()).get());
    mission->SetPassword("Gate7");
    mission->GetRuntimeBossInfo()->GetOrAssignID(country.get());

    // Clear keeps the same coalition and airport objects but empties the countries and restores
    // the defaults; the string attribute is emptied while the object attribute survives.
    EXPECT_TRUE(mission->Clear());
    EXPECT_EQ(mission->GetRedCoalition(), red);
    EXPECT_EQ(red->Countries->GetCount(), 0);
    EXPECT_EQ(mission->GetAirports(), airports);
    EXPECT_EQ(airports->GetCount(), 4);
    EXPECT_EQ(mission->GetRuntimeBossInfo()->GetAirports(), airports);
    // LastMissionID is back at 0 after the ID that was assigned before Clear.
    EXPECT_EQ(mission->GetRuntimeBossInfo()->LastMissionID, 0);
    EXPECT_EQ(mission->GetAttribute("fileName"), "");
    EXPECT_TRUE(mission->GetObjectAttribute("Extra"));
    EXPECT_EQ(mission->Title, "");
    EXPECT_EQ(mission->Description, "");
    EXPECT_EQ(mission->StartTime, 43200);
    EXPECT_FALSE(mission->HostFlag);
    EXPECT_EQ(mission->Meteo->Temperature, 20);
    EXPECT_EQ(mission->MissionOptions->MissionFailures->DeviceFailurePeriods->GetCount(), 0);
    EXPECT_EQ(mission->MissionGoal->GetVictoryConditions()->GetCount(), 0);
    EXPECT_FALSE(mission->IsLocked());
    EXPECT_FALSE(mission->IsReadOnly());
    EXPECT_EQ(mission->GetPassword(), "");
}

TEST_F(MissionTest, AnEmptiedAirportListIsRebuiltFromTheHandbook)
{
    // GetAirports refills an emptied list in place: the same list object gets four new airports
    // whose specifications match the old ones.
    const MVNPtr<IAirports> airports = mission->GetAirports();
    const MVNPtr<IAirport> first = airports->GetItem(1);
    airports->Clear();
    EXPECT_EQ(mission->GetAirports(), airports);
    ASSERT_EQ(airports->GetCount(), 4);
    EXPECT_NE(airports->GetItem(1), first);
    EXPECT_EQ(airports->GetItem(1)->Specification, first->Specification);
}

TEST_F(MissionTest, SettingACoalitionBindsItToThisMission)
{
    // adopt gives this pointer the new coalition's initial reference.
    const MVNPtr<ICoalition> replacement(CreateCoalition(), adopt);
    replacement->WorldTypeID = 2;
    mission->SetBlueCoalition(replacement.get());
    mission->SetRedCoalition(nullptr);
    EXPECT_EQ(mission->GetBlueCoalition(), replacement);
    EXPECT_EQ(replacement->Bosses->GetMission(), MVNPtr<IMission>(mission));
    // After SetRedCoalition(nullptr), GetRedCoalition still returns a coalition.
    EXPECT_TRUE(mission->GetRedCoalition());
}

TEST_F(MissionTest, AFreeTargetPointIsLeftToTheCaller)
{
    // The place takes the given latitude and longitude and the handbook's target-point
    // specification.
    const MVNPtr<IPlace> place = mission->AddPlace(1000.0, 2000.0);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->GetPosition()->Latitude, 1000.0);
    EXPECT_EQ(place->GetPosition()->Longitude, 2000.0);
    EXPECT_EQ(place->Specification, MVNPtr<IWorldObjectSpecification>(GetWorldService()->GetTargetPointSpecification()));
}

TEST_F(MissionTest, ForwardingOperationsRefuseNull)
{
    // Each of these calls returns false or an empty pointer when given null.
    EXPECT_FALSE(mission->ForgetObject(nullptr));
    EXPECT_FALSE(mission->RemoveTargetsOfGroup(nullptr));
    EXPECT_FALSE(mission->RemoveTargetsOfSubGroup(nullptr));
    EXPECT_FALSE(mission->SetPlayerCommander(nullptr));
    EXPECT_FALSE(mission->GetUnitSkills(nullptr));
    EXPECT_FALSE(mission->CanTakeSkill(nullptr, Skill(5).get()));
}

TEST_F(MissionTest, ObjectsAreFoundByTheirRunTimeID)
{
    const MVNPtr<ICountry> country = Country(*mission->GetRedCoalition(), kArvenia);
    // The ID comes from the run-time boss info, and FindID and GetObjectByID map between object
    // and ID in both directions.
    const std::int32_t id = mission->GetRuntimeBossInfo()->GetOrAssignID(country.get());
    EXPECT_EQ(mission->FindID(country.get()), id);
    EXPECT_EQ(mission->GetObjectByID(id), MVNPtr<IShared>(country));
}

TEST_F(MissionTest, ThePlayerSkillBelongsToAFlightLeader)
{
    const MVNPtr<IGroup> group = Group(*Country(*mission->GetRedCoalition(), kArvenia));
    const MVNPtr<ISubGroup> flight = SubGroup(*group);
    const MVNPtr<IUnit> leader = Unit(*flight);
    const MVNPtr<IUnit> wingman = Unit(*flight);

    // Skill 5 is accepted only for the subgroup's first unit, while skill 6 is still accepted for
    // the wingman.
    EXPECT_TRUE(mission->CanTakeSkill(leader->Commander.get(), Skill(5).get()));
    EXPECT_FALSE(mission->CanTakeSkill(wingman->Commander.get(), Skill(5).get()));
    EXPECT_TRUE(mission->CanTakeSkill(wingman->Commander.get(), Skill(6).get()));

    const MVNPtr<ISkills> all = GetWorldService()->GetSkills();
    EXPECT_EQ(mission->GetUnitSkills(leader.get()), all);
    const MVNPtr<ISkills> offered = mission->GetUnitSkills(wingman.get());
    // The leader gets the world service's full skill list object itself; the wingman gets a list
    // without skills 5 and 6, so it holds two fewer.
    EXPECT_EQ(offered->GetCount(), all->GetCount() - 2);
    EXPECT_FALSE(offered->FindByID(5));
    EXPECT_FALSE(offered->FindByID(6));
    EXPECT_TRUE(offered->FindByID(0));

    // A type without a human cockpit offers its leader no player skill.
    const MVNPtr<ISubGroup> bombers = SubGroup(*group);
    const MVNPtr<IUnit> bomber = Unit(*bombers, kIronwing);
    EXPECT_FALSE(mission->GetUnitSkills(bomber.get())->FindByID(5));
}

// The red side's planes come before the blue side's, each side in its
// group and unit order; a commander two units share is one candidate.
TEST_F(MissionTest, SettlingKeepsTheFirstPlayerInSideOrder)
{
    // Blue is built first so that the red-first order, not the order of creation, decides which
    // commander wins.
    const MVNPtr<IGroup> blueGroup = Group(*Country(*mission->GetBlueCoalition(), kDuskland));
    const MVNPtr<IGroup> redGroup = Group(*Country(*mission->GetRedCoalition(), kArvenia));
    const MVNPtr<IUnit> blue = Unit(*SubGroup(*blueGroup));
    const MVNPtr<ISubGroup> redFlight = SubGroup(*redGroup);
    const MVNPtr<IUnit> redLeader = Unit(*redFlight);
    const MVNPtr<IUnit> redWingman = Unit(*redFlight);
    const MVNPtr<IUnit> redOther = Unit(*SubGroup(*redGroup, "Two"));
    // One FakeCommander serves the red leader and the unit of a second red subgroup, so it is met
    // twice but counts as one candidate.
    const auto shared = MakeInstance<FakeCommander>();
    shared->skill = Skill(5);
    redLeader->Commander = shared;
    redOther->Commander = shared;
    for (const MVNPtr<IUnit>& unit : {blue, redWingman}) {
        const auto commander = MakeInstance<FakeCommander>();
        commander->skill = Skill(5);
        unit->Commander = commander;
    }
    // Settling keeps the first red candidate at skill 5 and drops both other holders to skill 0.
    EXPECT_TRUE(mission->SettlePlayerCommander());
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), MVNPtr<ICommander>(shared));
    EXPECT_EQ(shared->skill->WorldTypeID, 5);
    EXPECT_EQ(redWingman->Commander->GetSkill()->WorldTypeID, 0);
    EXPECT_EQ(blue->Commander->GetSkill()->WorldTypeID, 0);
}

TEST_F(MissionTest, ThePlayerMovesToTheLastLeaderGivenThePlayerSkill)
{
    const MVNPtr<IGroup> group = Group(*Country(*mission->GetRedCoalition(), kArvenia));
    const MVNPtr<IUnit> first = Unit(*SubGroup(*group, "One"));
    const MVNPtr<IUnit> second = Unit(*SubGroup(*group, "Two"));

    // With the real commander, SetSkill moves the player at once, and the previous holder drops to
    // skill 0.
    first->Commander->SetSkill(Skill(5).get());
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), first->Commander);
    second->Commander->SetSkill(Skill(5).get());
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), second->Commander);
    EXPECT_EQ(first->Commander->GetSkill()->WorldTypeID, 0);

    // Changing the player's skill to 6 leaves the mission with no player commander.
    second->Commander->SetSkill(Skill(6).get());
    EXPECT_FALSE(mission->PlayerInfo->GetCommander());
}

TEST_F(MissionTest, SettlingAfterLoadingPrefersHelicopterFlights)
{
    const MVNPtr<ICountry> country = Country(*mission->GetBlueCoalition(), kDuskland);
    // The plane group is created before the helicopter group, so the helicopter's win shows that
    // category, not creation order, decides.
    const MVNPtr<IUnit> plane = Unit(*SubGroup(*Group(*country, CategoryKind::Planes)));
    const MVNPtr<IUnit> helicopter = Unit(*SubGroup(*Group(*country, CategoryKind::Helicopters)));
    // As a reader restores them: both carry the player skill.
    for (const MVNPtr<IUnit>& unit : {plane, helicopter}) {
        const auto commander = MakeInstance<FakeCommander>();
        commander->skill = Skill(5);
        unit->Commander = commander;
    }
    EXPECT_TRUE(mission->SettlePlayerCommander());
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), helicopter->Commander);
    EXPECT_EQ(helicopter->Commander->GetSkill()->WorldTypeID, 5);
    EXPECT_EQ(plane->Commander->GetSkill()->WorldTypeID, 0);

    // Nobody with the player skill: nothing changes.
    const auto empty = MakeInstance<CMission>();
    // On a mission without units, settling still returns true.
    EXPECT_TRUE(empty->SettlePlayerCommander());
    EXPECT_FALSE(empty->PlayerInfo->GetCommander());
}

TEST_F(MissionTest, ResetDeadUnitsRevivesEveryUnit)
{
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia)));
    const MVNPtr<IUnit> unit = Unit(*flight);
    // Both the dead unit and the human-crash flag are set so the test shows ResetDeadUnits clears
    // both.
    flight->SetUnitDead(unit.get());
    flight->IsHumanCrashed = true;
    EXPECT_TRUE(mission->ResetDeadUnits());
    EXPECT_FALSE(flight->IsUnitDead(unit.get()));
    EXPECT_FALSE(flight->IsHumanCrashed);
}

TEST_F(MissionTest, CommandersComeRedFirst)
{
    const MVNPtr<IUnit> blue = Unit(*SubGroup(*Group(*Country(*mission->GetBlueCoalition(), kDuskland))));
    const MVNPtr<IUnit> red = Unit(*SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia))));
    // The arguments (1, -1) return both commanders with red first; (1, 5) return none for these
    // two.
    const MVNPtr<ICommanders> all = mission->GetCommanders(1, -1);
    ASSERT_EQ(all->GetCount(), 2);
    EXPECT_EQ(all->GetItem(1), red->Commander);
    EXPECT_EQ(all->GetItem(2), blue->Commander);
    EXPECT_EQ(mission->GetCommanders(1, 5)->GetCount(), 0);
}

TEST_F(MissionTest, ResetStatisticsZeroesThePlayersOfPlanes)
{
    const MVNPtr<IUnit> plane = Unit(*SubGroup(*Group(*Country(*mission->GetBlueCoalition(), kDuskland))));
    const auto player = MakeInstance<CNetPlayer>();
    // The net player is bound to the plane; after ResetStatistics its crash count is 0 and the
    // statistics still name the plane.
    player->SetUnit(plane.get());
    const MVNPtr<IStatistics> statistics = player->GetStatistics();
    statistics->ReportCrash();
    ASSERT_EQ(statistics->GetCrashes(), 1);
    EXPECT_TRUE(mission->ResetStatistics());
    EXPECT_EQ(statistics->GetCrashes(), 0);
    EXPECT_EQ(statistics->GetUnit(), plane);
    // Unbinds the plane before the test ends.
    player->SetUnit(nullptr);
}

TEST_F(MissionTest, OnLoadedSettlesThePlayerAndSharesTargets)
{
    const MVNPtr<ISubGroup> flight = SubGroup(*Group(*Country(*mission->GetRedCoalition(), kArvenia)));
    const MVNPtr<IUnit> leader = Unit(*flight);
    const auto commander = MakeInstance<FakeCommander>();
    commander->skill = Skill(5);
    leader->Commander = commander;
    const MVNPtr<IMissionGoal> goal = mission->MissionGoal;
    std::vector<MVNPtr<IVictoryCondition>> conditions;
    for (int i = 0; i < 2; ++i) {
        // Two separate targets name the same leader, each wrapped in its own victory condition.
        const auto target = MakeInstance<CTarget>();
        target->SetRuntimeBossInfo(mission->GetRuntimeBossInfo().get());
        target->Target = leader;
        const auto condition = MakeInstance<CVictoryCondition>();
        condition->SetTargetInfo(target.get());
        goal->InsertVictoryCondition(condition.get());
        conditions.push_back(condition);
    }
    // OnLoaded settles the player on the skill-5 FakeCommander and points both conditions at the
    // goal's single target for the leader.
    EXPECT_TRUE(mission->OnLoaded());
    EXPECT_EQ(mission->PlayerInfo->GetCommander(), MVNPtr<ICommander>(commander));
    EXPECT_EQ(conditions[0]->GetTargetInfo(), goal->GetTarget(leader.get()));
    EXPECT_EQ(conditions[1]->GetTargetInfo(), conditions[0]->GetTargetInfo());
}

}  // namespace
}  // namespace mervane
