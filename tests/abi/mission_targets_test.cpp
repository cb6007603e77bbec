// Targets as a host asks for them: a mission hands out a target only for an
// object it holds, never one whose object has gone, and a save that answers
// true gives every target back on loading.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mervane/interfaces.h"
#include "support/host_checks.h"

namespace mervane {
namespace {

// Folder of the sample files, set by the build as MERVANE_SAMPLE_DATA; each use appends a file
// name such as "/rich.mis".
const std::string kSamples = MERVANE_SAMPLE_DATA;
// Passed to GetGroups wherever a test checks whether a country still lists a group.
constexpr std::int32_t kAllGroups = 1;
// Category under which the moved convoy is added to its new country in
// NoTargetForAnObjectOfAnotherMission.
constexpr const char* kCars = "{6CAE2420-8E36-40f3-8586-E853AADB9199}";
// Looked up with the handbook's FindObject and converted to IUnitSpecification, so it only works
// once MEInit.xml is loaded in SetUp.
constexpr const char* kHalvard = "{9262E3C2-4B05-4B9C-97D2-0F03CC5D00DA}";

using host::GroupNamed;
using host::Lists;

// How many targets the strike flight holds, and whether each has its object.
struct FlightTargets {
    // Number of targets the flight answers through GetAllTargetInfos.
    std::int32_t count = 0;
    // How many of those still return a world object, so withObject never exceeds count, and equal
    // values mean no target has lost its object.
    std::int32_t withObject = 0;
};

// Walks the target list with 1-based indexes from 1 to GetCount; a flight with three targets, one
// of whose objects is gone, gives count 3 and withObject 2.
FlightTargets TargetsOf(ISubGroup& flight)
{
    FlightTargets result;
    const MVNPtr<ITargetInfos> targets = flight.GetAllTargetInfos();
    result.count = targets->GetCount();
    for (std::int32_t i = 1; i <= targets->GetCount(); ++i)
        result.withObject += targets->GetItem(i)->GetWorldObject() ? 1 : 0;
    return result;
}

// A unit of the host's own making: every answer is the host's, and it has no
// specification.
class HostUnit : public IUnit {
public:
    // Every answer here is fixed: the unit lands and takes off nowhere, has no skills and no
    // position, and SetPosition discards what it is given.
    bool CanLandAt(IWorldObject*) override { return false; }
    bool CanTakeOffFrom(IWorldObject*) override { return false; }
    MVNPtr<ISkills> GetSkills() override { return {}; }
    MVNPtr<IPosition> GetPosition() override { return {}; }
    void SetPosition(IPosition*) override {}
    // Bosses and registry are handed back exactly as the setters stored them, and they stay empty
    // until the library calls a setter.
    MVNPtr<IUnitBosses> GetUnitBosses() override { return bosses_; }
    float GetDetectionRange() override { return 0.0f; }
    float GetThreatRange() override { return 0.0f; }
    void SetUnitBosses(IUnitBosses* bosses) override { bosses_ = bosses; }
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override { return registry_; }
    void SetRuntimeBossInfo(IRuntimeBossInfo* registry) override { registry_ = registry; }

private:
    MVNPtr<IUnitBosses> bosses_;
    MVNPtr<IRuntimeBossInfo> registry_;
};

// Counts the removals an object announces.
class RemovalHeard : public ILifeEventsSubscriber {
public:
    // Only OnRemoved counts; damage and destruction are accepted and ignored, and every handler
    // answers true.
    bool OnDamaged(IShared*) override { return true; }
    bool OnRemoved(IShared*) override
    {
        ++count;
        return true;
    }
    bool OnDestroyed(IShared*) override { return true; }

    // Number of OnRemoved calls since the subscription; it starts at 0.
    int count = 0;
};

// The subscription uses EXPECT_TRUE rather than ASSERT_TRUE, so a refused subscribe still returns
// the listener, whose count then stays 0 and fails the later count checks.
MVNPtr<RemovalHeard> ListenTo(IShared* object)
{
    MVNPtr<RemovalHeard> heard(new RemovalHeard);
    EXPECT_TRUE(MVNPtr<ILifeEventsNotificator>(object)->Subscribe(heard.get()));
    return heard;
}

// Each test gets its own application with the handbook and custom data loaded before any mission
// is opened, plus a fresh temporary folder.
class MissionTargetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application_ = CreateApplication();
        ASSERT_TRUE(application_->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application_->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
        serializer_ = application_->GetMissionFileSerializer();
        // mkdtemp replaces the XXXXXX of folder_ in place, which is why folder_ is a writable
        // array; a failure ends the test here.
        ASSERT_TRUE(::mkdtemp(folder_));
    }

