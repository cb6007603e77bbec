// A host reaches states through the collections the interfaces hand out,
// and loads handbooks and documents edited by hand: a save that answers true
// loads back what it saved, and what loads saves, loads and saves again to
// the same document.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mervane/interfaces.h"
#include "mervane/platform/debug_output.h"
#include "support/host_checks.h"

namespace mervane {
namespace {

const std::string kSamples = MERVANE_SAMPLE_DATA;
constexpr std::int32_t kAllGroups = 1;
constexpr const char* kPlanesCategory = "{C168A850-3C0B-436a-95B5-C4A015552560}";
constexpr const char* kCarsCategory = "{6CAE2420-8E36-40f3-8586-E853AADB9199}";
constexpr const char* kShipsCategory = "{AAFD44F1-C080-4572-9465-3A52C46F2A45}";
constexpr const char* kStaticsCategory = "{BE85A819-C538-4a9c-91A5-591C9DC9A481}";
constexpr const char* kOtherCategory = "{0D7F2C4E-5B1A-4E8C-9F36-7A2B9C1E4D50}";
constexpr const char* kGraniteCallName = R"(<CallName CLSID="{9F4A38A5-764B-4501-89AB-D76B16234E8E}" ID="3">)";

std::string ReadText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every group of the mission's forces, red side first.
std::vector<MVNPtr<IGroup>> GroupsOf(IMission& mission)
{
    std::vector<MVNPtr<IGroup>> all;
    for (const MVNPtr<ICoalition>& side : {mission.GetRedCoalition(), mission.GetBlueCoalition()}) {
        const MVNPtr<ICountries> countries = side->Countries;
        for (std::int32_t c = 1; c <= countries->GetCount(); ++c) {
            const MVNPtr<IGroups> groups = countries->GetItem(c)->GetGroups(kAllGroups);
            for (std::int32_t g = 1; g <= groups->GetCount(); ++g)
                all.push_back(groups->GetItem(g));
        }
    }
    return all;
}

MVNPtr<IGroup> GroupNamed(IMission& mission, const std::string& name)
{
    for (const MVNPtr<IGroup>& group : GroupsOf(mission))
        if (group->Name == name)
            return group;
    return {};
}

// Each subgroup's targets as "group/subgroup@point number: object's mission
// ID".
std::multiset<std::string> TargetsOf(IMission& mission)
{
    std::multiset<std::string> targets;
    for (const MVNPtr<IGroup>& group : GroupsOf(mission)) {
        const MVNPtr<IRoutePoints> points = group->GetRoute()->RoutePoints;
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
            const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(s);
            for (std::int32_t p = 1; p <= points->GetCount(); ++p) {
                const MVNPtr<ITargetInfos> list = subGroup->GetTargetInfos(points->GetItem(p).get());
                for (std::int32_t t = 1; t <= list->GetCount(); ++t) {
                    const MVNPtr<IMissionIDKeeper> object(list->GetItem(t)->GetWorldObject());
                    targets.insert(group->Name + "/" + subGroup->Name + "@" + std::to_string(p) + ": " +
                                   (object ? std::to_string(object->GetMissionID()) : "none"));
                }
            }
        }
    }
    return targets;
}

// Each subgroup's targets as "group/subgroup@point number", those that have
// lost their object marked so.
std::multiset<std::string> TargetObjectsOf(IMission& mission)
{
    std::multiset<std::string> targets;
    for (const MVNPtr<IGroup>& group : GroupsOf(mission)) {
        const MVNPtr<IRoutePoints> points = group->GetRoute()->RoutePoints;
        const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
        for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
            for (std::int32_t p = 1; p <= points->GetCount(); ++p) {
                const MVNPtr<ITargetInfos> list = subGroups->GetItem(s)->GetTargetInfos(points->GetItem(p).get());
                for (std::int32_t t = 1; t <= list->GetCount(); ++t)
                    targets.insert(group->Name + "/" + subGroups->GetItem(s)->Name + "@" + std::to_string(p) +
                                   (list->GetItem(t)->GetWorldObject() ? "" : " without object"));
            }
        }
    }
    return targets;
}

