// Missions a user edited by hand, and one edited past its limits through the
// library: what loads saves, and its saved copy loads back to the same
// document; what saves loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "application/custom_data.h"
#include "mervane/platform/debug_output.h"
#include "persistence/persistence_fixture.h"
#include "support/files.h"
#include "support/sample_missions.h"

namespace mervane::testing {
namespace {

namespace s = samples;

constexpr const char* kAirToAirMissiles = "{29ADC042-E479-401C-8EF4-D2BBE8B7559D}";
constexpr const char* kBm500 = "{08BEFF70-226B-4CA0-8E47-EFC6F67DF704}";

class EditedMissionsTest : public PersistenceTest {
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        SetDebugSink([this](std::string_view text) { messages += text; });
        rich = StreamOf(std::string(MERVANE_SAMPLE_DATA) + "/rich.mis", "Talvex_Mission");
        ASSERT_FALSE(rich.empty());
    }

    // The rich sample's document with one piece of text replaced.
    std::string Edited(const std::string& from, const std::string& to)
    {
        std::string document = rich;
        const std::size_t at = document.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            document.replace(at, from.size(), to);
        return document;
    }

    // Saved, read back and saved again, the document stays the same.
    void ExpectSettled(IMission& loaded)
    {
        const std::string saved = StreamDocument(loaded);
        const MVNPtr<IMission> again = ReadMission(saved);
        ASSERT_TRUE(again);
        const std::string resaved = StreamDocument(*again);
        const std::size_t at = static_cast<std::size_t>(
            std::mismatch(saved.begin(), saved.end(), resaved.begin(), resaved.end()).first - saved.begin());
        EXPECT_EQ(resaved.size(), saved.size());
        EXPECT_EQ(at, saved.size()) << "saved:   ..." << saved.substr(at < 100 ? 0 : at - 100, 200)
                                    << "\nresaved: ..." << resaved.substr(at < 100 ? 0 : at - 100, 200);
    }

    // The first subgroup of the country's first group of that kind.
    static MVNPtr<ISubGroup> FirstSubGroup(IMission& mission, const char* country, CategoryKind kind)
    {
        MVNPtr<ICountry> found = mission.GetRedCoalition()->Countries->Find(country);
        if (!found)
            found = mission.GetBlueCoalition()->Countries->Find(country);
        const MVNPtr<IGroups> groups = found ? found->GetGroupsOfCategory(CategoryClsid(kind)) : MVNPtr<IGroups>();
        if (!groups || groups->GetCount() == 0)
            return {};
        return groups->GetItem(1)->GetSubGroups()->GetItem(1);
    }

