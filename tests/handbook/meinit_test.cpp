// The sample handbook data/MEInit.xml loaded whole: what every section leaves
// in the handbook, how sections refer to each other, and how the load copes
// with a copy of the file that lacks a section or is damaged.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "support/files.h"
#include "support/lists.h"
#include "support/process_fixture.h"
#include "world/category_kinds.h"
#include "world/route_task_kinds.h"

namespace mervane {
namespace {

using testing::Clsids;
using testing::Names;
using testing::ReadFile;
using testing::ScratchFile;
using testing::WorldTypeIds;

// Every test here loads this sample or a copy made from it; the directory comes from the
// MERVANE_SAMPLE_DATA macro.
const std::string kSample = std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml";

// Fixed by the system.
constexpr const char* kPlaneGroups = CategoryClsid(CategoryKind::Planes);
constexpr const char* kVehicleGroups = CategoryClsid(CategoryKind::Cars);
constexpr const char* kStaticObjects = CategoryClsid(CategoryKind::Statics);
constexpr const char* kDefaultSeason = "{E87084B2-8469-46F1-8FDB-71A2F73E97B6}";
constexpr const char* kTerrainObject = "{CD1842EE-C112-4231-938B-D6B0920FBE8A}";

// Items of the sample file.
constexpr const char* kGuidedBombs = "{4082969C-EAB2-4EA7-A1A4-B208E2C4BA6C}";
constexpr const char* kStores = "{687FD28F-2CB4-4688-9B48-CE81CEF7C3EF}";
constexpr const char* kFighters = "{DF76208A-4543-4EA5-AA71-9971F732DCCC}";
constexpr const char* kAirDefence = "{9510D254-1F79-4323-A314-98C33CACE18D}";
constexpr const char* kBridges = "{23DD35D4-88D0-4B57-BF93-5C69A641176E}";
constexpr const char* kMilitaryFields = "{390519DF-A7BC-4558-B540-0C23F2AD0435}";
constexpr const char* kConcrete = "{FC0BD99A-90E4-4ECC-B47D-5C80DDFC0682}";
constexpr const char* kGrass = "{5861608A-143D-46ED-B70B-A90D3BB1259C}";
constexpr const char* kHelipad = "{C280EE36-5253-457E-8A31-C1B18342D5B1}";
constexpr const char* kWisp = "{CFA0D117-A6BC-41DD-B087-9F355818BAEE}";
constexpr const char* kLance = "{2EDAB56E-F0B1-44A7-8885-084E3A1134E5}";
constexpr const char* kBm250 = "{AE5E1804-9378-4058-B2A4-E2A73566A5BF}";
constexpr const char* kBm500 = "{08BEFF70-226B-4CA0-8E47-EFC6F67DF704}";
constexpr const char* kTwinRack = "{4EA3667A-2579-415F-9E70-EB93659D6662}";
constexpr const char* kGb500 = "{C178BE74-5243-40F6-AC70-D0C8DF0866CC}";
constexpr const char* kDropTank = "{0685D397-C03D-4B10-86E7-2D9BC1CC011D}";
constexpr const char* kDesignatorPod = "{E102BD7A-AFBC-4BB4-98E0-BD6A9C2F0069}";
constexpr const char* kSnow = "{3CB18E75-41D9-4D39-A90E-C0C86E4DDB53}";
constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";
constexpr const char* kStormcrestPatrol = "{5476C611-94F1-4DF1-9920-E4C989C82DEC}";
constexpr const char* kStormcrestEscort = "{0EF7987C-463B-4BB5-851F-C9B0EF4FB9AB}";
constexpr const char* kStormcrestStrike = "{F6BCA9BC-5641-4928-B851-6D78ED49DFCA}";
constexpr const char* kStormcrestGrey = "{46206D41-E8BB-4623-8B11-1D76A79232E9}";
constexpr const char* kStormcrestDesert = "{93C1BD63-7929-4C49-A34D-A8BDDC8AC62F}";
constexpr const char* kStormcrestSea = "{CF61B355-1AE8-48B4-B9BC-B16238E13A68}";
constexpr const char* kTesselGuided = "{FB432474-95A0-497B-9E7B-F6141011D4E3}";
constexpr const char* kRotavan = "{8F581A24-9553-47E2-9AC9-FDD47F2400BB}";
constexpr const char* kHalvard = "{9262E3C2-4B05-4B9C-97D2-0F03CC5D00DA}";
constexpr const char* kVeylaLauncher = "{CD2BE51F-889E-43E6-A0E9-9F6FC26FC14C}";
constexpr const char* kVeylaRadar = "{7D8458B8-AE1B-4B7B-AAD7-113AC3A5983F}";
constexpr const char* kVeylaBattery = "{C8959CDF-A3EA-4549-93E0-3D20BE942474}";
constexpr const char* kAldermoor = "{63752054-5CFC-4D23-83D9-E2649ADBB4F3}";
constexpr const char* kBunker = "{5E00CECE-4BEE-40F0-8F35-644C9A469AB6}";
constexpr const char* kBridge = "{451D9886-BBF3-4B30-97DF-9C489222137B}";
constexpr const char* kFieldHelipad = "{6F836851-42E4-4079-AA74-50109A9D1368}";
constexpr const char* kFarp = "{6CE8968E-5441-4C47-BC66-633CB89B1AD8}";
constexpr const char* kArvenia = "{65E71DE9-36C5-4AA9-8B31-DFEAC39194D1}";
constexpr const char* kDuskland = "{AC57CE78-370F-4805-9F04-57181565FD5A}";
constexpr const char* kMiravel = "{F230B2DB-335D-4E6B-8F7C-9B997D38E03A}";
constexpr const char* kLantern = "{DC89E9F7-07C1-45D8-A6C6-8294896C5EA1}";
constexpr const char* kHarven = "{E9135EB7-F07A-41E8-991F-AF71AC746A63}";

// Looks the CLSID up in the general registry and converts the result to I. The pointer is null
// when nothing is registered or when the item lacks that interface, so a wrong interface fails the
// same way an absent item does.
template <class I>
MVNPtr<I> Registered(IWLService& service, const std::string& clsid)
{
    return MVNPtr<I>(service.FindObject(clsid));
}

// Returns -1 when the item is null or has no IWorldTypeIDKeeper, so a missing keeper is never
// mistaken for an id of 0.
std::int32_t WorldTypeId(const MVNPtr<IShared>& item)
{
    const MVNPtr<IWorldTypeIDKeeper> keeper(item);
    return keeper ? keeper->WorldTypeID : -1;
}

// A copy of the sample without the element at `path` below the root.
std::string SampleWithout(const std::string& path)
{
    // The path is taken below the Talvex_Registry root. For example, "Units/Planes" removes the
    // Planes element inside Units and leaves its siblings in place.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(kSample.c_str()));
    const pugi::xml_node section = document.first_element_by_path(("Talvex_Registry/" + path).c_str());
    EXPECT_TRUE(section) << path;
    section.parent().remove_child(section);
    std::ostringstream text;
    // Saving writes the edited tree back out as XML text. The formatting may differ from the
    // sample's, but the only content missing is the removed element's.
    document.save(text);
    return text.str();
}

class SampleHandbookTest : public testing::ProcessTest {
protected:
    // A handbook of this test's own; it is the process-wide one while the test runs.
    SampleHandbookTest() : service_(CreateWorldService(), adopt) {}

