/*
 * Keeps the registry of stored types as a vector searched by type, so a type's index is the place
 * it first got a slot. StandardTypes fixes the names and order of every stored type, BuildRowTable
 * then lets each family attach its row functions to those existing slots, and RowTable builds that
 * once for the whole process.
 */
#include "persistence/row_table.h"

#include <algorithm>

namespace mervane {

// Linear search over the entries; Slot never lets a type appear twice, so the first match is the
// only one.
int RowRegistry::IndexOf(std::type_index type) const
{
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.type == type; });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

// Finds the type's entry or appends a fresh one with empty names and no row functions; Add also
// comes here, so a row for a type never passed to RegisterType lands as a new last entry with
// empty table and item names.
RowRegistry::Entry& RowRegistry::Slot(std::type_index type)
{
    if (const int index = IndexOf(type); index >= 0)
        return entries_[static_cast<std::size_t>(index)];
    // The returned reference points into the vector, and a later push_back can move it, so callers
    // finish with it before the next Slot call.
    entries_.push_back(Entry{type, {}, {}, {}, {}, {}});
    return entries_.back();
}

// The order of these calls is each type's index: IMission gets 0, ICountry 2, IHeliport 37.
RowRegistry StandardTypes()
{
    RowRegistry rows;
    // The stored names; "Routs" is what every file holds.
    rows.RegisterType<IMission>("Missions", "Mission");
    rows.RegisterType<ICoalition>("Coalitions", "Coalition");
    rows.RegisterType<ICountry>("Countries", "Country");
    rows.RegisterType<IGroup>("Groups", "Group");
    rows.RegisterType<IRoute>("Routs", "Route");
    rows.RegisterType<IRoutePoint>("RoutePoints", "RoutePoint");
    rows.RegisterType<IPosition>("Positions", "Position");
    rows.RegisterType<IRouteTask>("RouteTasks", "RouteTask");
    rows.RegisterType<IAirport>("Airports", "Airport");
    rows.RegisterType<IShip>("Ships", "Ship");
    rows.RegisterType<ICommander>("Commanders", "Commander");
    rows.RegisterType<ISkill>("Skills", "Skill");
    rows.RegisterType<IPlayerOptions>("PlayerOptions", "PlayerOption");
    rows.RegisterType<ISubGroup>("SubGroups", "SubGroup");
    rows.RegisterType<IPlane>("Planes", "Plane");
    rows.RegisterType<IPayloadSpecification>("Payloads", "Payload");
    rows.RegisterType<ICar>("Cars", "Car");
    rows.RegisterType<IFortification>("Fortifications", "Fortification");
    rows.RegisterType<ITask>("Tasks", "Task");
    rows.RegisterType<ITargetInfo>("TargetInfos", "TargetInfo");
    rows.RegisterType<IWorldObject>("WorldObjects", "WorldObject");
    rows.RegisterType<IPlace>("Places", "Place");
    rows.RegisterType<ILandObject>("LandObjects", "LandObject");
    rows.RegisterType<ILauncherSpecification>("Weapons", "Weapon");
    rows.RegisterType<IMeteo>("Meteos", "Meteo");
    rows.RegisterType<ISeason>("Seasons", "Season");
    rows.RegisterType<IFog>("Fogs", "Fog");
    rows.RegisterType<IClouds>("Clouds", "Cloud");
    rows.RegisterType<IAtmLayer>("AtmLayers", "AtmLayer");
    rows.RegisterType<IWind>("Winds", "Wind");
    rows.RegisterType<IPrecipitation>("Precipitations", "Precipitation");
    rows.RegisterType<IMissionGoal>("MissionGoals", "MissionGoal");
    rows.RegisterType<IVictoryCondition>("VictoryConditions", "VictoryCondition");
    rows.RegisterType<IMissionOptions>("MissionOptions", "MissionOption");
    rows.RegisterType<IMissionFailures>("MissionFailures", "MissionFailure");
    rows.RegisterType<ICampaign>("Campaigns", "Campaign");
    rows.RegisterType<IStage>("Stages", "Stage");
    rows.RegisterType<IHeliport>("Heliports", "Heliport");
    return rows;
}

namespace {

// Families run after the standard types, so their Add calls find existing slots and no index
// shifts; a later family adding a row for the same type replaces the earlier one.
RowRegistry BuildRowTable()
{
    RowRegistry rows = StandardTypes();

    RegisterMissionRows(rows);
    RegisterWeatherRows(rows);
    RegisterGoalAndOptionRows(rows);
    RegisterCoalitionRow(rows);
    RegisterForcesRows(rows);
    RegisterRouteRows(rows);
    RegisterUnitRows(rows);
    RegisterPlaceRows(rows);
    return rows;
}

}  // namespace

const RowRegistry& RowTable()
{
    // A function-local static: built on the first call, initialized once even if first calls
    // overlap, and shared by every later call.
    static const RowRegistry table = BuildRowTable();
    return table;
}

}  // namespace mervane
