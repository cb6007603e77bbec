/*
 * Covers the units built by unit specifications and the commander each one gets. CreateUnit maps a
 * car, ship, fortification, heliport or plane specification to its own class and gives the caller
 * the only reference; other specifications and null give nothing. A fresh unit has a commander and
 * a position at the origin, but no registry. Binding it through BoundForces passes the registry on
 * to the commander, whose bosses lead back to the unit and its mission, and a null registry
 * detaches both. The commander's SetSkill asks the mission it is bound to, or the world's current
 * mission when unbound, and only an accepted answer changes the skill.
 */
#include "world/units.h"

#include <gtest/gtest.h>

#include "handbook/world_object_specifications.h"
#include "world/commander.h"
#include "world/create_unit.h"
#include "world/plane.h"
#include "support/errors.h"
#include "support/world_support.h"

namespace mervane {
namespace {

using namespace testing;

class UnitTest : public FreshHandbookTest {};

TEST_F(UnitTest, EachSpecificationMakesItsOwnUnitClass)
{
    const MVNPtr<IUnitSpecification> car = MakeInstance<CCarSpecification>();
    const MVNPtr<IUnitSpecification> ship = MakeInstance<CShipSpecification>();
    const MVNPtr<IUnitSpecification> fortification = MakeInstance<CFortificationSpecification>();
    const MVNPtr<IUnitSpecification> heliport = MakeInstance<CHeliportSpecification>();
    const MVNPtr<IUnitSpecification> plane = MakeInstance<CPlaneSpecification>();

    struct Case {
        IUnitSpecification* specification;
        // Each case pairs a specification with a check of the concrete class its unit must have.
        bool (*isExpectedClass)(IUnit*);
    };
    const Case cases[] = {
        {car.get(), [](IUnit* unit) { return dynamic_cast<CCar*>(unit) != nullptr; }},
        {ship.get(), [](IUnit* unit) { return dynamic_cast<CShip*>(unit) != nullptr; }},
        {fortification.get(), [](IUnit* unit) { return dynamic_cast<CFortification*>(unit) != nullptr; }},
        {heliport.get(), [](IUnit* unit) { return dynamic_cast<CHeliport*>(unit) != nullptr; }},
        {plane.get(), [](IUnit* unit) { return dynamic_cast<CPlane*>(unit) != nullptr; }},
    };
    for (const Case& c : cases) {
        // Calls CreateUnit on the specification itself rather than the free function.
        const MVNPtr<IUnit> unit = c.specification->CreateUnit();
        ASSERT_TRUE(unit);
        EXPECT_TRUE(c.isExpectedClass(unit.get()));
        EXPECT_EQ(unit->Specification, MVNPtr<IWorldObjectSpecification>(c.specification));
        EXPECT_EQ(unit->GetRef(), 1) << "the caller holds the only reference";
    }
}

TEST_F(UnitTest, OtherSpecificationsMakeNoUnit)
{
    const MVNPtr<IAirportSpecification> airport = MakeInstance<CAirportSpecification>();
    // An airport specification, a unit complex specification and null all give no unit, through
    // either entry point.
    EXPECT_FALSE(CreateUnit(airport.get()));
    EXPECT_FALSE(MakeInstance<CUnitComplexSpecification>()->CreateUnit());
    EXPECT_FALSE(CreateUnit(nullptr));
}

TEST_F(UnitTest, ANewUnitIsDetachedWithACommanderAndAPositionAtZero)
{
    // Skills 0 and 1 both exist, and the new commander takes skill 0.
    const MVNPtr<ISkill> rookie = AddSkill(0, "Rookie");
    AddSkill(1, "Ace");
    const MVNPtr<IUnit> unit = MakeInstance<CCarSpecification>()->CreateUnit();

    ASSERT_TRUE(unit->Commander);
    EXPECT_EQ(unit->Commander->Name, "NoName Commander");
    EXPECT_EQ(unit->Commander->GetSkill(), rookie);
    const MVNPtr<IPosition> position = unit->GetPosition();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->Latitude, 0.0);
    EXPECT_EQ(position->Bank, 0.0f);
    // The unit is detached: no registry, no bosses, no skills and mission ID 0 until forces adopt
    // it.
    EXPECT_FALSE(unit->GetRuntimeBossInfo());
    EXPECT_FALSE(unit->GetUnitBosses());
    EXPECT_FALSE(unit->GetSkills());
    EXPECT_EQ(MVNPtr<IMissionIDKeeper>(unit)->GetMissionID(), 0);
    EXPECT_FALSE(MVNPtr<ILifeEventsNotificator>(unit)->NotifyDestroyed()) << "no registry, nobody to tell";
}

TEST_F(UnitTest, OnlyPlanesLandOrTakeOff)
{
    const MVNPtr<IWorldObject> anywhere = MakeInstance<FakeWorldObject>();
    const MVNPtr<IUnitSpecification> specifications[] = {
        MakeInstance<CCarSpecification>(), MakeInstance<CShipSpecification>(),
        MakeInstance<CFortificationSpecification>(), MakeInstance<CHeliportSpecification>()};
    for (const MVNPtr<IUnitSpecification>& specification : specifications) {
        const MVNPtr<IUnit> unit = specification->CreateUnit();
        // Each of these units refuses both, whatever the place, null included.
        EXPECT_FALSE(unit->CanLandAt(anywhere.get()));
        EXPECT_FALSE(unit->CanTakeOffFrom(anywhere.get()));
        EXPECT_FALSE(unit->CanLandAt(nullptr));
    }
}

TEST_F(UnitTest, SetPositionCopiesAllSixValuesIntoTheUnitsOwnPosition)
{
    const MVNPtr<IUnit> unit = MakeInstance<CShipSpecification>()->CreateUnit();
    const MVNPtr<IPosition> own = unit->GetPosition();
    MVNPtr<IPosition> given(CreatePosition(), adopt);
    given->Latitude = 1.0;
    given->Longitude = 2.0;
    given->Altitude = 3.0;
    given->Course = 4.0f;
    given->Pitch = 5.0f;
    given->Bank = 6.0f;
    // Unlike a place, which copies only the coordinates, a unit also copies course, pitch and
    // bank; the null given afterwards is ignored.
    unit->SetPosition(given.get());
    unit->SetPosition(nullptr);

    EXPECT_EQ(unit->GetPosition(), own);
    // The unit keeps its own position object and only reads from the given one.
    EXPECT_NE(own, given);
    EXPECT_EQ(own->Latitude, 1.0);
    EXPECT_EQ(own->Longitude, 2.0);
    EXPECT_EQ(own->Altitude, 3.0);
    EXPECT_EQ(own->Course, 4.0f);
    EXPECT_EQ(own->Pitch, 5.0f);
    EXPECT_EQ(own->Bank, 6.0f);
}

TEST_F(UnitTest, RangesComeFromAUnitSpecificationOnly)
{
    const auto car = MakeInstance<CCarSpecification>();
    car->DetectionRange = 5000.0f;
    car->ThreatRange = 1200.0f;
    const MVNPtr<IUnit> unit = car->CreateUnit();
    EXPECT_EQ(unit->GetDetectionRange(), 5000.0f);
    EXPECT_EQ(unit->GetThreatRange(), 1200.0f);

    // A land object specification is no unit specification, so both ranges fall back to 0.
    unit->Specification = MakeInstance<CLandObjectSpecification>();
    EXPECT_EQ(unit->GetDetectionRange(), 0.0f);
    EXPECT_EQ(unit->GetThreatRange(), 0.0f);
}

// Records what the callbacks received; calls counts both kinds together.
struct InputLog {
    std::int32_t value = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    void* context = nullptr;
    int calls = 0;
};

TEST_F(UnitTest, InputIsRelayedOnlyOnceACallbackIsInstalled)
{
    const MVNPtr<IUnit> unit = MakeInstance<CFortificationSpecification>()->CreateUnit();
    const MVNPtr<IUserInput> input(unit);
    const MVNPtr<IUserInputInit> init(unit);
    ASSERT_TRUE(input);
    ASSERT_TRUE(init);

    // Without callbacks, sending reports false.
    EXPECT_FALSE(input->SendInput(7));
    EXPECT_FALSE(input->SendInputXY(1, 2));

    InputLog log;
    // The context pointer is handed back to the callback unchanged, as the stored context
    // confirms.
    EXPECT_TRUE(init->SetInputCallback(
        [](std::int32_t value, void* context) {
            auto* seen = static_cast<InputLog*>(context);
            seen->value = value;
            seen->context = context;
            ++seen->calls;
        },
        &log));
    EXPECT_TRUE(input->SendInput(7));
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.value, 7);
    EXPECT_EQ(log.context, &log);
    EXPECT_FALSE(input->SendInputXY(1, 2)) << "the two callbacks are installed apart";