    // An ASSERT inside a helper ends only the helper, so after a failed load the calling test goes
    // on and fails on its own checks.
    void LoadSample() { ASSERT_TRUE(service_->LoadHandBook(kSample)); }

    IWLService& Service() { return *service_; }

    MVNPtr<IWLService> service_;
};

TEST_F(SampleHandbookTest, EverySectionFillsItsLists)
{
    LoadSample();
    IWLService& service = Service();

    // The application values come back joined by semicolons.
    EXPECT_EQ(service.ServiceText, "missions;campaigns;briefings");
    EXPECT_EQ(Names(service.GetSkills()), (std::vector<std::string>{"Rookie", "Regular", "Veteran", "Ace", "Average", "Player", "Client"}));
    EXPECT_EQ(Names(service.GetSeasons()), (std::vector<std::string>{"Summer", "Autumn", "Winter", "Spring"}));
    EXPECT_EQ(Names(service.GetCarSpecifications()),
              (std::vector<std::string>{"Halvard MBT-3", "Osric APC-6", "Veyla AD-4 Launcher", "Veyla AD-4 Radar",
                                        "Corrin SPG-8", "Dunmore Supply Truck"}));
    EXPECT_EQ(Names(service.GetShipSpecifications()),
              (std::vector<std::string>{"Aldermoor Frigate", "Brisk Patrol Boat", "Tolland Cargo Ship"}));
    EXPECT_EQ(Names(service.GetHeliportSpecifications()),
              (std::vector<std::string>{"Field Helipad", "Forward Refuelling Point"}));
    EXPECT_EQ(Names(service.GetCountrySpecifications()),
              (std::vector<std::string>{"Arvenia", "Duskland", "Miravel"}));
    EXPECT_EQ(Names(service.GetAirportSpecifications()),
              (std::vector<std::string>{"Harven Air Base", "Castel Field", "Northmoor Airfield",
                                        "Tolland Island Strip"}));
    // There are nineteen route-task categories, compared in the order the list keeps them.
    EXPECT_EQ(Names(service.GetRouteTaskCategories()),
              (std::vector<std::string>{"Airfield", "En Route", "Flight", "Departure", "Arrival", "Engagement",
                                        "Tanker Track", "Landing Site", "Rotor Flight", "Lift Off", "Set Down",
                                        "Rotor Engagement", "Sling Load", "March", "Column", "Formation",
                                        "Navigation", "Sailing", "Flight Deck"}));

    // Tasks by the group category they are filed under; helicopters copy the aeroplane tasks.
    const std::vector<std::string> planeTasks{"Intercept",      "Escort",    "Ground Attack", "Strike",
                                              "Reconnaissance", "Transport", "Ferry Flight", "All Tasks"};
    EXPECT_EQ(Names(service.GetTasksByCategoryId(KindId(CategoryKind::Planes))), planeTasks);
    EXPECT_EQ(Names(service.GetTasksByCategoryId(KindId(CategoryKind::Helicopters))), planeTasks);
    EXPECT_EQ(Names(service.GetTasksByCategoryId(KindId(CategoryKind::Cars))),
              (std::vector<std::string>{"Patrol", "Air Defence", "Fire Support", "Supply"}));
    EXPECT_EQ(Names(service.GetTasksByCategoryId(KindId(CategoryKind::Ships))),
              (std::vector<std::string>{"Convoy", "Anti-Ship Strike", "Coastal Patrol", "Coastal Defence",
                                        "Helicopter Service"}));
    // The plane id collects route tasks from several route-task categories, including the rotor
    // ones such as Hover and Vertical Landing.
    EXPECT_EQ(Names(service.GetRouteTasksByCategoryId(KindId(CategoryKind::Planes))),
              (std::vector<std::string>{"Take Off", "Landing", "Turning Point", "Orbit", "Attack Target",
                                        "Fly Over", "Cruise Climb", "Runway Take Off", "Runway Landing",
                                        "Patrol Area", "Engage Targets", "Refuel in Flight", "Hover", "Land at Site",
                                        "Low Transit", "Terrain Following", "Vertical Take Off", "Vertical Landing",
                                        "Search Pattern", "Pop-Up Attack", "Pick Up Load"}));
    // Nothing is filed under the helicopter id, so its count is 0, while the plane list above
    // carries the rotor tasks.
    EXPECT_EQ(service.GetRouteTasksByCategoryId(KindId(CategoryKind::Helicopters))->GetCount(), 0);
    EXPECT_EQ(Names(service.GetRouteTasksByCategoryId(KindId(CategoryKind::Cars))),
              (std::vector<std::string>{"On Road", "Off Road", "Column Move", "Halt", "Echelon Left", "Dig In"}));
    EXPECT_EQ(Names(service.GetRouteTasksByCategoryId(KindId(CategoryKind::Ships))),
              (std::vector<std::string>{"Waypoint", "Hold Position", "Steam Ahead", "Set Course",
                                        "Launch Aircraft"}));

    // What each category lists, through the section defaults and the items' own categories.
    const struct {
        std::int32_t id;
        std::vector<std::string> names;
    } listed[] = {
        {2, {"Stormcrest V-12", "Tessel AT-9", "Ironwing B-40", "Larkspur LT-3", "Corvan C-60"}},
        {3, {"Rotavan RH-4", "Merlow MH-2"}},
        {4, {"Aldermoor Frigate", "Brisk Patrol Boat", "Tolland Cargo Ship"}},
        {7,
         {"Halvard MBT-3", "Osric APC-6", "Veyla AD-4 Launcher", "Veyla AD-4 Radar", "Corrin SPG-8",
          "Dunmore Supply Truck", "Veyla AD-4 Battery"}},
        {9, {"Harven Air Base", "Castel Field", "Northmoor Airfield", "Tolland Island Strip"}},
        {10, {"Reference Point"}},
        {11, {"Group"}},
        {12, {"Concrete Bunker", "Sandbag Emplacement", "Observation Tower", "Field Helipad"}},
        {16, {"Terrain Object", "Steel Bridge", "Fuel Depot", "Hangar", "Radio Mast"}},
        {28, {"Field Helipad", "Forward Refuelling Point"}},
        {101, {"AM-7 Wisp", "AM-11 Lance"}},
        {109,
         {"AM-7 Wisp", "AM-11 Lance", "RP-19 Rocket Pod", "BM-250", "BM-500", "BM-250 Twin Rack", "GB-500L",
          "FT-800 Drop Tank", "DP-1 Designator Pod"}},
        {211, {"Veyla AD-4 Launcher", "Veyla AD-4 Radar", "Veyla AD-4 Battery"}},
    };
    // ASSERT_TRUE stops the whole test at the first id that has no category, and the streamed id
    // shows which one.
    for (const auto& expected : listed) {
        const MVNPtr<ICategory> category = service.FindCategoryById(expected.id);
        ASSERT_TRUE(category) << expected.id;
        EXPECT_EQ(Names(category->GetSpecifications()), expected.names) << expected.id;
    }
    // One cannon per aircraft section.
    EXPECT_EQ(service.FindCategoryById(100)->GetSpecifications()->GetCount(), 2);
}

TEST_F(SampleHandbookTest, FixedCategoriesCarryTheirIdsAndTheTargetPointTakesItsCategorysName)
{
    LoadSample();
    IWLService& service = Service();
    // The ids, CLSIDs and names the fixed categories must carry. The names are the ones the sample
    // gives and do not follow the CategoryKind names; for example, Launchers is named Land
    // Objects. Cannons, id 100, has no kind and is spelled out by its CLSID.
    const struct {
        std::int32_t id;
        const char* clsid;
        const char* name;
    } fixed[] = {
        {KindId(CategoryKind::Planes), CategoryClsid(CategoryKind::Planes), "Airplanes"},
        {KindId(CategoryKind::Helicopters), CategoryClsid(CategoryKind::Helicopters), "Helicopters"},
        {KindId(CategoryKind::Ships), CategoryClsid(CategoryKind::Ships), "Ships"},
        {KindId(CategoryKind::Cars), CategoryClsid(CategoryKind::Cars), "Ground Vehicles"},
        {KindId(CategoryKind::LandObjects), CategoryClsid(CategoryKind::LandObjects), "Trains"},
        {KindId(CategoryKind::Airports), CategoryClsid(CategoryKind::Airports), "Airfields"},
        {KindId(CategoryKind::Places), CategoryClsid(CategoryKind::Places), "Reference Point"},
        {KindId(CategoryKind::Groups), CategoryClsid(CategoryKind::Groups), "Groups"},
        {KindId(CategoryKind::Statics), CategoryClsid(CategoryKind::Statics), "Static Objects"},
        {KindId(CategoryKind::Launchers), CategoryClsid(CategoryKind::Launchers), "Land Objects"},
        {KindId(CategoryKind::Fortifications), CategoryClsid(CategoryKind::Fortifications), "Heliports"},
        {KindId(CategoryKind::Heliports), CategoryClsid(CategoryKind::Heliports), "Fortified Areas"},
        {100, "{AED565C9-E72F-4724-BC73-6372DD65D7B0}", "Cannons"},
    };
    for (const auto& expected : fixed) {
        const MVNPtr<ICategory> category = service.FindCategoryById(expected.id);
        ASSERT_TRUE(category) << expected.id;
        EXPECT_EQ(category->CLSID, expected.clsid);
        EXPECT_EQ(category->Name, expected.name);
        // The category found by id must be the very object the CLSID registry returns, not a
        // second copy.
        EXPECT_EQ(Registered<ICategory>(service, expected.clsid), category) << expected.id;
    }

    const MVNPtr<IPlaceSpecification> target = service.GetTargetPointSpecification();
    // The target point takes the name of category 10, Reference Point, which it also belongs to.
    // With no such category it keeps the name Target Point, as
    // AnotherRootLoadsNothingButTheBuiltInItems shows.
    EXPECT_EQ(target->Name, "Reference Point");
    EXPECT_EQ(target->CLSID, "{241D946E-B1BA-4c74-B7F9-D688018A8689}");
    EXPECT_EQ(WorldTypeIds(target->GetCategories()), std::vector<std::int32_t>{10});
    // The default world object belongs to category 11, whose list the earlier table shows as
    // Group.
    EXPECT_EQ(WorldTypeIds(service.GetDefaultWorldObjectSpecification()->GetCategories()),
              std::vector<std::int32_t>{11});

}

// Each route-task category the routes and group logics name is found by its
// CLSID, with the tasks they look up by id.
TEST_F(SampleHandbookTest, TheRouteTaskCategoriesTheSystemNamesAreDefined)
{
    LoadSample();
    IWLService& service = Service();
    namespace rtk = route_task_kinds;
    // Each entry pairs a route-task category CLSID from route_task_kinds with the WorldTypeIDs of
    // its tasks, in list order; some of those ids are themselves named constants there.
    const struct {
        std::string_view clsid;
        std::vector<std::int32_t> ids;
    } named[] = {
        {rtk::kPlaneDefault, {rtk::kReplacementTaskId, 8}},
        {rtk::kTakeOff, {rtk::kTakeOffTaskId}},
        {rtk::kLanding, {rtk::kLandingTaskId}},
        {rtk::kPlaneEveryPoint, {9, 11}},
        {rtk::kPlaneWithTask13, {12}},
        {rtk::kHelicopterDefault, {40, 41}},
        {rtk::kHelicopterTakeOff, {42}},
        {rtk::kHelicopterLanding, {43}},
        {rtk::kHelicopterEveryPoint, {44, 45}},
        {rtk::kHelicopterWithTask13, {46}},
        {rtk::kSurfaceDefault, {22, 23}},
        {rtk::kVehicleSecond, {24, 25}},
        {rtk::kShipDefault, {32, rtk::kShipDefaultTaskId}},
        {rtk::kShipUnlocked, {33}},
    };
    for (const auto& expected : named) {
        const std::string clsid(expected.clsid);
        const MVNPtr<IRouteTaskCategory> category = Registered<IRouteTaskCategory>(service, clsid);
        ASSERT_TRUE(category) << clsid;
        EXPECT_EQ(category->CLSID, clsid);
        // WorldTypeIds keeps order, so a category with the right tasks in another order fails.
        EXPECT_EQ(WorldTypeIds(category->GetRouteTasks()), expected.ids) << clsid;
    }
}

TEST_F(SampleHandbookTest, LaunchersKeepTheirElementsAndFindDevicesDefinedLater)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<ILauncherSpecification> guided = Registered<ILauncherSpecification>(service, kGb500);
    ASSERT_TRUE(guided);
    EXPECT_EQ(guided->Name, "GB-500L");
    // WorldTypeId would give -1 for a launcher without an id keeper, so 1401 shows the id was
    // read.
    EXPECT_EQ(WorldTypeId(guided), 1401);
    EXPECT_FLOAT_EQ(guided->Weight, 560.0f);
    EXPECT_EQ(guided->GetTextureName(), "gb500l.dds");
    // The launcher's own weapon category comes before the section's default one.
    EXPECT_EQ(Clsids(guided->GetCategories()), (std::vector<std::string>{kGuidedBombs, kStores}));
    // The designator pod stands in a later weapon category than the bomb that needs it.
    EXPECT_EQ(Clsids(guided->GetRequiredDevices()), std::vector<std::string>{kDesignatorPod});
    // The pod requires nothing, so the chain of required devices ends there.
    EXPECT_EQ(Registered<ILauncherSpecification>(service, kDesignatorPod)->GetRequiredDevices()->GetCount(), 0);

