#pragma once

#include <cstdint>
#include <string>

#include "world/life_events.h"
#include "mervane/interfaces.h"

namespace mervane {

// What one human player's unit did in play: kills, crashes and a score whose
// pending part is banked only when the flight ends. Every event is passed to
// the host through the world of the unit's mission.
class CStatistics : public IStatistics, public ILifeEventsSubscriberImpl<CStatistics> {
public:
    ~CStatistics() override;

    bool FinalConstruct() override;

    std::int32_t GetPlaneKills() override;
    std::int32_t GetShipKills() override;
    std::int32_t GetCarKills() override;
    std::int32_t GetScore() override;
    MVNPtr<IUnit> GetUnit() override;
    void SetUnit(IUnit* unit) override;
    std::int32_t GetCrashes() override;
    std::string GetLastEventText() override;
    bool ReportKill(IUnit* victim, std::string weapon) override;
    // The reports below answer false, and change nothing, while no unit is set.
    bool ReportCrash() override;
    bool ReportLanding(std::int32_t side, IShared* place) override;
    bool ReportEject() override;
    bool ReportCarKill(ICar* victim, std::string weapon) override;
    bool ReportShipKill(IShip* victim, std::string weapon) override;
    bool ReportPlaneKill(IPlane* victim, std::string weapon) override;
    bool Reset() override;

    // Reports a goal event when the destroyed object is watched by one of
    // the current mission's victory conditions.
    bool OnDestroyed(IShared* object) override;

private:
    bool ReportGroundKill(IUnit* victim, const std::string& weapon, std::int32_t& counter, std::int32_t code);
    // A flight's end: `banked` of the pending score goes into the score and
    // the rest is dropped, before the event's text is built, so that a text
    // that cannot be built (a missing link raises) leaves the score banked.
    void Bank(std::int32_t banked);
    // The event with the own unit's head and `text`, then the score event.
    void TellFlightEnd(const std::string& text, std::int32_t code);
    bool IsFriendly(IUnit* other);
    // Answers whether the victim was a friend.
    bool CountKill(IUnit* victim, std::int32_t& counter);
    void TellKill(std::string text, bool friendly, std::int32_t code);
    void Notify(std::int32_t code);

    std::int32_t crashes_ = 0;
    std::int32_t planeKills_ = 0;
    std::int32_t shipKills_ = 0;
    std::int32_t carKills_ = 0;
    std::int32_t score_ = 0;
    std::int32_t pending_ = 0;
    MVNPtr<IUnit> unit_;
    std::string text_;
    MVNPtr<IWorld> world_;
};

class CNetPlayer : public INetPlayer {
public:
    ~CNetPlayer() override;

    bool FinalConstruct() override;

    MVNPtr<IStatistics> GetStatistics() override;
    MVNPtr<IUnit> GetUnit() override;
    void SetUnit(IUnit* unit) override;

private:
    MVNPtr<IStatistics> statistics_;
};

}  // namespace mervane
