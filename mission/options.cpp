/*
 * Holds mission options: player option flags with fixed defaults, a failure model and a missile
 * effectiveness. The failure model keeps a probability and one failure period per device name.
 * AddFailure finds or creates the entry for a device and hands back its time period for the caller
 * to fill. Percentages (failure probability, missile effectiveness) pass through ClampPercent, so
 * stored values stay within 0 to 100. CMissionOptions owns the player options and the failures and
 * exposes ResetFailures for a full mission clear.
 */
#include "mission/options.h"

#include <algorithm>

#include "core/list_search.h"

namespace mervane {

namespace {

// Keeps a percentage within 0 to 100, for example 150 → 100 and -5 → 0.
std::int32_t ClampPercent(std::int32_t value)
{
    return std::clamp<std::int32_t>(value, 0, 100);
}

}  // namespace

CTimePeriod::~CTimePeriod() = default;

CDeviceFailurePeriod::~CDeviceFailurePeriod() = default;

bool CDeviceFailurePeriod::FinalConstruct()
{
    DeviceName = "Unknown Device";
    // Each entry owns its own period object, and AddFailure returns that object for the caller to
    // edit.
    Period = MakeInstance<CTimePeriod>();
    Period->To = -1.0;
    return true;
}

CDeviceFailurePeriods::~CDeviceFailurePeriods() = default;

MVNPtr<IDeviceFailurePeriod> CDeviceFailurePeriods::Find(std::string deviceName)
{
    // Returns the first entry whose name matches exactly. AddFailure treats an empty result as
    // meaning no entry yet.
    return FirstMatch(Entries(), [&deviceName](const MVNPtr<IDeviceFailurePeriod>& entry) {
        return entry->DeviceName == deviceName;
    });
}

CPlayerOptions::~CPlayerOptions() = default;

bool CPlayerOptions::FinalConstruct()
{
    // Construction reuses Reset, so the defaults are defined in one place.
    return Reset();
}

MVNPtr<IPlayerOptions> CPlayerOptions::Clone()
{
    return MakeInstance<CPlayerOptions>();
}

bool CPlayerOptions::CopyTo(IPlayerOptions* target)
{
    // Copies all 18 options. A new option must be added here and in Reset to survive copying and
    // resets.
    if (!target)
        return false;
    target->Immortal = Immortal;
    target->CrashRecovery = CrashRecovery;
    target->CivTraffic = CivTraffic;
    target->UnlimitedFuel = UnlimitedFuel;
    target->UnlimitedWeapons = UnlimitedWeapons;
    target->EasyFlight = EasyFlight;
    target->EasyRadar = EasyRadar;
    target->RadioAssist = RadioAssist;
    target->ExternalLabels = ExternalLabels;
    target->ExternalView = ExternalView;
    target->AwacsView = AwacsView;
    target->AircraftSwitching = AircraftSwitching;
    target->AutoTalvex = AutoTalvex;
    target->AdvancedFlightModel = AdvancedFlightModel;
    target->PadLock = PadLock;
    target->MiniHUD = MiniHUD;
    target->AwacsViewFilter = AwacsViewFilter;
    target->GEffects = GEffects;
    return true;
}

bool CPlayerOptions::Reset()
{
    Immortal = false;
    CrashRecovery = false;
    CivTraffic = false;
    UnlimitedFuel = false;
    UnlimitedWeapons = false;
    EasyFlight = false;
    EasyRadar = false;
    RadioAssist = false;
    ExternalLabels = false;
    // ExternalView and AwacsView are the only flags that start enabled.
    ExternalView = true;
    AwacsView = true;
    AircraftSwitching = false;
    AutoTalvex = false;
    AdvancedFlightModel = false;
    PadLock = false;
    MiniHUD = false;
    AwacsViewFilter = 65535;
    GEffects = 0;
    return true;
}

CMissionFailures::~CMissionFailures() = default;

bool CMissionFailures::FinalConstruct()
{
    // The collection must exist before Reset, which clears it.
    DeviceFailurePeriods = MakeInstance<CDeviceFailurePeriods>();
    return Reset();
}

MVNPtr<ITimePeriod> CMissionFailures::AddFailure(std::string deviceName)
{
    // There is one entry per device name: a second AddFailure("X") returns the same period object
    // as the first.
    MVNPtr<IDeviceFailurePeriod> entry = DeviceFailurePeriods->Find(deviceName);
    if (!entry) {
        entry = MakeInstance<CDeviceFailurePeriod>();
        entry->DeviceName = std::move(deviceName);
        DeviceFailurePeriods->Add(entry.get());
    }
    return entry->Period;
}

std::int32_t CMissionFailures::GetProbability()
{
    return probability_;
}

std::int32_t CMissionFailures::SetProbability(std::int32_t value)
{
    // The clamped value is what gets stored and returned: SetProbability(120) yields 100.
    probability_ = ClampPercent(value);
    return probability_;
}

bool CMissionFailures::Reset()
{
    // Returns to the default of 100 and drops every device entry.
    probability_ = 100;
    DeviceFailurePeriods->Clear();
    return true;
}

CMissionOptions::~CMissionOptions() = default;

bool CMissionOptions::FinalConstruct()
{
    playerOptions_ = MakeInstance<CPlayerOptions>();
    MissionFailures = MakeInstance<CMissionFailures>();
    UserID = 0;
    // Set directly to 50, already within the 0 to 100 range that the setter enforces.
    missilesEffectiveness_ = 50;
    WorldDensity = 2;
    return true;
}

MVNPtr<IPlayerOptions> CMissionOptions::GetPlayerOptions()
{
    return playerOptions_;
}

// Whoever still holds the options object held until now sees the new values.
void CMissionOptions::SetPlayerOptions(IPlayerOptions* options)
{
    if (!options)
        return;
    options->CopyTo(playerOptions_.get());
    playerOptions_ = options;
}

std::int32_t CMissionOptions::GetMissilesEffectiveness()
{
    return missilesEffectiveness_;
}

std::int32_t CMissionOptions::SetMissilesEffectiveness(std::int32_t value)
{
    // Like SetProbability: SetMissilesEffectiveness(-10) stores and returns 0.
    missilesEffectiveness_ = ClampPercent(value);
    return missilesEffectiveness_;
}

bool CMissionOptions::ResetFailures()
{
    // Resets only the failure model; the player options and the other settings keep their values.
    return MissionFailures->Reset();
}

}  // namespace mervane