    // An empty or absent Picture leaves the texture to the launcher's name.
    EXPECT_EQ(Registered<ILauncherSpecification>(service, kBm250)->GetTextureName(), "BM-250.dds");
    EXPECT_EQ(Registered<ILauncherSpecification>(service, kBm500)->GetTextureName(), "BM-500.dds");

    const MVNPtr<IDrawElementsKeeper> rack = Registered<IDrawElementsKeeper>(service, kTwinRack);
    ASSERT_TRUE(rack);
    const MVNPtr<ILauncherElementSpecifications> elements = rack->GetDrawElements();
    // The rack has three draw elements; the third is the right-hand bomb.
    ASSERT_EQ(elements->GetCount(), 3);
    const MVNPtr<ILauncherElementSpecification> right = elements->GetItem(3);
    EXPECT_EQ(right->ShapeName, "bm250");
    // X is the height on the launcher, Y the side, Z the length.
    EXPECT_DOUBLE_EQ(right->Position->Altitude, -0.4);
    EXPECT_DOUBLE_EQ(right->Position->Longitude, 0.3);
    EXPECT_DOUBLE_EQ(right->Position->Latitude, 0.0);
    // Only DrawArg children count as arguments; the rack's right element has one, Key 12 at 0.75.
    ASSERT_EQ(right->GetDrawArguments()->GetCount(), 1);
    EXPECT_EQ(right->GetDrawArguments()->GetItem(1)->Key, 12);
    EXPECT_FLOAT_EQ(right->GetDrawArguments()->GetItem(1)->Value, 0.75f);
    // The first element has no DrawArg, which gives an empty list rather than a null one.
    EXPECT_EQ(elements->GetItem(1)->GetDrawArguments()->GetCount(), 0);