    std::string rich;
    std::string messages;
};

// The falcon flight's planes share a custom payload; the handbook knows no
// plane task 77. The payload is stored with the subgroup's task, so no save
// could store the flight: the read refuses the document and names the item.
TEST_F(EditedMissionsTest, ACustomPayloadFlightWithATaskTheHandbookLacksIsRefused)
{
    const std::string document =
        Edited(R"(<Task ID="3" CatID="2" WorldTypeID="4"/>)", R"(<Task ID="3" CatID="2" WorldTypeID="77"/>)");
    ASSERT_NE(document.find(R"(<SubGroup ID="3" Name="Falcon" IsHumanCrashed="false" TaskID="3")"), std::string::npos);

    EXPECT_FALSE(ReadMission(document));
    EXPECT_NE(messages.find("SubGroup 3"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Task 3"), std::string::npos) << messages;

    // Without its task reference at all, the same.
    messages.clear();
    EXPECT_FALSE(ReadMission(Edited(R"(Name="Falcon" IsHumanCrashed="false" TaskID="3")",
                                    R"(Name="Falcon" IsHumanCrashed="false" TaskID="0")")));
    EXPECT_NE(messages.find("SubGroup 3"), std::string::npos) << messages;
}

// The badger flight's planes carry the handbook's payloads: without its task
// it loads, its route offers its points' tasks, and it saves and settles.
TEST_F(EditedMissionsTest, AFlightOfStockPayloadsWithATaskTheHandbookLacksLoadsWithoutTask)
{
    const MVNPtr<IMission> loaded =
        ReadMission(Edited(R"(<Task ID="2" CatID="2" WorldTypeID="3"/>)", R"(<Task ID="2" CatID="2" WorldTypeID="77"/>)"));
    ASSERT_TRUE(loaded);
    const MVNPtr<ISubGroup> badger = FirstSubGroup(*loaded, s::kDuskland, CategoryKind::Planes);
    ASSERT_TRUE(badger);
    EXPECT_EQ(badger->CallSign->CLSID, s::kBadger);
    EXPECT_FALSE(badger->GetTask());

    const MVNPtr<IGroup> hunters = badger->Bosses->GetGroup();
    const MVNPtr<IRoutePoints> points = hunters->GetRoute()->RoutePoints;
    ASSERT_GE(points->GetCount(), 1);
    const MVNPtr<IRouteTaskCategories> offered = hunters->GetRouteTaskCategories(points->GetItem(1).get());
    ASSERT_TRUE(offered);
    EXPECT_GT(offered->GetCount(), 1) << "a subgroup without task does not hold its group on the ground";

    ExpectSettled(*loaded);
}

// The harbour guard filed under the air-to-air missiles: it goes under the
// category of its ship, which stays in its group, keeps its mission ID and
// the victory condition's target, and the document settles.
TEST_F(EditedMissionsTest, AGroupFiledUnderAWeaponCategoryGoesUnderItsUnitsCategory)
{
    const std::string ships = R"(<GroupCategory CLSID="{AAFD44F1-C080-4572-9465-3A52C46F2A45}"><Group ID="4"/>)";
    const MVNPtr<IMission> loaded = ReadMission(
        Edited(ships, std::string(R"(<GroupCategory CLSID=")") + kAirToAirMissiles + R"("><Group ID="4"/>)"));
    ASSERT_TRUE(loaded);
    EXPECT_NE(messages.find(kAirToAirMissiles), std::string::npos) << messages;
    EXPECT_NE(messages.find("Group 4"), std::string::npos) << messages;

    const MVNPtr<ISubGroup> guard = FirstSubGroup(*loaded, s::kDuskland, CategoryKind::Ships);
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->Bosses->GetGroup()->Name, "Harbour Guard");
    const MVNPtr<IShip> ship(guard->GetAllUnits()->GetItem(1));
    ASSERT_TRUE(ship);
    EXPECT_EQ(MVNPtr<IMissionIDKeeper>(ship)->GetMissionID(), 1);
    EXPECT_EQ(loaded->GetObjectByID(1), MVNPtr<IShared>(ship));

    const std::string saved = StreamDocument(*loaded);
    EXPECT_NE(saved.find(ships), std::string::npos);
    EXPECT_NE(saved.find(R"(<Ship ID="1" CLSID=")" + std::string(s::kBrisk) + R"(" PositionID="1" CommanderID="1" WorldID="0" MissionID="1"/>)"),
              std::string::npos);
    ExpectSettled(*loaded);
}

// A subgroup the reader drops (a unit of the static kind, a weapon category
// the handbook lacks) while another row targets one of its units: the unit
// stays outside every subgroup, a plane there without its custom payload,
// and the document settles after one round trip.
TEST_F(EditedMissionsTest, ADroppedSubGroupLeavesItsTargetedUnitsAsASavedCopyReadsThem)
{
    const std::string shipUnit = R"(<Unit CATID="{AAFD44F1-C080-4572-9465-3A52C46F2A45}" ID="1" IsDead="false"/>)";
    const std::string falconTarget =
        R"(<TargetInfo ID="5" RoutePointID="4" WeaponCATID="{60EA8FAC-2EF6-4308-83EA-92AB84BD134F}"/>)";
    const std::string carObject = R"(<WorldObject ID="6" CATID="{6CAE2420-8E36-40f3-8586-E853AADB9199}" ObjectID="1"/>)";
    const struct {
        const char* what;
        std::string document;
        const char* country;
        CategoryKind kind;
    } cases[] = {
        {"a ship of the static kind", Edited(shipUnit, shipUnit + R"(<Unit CATID="{BE85A819-C538-4a9c-91A5-591C9DC9A481}" ID="1"/>)"),
         s::kDuskland, CategoryKind::Ships},
        {"planes with a weapon category the handbook lacks",
         Edited(falconTarget, R"(<TargetInfo ID="5" RoutePointID="4" WeaponCATID="{60EA8FAC-2EF6-4308-83EA-000000000000}"/>)"),
         s::kArvenia, CategoryKind::Planes},
    };
    for (const auto& edit : cases) {
        SCOPED_TRACE(edit.what);
        // The falcon's lead plane is a target as well.
        const std::string document = edit.document.substr(0, edit.document.find(carObject)) +
                                     R"(<WorldObject ID="6" CATID="{C168A850-3C0B-436a-95B5-C4A015552560}" ObjectID="3"/>)" +
                                     edit.document.substr(edit.document.find(carObject) + carObject.size());
        const MVNPtr<IMission> loaded = ReadMission(document);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(FirstSubGroup(*loaded, edit.country, edit.kind)) << "the group is read without it";
        ExpectSettled(*loaded);
    }
}

// The falcon's lead plane, a target, listed in no subgroup: it keeps no
// custom payload, which only a subgroup's task could store.
TEST_F(EditedMissionsTest, APlaneInNoSubGroupKeepsNoCustomPayload)
{
    const std::string document = Edited(
        R"(<Unit CATID="{C168A850-3C0B-436a-95B5-C4A015552560}" ID="3" IsDead="false"/>)", "");
    const MVNPtr<IMission> loaded =
        ReadMission(document.substr(0, document.find(R"(<WorldObject ID="6" )")) +
                    R"(<WorldObject ID="6" CATID="{C168A850-3C0B-436a-95B5-C4A015552560}" ObjectID="3"/>)" +
                    document.substr(document.find("/>", document.find(R"(<WorldObject ID="6" )")) + 2));
    ASSERT_TRUE(loaded);
    ExpectSettled(*loaded);
}

// A custom payload stored with the user's data and mounted, then edited
// past the fighter's maximum take-off weight: nothing refuses the edit, and
// the mission saved so loads with the payload as it stood. A host mounting
// that payload on another plane is still refused.
TEST_F(EditedMissionsTest, APayloadEditedPastTheWeightLimitSavesAndLoadsAsItStands)
{
    const std::string custom = Path("MECustom.xml");
    std::ofstream(custom, std::ios::binary) << ReadFile(std::string(MERVANE_SAMPLE_DATA) + "/MECustom.xml");
    ASSERT_TRUE(GetApplicationCustomData()->LoadCustomData(custom));
    const MVNPtr<IMission> mission = persistor->LoadMission(std::string(MERVANE_SAMPLE_DATA) + "/rich.mis");
    ASSERT_TRUE(mission);
    ASSERT_TRUE(mission->Unlock(mission->GetPassword()));
    mission->SetReadOnly(false);

    const MVNPtr<ISubGroup> falcon = FirstSubGroup(*mission, s::kArvenia, CategoryKind::Planes);
    ASSERT_TRUE(falcon);
    const MVNPtr<IPlane> lead(falcon->GetAllUnits()->GetItem(1));
    const MVNPtr<IPlaneSpecification> type(lead->Specification);
    const MVNPtr<IPayloadSpecification> heavy = lead->CreateCustomPayload("Eleven bombs");
    ASSERT_TRUE(type->SaveCustomPayload(falcon->GetTask().get(), heavy.get()));
    lead->SetPayload(heavy.get());
    const MVNPtr<ILauncherSpecification> bomb = s::Find<ILauncherSpecification>(kBm500);
    std::int32_t bombs = 0;
    while (lead->GetTotalWeight() <= type->MaxTakeOffWeight && bombs < 20)
        ASSERT_TRUE(heavy->AddItem(++bombs, bomb.get()));
    const float weight = lead->GetTotalWeight();
    ASSERT_GT(weight, type->MaxTakeOffWeight);

    ASSERT_TRUE(persistor->SaveMission(Path("heavy.mis"), mission.get()));
    const MVNPtr<IMission> loaded = persistor->LoadMission(Path("heavy.mis"));
    ASSERT_TRUE(loaded);
    const MVNPtr<ISubGroup> falconBack = FirstSubGroup(*loaded, s::kArvenia, CategoryKind::Planes);
    const MVNPtr<IPlane> leadBack(falconBack->GetAllUnits()->GetItem(1));
    const MVNPtr<IPayloadSpecification> payload = leadBack->GetPayload();
    EXPECT_EQ(payload->CLSID, heavy->CLSID);
    EXPECT_EQ(payload->GetItems()->GetCount(), bombs);
    EXPECT_EQ(leadBack->GetTotalWeight(), weight);
    EXPECT_EQ(leadBack->GetFuelQuantity(), lead->GetFuelQuantity());

    const MVNPtr<IPlane> wingBack(falconBack->GetAllUnits()->GetItem(2));
    const MVNPtr<IPayloadSpecification> wingPayload = wingBack->GetPayload();
    EXPECT_THROW(wingBack->SetPayload(payload.get()), _com_error);
    EXPECT_EQ(wingBack->GetPayload(), wingPayload);
}

}  // namespace
}  // namespace mervane::testing
