// A host's life-event subscriber that throws: the library still finishes its
// own reactions, and the host's exception reaches the caller afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "persistence/mission_persistor.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "tests/mission/mission_fixture.h"

namespace mervane::testing {
namespace {

// Subscribed by the host; throws once, on the first event of its kind.
class HostSubscriber : public ILifeEventsSubscriber {
public:
    // The three life events a host can be told to throw on, picked through throwsOn.
    enum Event { kDamaged, kRemoved, kDestroyed };

    // Each handler goes through Hear, which returns true unless it throws.
    bool OnDamaged(IShared*) override { return Hear(kDamaged); }
    bool OnRemoved(IShared*) override { return Hear(kRemoved); }
    bool OnDestroyed(IShared*) override { return Hear(kDestroyed); }

    // By default the subscriber never throws, since armed starts false. The test arms it only for
    // the throwing run.
    Event throwsOn = kRemoved;
    bool armed = false;

private:
    bool Hear(Event event)
    {
        // Disarming before throwing makes the host throw at most once, so later events of the same
        // kind go through. A false armed flag after the action also shows that the event reached
        // the host.
        if (armed && event == throwsOn) {
            armed = false;
            throw std::runtime_error("host");
        }
        return true;
    }
};

// A flight of two planes attacking a pair of the other side, its group and
// its plane, and a goal on the flight's wingman, on the pair's plane and on
// the pair's group.
struct Scene {
    MVNPtr<IMission> mission;
    MVNPtr<ICountry> arvenia;
    MVNPtr<IGroup> strike;
    MVNPtr<ISubGroup> flight;
    MVNPtr<IUnit> lead;
    MVNPtr<IUnit> wing;
    MVNPtr<IRoutePoint> point;
    MVNPtr<IGroup> hunters;
    MVNPtr<ISubGroup> pair;
    MVNPtr<IUnit> bandit;
    MVNPtr<ITargetInfo> target;  // the flight's on the pair's group
    // The flight's target on the pair's plane, set at the same route point as target.
    MVNPtr<ITargetInfo> banditTarget;
};

// Each case builds two scenes, one with a host that throws and one with a host that does not, then
// compares what Observe prints for both.
class ThrowingSubscriberTest : public MissionTest {
protected:
    // The host subscribes to what `heard` names as soon as it exists, so
    // that the goal's own subscribers come after it.
    Scene Build(const std::function<IShared*(const Scene&)>& heard, ILifeEventsSubscriber* host)
    {
        Scene s;
        s.mission = MakeInstance<CMission>();
        s.arvenia = Country(*s.mission->GetRedCoalition(), kArvenia);
        s.strike = Group(*s.arvenia);
        s.strike->Name = "Strike";
        s.flight = SubGroup(*s.strike, "Flight");
        s.lead = Unit(*s.flight);
        s.wing = Unit(*s.flight);
        s.point = samples::AddPoint(*s.strike, 100.0, 200.0, 500.0f);
        s.hunters = Group(*Country(*s.mission->GetBlueCoalition(), kDuskland));
        s.hunters->Name = "Hunters";
        s.pair = SubGroup(*s.hunters, "Pair");
        s.bandit = Unit(*s.pair);
        // The flight gets two targets at its one route point: the hunters' group and the bandit
        // plane.
        s.target = samples::Target(*s.mission->GetRedCoalition(), *s.flight, *s.point, s.hunters.get());
        s.banditTarget =
            samples::Target(*s.mission->GetRedCoalition(), *s.flight, *s.point, MVNPtr<IWorldObject>(s.bandit).get());
        bool subscribed = false;
        // The host subscribes before the goal's conditions exist, so it is notified ahead of them.
        // If heard names nothing yet, it subscribes after the loop instead. This happens in the
        // condition case, where the object only appears below.
        if (IShared* object = heard(s))
            subscribed = MVNPtr<ILifeEventsNotificator>(object)->Subscribe(host);
        const MVNPtr<IMissionGoal> goal = s.mission->MissionGoal;
        // Adds victory conditions on the wingman, the bandit and the hunters, in that order,
        // through the goal's own target for each world object.
        for (IWorldObject* watched : {MVNPtr<IWorldObject>(s.wing).get(), MVNPtr<IWorldObject>(s.bandit).get(),
                                      MVNPtr<IWorldObject>(s.hunters).get()})
            goal->AddVictoryCondition(goal->GetTarget(watched).get());
        if (!subscribed) {
            EXPECT_TRUE(MVNPtr<ILifeEventsNotificator>(heard(s))->Subscribe(host));
        }
        return s;
    }