    // The Wisp's second draw element has two arguments; the second one is Key 4 set to 1.0.
    const MVNPtr<ILauncherElementSpecification> missile =
        Registered<IDrawElementsKeeper>(service, kWisp)->GetDrawElements()->GetItem(2);
    ASSERT_EQ(missile->GetDrawArguments()->GetCount(), 2);
    EXPECT_EQ(missile->GetDrawArguments()->GetItem(2)->Key, 4);
    EXPECT_FLOAT_EQ(missile->GetDrawArguments()->GetItem(2)->Value, 1.0f);
}

TEST_F(SampleHandbookTest, SeasonsAndSkillsAreFoundByNameIdAndClsid)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<ISeason> summer = Registered<ISeason>(service, kDefaultSeason);
    ASSERT_TRUE(summer) << "the default season of every new mission";
    EXPECT_EQ(summer, service.FindSeason("Summer"));
    // WorldID is separate from list position; Summer comes first in the list and also has WorldID
    // 1.
    EXPECT_EQ(summer->WorldID, 1);
    EXPECT_EQ(Names(summer->GetPrecipitations()), (std::vector<std::string>{"Rain", "Thunderstorm"}));
    // FindByID(2) searches only Summer's own precipitations.
    EXPECT_EQ(summer->GetPrecipitations()->FindByID(2)->Name, "Thunderstorm");

    const MVNPtr<ISeason> winter = service.FindSeason("Winter");
    ASSERT_TRUE(winter);
    const MVNPtr<IPrecipitation> snow = Registered<IPrecipitation>(service, kSnow);
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->Name, "Snow");
    EXPECT_EQ(snow->WorldID, 4);
    // The season's list holds the very object registered under the snow's CLSID.
    EXPECT_EQ(winter->GetPrecipitations()->GetItem(1), snow);
    // Every season has its own rain.
    EXPECT_NE(summer->GetPrecipitations()->GetItem(1), service.FindSeason("Autumn")->GetPrecipitations()->GetItem(1));

    EXPECT_EQ(service.FindSkillById(3)->Name, "Veteran");
    // Ace has id 4 and is also fourth in the list, so the lookup and the list return the same
    // object.
    EXPECT_EQ(service.FindSkillById(4), service.GetSkills()->GetItem(4));
    EXPECT_EQ(service.FindSkillById(0)->Name, "Average");
    // Seven skills are loaded, yet none has id 7, because ids are not list positions.
    EXPECT_FALSE(service.FindSkillById(7));
}

