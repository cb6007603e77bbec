/*
 * Declares the concrete classes behind the mission's option interfaces: time periods and
 * per-device failure periods, the player options, the mission's failure list with its probability,
 * and the mission options, which hold player options and a missile effectiveness value. Of these,
 * only the player options declare Clone and CopyTo. The failure list, the player options and the
 * mission options each offer a reset; for the mission options it is ResetFailures.
 */
#pragma once

#include <cstdint>
#include <string>

#include "mervane/interfaces.h"

namespace mervane {

class CTimePeriod : public ITimePeriod {
public:
    ~CTimePeriod() override;
};

class CDeviceFailurePeriod : public IDeviceFailurePeriod {
public:
    ~CDeviceFailurePeriod() override;

    // An open period: from 0 to -1 until the caller sets it.
    bool FinalConstruct() override;
};

class CDeviceFailurePeriods : public IDeviceFailurePeriods {
public:
    ~CDeviceFailurePeriods() override;

    MVNPtr<IDeviceFailurePeriod> Find(std::string deviceName) override;
};

class CPlayerOptions : public IPlayerOptions {
public:
    ~CPlayerOptions() override;

    bool FinalConstruct() override;

    MVNPtr<IPlayerOptions> Clone() override;
    bool CopyTo(IPlayerOptions* target) override;
    bool Reset() override;
};

class CMissionFailures : public IMissionFailures {
public:
    ~CMissionFailures() override;

    bool FinalConstruct() override;

    MVNPtr<ITimePeriod> AddFailure(std::string deviceName) override;
    std::int32_t GetProbability() override;
    std::int32_t SetProbability(std::int32_t value) override;
    bool Reset() override;

private:
    std::int32_t probability_ = 0;
};

class CMissionOptions : public IMissionOptions {
public:
    ~CMissionOptions() override;

    bool FinalConstruct() override;

    MVNPtr<IPlayerOptions> GetPlayerOptions() override;
    void SetPlayerOptions(IPlayerOptions* options) override;
    std::int32_t GetMissilesEffectiveness() override;
    std::int32_t SetMissilesEffectiveness(std::int32_t value) override;
    bool ResetFailures() override;

private:
    MVNPtr<IPlayerOptions> playerOptions_;
    std::int32_t missilesEffectiveness_ = 0;
};

}  // namespace mervane