    // Everything the library keeps that a half-done reaction would leave
    // behind, and the mission as saved.
    std::string Observe(const Scene& s)
    {
        std::ostringstream seen;
        // For each subgroup it records the unit count, each unit's dead flag, the target count,
        // and its group's name, or "-" when it has no group.
        for (const MVNPtr<ISubGroup>& subGroup : {s.flight, s.pair}) {
            const MVNPtr<IUnits> units = subGroup->GetAllUnits();
            seen << subGroup->Name << ": units " << units->GetCount() << ", dead";
            for (std::int32_t i = 1; i <= units->GetCount(); ++i)
                seen << ' ' << subGroup->IsUnitDead(units->GetItem(i).get());
            seen << ", targets " << subGroup->GetAllTargetInfos()->GetCount() << ", in the group "
                 << (subGroup->Bosses && subGroup->Bosses->GetGroup() ? subGroup->Bosses->GetGroup()->Name : "-")
                 << '\n';
        }
        // A half-finished removal can leave Bosses and the country's group list disagreeing. The
        // output records both Strike's country and whether that country actually lists Strike.
        const MVNPtr<ICountry> country = s.strike->Bosses ? s.strike->Bosses->GetCountry() : MVNPtr<ICountry>();
        bool listed = false;
        for (std::int32_t i = 1; country && i <= country->GetGroups(1)->GetCount(); ++i)
            listed = listed || country->GetGroups(1)->GetItem(i) == s.strike;
        seen << "Strike's country " << (country ? country->Specification->Name : "-") << ", listed there " << listed
             << '\n';
        // Records Arvenia's group count and how many attackers each of the two targets still has.
        seen << "groups of Arvenia " << s.arvenia->GetGroups(1)->GetCount() << ", attackers of the targets "
             << s.target->GetTargetObjects()->GetCount() << ' ' << s.banditTarget->GetTargetObjects()->GetCount()
             << '\n';
        // Records the status and progress of each remaining victory condition.
        const MVNPtr<IVictoryConditions> conditions = s.mission->MissionGoal->GetVictoryConditions();
        for (std::int32_t i = 1; i <= conditions->GetCount(); ++i)
            seen << "condition " << i << ": status " << conditions->GetItem(i)->Status << ", progress "
                 << conditions->GetItem(i)->GetProgress() << '\n';
        // Saves into a temporary folder and records the save result.
        TemporaryFolder folder;
        const std::string file = folder / "scene.mis";
        seen << "saved " << MakeInstance<CMissionPersistor>()->SaveMission(file, s.mission.get()) << ": ";
        // The document alone: the compound file around it is laid out by its size.
        const std::string bytes = ReadFile(file);
        // Takes the text from the XML declaration up to the root's closing tag. If either marker
        // is missing, only the save result is recorded.
        const std::size_t begin = bytes.find("<?xml");
        const std::size_t end = bytes.find("</Talvex_Mission>");
        if (begin != std::string::npos && end != std::string::npos)
            seen << bytes.substr(begin, end - begin);
        return seen.str();
    }
};

TEST_F(ThrowingSubscriberTest, TheLibraryFinishesItsReactionsAndThenPassesTheException)
{
    using Event = HostSubscriber::Event;
    // Holds the second mission made in the case that moves Strike to another mission, so that the
    // loop can clear it after each run.
    MVNPtr<IMission> elsewhere;
    const struct Case {
        const char* name;
        std::function<IShared*(const Scene&)> heard;
        Event throwsOn;
        std::function<void(const Scene&)> act;
        // Runs afterwards in both scenes.
        std::function<void(const Scene&)> then;
    } cases[] = {
        {"a unit's removal while its subgroup is deleted", [](const Scene& s) { return s.lead.Identity(); },
         Event::kRemoved, [](const Scene& s) { s.strike->DeleteSubGroup(s.flight.get()); },
         // Put back, the subgroup counts its units again.
         [](const Scene& s) {
             // Puts the flight back in its group and destroys both planes, so the recount shows up
             // in Observe.
             s.strike->AddSubGroup(s.flight.get());
             MVNPtr<ILifeEventsNotificator>(s.lead)->NotifyDestroyed();
             MVNPtr<ILifeEventsNotificator>(s.wing)->NotifyDestroyed();
         }},
        {"a group's removal from its country", [](const Scene& s) { return s.strike.Identity(); },
         Event::kRemoved, [](const Scene& s) { s.arvenia->RemoveGroup(s.strike.get()); }, nullptr},
        {"a group's removal as it moves to another country", [](const Scene& s) { return s.strike.Identity(); },
         Event::kRemoved,
         [](const Scene& s) {
             // Moves Strike to a newly made Miravel country on the same coalition.
             s.mission->TransferGroup(s.strike.get(), Country(*s.mission->GetRedCoalition(), kMiravel).get());
         },
         nullptr},
        {"a group's removal as it moves to another mission", [](const Scene& s) { return s.strike.Identity(); },
         Event::kRemoved,
         [&elsewhere](const Scene& s) {
             // A fresh mission whose Arvenia takes the group as a plane group.
             elsewhere = MakeInstance<CMission>();
             Country(*elsewhere->GetRedCoalition(), kArvenia)
                 ->AddGroup(CategoryClsid(CategoryKind::Planes), s.strike.get());
         },
         nullptr},
        {"a unit's destruction", [](const Scene& s) { return s.bandit.Identity(); }, Event::kDestroyed,
         [](const Scene& s) { MVNPtr<ILifeEventsNotificator>(s.bandit)->NotifyDestroyed(); }, nullptr},
        {"a subgroup's destruction", [](const Scene& s) { return s.pair.Identity(); }, Event::kDestroyed,
         [](const Scene& s) { MVNPtr<ILifeEventsNotificator>(s.bandit)->NotifyDestroyed(); }, nullptr},
        {"a target's removal as the last attacker lets go", [](const Scene& s) { return s.target.Identity(); },
         Event::kRemoved, [](const Scene& s) { s.flight->ClearTargetInfos(s.point.get()); }, nullptr},
        {"a group's removal as the mission is cleared", [](const Scene& s) { return s.strike.Identity(); },
         Event::kRemoved, [](const Scene& s) { s.mission->Clear(); }, nullptr},
        {"a condition's removal as the mission is cleared",
         [](const Scene& s) { return s.mission->MissionGoal->GetVictoryConditions()->GetItem(1).Identity(); },
         Event::kRemoved, [](const Scene& s) { s.mission->Clear(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index false holds the record of the run that does not throw, and index true the record
        // of the run that throws.
        std::string observed[2];
        for (const bool throws : {false, true}) {
            // Each run gets its own host and its own scene, so the two records start from the same
            // state.
            const auto host = MakeInstance<HostSubscriber>();
            host->throwsOn = c.throwsOn;
            host->armed = throws;
            const Scene scene = Build(c.heard, host.get());
            if (throws)
                EXPECT_THROW(c.act(scene), std::runtime_error);
            else
                EXPECT_NO_THROW(c.act(scene));
            // In the run that does not throw, armed is never set, so this only tells something in
            // the throwing run.
            EXPECT_FALSE(host->armed) << "the host heard the event";
            if (c.then)
                c.then(scene);
            // Observed after the optional follow-up, so both runs are compared after the same
            // further calls.
            observed[throws] = Observe(scene);
            // Clears both missions. The exchange also empties elsewhere, so the next run starts
            // without it.
            scene.mission->Clear();
            if (elsewhere)
                std::exchange(elsewhere, nullptr)->Clear();
        }
        // Equal records mean the library's reactions, and the saved mission, came out the same
        // whether or not the host threw.
        EXPECT_EQ(observed[true], observed[false]);
    }
}

}  // namespace
}  // namespace mervane::testing