TEST_F(SampleHandbookTest, PlanesCarryTheirFieldsTasksPayloadsAndPylons)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<IPlaneSpecification> fighter = service.FindPlaneSpecification("Stormcrest V-12");
    ASSERT_TRUE(fighter);
    EXPECT_EQ(Registered<IPlaneSpecification>(service, kStormcrest), fighter);
    EXPECT_TRUE(fighter->HumanCockpit);
    EXPECT_FALSE(fighter->Singleton);
    EXPECT_FALSE(fighter->SingleInFlight);
    EXPECT_EQ(fighter->Shape, "stormcrest_v12");
    EXPECT_FLOAT_EQ(fighter->MaxSpeed, 2340.5f);
    // MaxHeight is an integer, so the file's value loses any fraction and becomes 18500.
    EXPECT_EQ(fighter->MaxHeight, 18500) << "truncated";
    EXPECT_FLOAT_EQ(fighter->EmptyWeight, 9850.0f);
    EXPECT_FLOAT_EQ(fighter->MaxTakeOffWeight, 19400.0f);
    EXPECT_FLOAT_EQ(fighter->MaxFuelWeight, 4750.5f);
    EXPECT_FLOAT_EQ(fighter->WingSpan, 10.35f);
    EXPECT_EQ(fighter->Rate, 60);
    // The Planes group category from the section comes first, then the plane's own Fighters
    // category.
    EXPECT_EQ(Clsids(fighter->GetCategories()), (std::vector<std::string>{kPlaneGroups, kFighters}));
    EXPECT_EQ(Clsids(fighter->GetLandRWCategories()), std::vector<std::string>{kConcrete});
    EXPECT_EQ(Clsids(fighter->GetTakeOffRWCategories()), std::vector<std::string>{kConcrete});
    // The section's default tasks first, then the plane's own.
    EXPECT_EQ(Names(fighter->GetTasks()),
              (std::vector<std::string>{"Reconnaissance", "Ferry Flight", "Intercept", "Escort", "Strike"}));

    const MVNPtr<ITask> intercept = service.FindTaskById(1);
    // Payloads are looked up per task; intercept is the task with id 1.
    const MVNPtr<IPayloadSpecifications> interceptLoads = fighter->GetPayloads(intercept.get());
    EXPECT_EQ(Names(interceptLoads), (std::vector<std::string>{"Empty", "2 x AM-7", "4 x AM-7, 2 x AM-11"}));
    const MVNPtr<IPayloadSpecification> patrol = interceptLoads->GetItem(2);
    EXPECT_EQ(Registered<IPayloadSpecification>(service, kStormcrestPatrol), patrol);
    EXPECT_EQ(patrol->GetLauncher(6), Registered<ILauncherSpecification>(service, kWisp));
    // A payload's weight is the sum of its launchers' weights: two AM-7 Wisps at 88.5 each give
    // 177.
    EXPECT_FLOAT_EQ(patrol->GetWeight(), 2 * 88.5f);
    // A pylon number written with a leading blank.
    const MVNPtr<IPayloadSpecification> escort = Registered<IPayloadSpecification>(service, kStormcrestEscort);
    EXPECT_EQ(escort->GetLauncher(7), Registered<ILauncherSpecification>(service, kDropTank));
    // HasPayload finds the escort load among the fighter's payloads.
    EXPECT_TRUE(fighter->HasPayload(escort.get()));

    const MVNPtr<IPylonSpecifications> pylons = fighter->GetPylons();
    // There are seven pylons in file order; item 2 is the inner one checked below.
    ASSERT_EQ(pylons->GetCount(), 7);
    const MVNPtr<IPylonSpecification> inner = pylons->GetItem(2);
    // Type and the five position and angle fields come straight from the pylon's attributes.
    EXPECT_EQ(inner->Type, 2);
    EXPECT_FLOAT_EQ(inner->X, -0.6f);
    EXPECT_FLOAT_EQ(inner->Y, -0.35f);
    EXPECT_FLOAT_EQ(inner->Z, -3.1f);
    EXPECT_FLOAT_EQ(inner->FiX, 0.0f);
    EXPECT_FLOAT_EQ(inner->FiZ, -1.5f);
    EXPECT_EQ(Names(inner->GetWeaponCategories()), std::vector<std::string>{"Missiles"});
    // A pylon's weapon category lists the launchers that may hang there, in this case Wisp and
    // Lance for the missiles.
    EXPECT_EQ(Clsids(inner->GetWeaponCategories()->GetItem(1)->GetLauncherSpecifications()),
              (std::vector<std::string>{kWisp, kLance}));
    EXPECT_TRUE(inner->IsLauncherAllowed(Registered<ILauncherSpecification>(service, kLance).get()));
    // BM-500 is in no weapon category of this pylon, so it is refused.
    EXPECT_FALSE(inner->IsLauncherAllowed(Registered<ILauncherSpecification>(service, kBm500).get()));
    EXPECT_EQ(Names(pylons->GetItem(3)->GetWeaponCategories()), (std::vector<std::string>{"Missiles", "Bombs"}));

    // A task may name a payload of an earlier aircraft.
    const MVNPtr<IPlaneSpecification> attack = service.FindPlaneSpecification("Tessel AT-9");
    ASSERT_TRUE(attack);
    // Strike is task id 4, and the Tessel's list ends with a payload defined under the Stormcrest.
    const MVNPtr<IPayloadSpecifications> strikeLoads = attack->GetPayloads(service.FindTaskById(4).get());
    EXPECT_EQ(Clsids(strikeLoads).back(), kStormcrestStrike);
    // Two GB-500L at 560 each make 1120; the payload's other launchers add 195, giving 1315 in
    // all.
    EXPECT_FLOAT_EQ(Registered<IPayloadSpecification>(service, kTesselGuided)->GetWeight(), 2 * 560.0f + 195.0f);
    EXPECT_EQ(Clsids(attack->GetLandRWCategories()), (std::vector<std::string>{kConcrete, kGrass}));

    // Cannon="yes" attaches the section's one cannon specification.
    const MVNPtr<ICategory> cannons = service.FindCategoryById(100);
    const MVNPtr<IWorldObjectSpecifications> fighterGun = fighter->GetCategorySpecifications(cannons.get());
    ASSERT_EQ(fighterGun->GetCount(), 1);
    // Both aircraft of the plane section point to one shared cannon object.
    EXPECT_EQ(attack->GetCategorySpecifications(cannons.get())->GetItem(1), fighterGun->GetItem(1));

    const MVNPtr<IPlaneSpecification> bomber = service.FindPlaneSpecification("Ironwing B-40");
    EXPECT_TRUE(bomber->SingleInFlight);
    EXPECT_FALSE(bomber->HumanCockpit);
    // The bomber has no cannon, so its cannon list is empty.
    EXPECT_EQ(bomber->GetCategorySpecifications(cannons.get())->GetCount(), 0);

    // Without Shape the name stands in; without Tasks only the defaults, and no pylons.
    const MVNPtr<IPlaneSpecification> trainer = service.FindPlaneSpecification("Larkspur LT-3");
    // Shape falls back to the aircraft's name.
    EXPECT_EQ(trainer->Shape, "Larkspur LT-3");
    EXPECT_EQ(Names(trainer->GetTasks()), (std::vector<std::string>{"Reconnaissance", "Ferry Flight"}));
    EXPECT_EQ(trainer->GetPylons()->GetCount(), 0);

    const MVNPtr<IPlaneSpecification> transport = service.FindPlaneSpecification("Corvan C-60");
    EXPECT_TRUE(transport->Singleton);
    // Transport is task id 6, and the Corvan's only payload for it is Empty.
    EXPECT_EQ(Names(transport->GetPayloads(service.FindTaskById(6).get())), std::vector<std::string>{"Empty"});
    EXPECT_EQ(Clsids(transport->GetLandRWCategories()), (std::vector<std::string>{kConcrete, kGrass}));
    // Landing and take-off categories are read separately, so Grass is allowed for landing only.
    EXPECT_EQ(Clsids(transport->GetTakeOffRWCategories()), std::vector<std::string>{kConcrete});

    // Paint schemes are only registered here; the countries hand them out.
    EXPECT_EQ(service.FindPaintScheme(kStormcrestSea)->Name, "Dark Sea");
    EXPECT_EQ(service.FindPaintScheme(kStormcrestSea)->ID, 3);
    EXPECT_EQ(service.GetPaintSchemes(fighter.get())->GetCount(), 0);
}

TEST_F(SampleHandbookTest, HelicoptersAreTheirOwnKindWithTheAeroplaneTasks)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<IPlaneSpecification> gunship = service.FindHelicopterSpecification("Rotavan RH-4");
    ASSERT_TRUE(gunship);
    // Helicopters are kept apart from planes even though both use IPlaneSpecification, so the
    // plane lookup by the same name finds nothing.
    EXPECT_FALSE(service.FindPlaneSpecification("Rotavan RH-4"));
    EXPECT_EQ(Registered<IPlaneSpecification>(service, kRotavan), gunship);
    // Helipad comes first, then concrete and grass.
    EXPECT_EQ(Clsids(gunship->GetLandRWCategories()), (std::vector<std::string>{kHelipad, kConcrete, kGrass}));
    EXPECT_EQ(Names(gunship->GetTasks()),
              (std::vector<std::string>{"Reconnaissance", "Transport", "Ground Attack", "Escort"}));
    EXPECT_EQ(Names(gunship->GetPayloads(service.FindTaskById(3).get())),
              (std::vector<std::string>{"Empty", "2 x RP-19", "4 x RP-19"}));
    EXPECT_EQ(gunship->GetPylons()->GetCount(), 4);

    const MVNPtr<ICategory> cannons = service.FindCategoryById(100);
    const MVNPtr<IWorldObjectSpecifications> gun = gunship->GetCategorySpecifications(cannons.get());
    ASSERT_EQ(gun->GetCount(), 1);
    EXPECT_NE(gun->GetItem(1), service.FindPlaneSpecification("Stormcrest V-12")
                                   ->GetCategorySpecifications(cannons.get())
                                   ->GetItem(1))
        << "each aircraft section has its own cannon";

    const MVNPtr<IPlaneSpecification> utility = service.FindHelicopterSpecification("Merlow MH-2");
    ASSERT_TRUE(utility);
    EXPECT_EQ(utility->Shape, "Merlow MH-2");
    // Merlow MH-2 lists only Reconnaissance and Transport, the same two tasks that lead the
    // gunship's list.
    EXPECT_EQ(Names(utility->GetTasks()), (std::vector<std::string>{"Reconnaissance", "Transport"}));
}