    void TearDown() override
    {
        // Only a.mis and b.mis are ever written, so deleting those two empties the folder and lets
        // rmdir succeed; unlinking a file that was never written fails quietly.
        for (const char* name : {"a.mis", "b.mis"})
            ::unlink(File(name).c_str());
        ::rmdir(folder_);
    }

    // The default a.mis is the file that ExpectTargetsKept writes over on every call.
    std::string File(const std::string& name = "a.mis") const { return std::string(folder_) + "/" + name; }

    // Loads a new copy on every call, so each case of a loop starts from the unchanged sample and
    // not from a mission an earlier case altered.
    MVNPtr<IMission> Rich() { return serializer_->LoadMission(kSamples + "/rich.mis"); }

    // Saves and loads the mission back: the strike flight has every target it
    // had, each with its object.
    void ExpectTargetsKept(IMission& mission, ISubGroup& flight)
    {
        const FlightTargets before = TargetsOf(flight);
        EXPECT_EQ(before.withObject, before.count) << "no target without its object";
        // The save must answer true before the reload is trusted.
        ASSERT_TRUE(serializer_->SaveMission(File(), &mission));
        const MVNPtr<IMission> loaded = serializer_->LoadMission(File());
        ASSERT_TRUE(loaded);
        // The flight passed in belongs to the saved mission, so the loaded mission's Strike group
        // is searched again and its first subgroup is compared.
        const FlightTargets after = TargetsOf(*GroupNamed(*loaded, "Strike")->GetSubGroups()->GetItem(1));
        EXPECT_EQ(after.count, before.count);
        // This is compared with before.count, not with before.withObject: every reloaded target
        // must have its object, not merely as many as before.
        EXPECT_EQ(after.withObject, before.count);
    }

    MVNPtr<IApplication> application_;
    MVNPtr<IMissionFileSerializer> serializer_;
    char folder_[32] = "/tmp/mervane-abi-XXXXXX";
};

// Every way the convoy, or only its tank, can leave the mission.
struct LeaveWay {
    const char* name;
    std::function<void(IMission&, IGroup& convoy, IUnit& tank)> leave;
    // True for the ways that leave the convoy in the mission (transfer, deleting its subgroup,
    // deleting its tank); false when it leaves alone or with its country.
    bool convoyStays;
};

// ASSERT_TRUE inside these void lambdas only returns from the lambda, so a refused call is
// recorded as a failure while the loop still checks the remaining ways.
const LeaveWay kWaysToLeave[] = {
    {"TransferGroup",
     [](IMission& mission, IGroup& convoy, IUnit&) {
         // Hands the convoy to the first country of the red coalition; the convoy stays in the
         // mission, yet the test still expects no target for the tank afterwards.
         const MVNPtr<ICountry> arvenia = mission.GetRedCoalition()->Countries->GetItem(1);
         ASSERT_TRUE(mission.TransferGroup(&convoy, arvenia.get()));
     },
     true},
    {"RemoveCountry",
     [](IMission& mission, IGroup& convoy, IUnit&) {
         // Removes the convoy's whole country from the blue coalition, taking the convoy and its
         // tank out with it.
         ASSERT_TRUE(mission.GetBlueCoalition()->RemoveCountry(convoy.Bosses->GetCountry().get()));
     },
     false},
    {"RemoveGroup",
     [](IMission&, IGroup& convoy, IUnit&) { ASSERT_TRUE(convoy.Bosses->GetCountry()->RemoveGroup(&convoy)); },
     false},
    {"DeleteSubGroup",
     [](IMission&, IGroup& convoy, IUnit&) {
         // Deletes the convoy's first subgroup, and the tank with it, while the group itself stays
         // listed.
         ASSERT_TRUE(convoy.DeleteSubGroup(convoy.GetSubGroups()->GetItem(1).get()));
     },
     true},
    {"DeleteUnit",
     [](IMission&, IGroup& convoy, IUnit& tank) {
         // Only the tank leaves; its subgroup and group stay.
         ASSERT_TRUE(convoy.GetSubGroups()->GetItem(1)->DeleteUnit(&tank));
     },
     true},
};

// The convoy and its tank are targets of the strike flight and of the goal.
// After they left, the mission hands out no target for what left and takes
// none that lost its object.
TEST_F(MissionTargetsTest, NoTargetForAnObjectThatLeftTheMission)
{
    for (const LeaveWay& c : kWaysToLeave) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Rich();
        ASSERT_TRUE(mission);
        const MVNPtr<ICoalition> red = mission->GetRedCoalition();
        const MVNPtr<IGroup> convoy = GroupNamed(*mission, "Convoy");
        const MVNPtr<IUnit> tank = convoy->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1);
        const MVNPtr<ISubGroup> flight = GroupNamed(*mission, "Strike")->GetSubGroups()->GetItem(1);
        // The second route point of Strike (indexes are 1-based) is where the flight's targets are
        // attached in this test.
        const MVNPtr<IRoutePoint> attack = GroupNamed(*mission, "Strike")->GetRoute()->RoutePoints->GetItem(2);
        // Both targets are taken before the leave, so the test can afterwards check that the old,
        // possibly stale ones are refused.
        const MVNPtr<ITargetInfo> oldConvoyTarget = red->GetTargetInfo(convoy.get());
        const MVNPtr<ITargetInfo> oldTankTarget = red->GetTargetInfo(tank.get());
        // Precondition: before anything leaves, the red coalition's target for the tank is bound
        // to the tank itself.
        ASSERT_EQ(oldTankTarget->GetWorldObject(), MVNPtr<IWorldObject>(tank));

