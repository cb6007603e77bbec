// The sample files of data/: they are what the library writes today (run
// with MERVANE_WRITE_SAMPLES=1 to write them anew), every one loads, saves
// and loads again to the same document, and an independent reader reads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "persistence/persistence_fixture.h"
#include "support/sample_files.h"

namespace mervane::testing {
namespace {

// A document as its tables hold it: table name, item "ID", then the item's
// attributes (sorted) and its children with their attributes, in order.
using Items = std::map<std::string, std::map<std::string, std::string>>;

std::string Describe(const XmlElement& element)
{
    std::string text;
    for (const char* name : {"CATID", "CLSID", "ID", "IsDead", "LauncherCLSID", "PylonNo", "RoutePointID",
                             "WeaponCATID", "From", "To", "DeviceName", "Name"})
        if (const char* value = element.Attribute(name))
            text += std::string(" ") + name + "=" + value;
    return text;
}

Items Tables(const std::string& xml)
{
    Items tables;
    auto document = std::make_shared<XmlDocument>();
    if (!document->LoadBuffer(xml))
        return tables;
    const XmlElement objects = document->DocumentElement().SelectFirst("Objects");
    for (XmlElement table = objects.FirstChild("*"); table; ) {
        for (XmlElement item = table.FirstChild("*"); item;) {
            const char* id = item.Attribute("ID");
            std::string children;
            for (XmlElement child = item.FirstChild("*"); child;) {
                children += " <" + std::string(child.Name()) + Describe(child) + ">";
                if (!child.ToNextSibling("*"))
                    break;
            }
            tables[std::string(table.Name())][id ? id : "?"] = children;
            if (!item.ToNextSibling("*"))
                break;
        }
        if (!table.ToNextSibling("*"))
            break;
    }
    return tables;
}

// The start tags of every item, attributes in their order: equal documents
// have equal lists whatever the order of their tables.
std::map<std::string, std::string> StartTags(const std::string& xml)
{
    std::map<std::string, std::string> tags;
    std::string::size_type at = xml.find("<Objects>");
    int depth = 0;
    std::string table;
    while (at != std::string::npos && (at = xml.find('<', at + 1)) != std::string::npos) {
        const auto end = xml.find('>', at);
        const std::string tag = xml.substr(at, end - at + 1);
        if (tag.rfind("</", 0) == 0) {
            --depth;
            if (depth < 0)
                break;
            continue;
        }
        const bool closed = tag[tag.size() - 2] == '/';
        if (depth == 0)
            table = tag.substr(1, tag.find_first_of(" />") - 1);
        if (depth == 1) {
            const auto id = tag.find(" ID=\"");
            const std::string key = table + "#" + (id == std::string::npos ? "?" : tag.substr(id + 5, tag.find('"', id + 5) - id - 5));
            tags[key] = tag;
        }
        if (!closed)
            ++depth;
    }
    return tags;
}

class SampleFilesTest : public PersistenceTest {
protected:
    static std::string Sample(const std::string& name) { return std::string(MERVANE_SAMPLE_DATA) + "/" + name; }

    static std::vector<std::string> AllFiles()
    {
        std::vector<std::string> names = samples::SampleMissionNames();
        names.push_back("demo.cmp");
        return names;
    }

    // As an editor opens a loaded mission: a loaded mission starts locked
    // and read-only.
    static void Open(IMission& mission)
    {
        ASSERT_TRUE(mission.Unlock(mission.GetPassword()));
        mission.SetReadOnly(false);
    }