// The first point of the group's route at which its first subgroup has a
// target.
MVNPtr<IRoutePoint> PointWithTargets(IGroup& group)
{
    const MVNPtr<IRoutePoints> points = group.GetRoute()->RoutePoints;
    for (std::int32_t p = 1; p <= points->GetCount(); ++p)
        if (group.GetSubGroups()->GetItem(1)->GetTargetInfos(points->GetItem(p).get())->GetCount() > 0)
            return points->GetItem(p);
    return {};
}

class SavesThatLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::mkdtemp(folder_));
    }

    void TearDown() override
    {
        for (const std::string& name : written_)
            ::unlink(name.c_str());
        ::rmdir(folder_);
    }

    std::string Path(const std::string& name)
    {
        written_.insert(std::string(folder_) + "/" + name);
        return std::string(folder_) + "/" + name;
    }

    // A new application (the last one gone, with its handbook) that loads
    // this handbook.
    void LoadHandbook(const std::string& file = kSamples + "/MEInit.xml")
    {
        streams_.Reset();
        serializer_.Reset();
        application_.Reset();
        application_ = CreateApplication();
        serializer_ = application_->GetMissionFileSerializer();
        streams_ = MVNPtr<IMissionStreamSerializer>(serializer_);
        ASSERT_TRUE(streams_);
        ASSERT_TRUE(application_->GetWLService()->LoadHandBook(file));
        ASSERT_TRUE(application_->GetCustomData()->LoadCustomData(kSamples + "/MECustom.xml"));
    }

    // The sample handbook with one piece of its text replaced, as a user
    // edits it.
    void LoadEditedHandbook(const std::string& from, const std::string& to)
    {
        std::string text = ReadText(kSamples + "/MEInit.xml");
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        const std::string file = Path("MEInit.xml");
        std::ofstream(file, std::ios::binary) << text;
        LoadHandbook(file);
    }

    MVNPtr<IMission> Sample(const std::string& name) { return serializer_->LoadMission(kSamples + "/" + name); }

    // The mission document a host's stream receives.
    std::string Document(IMission& mission)
    {
        const MVNPtr<Stream> stream = CreateMemoryStream();
        EXPECT_TRUE(streams_->WriteMissionStream(stream.get(), &mission));
        return host::ContentOf(*stream);
    }

    MVNPtr<IMission> FromDocument(const std::string& document)
    {
        const MVNPtr<Stream> stream = CreateMemoryStream();
        EXPECT_TRUE(stream->Write(document.data(), document.size(), nullptr));
        stream->Seek(0, SeekOrigin::Begin, nullptr);
        return streams_->ReadMissionStream(stream.get());
    }

    // Saved, loaded, and saved again: the second save writes the document
    // the first wrote.
    void ExpectSettles(IMission& mission)
    {
        const std::string first = Document(mission);
        const MVNPtr<IMission> loaded = FromDocument(first);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Document(*loaded), first);
    }

    MVNPtr<IApplication> application_;
    MVNPtr<IMissionFileSerializer> serializer_;
    MVNPtr<IMissionStreamSerializer> streams_;
    std::set<std::string> written_;
    char folder_[32] = "/tmp/mervane-abi-XXXXXX";
};

