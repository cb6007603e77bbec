// Every way an object leaves a mission, crossed with every shape of object
// graph, as a host drives them: once the host lets go of everything, all of
// it is freed, and whatever the host still holds until then stays usable.
// Under the sanitizer build each scene ends with a leak check. A scene runs
// in a function of its own and the stack it used is overwritten before the
// check: a pointer left in dead stack would hide a leak.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "mervane/interfaces.h"
#include "support/host_checks.h"


namespace mervane {
namespace {

// The sample folder, defined by the build as in the other ABI tests.
const std::string kSamples = MERVANE_SAMPLE_DATA;
// The group kind GetGroups is given to list every group of a country. kPlaneGroups is the kind
// used to create plane groups.
constexpr std::int32_t kAllGroups = 1;
constexpr std::int32_t kPlaneGroups = 2;
// Class ids looked up in the handbook: kArvenia and kDuskland as country specifications through
// CountryOf, kStormcrest as the plane type through FindObject.
constexpr const char* kArvenia = "{65E71DE9-36C5-4AA9-8B31-DFEAC39194D1}";
constexpr const char* kDuskland = "{AC57CE78-370F-4805-9F04-57181565FD5A}";
constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";

using host::Leaked;

// Copies a collection that counts from 1 into a vector, and gives an empty vector for a null list.
// Because the edits iterate over this copy, they can remove items from the live collection
// mid-loop without skipping or repeating any.
template <class T>
std::vector<MVNPtr<T>> Items(ICollectionImpl<T>* list)
{
    std::vector<MVNPtr<T>> items;
    for (std::int32_t i = 1; list && i <= list->GetCount(); ++i)
        items.push_back(list->GetItem(i));
    return items;
}

// Both coalitions, red first. The helpers below flatten the mission from here down: countries,
// groups, subgroups, units.
std::vector<MVNPtr<ICoalition>> Sides(IMission& mission)
{
    return {mission.GetRedCoalition(), mission.GetBlueCoalition()};
}

std::vector<MVNPtr<ICountry>> Countries(IMission& mission)
{
    std::vector<MVNPtr<ICountry>> all;
    for (const MVNPtr<ICoalition>& side : Sides(mission))
        for (const MVNPtr<ICountry>& country : Items(side->Countries.get()))
            all.push_back(country);
    return all;
}

std::vector<MVNPtr<IGroup>> Groups(IMission& mission)
{
    std::vector<MVNPtr<IGroup>> all;
    for (const MVNPtr<ICountry>& country : Countries(mission))
        for (const MVNPtr<IGroup>& group : Items(country->GetGroups(kAllGroups).get()))
            all.push_back(group);
    return all;
}

std::vector<MVNPtr<ISubGroup>> SubGroups(IMission& mission)
{
    std::vector<MVNPtr<ISubGroup>> all;
    for (const MVNPtr<IGroup>& group : Groups(mission))
        for (const MVNPtr<ISubGroup>& subGroup : Items(group->GetSubGroups().get()))
            all.push_back(subGroup);
    return all;
}

// Every unit of every subgroup in the mission, collected through the helpers above it, so each
// level is a fresh snapshot.
std::vector<MVNPtr<IUnit>> Units(IMission& mission)
{
    std::vector<MVNPtr<IUnit>> all;
    for (const MVNPtr<ISubGroup>& subGroup : SubGroups(mission))
        for (const MVNPtr<IUnit>& unit : Items(subGroup->GetAllUnits().get()))
            all.push_back(unit);
    return all;
}

// Returns the side's existing country with that class id, else creates one from the handbook's
// specification. Calling it twice for the same side therefore yields the same country, not a
// duplicate.
MVNPtr<ICountry> CountryOf(IApplication& application, ICoalition& side, const char* clsid)
{
    if (const MVNPtr<ICountry> country = side.Countries->Find(clsid))
        return country;
    return side.CreateCountry(application.GetWLService()->GetCountrySpecifications()->Find(clsid).get());
}

// A plane group with one subgroup of planes and a point on its route.
MVNPtr<IGroup> PlaneGroup(IApplication& application, ICountry& country, int planes = 1)
{
    // Each group gets exactly one subgroup, holding `planes` units of the kStormcrest type.
    const MVNPtr<IGroup> group = country.CreateGroup(kPlaneGroups);
    const MVNPtr<ISubGroup> flight = group->CreateSubGroup();
    const MVNPtr<IUnitSpecification> type(application.GetWLService()->FindObject(kStormcrest));
    for (int i = 0; i < planes; ++i)
        flight->CreateUnit(type.get());
    // The single route point appended here is the point 1 that Attack attaches its target to.
    group->GetRoute()->AppendRoutePoint();
    return group;
}

// The subgroup's first route point targets the group, and the subgroup
// has asked for the weapon to use on it.
void Attack(ISubGroup& subGroup, ICoalition& side, IGroup& group, IGroup& target)
{
    // The target info comes from the attacking side's coalition for the target group, which may be
    // the attacker's own group.
    const MVNPtr<ITargetInfo> info = side.GetTargetInfo(&target);
    const MVNPtr<IRoutePoint> point = group.GetRoute()->RoutePoints->GetItem(1);
    // ASSERT in a void helper returns only from Attack. The failure is still recorded, and the
    // caller goes on building.
    ASSERT_TRUE(subGroup.AddTargetInfoAt(point.get(), info.get()));
    // The returned category is discarded: only the call matters to the scene.
    subGroup.GetTargetWeaponCategory(info.get());
}

// What a scene edits, and what keeps it.
struct Scene {
    // The scene owns every mission, the campaign and the net players it built. When the scene goes
    // out of scope, the host has let go of all of them except what Keep copied out.
    IApplication& application;
    MVNPtr<ICampaign> campaign;
    std::vector<MVNPtr<IMission>> missions;
    std::vector<MVNPtr<INetPlayer>> players;
};

// `name` becomes the first half of each test name. `build` fills the scene with missions and
// anything that holds them.
struct Graph {
    const char* name;
    std::function<void(IApplication&, Scene&)> build;
};

// `apply` runs once on each mission of the scene, before the scene is released.
struct Way {
    const char* name;
    std::function<void(IMission&, Scene&)> apply;
};

// Two groups target each other, so each one's route refers to the other and forms a cycle. The
// second group is also a victory condition of the mission.
void GroupsAttackingEachOther(IApplication& application, Scene& scene)
{
    const MVNPtr<IMission> mission = application.CreateMission();
    const MVNPtr<ICoalition> red = mission->GetRedCoalition();
    const MVNPtr<ICountry> country = CountryOf(application, *red, kArvenia);
    const MVNPtr<IGroup> groups[] = {PlaneGroup(application, *country), PlaneGroup(application, *country)};
    for (int i = 0; i < 2; ++i)
        Attack(*groups[i]->GetSubGroups()->GetItem(1), *red, *groups[i], *groups[1 - i]);
    mission->MissionGoal->AddVictoryCondition(mission->MissionGoal->GetTarget(groups[1].get()).get());
    scene.missions.push_back(mission);
}

// A group that targets itself: the shortest possible cycle, also made a victory condition.
void GroupAttackingItself(IApplication& application, Scene& scene)
{
    const MVNPtr<IMission> mission = application.CreateMission();
    const MVNPtr<ICoalition> blue = mission->GetBlueCoalition();
    const MVNPtr<IGroup> group = PlaneGroup(application, *CountryOf(application, *blue, kDuskland));
    Attack(*group->GetSubGroups()->GetItem(1), *blue, *group, *group);
    mission->MissionGoal->AddVictoryCondition(mission->MissionGoal->GetTarget(group.get()).get());
    scene.missions.push_back(mission);
}

void RichMission(IApplication& application, Scene& scene)
{
    const MVNPtr<IMission> mission = application.GetMissionFileSerializer()->LoadMission(kSamples + "/rich.mis");
    ASSERT_TRUE(mission);
    scene.missions.push_back(mission);
}

// Two planes, each bound to a net player the world creates. The scene keeps the players, so they
// outlive every edit made to the mission.
void BoundNetPlayers(IApplication& application, Scene& scene)
{
    const MVNPtr<IMission> mission = application.CreateMission();
    const MVNPtr<IGroup> group = PlaneGroup(application, *CountryOf(application, *mission->GetRedCoalition(), kArvenia), 2);
    for (const MVNPtr<IUnit>& plane : Items(group->GetSubGroups()->GetItem(1)->GetAllUnits().get())) {
        // CreateNetPlayer's result is taken as INetPlayer through MVNPtr's conversion.
        const MVNPtr<INetPlayer> player = MVNPtr<INetPlayer>(application.GetWorld()->CreateNetPlayer());
        player->SetUnit(plane.get());
        scene.players.push_back(player);
    }
    scene.missions.push_back(mission);
}

// The campaign is kept in the scene, and the mission of each of its stages is edited in turn. Only
// these missions have a Stage, which RemoveStage needs.
void CampaignStages(IApplication& application, Scene& scene)
{
    scene.campaign = application.GetCampaignFileSerializer()->LoadCampaign(kSamples + "/demo.cmp");
    ASSERT_TRUE(scene.campaign);
    for (const MVNPtr<IStage>& stage : Items(scene.campaign->GetStages().get()))
        scene.missions.push_back(stage->GetMission());
}

// The five graphs are crossed with every way below, one test per pair.
const Graph kGraphs[] = {
    {"GroupsAttackingEachOther", GroupsAttackingEachOther},
    {"GroupAttackingItself", GroupAttackingItself},
    {"RichMission", RichMission},
    {"BoundNetPlayers", BoundNetPlayers},
    {"CampaignStages", CampaignStages},
};

// Calls `visit` for each pair of a group's route point and one of that group's subgroups. Each
// pair is a place where target infos may sit.
void ForEachPoint(IMission& mission, const std::function<void(ISubGroup&, IRoutePoint*)>& visit)
{
    for (const MVNPtr<IGroup>& group : Groups(mission))
        for (const MVNPtr<IRoutePoint>& point : Items(group->GetRoute()->RoutePoints.get()))
            for (const MVNPtr<ISubGroup>& subGroup : Items(group->GetSubGroups().get()))
                visit(*subGroup, point.get());
}

// Each way takes objects out of the mission by a different call. The first changes nothing, so
// only the final release has to free the graph.
const Way kWays[] = {
    {"NothingBeforeTheRelease", [](IMission&, Scene&) {}},
    {"RemoveCountry",
     [](IMission& mission, Scene&) {
         // Countries are removed while iterating a snapshot from Items, so the live collection
         // shrinking does not disturb the loop.
         for (const MVNPtr<ICoalition>& side : Sides(mission))
             for (const MVNPtr<ICountry>& country : Items(side->Countries.get()))
                 side->RemoveCountry(country.get());
     }},
    {"RemoveGroup",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<ICountry>& country : Countries(mission))
             for (const MVNPtr<IGroup>& group : Items(country->GetGroups(kAllGroups).get()))
                 country->RemoveGroup(group.get());
     }},
    {"DeleteSubGroup",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<IGroup>& group : Groups(mission))
             for (const MVNPtr<ISubGroup>& subGroup : Items(group->GetSubGroups().get()))
                 group->DeleteSubGroup(subGroup.get());
     }},
    {"DeleteUnit",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<ISubGroup>& subGroup : SubGroups(mission))
             for (const MVNPtr<IUnit>& unit : Items(subGroup->GetAllUnits().get()))
                 subGroup->DeleteUnit(unit.get());
     }},
    {"RemoveVictoryCondition",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<IVictoryCondition>& condition : Items(mission.MissionGoal->GetVictoryConditions().get()))
             mission.MissionGoal->RemoveVictoryCondition(condition.get());
     }},
    {"RemoveStage",
     [](IMission& mission, Scene& scene) {
         // Missions not owned by a campaign stage are left as they are.
         if (scene.campaign && mission.Stage)
             scene.campaign->RemoveStage(mission.Stage.get());
     }},
    {"MissionClear", [](IMission& mission, Scene&) { mission.Clear(); }},
    {"CoalitionClear",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<ICoalition>& side : Sides(mission))
             side->Clear();
     }},
    {"CountryClear",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<ICountry>& country : Countries(mission))
             country->Clear();
     }},
    {"RemovePoint",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<IGroup>& group : Groups(mission))
             for (const MVNPtr<IRoutePoint>& point : Items(group->GetRoute()->RoutePoints.get()))
                 group->GetRoute()->RemovePoint(point.get());
     }},
    {"ClearTargetInfos",
     [](IMission& mission, Scene&) {
         ForEachPoint(mission, [](ISubGroup& subGroup, IRoutePoint* point) { subGroup.ClearTargetInfos(point); });
     }},
    {"RemoveTargetInfo",
     [](IMission& mission, Scene&) {
         ForEachPoint(mission, [](ISubGroup& subGroup, IRoutePoint* point) {
             // The weapon category is asked for before each removal, so the removal also has to
             // drop whatever that request left behind.
             for (const MVNPtr<ITargetInfo>& target : Items(subGroup.GetTargetInfos(point).get())) {
                 subGroup.GetTargetWeaponCategory(target.get());
                 subGroup.RemoveTargetInfo(point, target.get());
             }
         });
     }},
    {"RemoveTargetsOfGroup",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<IGroup>& group : Groups(mission))
             mission.RemoveTargetsOfGroup(group.get());
     }},
    {"RemoveTargetsOfSubGroup",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<ISubGroup>& subGroup : SubGroups(mission))
             mission.RemoveTargetsOfSubGroup(subGroup.get());
     }},
    {"RemoveTargetsOfObject",
     [](IMission& mission, Scene&) {
         for (const MVNPtr<IUnit>& unit : Units(mission))
             mission.ForgetObject(unit.get());
     }},
    {"TransferGroup",
     [](IMission& mission, Scene& scene) {
         // CountryOf may create the country on either side. Each group then moves to the other
         // coalition's country: a group whose country is the red one goes to blue, and any other
         // goes to red.
         const MVNPtr<ICountry> red = CountryOf(scene.application, *mission.GetRedCoalition(), kArvenia);
         const MVNPtr<ICountry> blue = CountryOf(scene.application, *mission.GetBlueCoalition(), kDuskland);
         for (const MVNPtr<IGroup>& group : Groups(mission))
             mission.TransferGroup(group.get(),
                                   group->Bosses->GetCountry() == red ? blue.get() : red.get());
     }},
    {"MergeGroups",
     [](IMission& mission, Scene&) {
         // Makes the commander of the first plane unit found the player's commander, and only when
         // none is set yet, before the groups are merged.
         for (const MVNPtr<IUnit>& unit : Units(mission))
             if (MVNPtr<IPlane>(unit) && !mission.PlayerInfo->GetCommander())
                 mission.SetPlayerCommander(unit->Commander.get());
         mission.MergeGroups(&mission);
     }},
};