    static std::string Document(const std::string& file)
    {
        const bool campaign = file.size() > 4 && file.substr(file.size() - 4) == ".cmp";
        return StreamOf(file, campaign ? "Talvex_Campaign" : "Talvex_Mission");
    }
};

TEST_F(SampleFilesTest, DataHoldsWhatTheLibraryWritesToday)
{
    if (std::getenv("MERVANE_WRITE_SAMPLES")) {
        ASSERT_TRUE(samples::WriteSampleFiles(Sample("")));
    }
    ASSERT_TRUE(samples::WriteSampleFiles(Path("")));
    for (const std::string& name : AllFiles()) {
        SCOPED_TRACE(name);
        const std::string fresh = Document(Path(name));
        ASSERT_FALSE(fresh.empty());
        EXPECT_EQ(Document(Sample(name)), fresh) << "run the tests with MERVANE_WRITE_SAMPLES=1 to write data/ anew";
    }
    for (const char* text : {"demo_title.txt", "demo_descr.txt"})
        EXPECT_EQ(ReadFile(Sample(text)), ReadFile(Path(text))) << text;
}

// Load, save, load again: the same tables, the same IDs, the same
// attributes in the same order, the same children.
TEST_F(SampleFilesTest, EverySampleMissionRoundTrips)
{
    for (const std::string& name : samples::SampleMissionNames()) {
        SCOPED_TRACE(name);
        const MVNPtr<IMission> first = persistor->LoadMission(Sample(name));
        ASSERT_TRUE(first);
        Open(*first);
        ASSERT_TRUE(persistor->SaveMission(Path(name), first.get()));
        const std::string original = Document(Sample(name));
        const std::string again = Document(Path(name));
        EXPECT_EQ(Tables(again), Tables(original));
        const auto before = StartTags(original);
        const auto after = StartTags(again);
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [key, tag] : before) {
            const auto found = after.find(key);
            ASSERT_NE(found, after.end()) << key;
            EXPECT_EQ(found->second, tag) << key;
        }
        EXPECT_TRUE(persistor->LoadMission(Path(name)));
    }
}

TEST_F(SampleFilesTest, TheDemoCampaignRoundTrips)
{
    const MVNPtr<ICampaign> campaign = campaigns->LoadCampaign(Sample("demo.cmp"));
    ASSERT_TRUE(campaign);
    ASSERT_EQ(campaign->GetStages()->GetCount(), 2);
    EXPECT_EQ(campaign->Title, samples::kDemoTitle);
    EXPECT_EQ(campaign->GetStages()->GetItem(2)->GetMission()->Title, "Harbour Strike");
    for (std::int32_t i = 1; i <= 2; ++i)
        Open(*campaign->GetStages()->GetItem(i)->GetMission());
    ASSERT_TRUE(campaigns->SaveCampaign(Path("demo.cmp"), campaign.get()));
    EXPECT_EQ(StartTags(Document(Path("demo.cmp"))), StartTags(Document(Sample("demo.cmp"))));
}

// What the rich sample holds after loading: mission IDs continue after the
// stored counter, blue stands first, custom payloads are shared, targets
// and their cycle are whole.
TEST_F(SampleFilesTest, TheRichSampleLoadsWhole)
{
    const std::string document = Document(Sample("rich.mis"));
    EXPECT_NE(document.find("BlueCoalitionID=\"1\""), std::string::npos);
    EXPECT_NE(document.find("RedCoalitionID=\"2\""), std::string::npos);

    const MVNPtr<IMission> mission = persistor->LoadMission(Sample("rich.mis"));
    ASSERT_TRUE(mission);
    const MVNPtr<IRuntimeBossInfo> registry = mission->GetRuntimeBossInfo();
    const std::int32_t last = registry->LastMissionID;
    ASSERT_GT(last, 10);
    for (std::int32_t id = 1; id <= last; ++id)
        EXPECT_TRUE(mission->GetObjectByID(id)) << id;

    const MVNPtr<ICountry> arvenia = mission->GetRedCoalition()->Countries->Find(samples::kArvenia);
    ASSERT_TRUE(arvenia);
    const MVNPtr<IGroup> strike = arvenia->GetGroupsOfCategory(CategoryClsid(CategoryKind::Planes))->GetItem(1);
    const MVNPtr<ISubGroup> falcon = strike->GetSubGroups()->GetItem(1);
    const MVNPtr<IPlane> lead(falcon->GetAllUnits()->GetItem(1));
    const MVNPtr<IPlane> wing(falcon->GetAllUnits()->GetItem(2));
    EXPECT_EQ(lead->GetPayload(), wing->GetPayload());
    EXPECT_EQ(lead->GetPayload()->Name, "Wisp and Lance");
    EXPECT_TRUE(MVNPtr<IAirport>(strike->GetRoute()->GetDeparture()));
    const MVNPtr<IRoutePoints> points = strike->GetRoute()->RoutePoints;
    ASSERT_EQ(points->GetCount(), 3);
    EXPECT_EQ(falcon->GetTargetInfos(points->GetItem(2).get())->GetCount(), 2);
    const MVNPtr<IGroup> hunters(falcon->GetTargetInfos(points->GetItem(1).get())->GetItem(1)->GetWorldObject());
    ASSERT_TRUE(hunters);
    const MVNPtr<ISubGroup> badger = hunters->GetSubGroups()->GetItem(1);
    EXPECT_EQ(badger->GetTargetInfos(hunters->GetRoute()->RoutePoints->GetItem(1).get())->GetItem(1)->GetWorldObject(),
              strike);

    // A unit added after loading takes the next ID.
    const MVNPtr<IUnit> added = samples::AddUnit(*falcon, samples::kStormcrest);
    ASSERT_TRUE(added);
    EXPECT_EQ(MVNPtr<IMissionIDKeeper>(added)->GetMissionID(), last + 1);
}

// A document that fails half-way (a number that does not convert, in the
// last position) loads nothing and leaves nothing behind: groups read so far
// that target each other stand in no mission whose end would unbind them.
TEST_F(SampleFilesTest, ADocumentThatFailsHalfWayLeavesNothingBehind)
{
    for (const std::string& name : samples::SampleMissionNames()) {
        SCOPED_TRACE(name);
        std::string document = Document(Sample(name));
        const std::size_t course = document.rfind("Course=\"");
        ASSERT_NE(course, std::string::npos);
        document[course + 8] = ':';
        EXPECT_FALSE(ReadMission(document));
    }
}

// The demo campaign with a few bytes changed (unknown category and country
// CLSIDs): the bad rows lose their objects, and groups read on the way that
// stand outside every mission and target each other are freed with the rest.
TEST_F(SampleFilesTest, GroupsLeftOutsideAMissionLeaveNothingBehind)
{
    const MVNPtr<ICampaign> campaign =
        campaigns->LoadCampaign(std::string(MERVANE_TEST_DATA) + "/persistence/damaged/stray_groups.cmp");
    if (campaign) {
        EXPECT_GE(campaign->GetStages()->GetCount(), 1);
    }
}

// A damaged mission whose target leads to a group outside its forces: the
// subgroups of that group have no mission to ask, and are written as they
// stand rather than failing the save.
TEST_F(SampleFilesTest, AMissionWithATargetOutsideItsForcesSavesAgain)
{
    const MVNPtr<IMission> mission =
        persistor->LoadMission(std::string(MERVANE_TEST_DATA) + "/persistence/damaged/target_outside_forces.mis");
    ASSERT_TRUE(mission);
    const MVNPtr<Stream> stream = CreateMemoryStream();
    ASSERT_TRUE(persistor->WriteMissionStream(stream.get(), mission.get()));
    stream->Seek(0, SeekOrigin::Begin, nullptr);
    EXPECT_TRUE(persistor->ReadMissionStream(stream.get()));
}

// An independent reader of compound files reads every sample: each stream
// whole, and the documents the library itself reads.
TEST_F(SampleFilesTest, OlefileReadsEverySample)
{
    const char* python = "/usr/bin/python3";
    if (std::system((std::string(python) + " -c 'import olefile' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no python3 with olefile";
    for (const std::string& name : AllFiles()) {
        SCOPED_TRACE(name);
        const bool campaign = name.substr(name.size() - 4) == ".cmp";
        const std::string stream = campaign ? "Talvex_Campaign" : "Talvex_Mission";
        const std::string command = std::string(python) +
                                    " -c 'import olefile, sys; o = olefile.OleFileIO(sys.argv[1], "
                                    "raise_defects=olefile.DEFECT_INCORRECT); "
                                    "sys.stdout.buffer.write(o.openstream(sys.argv[2]).read())' '" +
                                    Sample(name) + "' " + stream + " > '" + Path("stream") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFile(Path("stream")), Document(Sample(name)));
    }
}

}  // namespace
}  // namespace mervane::testing