TEST_F(SampleHandbookTest, GroundUnitsComplexesAndGroundObjects)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<ICarSpecification> tank = service.FindCarSpecification("Halvard MBT-3");
    ASSERT_TRUE(tank);
    EXPECT_EQ(Registered<ICarSpecification>(service, kHalvard), tank);
    // Rate, the two ranges and the Singleton flag come from the car's element.
    EXPECT_EQ(tank->Rate, 40);
    EXPECT_FLOAT_EQ(tank->DetectionRange, 3500.0f);
    EXPECT_FLOAT_EQ(tank->ThreatRange, 2800.5f);
    EXPECT_FLOAT_EQ(tank->MaxSpeed, 100.0f) << "not in the file";
    EXPECT_FALSE(tank->Singleton);
    EXPECT_EQ(Names(tank->GetTasks()), std::vector<std::string>{"Patrol"});
    EXPECT_TRUE(service.FindCarSpecification("Veyla AD-4 Radar")->Singleton);

    // The battery is reached through the general registry; it is a unit complex and not a car, as
    // the lookup by name below shows.
    const MVNPtr<IUnitComplexSpecification> battery = Registered<IUnitComplexSpecification>(service, kVeylaBattery);
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->Name, "Veyla AD-4 Battery");
    EXPECT_TRUE(battery->Singleton);
    EXPECT_EQ(Clsids(battery->GetCategories()), (std::vector<std::string>{kVehicleGroups, kAirDefence}));
    EXPECT_EQ(Names(battery->GetTasks()), std::vector<std::string>{"Air Defence"});
    EXPECT_FALSE(service.FindCarSpecification("Veyla AD-4 Battery"));
    const MVNPtr<IUnitComplexItemSpecifications> members = battery->GetItems();
    // There are four members in file order, and the radar comes first.
    ASSERT_EQ(members->GetCount(), 4);
    EXPECT_EQ(members->GetItem(1)->UnitSpecification->CLSID, kVeylaRadar);
    const MVNPtr<IUnitComplexItemSpecification> left = members->GetItem(2);
    EXPECT_EQ(left->UnitSpecification->CLSID, kVeylaLauncher);
    // A member's position gives Longitude, Latitude and Course; Altitude stays at 0.
    EXPECT_DOUBLE_EQ(left->Position->Longitude, -60.0);
    EXPECT_DOUBLE_EQ(left->Position->Latitude, 45.5);
    EXPECT_FLOAT_EQ(left->Position->Course, 0.7854f);
    EXPECT_DOUBLE_EQ(left->Position->Altitude, 0.0);
    // Each member has a position object of its own.
    EXPECT_NE(members->GetItem(3)->Position, left->Position);
    // A member with no course gets 0.
    EXPECT_FLOAT_EQ(members->GetItem(4)->Position->Course, 0.0f);

    const MVNPtr<IShipSpecification> frigate = service.FindShipSpecification("Aldermoor Frigate");
    ASSERT_TRUE(frigate);
    EXPECT_EQ(frigate->CLSID, kAldermoor);
    EXPECT_EQ(frigate->Rate, 70);
    EXPECT_FLOAT_EQ(frigate->DetectionRange, 45000.0f);
    EXPECT_FLOAT_EQ(frigate->ThreatRange, 24000.0f);
    EXPECT_EQ(Names(frigate->GetTasks()), std::vector<std::string>{"Convoy"});
    EXPECT_FALSE(service.FindShipSpecification("Tolland Cargo Ship")->Singleton) << "\"no\" is no flag";

    const MVNPtr<IFortificationSpecification> bunker = service.FindFortificationSpecification("Concrete Bunker");
    ASSERT_TRUE(bunker);
    EXPECT_EQ(Registered<IFortificationSpecification>(service, kBunker), bunker);
    // The fortification takes ShapeName, Rate, the static-objects category and its task from the
    // file.
    EXPECT_EQ(bunker->ShapeName, "bunker_concrete");
    EXPECT_EQ(bunker->Rate, 15);
    EXPECT_EQ(Clsids(bunker->GetCategories()), std::vector<std::string>{kStaticObjects});
    EXPECT_EQ(Names(bunker->GetTasks()), std::vector<std::string>{"Coastal Defence"});

    const MVNPtr<IHeliportSpecification> helipad = service.FindHeliportSpecification("Field Helipad");
    ASSERT_TRUE(helipad);
    EXPECT_EQ(Registered<IHeliportSpecification>(service, kFieldHelipad), helipad);
    EXPECT_EQ(Names(helipad->GetTasks()), std::vector<std::string>{"Helicopter Service"});

    // Ground objects are found by numeric id and by CLSID through their own lookups.
    const MVNPtr<ILandObjectSpecification> bridge = service.FindLandObjectSpecificationById(10);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->Name, "Steel Bridge");
    EXPECT_EQ(service.FindLandObjectSpecification(kBridge), bridge);
    // The Launchers kind's category comes first, then Bridges.
    EXPECT_EQ(Clsids(bridge->GetCategories()),
              (std::vector<std::string>{CategoryClsid(CategoryKind::Launchers), kBridges}));
    EXPECT_FALSE(service.FindObject(kBridge)) << "ground objects stay out of the general registry";

    // The land object a map position resolves to is made from the terrain object.
    const MVNPtr<IMEHandBookInit> init(service_);
    // A resolver is set first, here a callback that does nothing, with a null context, and the
    // call must succeed before GetLandObject is asked.
    ASSERT_TRUE(init->SetObjectResolver([](MVNPtr<IShared>*, void*) {}, nullptr));
    // The service is asked, through its IWorldHandBook interface, for the object at this map
    // position.
    const MVNPtr<ILandObject> ground = MVNPtr<IWorldHandBook>(service_)->GetLandObject(1200.0, -350.0);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->Specification, service.FindLandObjectSpecification(kTerrainObject));
    // The first coordinate given, 1200, comes back as the Latitude.
    EXPECT_DOUBLE_EQ(ground->GetPosition()->Latitude, 1200.0);
}