        c.leave(*mission, *convoy, *tank);

        EXPECT_FALSE(red->GetTargetInfo(tank.get())) << "the tank left";
        EXPECT_FALSE(mission->MissionGoal->GetTarget(tank.get()));
        // Offering the flight the tank's old target must fail in every way, since the tank is
        // gone.
        EXPECT_FALSE(flight->AddTargetInfoAt(attack.get(), oldTankTarget.get()));
        // While the convoy stays, the coalition and the goal answer a target bound to it, and the
        // flight accepts that target at the attack point.
        if (c.convoyStays) {
            const MVNPtr<ITargetInfo> target = red->GetTargetInfo(convoy.get());
            ASSERT_TRUE(target) << "the convoy is still there";
            EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(convoy));
            EXPECT_EQ(mission->MissionGoal->GetTarget(convoy.get())->GetWorldObject(), MVNPtr<IWorldObject>(convoy));
            EXPECT_TRUE(flight->AddTargetInfoAt(attack.get(), target.get()));
        } else {
            EXPECT_FALSE(red->GetTargetInfo(convoy.get()));
            EXPECT_FALSE(mission->MissionGoal->GetTarget(convoy.get()));
        }
        // The old convoy target may still hold the convoy; only when it has lost its object must
        // the flight refuse it.
        if (!oldConvoyTarget->GetWorldObject()) {
            EXPECT_FALSE(flight->AddTargetInfoAt(attack.get(), oldConvoyTarget.get()));
        }
        // Whatever was added above, the mission must still save and reload with every flight
        // target intact.
        ExpectTargetsKept(*mission, *flight);
    }
}

// A target is not bound to what left either: it stays on its place, so no
// save holds a target on a unit of no subgroup or a group of no country.
TEST_F(MissionTargetsTest, ATargetStaysAsItWasForAnObjectThatLeftTheMission)
{
    for (const LeaveWay& c : kWaysToLeave) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Rich();
        const MVNPtr<IGroup> convoy = GroupNamed(*mission, "Convoy");
        const MVNPtr<IUnit> tank = convoy->GetSubGroups()->GetItem(1)->GetAllUnits()->GetItem(1);
        // A place at 100, 200 gives a target that remains valid whichever way the convoy or tank
        // leaves.
        const MVNPtr<IPlace> place = mission->AddPlace(100.0, 200.0);
        const MVNPtr<ITargetInfo> target = mission->GetRedCoalition()->GetTargetInfo(place.get());
        ASSERT_TRUE(target);

        c.leave(*mission, *convoy, *tank);

        // SetWorldObject returns nothing, so the refusal shows only in GetWorldObject still
        // answering the place.
        target->SetWorldObject(tank.get());
        EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(place)) << "the tank left";
        target->SetWorldObject(convoy.get());
        if (c.convoyStays) {
            EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(convoy)) << "the convoy is still there";
        } else {
            EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(place)) << "the convoy left";
        }
    }
}

