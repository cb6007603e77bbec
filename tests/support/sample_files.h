/*
 * Builds the sample missions and the demo campaign from handbook objects looked up through
 * GetWorldService, so the sample handbook must be loaded there before any builder runs. Each
 * builder starts with Describe, then adds countries, groups, subgroups, units and route points
 * through the sample_missions helpers. BuildDemoStage reuses the two mission builders and calls
 * Describe again afterwards to give each stage its own header. WriteSampleFiles saves each mission
 * with one CMissionPersistor, then the campaign with CCampaignStateSerializer and two text files,
 * stopping at the first failure.
 */
#pragma once

// The sample files of data/: missions over the sample handbook and a small
// campaign series for the console programs, written by the library itself.
// The test SampleFilesTest keeps data/ equal to what this writes; run it with
// MERVANE_WRITE_SAMPLES=1 to write the files anew.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "mission/campaign.h"
#include "mission/mission.h"
#include "persistence/campaign_serializer.h"
#include "persistence/mission_persistor.h"
#include "support/sample_missions.h"

namespace mervane::samples {

// Sets up what every sample mission shares: title, time, map window.
inline void Describe(IMission& mission, const std::string& title, const std::string& description, std::int32_t start)
{
    // Title, description and start time vary per mission; the map window below is the same for
    // every sample.
    mission.Title = title;
    mission.Description = description;
    mission.StartTime = start;
    // The window spans -20000 to 20000 on both axes, with left below right and bottom below top.
    mission.MapPositionLeft = -20000.0f;
    mission.MapPositionTop = 20000.0f;
    mission.MapPositionRight = 20000.0f;
    mission.MapPositionBottom = -20000.0f;
}

// Takes the Planes category's task list from the world service and picks the task whose id is
// `id`.
inline MVNPtr<ITask> PlaneTask(std::int32_t id)
{
    return GetWorldService()->GetTasksByCategoryId(KindId(CategoryKind::Planes))->FindByID(id);
}

// Two fighters on patrol against a column of vehicles.
inline void BuildSmallMission(IMission& mission)
{
    Describe(mission, "Border Patrol", "Two fighters patrol the Arvenian border.", 30600);
    // One route task object is shared by both waypoints of the patrol.
    const MVNPtr<IRouteTask> turn = RouteTask(kEnRoute, 3);
    const MVNPtr<ICountry> arvenia = AddCountry(*mission.GetRedCoalition(), kArvenia);
    const MVNPtr<IGroup> wing = AddGroup(*arvenia, CategoryKind::Planes, "Patrol");
    const MVNPtr<ISubGroup> flight = AddSubGroup(*wing, "Falcon", kFalcon);
    flight->SetTask(PlaneTask(1).get());
    AddUnit(*flight, kStormcrest, 1000.0, 1000.0);
    AddUnit(*flight, kStormcrest, 1050.0, 1000.0);
    // The first waypoint lies on the lead unit at 1000, 1000, so the route starts where the flight
    // stands.
    AddPoint(*wing, 1000.0, 1000.0, 700.0f, turn.get());
    AddPoint(*wing, 9000.0, 4000.0, 850.0f, turn.get());

    const MVNPtr<ICountry> duskland = AddCountry(*mission.GetBlueCoalition(), kDuskland);
    // The blue column gets one route point on its first vehicle, using the march route task with
    // id 20.
    const MVNPtr<IGroup> column = AddGroup(*duskland, CategoryKind::Cars, "Column");
    const MVNPtr<ISubGroup> vehicles = AddSubGroup(*column, "Column");
    AddUnit(*vehicles, kHalvard, 8000.0, 4200.0);
    AddUnit(*vehicles, kHalvard, 8050.0, 4200.0);
    AddPoint(*column, 8000.0, 4200.0, 30.0f, RouteTask(kMarch, 20).get());
}

// Every kind of unit, route ends of every kind, targets on a group, a unit,
// a land object and a place, two groups targeting each other, a custom
// payload shared by two planes, weather, goal and options.
inline void BuildRichMission(IMission& mission)
{
    Describe(mission, "Harbour Storm", "A strike on the Duskland harbour under winter skies.", 21600);
    const MVNPtr<IRouteTask> turn = RouteTask(kEnRoute, 3);
    ICoalition& red = *mission.GetRedCoalition();
    ICoalition& blue = *mission.GetBlueCoalition();

    // Blue first: the targets of the red flights.
    const MVNPtr<ICountry> duskland = AddCountry(blue, kDuskland);
    const MVNPtr<IGroup> hunters = AddGroup(*duskland, CategoryKind::Planes, "Hunters");
    const MVNPtr<ISubGroup> pair = AddSubGroup(*hunters, "Badger", kBadger);
    pair->SetTask(PlaneTask(3).get());
    AddUnit(*pair, kTessel, -5000.0, 6000.0);
    AddUnit(*pair, kTessel, -5040.0, 6000.0);
    const MVNPtr<IRoutePoint> huntersPoint = AddPoint(*hunters, -5000.0, 6000.0, 600.0f, turn.get());
    AddPoint(*hunters, 0.0, 0.0, 650.0f, turn.get());
    const MVNPtr<IGroup> convoy = AddGroup(*duskland, CategoryKind::Cars, "Convoy");
    const MVNPtr<ISubGroup> column = AddSubGroup(*convoy, "Convoy");
    const MVNPtr<IUnit> tank = AddUnit(*column, kHalvard, 12000.0, 3000.0);
    const MVNPtr<IUnit> carrier = AddUnit(*column, kOsric, 12040.0, 3000.0);
    // The second vehicle is marked dead, so the rich sample holds a dead unit inside a live
    // subgroup.
    column->SetUnitDead(carrier.get());
    AddPoint(*convoy, 12000.0, 3000.0, 35.0f, RouteTask(kMarch, 21).get());
    const MVNPtr<IGroup> harbour = AddGroup(*duskland, CategoryKind::Ships, "Harbour Guard");
    const MVNPtr<ISubGroup> boats = AddSubGroup(*harbour, "Harbour Guard");
    const MVNPtr<IUnit> boat = AddUnit(*boats, kBrisk, 15000.0, -2000.0);
    AddPoint(*harbour, 15000.0, -2000.0, 20.0f, RouteTask(kNavigation, 30).get());
    const MVNPtr<IGroup> depotGuard = AddGroup(*duskland, CategoryKind::Statics, "Depot Guard");
    const MVNPtr<ISubGroup> guard = AddSubGroup(*depotGuard, "Depot Guard");
    const MVNPtr<IUnit> refuelling = AddUnit(*guard, kRefuellingPoint, 14000.0, -1500.0);
    AddUnit(*guard, kBunker, 14100.0, -1500.0);
    const MVNPtr<ICountry> miravel = AddCountry(blue, kMiravel);
    // A second blue country holds a static unit whose type is given by a literal CLSID instead of
    // a named constant.
    AddUnit(*AddSubGroup(*AddGroup(*miravel, CategoryKind::Statics, "Tower"), "Tower"),
            "{E115821E-BC3E-47BB-9F33-72AC1646F0F7}", 16000.0, 0.0);

    // Red.
    const MVNPtr<ICountry> arvenia = AddCountry(red, kArvenia);
    const MVNPtr<IGroup> strike = AddGroup(*arvenia, CategoryKind::Planes, "Strike");
    const MVNPtr<ISubGroup> falcon = AddSubGroup(*strike, "Falcon", kFalcon);
    falcon->SetTask(PlaneTask(4).get());
    // The two units are taken through IPlane so payload, fuel and paint can be set on them.
    const MVNPtr<IPlane> lead(AddUnit(*falcon, kStormcrest, -100.0, -100.0));
    const MVNPtr<IPlane> wing(AddUnit(*falcon, kStormcrest, -140.0, -100.0));
    // The custom payload is made on the lead with its own CLSID and launchers on stations 1, 2 and
    // 6; setting it on both planes makes them share one payload object.
    const MVNPtr<IPayloadSpecification> custom = lead->CreateCustomPayload("Wisp and Lance");
    custom->CLSID = "{7A6F1C2E-5B0D-4E3A-9C1B-2D4E6F8A0B1C}";
    custom->AddItem(1, Find<ILauncherSpecification>(kWisp).get());
    custom->AddItem(2, Find<ILauncherSpecification>(kLance).get());
    custom->AddItem(6, Find<ILauncherSpecification>(kWisp).get());
    lead->SetPayload(custom.get());
    wing->SetPayload(custom.get());
    // Only the lead gets fuel, a paint scheme and a named commander; board numbers are set through
    // IPlaneInit on both.
    lead->SetFuelQuantity(3000.0f);
    MVNPtr<IPlaneInit>(lead)->SetBoardNum(12);
    MVNPtr<IPlaneInit>(wing)->SetBoardNum(14);
    lead->PaintScheme = GetWorldService()->FindPaintScheme(kGreyScheme);
    lead->Commander->Name = "Ria Vell";
    // The commander keeps the mission's player options as its "Options" attribute.
    MVNPtr<IAttributesKeeper>(lead->Commander)->SetObjectAttribute("Options", mission.MissionOptions->GetPlayerOptions().get());
    const MVNPtr<IRoute> strikeRoute = strike->GetRoute();
    const MVNPtr<IRoutePoint> ingress = AddPoint(*strike, -100.0, -100.0, 750.0f, turn.get());
    const MVNPtr<IRoutePoint> attack = AddPoint(*strike, 12000.0, 3000.0, 800.0f, RouteTask(kEnRoute, 5).get());
    const MVNPtr<IRoutePoint> egress = AddPoint(*strike, 14000.0, -1500.0, 800.0f, turn.get());
    // The strike route begins and ends at two different airports found in the mission.
    strikeRoute->SetDepartureDirect(Airport(mission, kHarven).get());
    strikeRoute->SetArrivalDirect(Airport(mission, kCastel).get());
    // Targets cover each kind: the hunters group at ingress, the convoy group and its tank at the
    // attack point, a land object and a new place at egress.
    Target(red, *falcon, *ingress, hunters.get());
    Target(red, *falcon, *attack, convoy.get());
    Target(red, *falcon, *attack, tank.get());
    const MVNPtr<ITargetInfo> depot =
        Target(red, *falcon, *egress, mission.GetLandObjectByCLSID(kFuelDepot, 9001).get());
    // The depot target is also tied to the bombs category.
    falcon->AddTargetInfo(depot.get(), Find<ICategory>(kBombsCategory).get());
    Target(red, *falcon, *egress, mission.AddPlace(14500.0, -1800.0).get());
    // The hunters hunt the strike: two groups targeting each other.
    Target(blue, *pair, *huntersPoint, strike.get());

    const MVNPtr<IGroup> rotors = AddGroup(*arvenia, CategoryKind::Helicopters, "Rotors");
    const MVNPtr<ISubGroup> rotor = AddSubGroup(*rotors, "Lantern", "{DC89E9F7-07C1-45D8-A6C6-8294896C5EA1}");
    AddUnit(*rotor, kRotavan, 2000.0, 500.0);
    AddPoint(*rotors, 2000.0, 500.0, 200.0f, RouteTask("{B60EDB4F-473D-4B01-BEED-A9C081157607}", 6).get());
    const MVNPtr<IGroup> fleet = AddGroup(*arvenia, CategoryKind::Ships, "Fleet");
    // The frigate is kept so the helicopter route can depart from it.
    const MVNPtr<IUnit> frigate = AddUnit(*AddSubGroup(*fleet, "Fleet"), kAldermoor, 3000.0, -4000.0);
    AddPoint(*fleet, 3000.0, -4000.0, 25.0f, RouteTask(kNavigation, 30).get());
    const MVNPtr<IGroup> base = AddGroup(*arvenia, CategoryKind::Statics, "Forward Base");
    const MVNPtr<ISubGroup> baseUnits = AddSubGroup(*base, "Forward Base");
    // The helipad is kept as the helicopter route's arrival.
    const MVNPtr<IUnit> helipad = AddUnit(*baseUnits, kFieldHelipad, 2500.0, 600.0);
    AddUnit(*baseUnits, kBunker, 2550.0, 600.0);
    // Route ends on a ship and a heliport.
    rotors->GetRoute()->SetDepartureDirect(frigate.get());
    rotors->GetRoute()->SetArrivalDirect(helipad.get());
    const MVNPtr<IGroup> armour = AddGroup(*arvenia, CategoryKind::Cars, "Armour");
    const MVNPtr<ISubGroup> tanks = AddSubGroup(*armour, "Armour");
    AddUnit(*tanks, kHalvard, 6000.0, 2000.0);
    AddUnit(*tanks, kOsric, 6040.0, 2000.0);
    AddPoint(*armour, 6000.0, 2000.0, 40.0f, RouteTask(kMarch, 20).get());

    // Weather.
    IMeteo& meteo = *mission.Meteo;
    meteo.Temperature = -6;
    meteo.Visibility = 12000;
    meteo.Season = GetWorldService()->FindSeason("Winter");
    // Precipitation 4 is set only when the world service knows a season named "Winter"; otherwise
    // it stays as the meteo holds it.
    if (meteo.Season)
        meteo.Precipitation = meteo.Season->GetPrecipitations()->FindByID(4);
    meteo.Fog->Thickness = 300;
    meteo.Fog->Density = 2;
    meteo.Clouds->Base = 1800;
    meteo.Clouds->Density = 7;
    meteo.Clouds->Thickness = 900;
    const MVNPtr<IAtmLayer> ground = meteo.GetAtmLayer(0);
    ground->Wind->Speed = 9.5f;
    // Direction is unsigned 32-bit, so -30 is stored as 2^32 - 30 = 4294967266.
    ground->Wind->Direction = static_cast<std::uint32_t>(-30);
    ground->Turbulance = 2;

    // Goal and options.
    mission.MissionGoal->Description = "Sink the harbour guard and stop the convoy.";
    // Each victory condition is a goal target made by GetTarget for a ship unit, the convoy group
    // and the refuelling point.
    mission.MissionGoal->AddVictoryCondition(mission.MissionGoal->GetTarget(boat.get()).get());
    mission.MissionGoal->AddVictoryCondition(mission.MissionGoal->GetTarget(convoy.get()).get());
    mission.MissionGoal->AddVictoryCondition(mission.MissionGoal->GetTarget(refuelling.get()).get());
    mission.MissionOptions->SetMissilesEffectiveness(80);
    mission.MissionOptions->WorldDensity = 2;
    mission.MissionOptions->MissionFailures->SetProbability(10);
    // The radar failure window runs from 600 to 1200.
    const MVNPtr<ITimePeriod> radar = mission.MissionOptions->MissionFailures->AddFailure("Radar");
    radar->From = 600.0;
    radar->To = 1200.0;
    mission.MissionOptions->GetPlayerOptions()->Immortal = true;
    mission.MissionOptions->GetPlayerOptions()->GEffects = 2;
}

// The two stages of the demo campaign.
inline void BuildDemoStage(IMission& mission, int stage)
{
    // Stage 1 builds the small mission and stage 2 the rich one; the second Describe overwrites
    // title, description and start time, and sets the same map window again.
    if (stage == 1) {
        BuildSmallMission(mission);
        Describe(mission, "Dawn Patrol", "Stage one: clear the border of Duskland armour.", 21600);
        return;
    }
    BuildRichMission(mission);
    Describe(mission, "Harbour Strike", "Stage two: strike the harbour that supplies the armour.", 25200);
}

// These strings go both into the campaign object and into the text files, so the two always agree.
inline const char* kDemoTitle = "Demo Campaign";
inline const char* kDemoResult = "Two stages over the Arvenian border.";

inline bool WriteText(const std::string& path, const std::string& text)
{
    // Truncates any earlier file; the result is false when opening or writing failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The mission samples, by file name.
inline std::vector<std::string> SampleMissionNames()
{
    // These names must match the ones WriteSampleFiles writes; demo.cmp and the text files are not
    // listed.
    return {"small.mis", "rich.mis", "demo_1.mis", "demo_2.mis"};
}

// Writes every sample into `folder` (a path ending in "/"); false at the first
// failure.
inline bool WriteSampleFiles(const std::string& folder)
{
    // One persistor saves all four missions.
    const MVNPtr<CMissionPersistor> persistor = MakeInstance<CMissionPersistor>();
    const MVNPtr<CCampaignStateSerializer> campaigns = MakeInstance<CCampaignStateSerializer>();
    {
        // Each standalone mission lives in its own block and is released before the next one is
        // built.
        const MVNPtr<IMission> mission = MakeInstance<CMission>();
        BuildSmallMission(*mission);
        if (!persistor->SaveMission(folder + "small.mis", mission.get()))
            return false;
    }
    {
        const MVNPtr<IMission> mission = MakeInstance<CMission>();
        BuildRichMission(*mission);
        if (!persistor->SaveMission(folder + "rich.mis", mission.get()))
            return false;
    }
    // The stage missions belong to the campaign through CreateStage; each is saved alone as
    // demo_N.mis before the whole campaign is saved.
    const MVNPtr<ICampaign> campaign = MakeInstance<CCampaign>();
    campaign->Title = kDemoTitle;
    campaign->Description = "A short campaign of the sample world.";
    campaign->ResultDescription = kDemoResult;
    for (int stage = 1; stage <= 2; ++stage) {
        const MVNPtr<IStage> made = campaign->CreateStage();
        BuildDemoStage(*made->GetMission(), stage);
        if (!persistor->SaveMission(folder + "demo_" + std::to_string(stage) + ".mis", made->GetMission().get()))
            return false;
    }
    // The && chain saves demo.cmp first; the title file is written only if that worked, and the
    // result file only after the title file.
    return campaigns->SaveCampaign(folder + "demo.cmp", campaign.get()) &&
           WriteText(folder + "demo_title.txt", kDemoTitle) && WriteText(folder + "demo_descr.txt", kDemoResult);
}

}  // namespace mervane::samples
