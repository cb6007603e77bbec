#pragma once

#include <string_view>

namespace mervane {

// Route-task categories the system itself names, by their fixed CLSIDs
// (compared exactly). The handbook file defines their tasks.
namespace route_task_kinds {

inline constexpr std::string_view kTakeOff = "{8297D481-DF12-4adc-94EE-C4E1B94EE777}";
inline constexpr std::string_view kLanding = "{1FA1B84A-3AD3-4353-8E0F-E9BB48251997}";
inline constexpr std::string_view kHelicopterTakeOff = "{4A84060C-0337-4adc-81AD-779FD829F2D0}";
inline constexpr std::string_view kHelicopterLanding = "{BF771547-3FFF-45e9-AC0F-BE9148B45009}";
// The plane default, which also replaces a landing task displaced by another.
inline constexpr std::string_view kPlaneDefault = "{2D0C3C57-2AB3-48ee-A1C2-BE75934F76F6}";
inline constexpr std::string_view kPlaneEveryPoint = "{C039E533-6F90-43a1-A23E-0436D6D532F5}";
inline constexpr std::string_view kPlaneWithTask13 = "{6156D907-5E76-438d-8B73-64337E63703E}";
inline constexpr std::string_view kHelicopterDefault = "{75CE7C2C-A3D7-4767-AE67-411B40E1D8AE}";
inline constexpr std::string_view kHelicopterEveryPoint = "{206EDA9D-F608-4762-A6FA-EDAC1F02E6EB}";
inline constexpr std::string_view kHelicopterWithTask13 = "{4D330070-34AB-4aa6-B200-C1CE53A2C5C1}";
inline constexpr std::string_view kSurfaceDefault = "{CC5B7FD2-8938-44d5-86F2-1A05553A728D}";
inline constexpr std::string_view kVehicleSecond = "{9F7286C4-4C5B-40b0-B8CB-87BF0B82474F}";
inline constexpr std::string_view kShipDefault = "{5CDE08E8-F851-4239-9CD2-075113A97C24}";
inline constexpr std::string_view kShipUnlocked = "{EDABE11E-CF3A-4649-A787-E9EAFD3E2774}";
// The object category of a ship unit that unlocks kShipUnlocked.
inline constexpr std::string_view kShipUnlockingObjectCategory = "{43FA3B64-4244-4355-8447-BABC651F8ACD}";

// World type ids of route tasks and tasks that the rules name.
inline constexpr int kTakeOffTaskId = 13;
inline constexpr int kLandingTaskId = 14;
inline constexpr int kReplacementTaskId = 0;
inline constexpr int kShipDefaultTaskId = 10;
inline constexpr int kGroupTaskUnlockingId = 13;
inline constexpr int kSubGroupTaskTakeOffOnlyId = 20;

}  // namespace route_task_kinds

}  // namespace mervane