// A coalition asked to remove a country that another coalition lists, of
// its mission or another, answers false and leaves everything as it was;
// a country that no coalition lists is still told it leaves.
TEST_F(MissionTargetsTest, RemoveCountryLeavesAnotherCoalitionsCountryAlone)
{
    struct Case {
        const char* name;
        std::function<MVNPtr<ICoalition>(IMission& mission, IMission& other)> coalition;
    };
    // Neither coalition lists the convoy's country: one is red in the same mission, the other is
    // blue in a new, empty mission.
    const std::vector<Case> cases = {
        {"the other coalition", [](IMission& mission, IMission&) { return mission.GetRedCoalition(); }},
        {"a coalition of another mission", [](IMission&, IMission& other) { return other.GetBlueCoalition(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Rich();
        const MVNPtr<IMission> other = application_->CreateMission();
        const MVNPtr<ICoalition> blue = mission->GetBlueCoalition();
        const MVNPtr<IGroup> convoy = GroupNamed(*mission, "Convoy");
        // The convoy's country sits in the blue coalition of the rich mission, as the check after
        // the refusal confirms.
        const MVNPtr<ICountry> duskland = convoy->Bosses->GetCountry();
        const MVNPtr<ISubGroup> flight = GroupNamed(*mission, "Strike")->GetSubGroups()->GetItem(1);
        const MVNPtr<ITargetInfo> target = mission->GetRedCoalition()->GetTargetInfo(convoy.get());
        // Snapshot of targets, country count and victory conditions, taken to show that the
        // refused removal changed none of them.
        const FlightTargets targets = TargetsOf(*flight);
        ASSERT_GT(targets.withObject, 0);
        const std::int32_t countries = blue->Countries->GetCount();
        const std::int32_t conditions = mission->MissionGoal->GetVictoryConditions()->GetCount();
        const MVNPtr<RemovalHeard> heard = ListenTo(duskland.Identity());

        // The refusal must leave the country's coalition, groups, the targets on its convoy and
        // the goal's conditions exactly as they were.
        EXPECT_FALSE(c.coalition(*mission, *other)->RemoveCountry(duskland.get()));
        EXPECT_EQ(heard->count, 0) << "no announcement";
        EXPECT_EQ(blue->Countries->GetCount(), countries);
        EXPECT_EQ(duskland->Bosses->GetCoalition(), blue);
        EXPECT_TRUE(Lists(*duskland->GetGroups(kAllGroups), convoy.get()));
        EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(convoy));
        EXPECT_EQ(TargetsOf(*flight).withObject, targets.withObject);
        EXPECT_EQ(mission->MissionGoal->GetVictoryConditions()->GetCount(), conditions);

        // The real removal from blue is announced once.
        ASSERT_TRUE(blue->RemoveCountry(duskland.get()));
        ASSERT_EQ(heard->count, 1);
        // Once out of blue, no coalition lists the country, so the same call that was refused now
        // answers true and announces again, bringing the count to 2.
        EXPECT_TRUE(c.coalition(*mission, *other)->RemoveCountry(duskland.get())) << "no coalition lists it now";
        EXPECT_EQ(heard->count, 2);
    }
}

// A mission answers no target for another mission's group and leaves the
// group bound where it was, so it can still be moved over whole.
TEST_F(MissionTargetsTest, NoTargetForAnObjectOfAnotherMission)
{
    struct Case {
        const char* name;
        std::function<MVNPtr<ITargetInfo>(IMission& second, IGroup& convoy)> ask;
    };
    const std::vector<Case> cases = {
        {"coalition", [](IMission& second, IGroup& convoy) { return second.GetBlueCoalition()->GetTargetInfo(&convoy); }},
        {"goal", [](IMission& second, IGroup& convoy) { return second.MissionGoal->GetTarget(&convoy); }},
        {"a target's own object",
         [](IMission& second, IGroup& convoy) {
             // This case does its own check inside the lambda and returns an empty pointer, so the
             // EXPECT_FALSE on the result always passes.
             const MVNPtr<IPlace> place = second.AddPlace(100.0, 200.0);
             const MVNPtr<ITargetInfo> target = second.GetBlueCoalition()->GetTargetInfo(place.get());
             target->SetWorldObject(&convoy);
             EXPECT_EQ(target->GetWorldObject(), MVNPtr<IWorldObject>(place)) << "the target stays as it was";
             return MVNPtr<ITargetInfo>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> first = Rich();
        const MVNPtr<IMission> second = application_->CreateMission();
        const MVNPtr<IGroup> convoy = GroupNamed(*first, "Convoy");
        // The registry is kept so the test can check that asking the second mission did not rebind
        // the group.
        const MVNPtr<IRuntimeBossInfo> registry = convoy->GetRuntimeBossInfo();
        ASSERT_TRUE(registry);
        EXPECT_FALSE(c.ask(*second, *convoy));
        EXPECT_EQ(convoy->GetRuntimeBossInfo(), registry);

        // Moves the convoy whole: it leaves its country in the first mission and joins a country
        // of the same specification in the second.
        const MVNPtr<ICountry> from = convoy->Bosses->GetCountry();
        ASSERT_TRUE(from->RemoveGroup(convoy.get()));
        EXPECT_FALSE(Lists(*from->GetGroups(kAllGroups), convoy.get()));
        const MVNPtr<ICountry> to = second->GetBlueCoalition()->CreateCountry(from->Specification.get());
        ASSERT_TRUE(to->AddGroup(kCars, convoy.get()));
        ASSERT_TRUE(serializer_->SaveMission(File("a.mis"), first.get()));
        ASSERT_TRUE(serializer_->SaveMission(File("b.mis"), second.get()));
        // The first mission's save no longer holds Convoy, while the second's does.
        EXPECT_FALSE(GroupNamed(*serializer_->LoadMission(File("a.mis")), "Convoy"));
        const MVNPtr<IMission> loaded = serializer_->LoadMission(File("b.mis"));
        const MVNPtr<IGroup> moved = GroupNamed(*loaded, "Convoy");
        ASSERT_TRUE(moved);
        const MVNPtr<IUnits> units = moved->GetSubGroups()->GetItem(1)->GetAllUnits();
        // Both units arrive, and after the reload each has a nonzero mission ID.
        EXPECT_EQ(units->GetCount(), 2);
        for (std::int32_t i = 1; i <= units->GetCount(); ++i)
            EXPECT_NE(MVNPtr<IMissionIDKeeper>(units->GetItem(i))->GetMissionID(), 0);
    }
}

// A target whose object has no specification cannot be stored: the save
// refuses it, whether the host or the library made the unit.
TEST_F(MissionTargetsTest, ASaveRefusesATargetOnAUnitWithoutSpecification)
{
    struct Case {
        const char* name;
        std::function<MVNPtr<IUnit>(IApplication&)> make;
    };
    const std::vector<Case> cases = {
        {"host unit", [](IApplication&) { return MVNPtr<IUnit>(new HostUnit); }},
        {"library unit",
         [](IApplication& application) {
             // The handbook object is converted to a unit specification, a unit is made from it,
             // and then its specification is cleared.
             const MVNPtr<IUnitSpecification> car(application.GetWLService()->FindObject(kHalvard));
             MVNPtr<IUnit> unit = car->CreateUnit();
             unit->Specification = nullptr;
             return unit;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Rich();
        const MVNPtr<IGroup> strike = GroupNamed(*mission, "Strike");
        const MVNPtr<ISubGroup> flight = strike->GetSubGroups()->GetItem(1);
        const MVNPtr<IUnit> unit = c.make(*application_);
        ASSERT_TRUE(unit);
        // The coalition hands out a target for this unit and the flight accepts it; only the save
        // refuses.
        const MVNPtr<ITargetInfo> target = mission->GetRedCoalition()->GetTargetInfo(unit.get());
        ASSERT_TRUE(target);
        ASSERT_TRUE(flight->AddTargetInfoAt(strike->GetRoute()->RoutePoints->GetItem(2).get(), target.get()));
        EXPECT_FALSE(serializer_->SaveMission(File(), mission.get()));
    }
}

}  // namespace
}  // namespace mervane