TEST_F(SampleHandbookTest, CountriesOfferTheirUnitsPaintSchemesAndCallSigns)
{
    LoadSample();
    IWLService& service = Service();

    const MVNPtr<ICountrySpecification> arvenia = Registered<ICountrySpecification>(service, kArvenia);
    ASSERT_TRUE(arvenia);
    EXPECT_EQ(arvenia->Name, "Arvenia");
    EXPECT_EQ(arvenia->ShortName, "ARV");
    EXPECT_EQ(arvenia->WorldTypeID, 1);
    EXPECT_EQ(arvenia->Flag->Name, "arvenia");

    // Arvenia's planes are listed in file order, and the Tessel AT-9 is not among them.
    EXPECT_EQ(Names(arvenia->GetUnitSpecifications(kPlaneGroups)),
              (std::vector<std::string>{"Stormcrest V-12", "Ironwing B-40", "Larkspur LT-3", "Corvan C-60"}));
    EXPECT_EQ(arvenia->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Helicopters))->GetCount(), 2);
    // The battery closes Arvenia's car list, after the plain vehicles.
    EXPECT_EQ(Clsids(arvenia->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Cars))).back(), kVeylaBattery);
    // Every unit is offered as a static object too, each once, in file order.
    const MVNPtr<IUnitSpecifications> statics = arvenia->GetUnitSpecifications(kStaticObjects);
    // There are seventeen units in all; the first is the Stormcrest and the last is the field
    // helipad.
    ASSERT_EQ(statics->GetCount(), 4 + 2 + 6 + 2 + 3);
    EXPECT_EQ(statics->GetItem(1)->CLSID, kStormcrest);
    EXPECT_EQ(statics->GetItem(statics->GetCount())->CLSID, kFieldHelipad);
    EXPECT_TRUE(statics->Find(kBunker));
    // Distinct tasks of the country's aeroplanes.
    EXPECT_EQ(arvenia->GetTasks(2)->GetCount(), 6);

    const MVNPtr<IUnitSpecification> fighter = Registered<IUnitSpecification>(service, kStormcrest);
    EXPECT_EQ(Clsids(arvenia->GetPaintSchemes(fighter.get())),
              (std::vector<std::string>{kStormcrestGrey, kStormcrestSea}));
    // Call signs keep their order; each one has a CLSID, an id and a place in the general
    // registry.
    EXPECT_EQ(Names(arvenia->GetCallSigns()), (std::vector<std::string>{"Falcon", "Lantern", "Granite"}));
    const MVNPtr<ICallSign> lantern = arvenia->GetCallSigns()->GetItem(2);
    EXPECT_EQ(lantern->CLSID, kLantern);
    EXPECT_EQ(WorldTypeId(lantern), 2);
    EXPECT_EQ(Registered<ICallSign>(service, kLantern), lantern);

    const MVNPtr<ICountrySpecification> duskland = Registered<ICountrySpecification>(service, kDuskland);
    ASSERT_TRUE(duskland);
    EXPECT_EQ(Clsids(duskland->GetPaintSchemes(fighter.get())), std::vector<std::string>{kStormcrestDesert});
    // A unit with no schemes for a country gets an empty list.
    EXPECT_EQ(duskland->GetPaintSchemes(service.FindPlaneSpecification("Corvan C-60").get())->GetCount(), 0);
    // Duskland offers the refuelling point as a static object.
    EXPECT_TRUE(duskland->GetUnitSpecifications(kStaticObjects)->Find(kFarp));

    const MVNPtr<ICountrySpecification> miravel = Registered<ICountrySpecification>(service, kMiravel);
    ASSERT_TRUE(miravel);
    EXPECT_EQ(miravel->GetUnitSpecificationsByCategoryId(KindId(CategoryKind::Cars))->GetCount(), 0)
        << "fields no vehicles";
    EXPECT_EQ(Names(miravel->GetCallSigns()), std::vector<std::string>{"Heron"});
}

TEST_F(SampleHandbookTest, AirportsKeepTheirIdsRatesAndCategories)
{
    LoadSample();
    IWLService& service = Service();

    // The first airport in the list is Harven, registered by its CLSID with WorldTypeID 1.
    const MVNPtr<IAirportSpecification> harven = service.GetAirportSpecifications()->GetItem(1);
    EXPECT_EQ(harven->CLSID, kHarven);
    EXPECT_EQ(Registered<IAirportSpecification>(service, kHarven), harven);
    EXPECT_EQ(WorldTypeId(harven), 1);
    EXPECT_EQ(harven->Rate, 50);
    // The airport's categories are the Airports kind's category, then military fields, then
    // concrete.
    EXPECT_EQ(Clsids(harven->GetCategories()),
              (std::vector<std::string>{CategoryClsid(CategoryKind::Airports), kMilitaryFields, kConcrete}));
    // The fourth airport has WorldTypeID 4.
    EXPECT_EQ(WorldTypeId(service.GetAirportSpecifications()->GetItem(4)), 4);
    // The runway kinds of the airports are what planes take off from and land on.
    EXPECT_EQ(Names(service.FindCategoryById(301)->GetSpecifications()),
              (std::vector<std::string>{"Harven Air Base", "Northmoor Airfield"}));
    EXPECT_EQ(Names(service.FindCategoryById(302)->GetSpecifications()),
              (std::vector<std::string>{"Castel Field", "Tolland Island Strip"}));
}

TEST_F(SampleHandbookTest, LoadingTwiceAddsASecondSetBehindTheFirst)
{
    LoadSample();
    // Kept from the first load to compare with what the second load leaves.
    const MVNPtr<ICategory> planeGroups = Service().FindCategoryById(KindId(CategoryKind::Planes));
    const MVNPtr<ICarSpecification> firstTank = Service().FindCarSpecification("Halvard MBT-3");
    LoadSample();
    IWLService& service = Service();

    EXPECT_EQ(service.FindCategoryById(KindId(CategoryKind::Planes)), planeGroups)
        << "the first definition of a category stays";
    // Each list doubles: 6 cars become 12, 3 countries 6, 4 airports 8, and 8 plane tasks 16.
    EXPECT_EQ(service.GetCarSpecifications()->GetCount(), 12);
    EXPECT_EQ(service.GetCountrySpecifications()->GetCount(), 6);
    EXPECT_EQ(service.GetAirportSpecifications()->GetCount(), 8);
    EXPECT_EQ(service.GetTasksByCategoryId(KindId(CategoryKind::Planes))->GetCount(), 16);
    const MVNPtr<ICarSpecification> secondTank = service.FindCarSpecification("Halvard MBT-3");
    EXPECT_NE(secondTank, firstTank);
    // The second set follows the first six cars, so its Halvard is item 7.
    EXPECT_EQ(service.GetCarSpecifications()->GetItem(7), secondTank);
    // The CLSID registry now returns the second Halvard.
    EXPECT_EQ(Registered<ICarSpecification>(service, kHalvard), secondTank);
}

// Whether a section's items reached the handbook.
struct SectionProbe {
    const char* path;
    std::function<bool(IWLService&)> loaded;
};