// What the host keeps past the edit and the release of everything else.
struct Kept {
    // One of each kind of object the host may still hold after the scene is released. Any of them
    // may stay empty.
    MVNPtr<IGroup> group;
    MVNPtr<ISubGroup> subGroup;
    MVNPtr<IUnit> unit;
    MVNPtr<ITargetInfo> target;
    MVNPtr<INetPlayer> player;
};

// Takes the first subgroup found, but gives way once to the first later subgroup that has target
// infos. For example, with a first subgroup that has none and a second that has two, the second is
// kept together with its first target, and no later subgroup replaces it.
Kept Keep(Scene& scene)
{
    Kept kept;
    for (const MVNPtr<IMission>& mission : scene.missions)
        for (const MVNPtr<ISubGroup>& subGroup : SubGroups(*mission)) {
            const MVNPtr<ITargetInfos> targets = subGroup->GetAllTargetInfos();
            if (!kept.subGroup || (!kept.target && targets->GetCount() > 0)) {
                kept.subGroup = subGroup;
                kept.group = subGroup->Bosses->GetGroup();
                kept.unit = subGroup->GetAllUnits()->GetItem(1);
                kept.target = targets->GetItem(1);
            }
        }
    // The first net player is kept, if the graph made any.
    if (!scene.players.empty())
        kept.player = scene.players.front();
    return kept;
}

