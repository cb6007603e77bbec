// A host reaches states through the collections the interfaces hand out,
// and loads handbooks and documents edited by hand: a save that answers true
// loads back what it saved, and what loads saves, loads and saves again to
// the same document.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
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
    EXPECT_NE(messages.find("Unit 1"), std::string::npos) << messages;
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