    EXPECT_TRUE(init->SetInputXYCallback(
        [](std::int32_t x, std::int32_t y, void* context) {
            auto* seen = static_cast<InputLog*>(context);
            seen->x = x;
            seen->y = y;
            ++seen->calls;
        },
        &log));
    // Negative values are passed on as they are.
    EXPECT_TRUE(input->SendInputXY(-3, 4));
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(log.x, -3);
    EXPECT_EQ(log.y, 4);
}

TEST_F(UnitTest, AnAdoptedUnitHandsItsCommanderTheRegistryAndTheWayBack)
{
    BoundForces forces;
    const MVNPtr<IUnit> unit = MakeInstance<CCarSpecification>()->CreateUnit();
    // Adopt binds the unit to the registry and the mission of forces.
    forces.Adopt(unit.get());

    EXPECT_EQ(unit->GetRuntimeBossInfo(), MVNPtr<IRuntimeBossInfo>(forces.registry.get()));
    const MVNPtr<ICommander> commander = unit->Commander;
    EXPECT_EQ(commander->GetRuntimeBossInfo(), MVNPtr<IRuntimeBossInfo>(forces.registry.get()));
    ASSERT_TRUE(commander->Bosses);
    EXPECT_EQ(commander->Bosses->GetUnit(), unit);
    EXPECT_EQ(commander->Bosses->GetMission(), MVNPtr<IMission>(forces.mission));
    EXPECT_EQ(MVNPtr<IMissionIDKeeper>(unit)->GetMissionID(), 1);

    forces.mission->skills = MakeInstance<CSkills>();
    // GetSkills answers with the mission's skills, and the mission records the unit as the one
    // that asked.
    EXPECT_EQ(unit->GetSkills(), forces.mission->skills);
    EXPECT_EQ(forces.mission->skillsAskedFor, unit.get());

    // A null registry undoes the binding on both the unit and the commander.
    unit->SetRuntimeBossInfo(nullptr);
    EXPECT_FALSE(unit->GetRuntimeBossInfo());
    EXPECT_FALSE(commander->GetRuntimeBossInfo()) << "a null registry detaches the commander too";
    EXPECT_FALSE(commander->Bosses);
}