std::vector<SectionProbe> SectionProbes()
{
    // Most checks look for one item by name or CLSID; Countries and Airports are checked by their
    // full counts of 3 and 4.
    return {
        {"Application", [](IWLService& s) { return !s.ServiceText.empty(); }},
        {"Weapons", [](IWLService& s) { return bool(Registered<ILauncherSpecification>(s, kWisp)); }},
        {"Seasons", [](IWLService& s) { return bool(s.FindSeason("Winter")); }},
        {"Units/Skills", [](IWLService& s) { return bool(s.FindSkillById(4)); }},
        {"Units/Planes", [](IWLService& s) { return bool(s.FindPlaneSpecification("Stormcrest V-12")); }},
        {"Units/Helicopters", [](IWLService& s) { return bool(s.FindHelicopterSpecification("Merlow MH-2")); }},
        {"Units/Cars", [](IWLService& s) { return bool(s.FindCarSpecification("Dunmore Supply Truck")); }},
        {"Units/CarComplex",
         [](IWLService& s) { return bool(Registered<IUnitComplexSpecification>(s, kVeylaBattery)); }},
        {"Units/Ships", [](IWLService& s) { return bool(s.FindShipSpecification("Tolland Cargo Ship")); }},
        {"Units/Fortifications",
         [](IWLService& s) { return bool(s.FindFortificationSpecification("Observation Tower")); }},
        {"Units/GroundObjects", [](IWLService& s) { return bool(s.FindLandObjectSpecification(kBridge)); }},
        {"Units/Heliports", [](IWLService& s) { return bool(s.FindHeliportSpecification("Field Helipad")); }},
        {"Countries", [](IWLService& s) { return s.GetCountrySpecifications()->GetCount() == 3; }},
        {"Airports", [](IWLService& s) { return s.GetAirportSpecifications()->GetCount() == 4; }},
    };
}

TEST_F(SampleHandbookTest, EverySectionIsThereAfterAWholeLoad)
{
    // A whole load must pass every probe, which is the baseline the removal test below compares
    // against.
    LoadSample();
    for (const SectionProbe& probe : SectionProbes())
        EXPECT_TRUE(probe.loaded(Service())) << probe.path;
}

using SampleHandbookWithoutASectionTest = testing::ProcessTest;

// Every section but the categories, which all others refer to, can go: it
// reads as empty (with whatever lies below it) and every other still loads.
TEST_F(SampleHandbookWithoutASectionTest, ReadsEmptyAndTheOthersStillLoad)
{
    // Units is removed first as a whole, then each probed section on its own.
    std::vector<std::string> removals{"Units"};
    for (const SectionProbe& probe : SectionProbes())
        removals.push_back(probe.path);
    for (const std::string& removed : removals) {
        SCOPED_TRACE(removed);
        // A fresh service is made for each removal, so no earlier load carries into the checks.
        MVNPtr<IWLService> service(CreateWorldService(), adopt);
        const ScratchFile copy(SampleWithout(removed));
        ASSERT_TRUE(service->LoadHandBook(copy.Path()));
        for (const SectionProbe& probe : SectionProbes()) {
            const std::string path = probe.path;
            // A probe counts as gone when its own path or a parent was removed. Removing Units
            // drops Units/Planes, but removing Units/Cars leaves Units/CarComplex, since the
            // prefix must end in a slash.
            const bool gone = path == removed || path.starts_with(removed + "/");
            EXPECT_EQ(probe.loaded(*service), !gone) << path;
        }
        // Called at the end of each pass, before the next service is made.
        ReleaseWorldService();
    }
}

TEST_F(SampleHandbookTest, WithoutWeaponsPayloadsAndPylonsNameNoLauncher)
{
    const ScratchFile copy(SampleWithout("Weapons"));
    // The copy lacks Weapons, so no launcher exists for payloads or pylons to name.
    ASSERT_TRUE(Service().LoadHandBook(copy.Path()));
    const MVNPtr<IPlaneSpecification> fighter = Service().FindPlaneSpecification("Stormcrest V-12");
    ASSERT_TRUE(fighter);
    const MVNPtr<IPayloadSpecification> patrol = Registered<IPayloadSpecification>(Service(), kStormcrestPatrol);
    ASSERT_TRUE(patrol) << "payloads are registered even when no pylon of theirs is";
    // The payload stays, but with no items, since its launchers are not found.
    EXPECT_EQ(patrol->GetItems()->GetCount(), 0);
    ASSERT_EQ(fighter->GetPylons()->GetCount(), 7);
    const MVNPtr<IWeaponCategories> mounts = fighter->GetPylons()->GetItem(1)->GetWeaponCategories();
    ASSERT_EQ(mounts->GetCount(), 1);
    // The pylon still lists its one weapon category, now with no launchers.
    EXPECT_EQ(mounts->GetItem(1)->GetLauncherSpecifications()->GetCount(), 0);
}

TEST_F(SampleHandbookTest, WithoutUnitsTheCountriesKeepTheirNamesAndCallSignsButOfferNoUnits)
{
    const ScratchFile copy(SampleWithout("Units"));
    ASSERT_TRUE(Service().LoadHandBook(copy.Path()));
    const MVNPtr<ICountrySpecification> arvenia = Registered<ICountrySpecification>(Service(), kArvenia);
    ASSERT_TRUE(arvenia);
    EXPECT_EQ(arvenia->GetCallSigns()->GetCount(), 3);
    // With no units loaded, the countries offer none, not even as static objects.
    EXPECT_EQ(arvenia->GetUnitSpecifications(kStaticObjects)->GetCount(), 0);
    EXPECT_EQ(arvenia->GetUnitSpecifications(kPlaneGroups)->GetCount(), 0);
    EXPECT_EQ(Registered<ICountrySpecification>(Service(), kMiravel)->GetCallSigns()->GetCount(), 1)
        << "the countries after the first are read from their own elements";
}

TEST_F(SampleHandbookTest, AnotherRootLoadsNothingButTheBuiltInItems)
{
    std::string text = ReadFile(kSample);
    // Every occurrence of the root name is replaced by a text of the same 15 characters. The new
    // text does not contain the old one, so the loop ends.
    for (std::size_t at; (at = text.find("Talvex_Registry")) != std::string::npos;)
        text.replace(at, 15, "Other_Registry_");
    const ScratchFile copy(text);

    // The load still reports success even though no section is read, since sections are taken only
    // below the Talvex_Registry root.
    ASSERT_TRUE(Service().LoadHandBook(copy.Path()));
    EXPECT_FALSE(Service().FindCategoryById(KindId(CategoryKind::Planes)));
    EXPECT_FALSE(Service().FindObject(kStormcrest));
    EXPECT_EQ(Service().GetCountrySpecifications()->GetCount(), 0);
    EXPECT_EQ(Service().GetSeasons()->GetCount(), 0);
    // Target Point is the built-in name, kept when no category gives it another.
    EXPECT_EQ(Service().GetTargetPointSpecification()->Name, "Target Point");
    EXPECT_EQ(Service().GetDefaultWorldObjectSpecification()->Name, "Group");
}

TEST_F(SampleHandbookTest, AFileThatDoesNotLoadRegistersNothing)
{
    const std::string text = ReadFile(kSample);
    // The first half of the sample is cut off mid-file, so it cannot parse as a whole document.
    const ScratchFile cut(text.substr(0, text.size() / 2));
    const ScratchFile missing;

    for (const std::string& path : {cut.Path(), missing.Path()}) {
        // Both a broken file and a missing one make LoadHandBook return false, and the checks
        // after it show nothing was registered, even on the second attempt.
        EXPECT_FALSE(Service().LoadHandBook(path)) << path;
        EXPECT_FALSE(Service().FindCategoryById(KindId(CategoryKind::Planes))) << path;
        EXPECT_FALSE(Service().FindObject(kWisp)) << path;
        EXPECT_EQ(Service().GetSkills()->GetCount(), 0) << path;
    }
}

}  // namespace
}  // namespace mervane