// Each one asks something of its objects' own state and what they hold.
void Touch(const Kept& kept)
{
    if (kept.group) {
        EXPECT_FALSE(kept.group->Name.empty());
        for (const MVNPtr<ISubGroup>& subGroup : Items(kept.group->GetSubGroups().get())) {
            EXPECT_TRUE(subGroup->GetAllUnits());
        }
        EXPECT_TRUE(kept.group->GetRoute());
    }
    if (kept.subGroup) {
        for (const MVNPtr<ITargetInfo>& target : Items(kept.subGroup->GetAllTargetInfos().get()))
            target->GetWorldObject();
        Items(kept.subGroup->GetAllUnits().get());
    }
    if (kept.unit) {
        EXPECT_TRUE(kept.unit->Commander);
    }
    if (kept.target)
        kept.target->GetWorldObject();
    if (kept.player) {
        EXPECT_FALSE(kept.player->GetUnit()) << "the player's plane has left every mission";
        EXPECT_TRUE(kept.player->GetStatistics());
    }
}

// One scene per test, so CTest gives each its own process and a leak is
// laid at the scene that made it.
class EditLeaksTest : public ::testing::TestWithParam<std::tuple<Graph, Way>> {
protected:
    // The application is created anew for each test, so the handbook and custom data are loaded
    // again every time.
    void SetUp() override
    {
        ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
        ASSERT_TRUE(application->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    }

    // Not inlined, so the scene's frame is separate from the test body and has ended before Leaked
    // runs.
    [[gnu::noinline]] void RunScene()
    {
        const auto& [graph, way] = GetParam();
        Kept kept;
        {
            // The inner block ends the scene before Touch, so at that point only `kept` still
            // holds objects.
            Scene scene{*application, {}, {}, {}};
            graph.build(*application, scene);
            ASSERT_FALSE(scene.missions.empty());
            kept = Keep(scene);
            for (const MVNPtr<IMission>& mission : scene.missions)
                way.apply(*mission, scene);
        }
        // Runs once the missions, campaign and players have all been released.
        Touch(kept);
    }

    // Initialized on construction, before SetUp loads the samples into it.
    MVNPtr<IApplication> application = CreateApplication();
};

TEST_P(EditLeaksTest, FreesTheWholeGraphOnceTheHostLetsGo)
{
    // Checked first, so that a leak from setting up is not blamed on the scene.
    ASSERT_FALSE(Leaked()) << "leaked before the scene";
    RunScene();
    EXPECT_FALSE(Leaked()) << "memory nothing reaches is left";
}

// Runs the call on a thread of 512 KiB of stack.
void OnSmallStack(const std::function<void()>& call)
{
    // Runs `call` to completion and joins the thread before returning, so the reference to `call`
    // stays valid throughout.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create expects.
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    // pthread_create takes a void*, hence the const_cast. `run` only casts it back to a const
    // pointer and calls through it.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&call)), 0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

// Groups each attacking the next (or the one before), each the target of a
// victory condition: however long the chain, neither a clear nor the release
// walks it one stack frame set per group.
struct ChainShape {
    bool backwards;
    bool coalitionTargets;
    bool clearFirst;
};

[[gnu::noinline]] void BuildAndReleaseChain(IApplication& application, const ChainShape& shape)
{
    // 2000 groups, each linked to its neighbour, all to be released on the 512 KiB thread below.
    constexpr int kLength = 2000;
    MVNPtr<IMission> mission = application.CreateMission();
    MVNPtr<ICoalition> red = mission->GetRedCoalition();
    MVNPtr<ICountry> country = CountryOf(application, *red, kArvenia);
    MVNPtr<IGroup> previous;
    for (int i = 0; i < kLength; ++i) {
        const MVNPtr<IGroup> group = country->CreateGroup(kPlaneGroups);
        group->CreateSubGroup();
        group->GetRoute()->AppendRoutePoint();
        // Backwards, each new group attacks the one before it. Otherwise, the one before attacks
        // the new group.
        if (previous && shape.backwards)
            Attack(*group->GetSubGroups()->GetItem(1), *red, *group, *previous);
        else if (previous)
            Attack(*previous->GetSubGroups()->GetItem(1), *red, *previous, *group);
        const MVNPtr<IMissionGoal> goal = mission->MissionGoal;
        goal->AddVictoryCondition(
            (shape.coalitionTargets ? red->GetTargetInfo(group.get()) : goal->GetTarget(group.get())).get());
        previous = group;
    }
    // After this, only the mission, the coalition and the country hold the chain, and all three
    // are released on the small stack.
    previous.Reset();
    // The host lets go of the country last.
    OnSmallStack([&] {
        if (shape.clearFirst)
            mission->Clear();
        mission.Reset();
        red.Reset();
        country.Reset();
    });
}

TEST(EditChainTest, AChainOfAttackingGroupsIsReleasedOnASmallStack)
{
    const MVNPtr<IApplication> application = CreateApplication();
    ASSERT_TRUE(application->GetWLService()->LoadHandBook(kSamples + "/MEInit.xml"));
    // All eight shapes run in one process, with a leak check after each.
    for (const bool backwards : {false, true})
        for (const bool coalitionTargets : {false, true})
            for (const bool clearFirst : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "backwards " << backwards << ", the coalition's targets "
                                                  << coalitionTargets << ", cleared first " << clearFirst);
                BuildAndReleaseChain(*application, {backwards, coalitionTargets, clearFirst});
                EXPECT_FALSE(Leaked());
            }
}

// Every graph is combined with every way: 5 graphs by 18 ways. Each test is named graph_way, for
// example RichMission_MissionClear.
INSTANTIATE_TEST_SUITE_P(Scenes, EditLeaksTest, ::testing::Combine(::testing::ValuesIn(kGraphs), ::testing::ValuesIn(kWays)),
                         [](const ::testing::TestParamInfo<std::tuple<Graph, Way>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace mervane