TEST_F(UnitTest, AUnitWithoutCommanderIgnoresItsRegistry)
{
    ScopedRegistry registry;
    const MVNPtr<IUnit> unit = MakeInstance<CCarSpecification>()->CreateUnit();
    // With no commander, SetRuntimeBossInfo does not keep the registry either.
    unit->Commander.Reset();
    unit->SetRuntimeBossInfo(registry.get());
    EXPECT_FALSE(unit->GetRuntimeBossInfo());
}

TEST_F(UnitTest, ShipsAndHeliportsListTheGroupsBasedThere)
{
    const MVNPtr<IShip> ship = MakeInstance<CShipSpecification>()->CreateUnit();
    const MVNPtr<IHeliport> heliport = MakeInstance<CHeliportSpecification>()->CreateUnit();
    EXPECT_FALSE(ship->GetGroups()) << "in no mission yet";
    EXPECT_FALSE(heliport->GetGroups());

    BoundForces forces;
    forces.Adopt(ship.get());
    forces.Adopt(heliport.get());
    const MVNPtr<IGroups> none = heliport->GetGroups();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0);

    const MVNPtr<IWorldObjects> linked = forces.registry->GetLinkedObjects(ship.get());
    // One linked object that is no group and one group; only the group should be listed.
    linked->Add(MakeInstance<FakeWorldObject>().get());
    linked->Add(forces.group.get());
    const MVNPtr<IGroups> groups = ship->GetGroups();
    ASSERT_EQ(groups->GetCount(), 1) << "objects that are no group are skipped";
    EXPECT_EQ(groups->GetItem(1), MVNPtr<IGroup>(forces.group));
    // Links are kept per object, so the heliport still lists none.
    EXPECT_EQ(heliport->GetGroups()->GetCount(), 0);
}

