#pragma once

// A mission's weather, its options with the device failures, and the player
// options. Their values are public members that callers change in place.

#include <cstdint>
#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/ptr.h"

namespace mervane {

class MERVANE_API IMeteo : public virtual IShared {
public:
    ~IMeteo() override;

    // Three layers: altitude 0, below 8000, and 8000 upward.
    virtual MVNPtr<IAtmLayer> GetAtmLayer(std::uint32_t altitude) = 0;
    // A new list on every call; the layers themselves are shared.
    virtual MVNPtr<IAtmLayers> GetAtmLayers() = 0;
    virtual bool Reset() = 0;

    std::int32_t Temperature = 0;
    std::uint32_t Visibility = 0;
    MVNPtr<IFog> Fog;
    MVNPtr<IClouds> Clouds;
    // Handbook items; no precipitation is an empty pointer.
    MVNPtr<IPrecipitation> Precipitation;
    MVNPtr<ISeason> Season;
};

class MERVANE_API IWind : public virtual IShared {
public:
    ~IWind() override;

    virtual bool Reset() = 0;

    float Speed = 0.0f;
    std::uint32_t Direction = 0;
};

class MERVANE_API IFog : public virtual IShared {
public:
    ~IFog() override;

    virtual bool Reset() = 0;

    std::uint32_t Thickness = 0;
    std::uint32_t Density = 0;
};

class MERVANE_API IClouds : public virtual IShared {
public:
    ~IClouds() override;

    virtual bool Reset() = 0;

    std::uint32_t Base = 0;
    std::uint32_t Density = 0;
    std::uint32_t Thickness = 0;
};

class MERVANE_API IAtmLayer : public virtual IShared {
public:
    ~IAtmLayer() override;

    virtual bool Reset() = 0;

    MVNPtr<IWind> Wind;
    std::uint32_t Turbulance = 0;
};

class MERVANE_API IMissionOptions : public virtual IShared {
public:
    ~IMissionOptions() override;

    virtual MVNPtr<IPlayerOptions> GetPlayerOptions() = 0;
    // The object held until now first receives the given values, so whoever
    // else holds it sees them; then the given object takes its place.
    virtual void SetPlayerOptions(IPlayerOptions* options) = 0;
    virtual std::int32_t GetMissilesEffectiveness() = 0;
    // Clamped to 0..100; answers the value stored.
    virtual std::int32_t SetMissilesEffectiveness(std::int32_t value) = 0;
    virtual bool ResetFailures() = 0;

    std::int32_t UserID = 0;
    std::int32_t WorldDensity = 0;
    MVNPtr<IMissionFailures> MissionFailures;
};

class MERVANE_API IPlayerOptions : public virtual IShared {
public:
    ~IPlayerOptions() override;

    // New options with the reset values; nothing is copied from this object.
    virtual MVNPtr<IPlayerOptions> Clone() = 0;
    virtual bool CopyTo(IPlayerOptions* target) = 0;
    virtual bool Reset() = 0;

    bool Immortal = false;
    bool CrashRecovery = false;
    bool CivTraffic = false;
    bool UnlimitedFuel = false;
    bool UnlimitedWeapons = false;
    bool EasyFlight = false;
    bool EasyRadar = false;
    bool RadioAssist = false;
    bool ExternalLabels = false;
    bool ExternalView = false;
    bool AwacsView = false;
    bool AircraftSwitching = false;
    bool AutoTalvex = false;
    bool AdvancedFlightModel = false;
    bool PadLock = false;
    bool MiniHUD = false;
    std::int32_t AwacsViewFilter = 0;
    std::int32_t GEffects = 0;
};

class MERVANE_API IMissionFailures : public virtual IShared {
public:
    ~IMissionFailures() override;

    // One entry per device name (exact match): the caller sets the span
    // through the period it gets back.
    virtual MVNPtr<ITimePeriod> AddFailure(std::string deviceName) = 0;
    virtual std::int32_t GetProbability() = 0;
    // Clamped to 0..100; answers the value stored.
    virtual std::int32_t SetProbability(std::int32_t value) = 0;
    virtual bool Reset() = 0;

    MVNPtr<IDeviceFailurePeriods> DeviceFailurePeriods;
};

class MERVANE_API IDeviceFailurePeriod : public virtual IShared {
public:
    ~IDeviceFailurePeriod() override;

    std::string DeviceName;
    // When the device fails.
    MVNPtr<ITimePeriod> Period;
};

}  // namespace mervane