// The falcon flight's lead carries a custom payload, which the file stores
// with the task of the subgroup that lists the plane. A subgroup without
// task that lists it, however the host put it there, is refused as one that
// took it through AddUnit is; a subgroup with a task saves and loads it
// with its payload.
TEST_F(SavesThatLoadTest, APlaneWithACustomPayloadInASubGroupWithoutTaskIsNotSaved)
{
    LoadHandbook();
    struct Case {
        const char* name;
        bool leaveFalcon;
        bool addUnit;
    };
    for (const Case& c : {Case{"listed by both", false, false}, Case{"moved by the lists", true, false},
                          Case{"added", false, true}}) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Sample("rich.mis");
        ASSERT_TRUE(mission);
        const MVNPtr<IGroup> strike = GroupNamed(*mission, "Strike");
        const MVNPtr<ISubGroup> falcon = strike->GetSubGroups()->GetItem(1);
        const MVNPtr<IPlane> lead(falcon->GetAllUnits()->GetItem(1));
        ASSERT_TRUE(lead);
        const MVNPtr<IPlaneSpecification> type(lead->Specification);
        ASSERT_FALSE(type->HasPayload(lead->GetPayload().get())) << "a custom payload";

        // The tower's subgroup, as the sample stores it, has no task.
        const MVNPtr<ISubGroup> tower = GroupNamed(*mission, "Tower")->GetSubGroups()->GetItem(1);
        ASSERT_FALSE(tower->GetTask());
        if (c.leaveFalcon) {
            ASSERT_TRUE(falcon->GetAllUnits()->Remove(lead.get()));
        }
        if (c.addUnit) {
            ASSERT_TRUE(tower->AddUnit(lead.get()));
        } else {
            ASSERT_TRUE(tower->GetAllUnits()->InsertAt(0, lead.get()));
        }

        const std::string file = Path("tower.mis");
        EXPECT_FALSE(serializer_->SaveMission(file, mission.get())) << "refused as AddUnit's state is";
    }

    // With a task, the subgroup stores the plane.
    const MVNPtr<IMission> mission = Sample("rich.mis");
    const MVNPtr<IGroup> strike = GroupNamed(*mission, "Strike");
    const MVNPtr<ISubGroup> falcon = strike->GetSubGroups()->GetItem(1);
    const MVNPtr<IPlane> lead(falcon->GetAllUnits()->GetItem(1));
    const MVNPtr<ISubGroup> spare = strike->CreateSubGroup();
    spare->SetTask(falcon->GetTask().get());
    ASSERT_TRUE(falcon->GetAllUnits()->Remove(lead.get()));
    ASSERT_TRUE(spare->GetAllUnits()->InsertAt(0, lead.get()));
    const std::string file = Path("spare.mis");
    ASSERT_TRUE(serializer_->SaveMission(file, mission.get()));
    const MVNPtr<IMission> loaded = serializer_->LoadMission(file);
    ASSERT_TRUE(loaded);
    const MVNPtr<IPlane> back(GroupNamed(*loaded, "Strike")->GetSubGroups()->GetItem(2)->GetAllUnits()->GetItem(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPayload()->CLSID, lead->GetPayload()->CLSID);
}

// A point of one group's route listed in another's: read back, it can
// belong to one route only, and the other group's targets there would be
// lost, in whichever order the groups were made.
TEST_F(SavesThatLoadTest, ARoutePointListedInTwoRoutesKeepsEveryTargetOrIsNotSaved)
{
    LoadHandbook();
    struct Case {
        const char* name;
        const char* attacker;  // whose targets stand at the point
        const char* other;     // nullptr: a new group made after the rest
    };
    for (const Case& c : {Case{"listed by a later group", "Strike", nullptr},
                          Case{"listed by an earlier group", "Strike", "Hunters"},
                          Case{"an earlier group's point listed by a later one", "Hunters", "Strike"}}) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Sample("rich.mis");
        ASSERT_TRUE(mission);
        const MVNPtr<IGroup> attacker = GroupNamed(*mission, c.attacker);
        MVNPtr<IGroup> other;
        if (c.other) {
            other = GroupNamed(*mission, c.other);
        } else {
            other = attacker->Bosses->GetCountry()->CreateGroup(2);
            other->Name = "Escort";
        }
        const MVNPtr<IRoutePoint> shared = PointWithTargets(*attacker);
        ASSERT_TRUE(shared);
        const std::multiset<std::string> before = TargetsOf(*mission);
        ASSERT_TRUE(other->GetRoute()->RoutePoints->Add(shared.get()));

        const std::string file = Path("shared.mis");
        if (serializer_->SaveMission(file, mission.get())) {
            const MVNPtr<IMission> loaded = serializer_->LoadMission(file);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(TargetsOf(*loaded), before) << "every target comes back";
        }

        // Once the point is listed by its own route alone, the mission saves
        // and every target comes back.
        ASSERT_TRUE(other->GetRoute()->RoutePoints->Remove(shared.get()));
        ASSERT_TRUE(serializer_->SaveMission(file, mission.get()));
        const MVNPtr<IMission> loaded = serializer_->LoadMission(file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(TargetsOf(*loaded), before);
    }
}