class CommanderTest : public FreshHandbookTest {};

TEST_F(CommanderTest, ANewCommanderIsUnnamedWithTheHandbooksSkillZero)
{
    // The fresh handbook has no skill 0, so the new commander has no skill.
    const MVNPtr<ICommander> plain(CreateCommander(), adopt);
    EXPECT_EQ(plain->Name, "NoName Commander");
    EXPECT_FALSE(plain->GetSkill()) << "a handbook without skill 0 leaves none";
    // FinalConstruct reports false while skill 0 is missing; once skill 0 exists it reports true
    // and takes that skill.
    EXPECT_FALSE(plain->FinalConstruct());

    const MVNPtr<ISkill> rookie = AddSkill(0);
    EXPECT_TRUE(plain->FinalConstruct());
    EXPECT_EQ(plain->GetSkill(), rookie);

    const MVNPtr<IAttributesKeeper> attributes(plain);
    ASSERT_TRUE(attributes);
    // The commander stores a value under a name and reads it back.
    attributes->SetAttribute("Callsign", "Red 1");
    EXPECT_EQ(attributes->GetAttribute("Callsign"), "Red 1");
}

TEST_F(CommanderTest, SetSkillAsksTheCommandersOwnMission)
{
    const MVNPtr<ISkill> rookie = AddSkill(0);
    const MVNPtr<ISkill> ace = AddSkill(1);
    BoundForces forces;
    const MVNPtr<IUnit> unit = MakeInstance<CCarSpecification>()->CreateUnit();
    forces.Adopt(unit.get());
    const MVNPtr<ICommander> commander = unit->Commander;

    // The world plays another mission, which must not decide.
    static MVNPtr<IMission> playing;
    // The mission is held in a static so the captureless lambda can return it; it is reset at the
    // end so it does not outlive the test.
    playing = MakeInstance<RecordingMission>();
    InstallCurrentMissionSource([] { return playing; });

    commander->SetSkill(rookie.get());
    EXPECT_EQ(forces.mission->skillQuestions, 0) << "the skill it has already";

    // The bound mission refuses: the skill stays rookie, one question was asked and no player
    // commander is recorded.
    forces.mission->acceptSkills = false;
    commander->SetSkill(ace.get());
    EXPECT_EQ(commander->GetSkill(), rookie);
    EXPECT_EQ(forces.mission->skillQuestions, 1);
    EXPECT_FALSE(forces.mission->playerCommander);

    forces.mission->acceptSkills = true;
    // Accepted: the bound mission records the commander, and the playing mission is never asked.
    commander->SetSkill(ace.get());
    EXPECT_EQ(commander->GetSkill(), ace);
    EXPECT_EQ(forces.mission->playerCommander, commander);
    EXPECT_EQ(dynamic_cast<RecordingMission&>(*playing).skillQuestions, 0);

    // A null skill is ignored, and ace stays.
    commander->SetSkill(nullptr);
    EXPECT_EQ(commander->GetSkill(), ace);
    playing.Reset();
}

TEST_F(CommanderTest, AnUnboundCommanderAsksTheWorldsCurrentMission)
{
    AddSkill(0);
    const MVNPtr<ISkill> ace = AddSkill(1);
    const MVNPtr<ICommander> commander(CreateCommander(), adopt);
    EXPECT_EQ(ErrorCodeOf([&] { commander->SetSkill(ace.get()); }), 1) << "no mission to ask";

    static MVNPtr<RecordingMission> playing;
    playing = MakeInstance<RecordingMission>();
    InstallCurrentMissionSource([] { return MVNPtr<IMission>(playing); });
    // Now the world's current mission answers, accepts, and records the commander.
    commander->SetSkill(ace.get());
    EXPECT_EQ(commander->GetSkill(), ace);
    EXPECT_EQ(playing->skillQuestions, 1);
    EXPECT_EQ(playing->playerCommander, commander);
    playing.Reset();
}

}  // namespace
}  // namespace mervane