// A document edited by hand to list the strike's point in the hunters' route
// too: the point stays with the route read first, and the mission saves and
// settles with the strike's targets.
TEST_F(SavesThatLoadTest, ARoutePointStoredInTwoRoutesStaysWithTheFirstAndTheMissionSettles)
{
    LoadHandbook();
    std::string messages;
    SetDebugSink([&messages](std::string_view text) { messages += text; });
    const MVNPtr<IMission> rich = Sample("rich.mis");
    ASSERT_TRUE(rich);
    std::string document = Document(*rich);
    const std::string hunters = R"(<Route ID="2" StartTime="21600"><RoutePoint ID="2"/><RoutePoint ID="3"/>)";
    const std::size_t at = document.find(hunters);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(document.find(R"(<RoutePoint ID="4"/>)"), std::string::npos) << "the strike's first point";
    document.insert(at + hunters.size(), R"(<RoutePoint ID="4"/>)");

    const MVNPtr<IMission> loaded = FromDocument(document);
    SetDebugSink(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_NE(messages.find("RoutePoint 4"), std::string::npos) << messages;
    EXPECT_EQ(GroupNamed(*loaded, "Hunters")->GetRoute()->RoutePoints->GetCount(), 2);
    EXPECT_EQ(TargetsOf(*loaded), TargetsOf(*rich));
    ExpectSettles(*loaded);
}

// A document edited by hand to list the convoy's tank, a target of the
// strike, in the armour's subgroup too: the tank stays with the subgroup read
// first, and the strike keeps its target on it.
TEST_F(SavesThatLoadTest, AUnitStoredInTwoSubGroupsStaysWithTheFirstAndTheMissionSettles)
{
    LoadHandbook();
    std::string messages;
    SetDebugSink([&messages](std::string_view text) { messages += text; });
    const MVNPtr<IMission> rich = Sample("rich.mis");
    ASSERT_TRUE(rich);
    std::string document = Document(*rich);
    const std::string armour = R"(<SubGroup ID="9" Name="Armour" IsHumanCrashed="false" TaskID="1">)";
    const std::size_t at = document.find(armour);
    ASSERT_NE(at, std::string::npos);
    const std::string tank = R"(<Unit CATID="{6CAE2420-8E36-40f3-8586-E853AADB9199}" ID="1" IsDead="false"/>)";
    ASSERT_NE(document.find(R"(<SubGroup ID="1" Name="Convoy" IsHumanCrashed="false" TaskID="1">)" + tank),
              std::string::npos);
    document.insert(at + armour.size(), tank);

    const MVNPtr<IMission> loaded = FromDocument(document);
    SetDebugSink(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_NE(messages.find(R"(ID="1" is listed already)"), std::string::npos) << messages;
    EXPECT_EQ(GroupNamed(*loaded, "Convoy")->GetSubGroups()->GetItem(1)->GetAllUnits()->GetCount(), 2);
    EXPECT_EQ(GroupNamed(*loaded, "Armour")->GetSubGroups()->GetItem(1)->GetAllUnits()->GetCount(), 2);
    EXPECT_EQ(TargetsOf(*loaded), TargetsOf(*rich));
    ExpectSettles(*loaded);
}

// Groups filed under the sample's category CLSID for ships (or static
// objects), which this handbook gives its category under another CLSID:
// they are dropped, and their units are let go as a dropped subgroup's are,
// staying only as the targets and airbases the document makes of them.
TEST_F(SavesThatLoadTest, GroupsOfACategoryTheHandbookNamesOtherwiseAreDroppedAndTheMissionSettles)
{
    struct Case {
        const char* name;
        const char* category;
        const char* sample;
    };
    for (const Case& c : {Case{"ships, rich", kShipsCategory, "rich.mis"},
                          Case{"ships, demo 2", kShipsCategory, "demo_2.mis"},
                          Case{"static objects, rich", kStaticsCategory, "rich.mis"},
                          Case{"static objects, demo 2", kStaticsCategory, "demo_2.mis"}}) {
        SCOPED_TRACE(c.name);
        const std::string entry = std::string(R"(<Category CLSID=")") + c.category + R"(" ID=")";
        LoadEditedHandbook(entry, std::string(R"(<Category CLSID=")") + kOtherCategory + R"(" ID=")");
        const MVNPtr<IMission> mission = Sample(c.sample);
        ASSERT_TRUE(mission);
        ExpectSettles(*mission);
        // Loaded again from the sample, the units that stay on as targets
        // keep their mission IDs through a save and a load.
        const std::string file = Path("dropped.mis");
        ASSERT_TRUE(serializer_->SaveMission(file, mission.get()));
        const MVNPtr<IMission> loaded = serializer_->LoadMission(file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(TargetsOf(*loaded), TargetsOf(*mission));
    }
}

// The text with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The harbour guard's ship is the target of the goal's first condition, and
// that target is read before the guard's subgroup, or its group, is dropped.
// The reader takes the ship out without a word: the target keeps it, the
// goal judges as it does with the subgroup left alone, and the mission
// settles.
TEST_F(SavesThatLoadTest, AShipWhoseSubGroupIsDroppedStaysTheTargetOfTheGoal)
{
    const std::string guard = R"(<SubGroup ID="4" Name="Harbour Guard" IsHumanCrashed="false" TaskID="4">)"
                              R"(<Unit CATID="{AAFD44F1-C080-4572-9465-3A52C46F2A45}" ID="1" IsDead="false"/>)";
    const std::string patrol = R"(<SubGroup ID="4" Name="Patrol 1" IsHumanCrashed="false" TaskID="4">)" +
                               guard.substr(guard.find("<Unit"));
    const std::string falconTarget =
        R"(<TargetInfo ID="5" RoutePointID="4" WeaponCATID="{60EA8FAC-2EF6-4308-83EA-92AB84BD134F}"/>)";
    struct Case {
        const char* name;
        std::string before;  // read before the guard: the falcon flight's targets
        std::string added;   // to the guard's subgroup, after its ship
        bool shipsRenamed;   // the handbook gives ships another CLSID
    };
    for (const Case& c :
         {Case{"a target with a weapon category the handbook lacks", "",
               std::string(R"(<TargetInfo ID="1" RoutePointID="7" WeaponCATID=")") + kOtherCategory + R"("/>)",
               false},
          Case{"a unit of no unit table",
               R"(<TargetInfo ID="1" RoutePointID="4" WeaponCATID="{60EA8FAC-2EF6-4308-83EA-92AB84BD134F}"/>)",
               std::string(R"(<Unit CATID=")") + kStaticsCategory + R"(" ID="1" IsDead="false"/>)", false},
          Case{"a group no category takes", "", R"(<TargetInfo ID="1" RoutePointID="7"/>)", true}}) {
        SCOPED_TRACE(c.name);
        LoadHandbook();
        const MVNPtr<IMission> rich = Sample("rich.mis");
        ASSERT_TRUE(rich);
        const std::string base = Replaced(Document(*rich), falconTarget, falconTarget + c.before);
        if (c.shipsRenamed)
            LoadEditedHandbook(std::string(R"(<Category CLSID=")") + kShipsCategory + R"(" ID=")",
                               std::string(R"(<Category CLSID=")") + kOtherCategory + R"(" ID=")");
        const MVNPtr<IMission> kept = FromDocument(base);
        ASSERT_TRUE(kept);
        kept->MissionGoal->UpdateConditions();

        const MVNPtr<IMission> loaded = FromDocument(Replaced(base, guard, patrol + c.added));
        ASSERT_TRUE(loaded);
        const MVNPtr<IGroup> group = GroupNamed(*loaded, "Harbour Guard");
        EXPECT_TRUE(!group || group->GetSubGroups()->GetCount() == 0) << "the subgroup is dropped";
        const MVNPtr<IShip> ship(
            loaded->MissionGoal->GetVictoryConditions()->GetItem(1)->GetTargetInfo()->GetWorldObject());
        EXPECT_TRUE(ship && ship->Specification) << "the condition's target names the ship";
        EXPECT_EQ(TargetObjectsOf(*loaded), TargetObjectsOf(*kept));
        loaded->MissionGoal->UpdateConditions();
        EXPECT_EQ(loaded->MissionGoal->Evaluate(), kept->MissionGoal->Evaluate());
        ExpectSettles(*loaded);
    }
}

// A subgroup dropped for a unit of no unit table gives back the units it
// listed: the harbour guard's ship, which the fleet (read first) listed too,
// stays with the harbour guard, the next subgroup that lists it.
TEST_F(SavesThatLoadTest, AUnitListedByADroppedSubGroupGoesToTheNextThatListsIt)
{
    LoadHandbook();
    const MVNPtr<IMission> rich = Sample("rich.mis");
    ASSERT_TRUE(rich);
    const std::string ship = std::string(R"(<Unit CATID=")") + kShipsCategory + R"(" ID=")";
    const std::string fleet = ship + R"(2" IsDead="false"/>)";
    const MVNPtr<IMission> loaded =
        FromDocument(Replaced(Document(*rich), fleet,
                              fleet + ship + R"(1" IsDead="false"/><Unit CATID=")" + kStaticsCategory +
                                  R"(" ID="1" IsDead="false"/>)"));
    ASSERT_TRUE(loaded);
    const MVNPtr<IGroup> fleetGroup = GroupNamed(*loaded, "Fleet");
    const MVNPtr<IGroup> harbour = GroupNamed(*loaded, "Harbour Guard");
    ASSERT_TRUE(fleetGroup && harbour);
    EXPECT_EQ(fleetGroup->GetSubGroups()->GetCount(), 0);
    const MVNPtr<ISubGroups> guard = harbour->GetSubGroups();
    ASSERT_EQ(guard->GetCount(), 1);
    EXPECT_EQ(guard->GetItem(1)->GetAllUnits()->GetCount(), 1);
    ExpectSettles(*loaded);
}

// A route point of the host's own making: the library stores its speed.
class HostRoutePoint : public IRoutePoint {
public:
    MVNPtr<IRouteTask> GetRouteTask() override { return {}; }
    void SetRouteTask(IRouteTask*) override {}
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() override { return {}; }
    std::int32_t GetTime() override { return 0; }
    MVNPtr<IPosition> GetPosition() override { return {}; }
    void SetPosition(IPosition*) override {}
};

// Read back, an object stands in one list of one owner, once: a document
// that would list a country, group, subgroup, unit or route point twice, or
// under two owners, is refused with a message naming the object, and the
// file saved before stays.
TEST_F(SavesThatLoadTest, AnObjectListedTwiceOrByTwoOwnersIsNotSaved)
{
    LoadHandbook();
    const auto firstSubGroup = [](IMission& mission, const char* group) {
        return GroupNamed(mission, group)->GetSubGroups()->GetItem(1);
    };
    struct Case {
        const char* name;
        const char* sample;
        // Makes the state; answers what the message says of the object.
        std::function<std::string(IMission&)> edit;
    };
    const Case cases[] = {
        {"a host's point listed by two routes", "rich.mis",
         [](IMission& mission) {
             const MVNPtr<IRoutePoint> point(new HostRoutePoint);
             EXPECT_TRUE(GroupNamed(mission, "Hunters")->GetRoute()->RoutePoints->Add(point.get()));
             EXPECT_TRUE(GroupNamed(mission, "Strike")->GetRoute()->RoutePoints->Add(point.get()));
             return std::string(R"(the route of group "Strike" lists, as its point 4)");
         }},
        {"a route listing its own point twice", "small.mis",
         [](IMission& mission) {
             const MVNPtr<IRoutePoints> points = GroupNamed(mission, "Patrol")->GetRoute()->RoutePoints;
             EXPECT_TRUE(points->InsertAt(1, points->GetItem(2).get()));
             return std::string(R"(the route of group "Patrol" lists, as its point)");
         }},
        {"a subgroup listed by a second group, with targets at its route's points", "rich.mis",
         [&](IMission& mission) {
             const MVNPtr<ISubGroup> falcon = firstSubGroup(mission, "Strike");
             EXPECT_GT(falcon->GetAllTargetInfos()->GetCount(), 0);
             EXPECT_TRUE(GroupNamed(mission, "Hunters")->GetSubGroups()->Add(falcon.get()));
             return std::string(R"(lists subgroup "Falcon")");
         }},
        {"a unit listed twice by its subgroup", "rich.mis",
         [&](IMission& mission) {
             const MVNPtr<IUnits> units = firstSubGroup(mission, "Strike")->GetAllUnits();
             EXPECT_TRUE(units->InsertAt(2, units->GetItem(1).get()));
             return std::string(R"(subgroup "Falcon" lists, as its unit)");
         }},
        {"a group filed under two categories", "rich.mis",
         [](IMission& mission) {
             const MVNPtr<IGroup> strike = GroupNamed(mission, "Strike");
             EXPECT_TRUE(strike->Bosses->GetCountry()->GetGroupsOfCategory(kCarsCategory)->Add(strike.get()));
             return std::string(R"(lists group "Strike")");
         }},
        {"a group listed by two countries", "rich.mis",
         [](IMission& mission) {
             const MVNPtr<IGroup> strike = GroupNamed(mission, "Strike");
             const MVNPtr<ICountry> other = GroupNamed(mission, "Hunters")->Bosses->GetCountry();
             EXPECT_TRUE(other->GetGroupsOfCategory(kPlanesCategory)->Add(strike.get()));
             return std::string(R"(lists group "Strike")");
         }},
        {"a country listed by both coalitions", "rich.mis",
         [](IMission& mission) {
             const MVNPtr<ICountry> red = mission.GetRedCoalition()->Countries->GetItem(1);
             EXPECT_TRUE(mission.GetBlueCoalition()->Countries->Add(red.get()));
             return "country \"" + red->Specification->Name + "\"";
         }},
    };
    std::string messages;
    SetDebugSink([&messages](std::string_view text) { messages += text; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MVNPtr<IMission> mission = Sample(c.sample);
        ASSERT_TRUE(mission);
        const std::string file = Path("listed.mis");
        ASSERT_TRUE(serializer_->SaveMission(file, mission.get()));
        const std::string saved = ReadText(file);
        const std::string named = c.edit(*mission);
        messages.clear();
        EXPECT_FALSE(serializer_->SaveMission(file, mission.get()));
        EXPECT_NE(messages.find(named), std::string::npos) << messages;
        EXPECT_NE(messages.find("which the document lists already"), std::string::npos) << messages;
        EXPECT_TRUE(ReadText(file) == saved) << "the file saved before stays";
    }
    SetDebugSink(nullptr);
}

// A document edited by hand to list a country, a group, a subgroup, a unit
// and a route point a second time, in the same list or under another owner:
// each stays at its first listing, with a message, so the mission saves the
// document it was saved from.
TEST_F(SavesThatLoadTest, ObjectsStoredTwiceLoadAtTheirFirstListingAndTheMissionSettles)
{
    LoadHandbook();
    const MVNPtr<IMission> rich = Sample("rich.mis");
    ASSERT_TRUE(rich);
    const std::string original = Document(*rich);
    const std::string plane = R"(<Unit CATID="{C168A850-3C0B-436a-95B5-C4A015552560}" ID=")";
    struct Edit {
        const char* from;
        std::string to;
        const char* message;  // what the reader says of it
    };
    const Edit edits[] = {
        // The blue coalition lists the red side's country too.
        {R"(<Coalition ID="1"><Country ID="1"/>)", R"(<Coalition ID="1"><Country ID="3"/><Country ID="1"/>)",
         "Country 3 is listed already"},
        // The hunters' country lists the strike group under its planes, the
        // strike's lists the rotors twice.
        {R"(<GroupCategory CLSID="{C168A850-3C0B-436a-95B5-C4A015552560}"><Group ID="2"/>)",
         R"(<GroupCategory CLSID="{C168A850-3C0B-436a-95B5-C4A015552560}"><Group ID="2"/><Group ID="3"/>)",
         "Group 3 is listed already"},
        {R"(<Group ID="7"/>)", R"(<Group ID="7"/><Group ID="7"/>)", "Group 7 is listed already"},
        // The hunters list the falcon flight too.
        {R"(<Group ID="2" Name="Hunters" Visible="true" RouteID="2"><SubGroup ID="2"/>)",
         R"(<Group ID="2" Name="Hunters" Visible="true" RouteID="2"><SubGroup ID="2"/><SubGroup ID="3"/>)",
         "SubGroup 3 is listed already"},
        // The falcon flight lists its lead twice, the badger flight a falcon.
        {R"(ID="4" IsDead="false"/>)", R"(ID="4" IsDead="false"/>)" + plane + R"(3" IsDead="true"/>)",
         R"(ID="3" is listed already)"},
        {R"(ID="2" IsDead="false"/><TargetInfo ID="4")",
         R"(ID="2" IsDead="false"/>)" + plane + R"(4" IsDead="false"/><TargetInfo ID="4")",
         R"(ID="4" is listed already)"},
        // The hunters' route lists its last point twice.
        {R"(<RoutePoint ID="3"/>)", R"(<RoutePoint ID="3"/><RoutePoint ID="3"/>)", "RoutePoint 3 is listed already"},
    };
    std::string document = original;
    for (const Edit& edit : edits)
        document = Replaced(document, edit.from, edit.to);

    std::string messages;
    SetDebugSink([&messages](std::string_view text) { messages += text; });
    const MVNPtr<IMission> loaded = FromDocument(document);
    SetDebugSink(nullptr);
    ASSERT_TRUE(loaded);
    for (const Edit& edit : edits)
        EXPECT_NE(messages.find(edit.message), std::string::npos) << edit.message << "\n" << messages;
    EXPECT_EQ(Document(*loaded), original);
    ExpectSettles(*loaded);
}

// A call name the handbook gives no CLSID cannot be stored by reference: a
// subgroup stored without call sign does not take it on the way back.
TEST_F(SavesThatLoadTest, ACallNameWithoutCLSIDLeavesTheSamplesSettled)
{
    LoadEditedHandbook(kGraniteCallName, R"(<CallName ID="3">)");
    for (const char* sample : {"small.mis", "rich.mis", "demo_1.mis", "demo_2.mis"}) {
        SCOPED_TRACE(sample);
        const MVNPtr<IMission> mission = Sample(sample);
        ASSERT_TRUE(mission);
        EXPECT_EQ(Document(*mission).find(R"(CallSignCLSID="")"), std::string::npos);
        ExpectSettles(*mission);
        for (const MVNPtr<IGroup>& group : GroupsOf(*mission)) {
            const MVNPtr<ISubGroups> subGroups = group->GetSubGroups();
            for (std::int32_t s = 1; s <= subGroups->GetCount(); ++s) {
                const MVNPtr<ICallSign> callSign = subGroups->GetItem(s)->CallSign;
                EXPECT_TRUE(!callSign || !callSign->CLSID.empty()) << group->Name;
            }
        }
    }
}

}  // namespace
}  // namespace mervane
