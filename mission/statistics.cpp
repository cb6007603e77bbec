/*
 * Keeps one human player's tallies and turns each game event into a text line and an event code
 * for the host. A kill goes through CountKill, which changes the score or the pending score and a
 * counter, and then through TellKill, which stores the text and notifies. Ejects, crashes and
 * landings bank part of the pending score, then send their event and a score event. Every
 * notification passes through Notify to the world taken from the unit's mission, and the host
 * collects the text with GetLastEventText. CNetPlayer owns one CStatistics and keeps the bound
 * plane's NetPlayer link pointing back at itself.
 */
#include "mission/statistics.h"

#include <string>

namespace mervane {

namespace {

// Event codes handed to the host; each is a single bit.
enum EventCode : std::int32_t {
    kCrashCode = 1,
    kCarKillCode = 2,
    kPlaneKillCode = 8,
    kShipKillCode = 16,
    kScoreCode = 32,
    kLandingCode = 64,
    kEjectCode = 128,
};

// A missing unit, or one without a specification, is worth nothing.
std::int32_t Rate(IUnit* unit)
{
    if (!unit)
        return 0;
    const MVNPtr<IUnitSpecification> specification = unit->Specification;
    return specification ? specification->Rate : 0;
}

// Raises _com_error(1) when the unit's bosses name no coalition, so callers never receive an empty
// coalition.
MVNPtr<ICoalition> CoalitionOf(IUnit* unit)
{
    MVNPtr<ICoalition> coalition = unit->GetUnitBosses()->GetCoalition();
    if (!coalition)
        throw _com_error(1);
    return coalition;
}

// The coalition is compared by pointer with the mission's red one, and any other coalition counts
// as blue. The trailing blank separates the word from the quoted name.
const char* SideWord(IUnit* unit)
{
    const MVNPtr<IUnitBosses> bosses = unit->GetUnitBosses();
    const MVNPtr<ICoalition> coalition = bosses->GetCoalition();
    if (!coalition)
        throw _com_error(1);
    const MVNPtr<IMission> mission = bosses->GetMission();
    return coalition == mission->GetRedCoalition() ? "RED " : "BLUE ";
}

// The side, the commander's name in quotes and "(" with the unit's type;
// each event closes the parenthesis itself.
std::string UnitHead(IUnit* unit)
{
    // Example: a red unit whose commander is Ace, flying type X, gives RED "Ace"(X.
    std::string head = SideWord(unit);
    head += '"';
    head += unit->Commander->Name;
    head += "\"(";
    head += unit->Specification->Name;
    return head;
}

// Sums are made in 64 bits and cut back to 32, so a score beyond the int32 range wraps instead of
// overflowing in signed arithmetic.
std::int32_t Truncated(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

}  // namespace

CStatistics::~CStatistics() = default;

bool CStatistics::FinalConstruct()
{
    crashes_ = planeKills_ = shipKills_ = carKills_ = score_ = pending_ = 0;
    unit_ = nullptr;
    return true;
}

std::int32_t CStatistics::GetPlaneKills()
{
    return planeKills_;
}

std::int32_t CStatistics::GetShipKills()
{
    return shipKills_;
}

std::int32_t CStatistics::GetCarKills()
{
    return carKills_;
}

std::int32_t CStatistics::GetScore()
{
    return score_;
}

MVNPtr<IUnit> CStatistics::GetUnit()
{
    return unit_;
}

void CStatistics::SetUnit(IUnit* unit)
{
    // The unit is bound even when it has no mission to take a world from;
    // it then tells no world rather than the previous unit's.
    unit_ = unit;
    world_ = nullptr;
    if (unit)
        world_ = unit->GetUnitBosses()->GetMission()->World;
}

std::int32_t CStatistics::GetCrashes()
{
    return crashes_;
}

// The swap hands the text out and leaves text_ empty, so a second call before the next event
// returns an empty string.
std::string CStatistics::GetLastEventText()
{
    std::string text;
    std::swap(text, text_);
    return text;
}

// Kinds are tried in the order plane, ship, car. True only means a kind matched: a false from the
// specific report, as when no unit is bound, is not passed on.
bool CStatistics::ReportKill(IUnit* victim, std::string weapon)
{
    if (const MVNPtr<IPlane> plane = MVNPtr<IPlane>(victim)) {
        ReportPlaneKill(plane.get(), std::move(weapon));
        return true;
    }
    if (const MVNPtr<IShip> ship = MVNPtr<IShip>(victim)) {
        ReportShipKill(ship.get(), std::move(weapon));
        return true;
    }
    if (const MVNPtr<ICar> car = MVNPtr<ICar>(victim)) {
        ReportCarKill(car.get(), std::move(weapon));
        return true;
    }
    return false;
}

// Coalitions are compared by WorldTypeID, not as objects; if either side has no coalition,
// CoalitionOf raises.
bool CStatistics::IsFriendly(IUnit* other)
{
    return CoalitionOf(unit_.get())->WorldTypeID == CoalitionOf(other)->WorldTypeID;
}

// A friend's loss costs twice its rate at once; an enemy's waits in the
// pending score until the flight ends. Score and counter change together,
// before the text is built and before the host hears of either.
bool CStatistics::CountKill(IUnit* victim, std::int32_t& counter)
{
    // Example: with a rate of 30, a friendly kill takes the score from 100 to 40, while an enemy
    // kill takes pending from 0 to 30 and leaves the score alone.
    const bool friendly = IsFriendly(victim);
    if (friendly)
        score_ = Truncated(score_ - 2 * static_cast<std::int64_t>(Rate(victim)));
    else
        pending_ = Truncated(static_cast<std::int64_t>(pending_) + Rate(victim));
    ++counter;
    return friendly;
}

// The host may unbind the player, or let go of it, on the score event; the
// text was built while the unit was there.
void CStatistics::TellKill(std::string text, bool friendly, std::int32_t code)
{
    // Holds this object while the host runs, since a callback may drop the last outside reference.
    const MVNPtr<IStatistics> self(this);
    if (friendly)
        Notify(kScoreCode);
    text_ = std::move(text);
    Notify(code);
}

bool CStatistics::ReportPlaneKill(IPlane* victim, std::string weapon)
{
    // Plane kills count only while the own unit is a plane; ground kills need only a bound unit.
    if (!victim || !MVNPtr<IPlane>(unit_))
        return false;
    const bool friendly = CountKill(victim, planeKills_);
    // Example text: BLUE "Ace"(X) kill RED "Bob"(Y) by gun.
    TellKill(UnitHead(unit_.get()) + ") kill " + UnitHead(victim) + ")" + " by " + weapon, friendly,
             kPlaneKillCode);
    return true;
}

bool CStatistics::ReportShipKill(IShip* victim, std::string weapon)
{
    return ReportGroundKill(victim, weapon, shipKills_, kShipKillCode);
}

bool CStatistics::ReportCarKill(ICar* victim, std::string weapon)
{
    return ReportGroundKill(victim, weapon, carKills_, kCarKillCode);
}

bool CStatistics::ReportGroundKill(IUnit* victim, const std::string& weapon, std::int32_t& counter,
                                   std::int32_t code)
{
    if (!victim || !unit_)
        return false;
    const bool friendly = CountKill(victim, counter);
    // Ground victims are named only by side and quoted type, without a commander.
    TellKill(UnitHead(unit_.get()) + ") kill " + SideWord(victim) + "\"" + victim->Specification->Name + "\"" +
                 " by " + weapon,
             friendly, code);
    return true;
}

void CStatistics::Bank(std::int32_t banked)
{
    score_ = Truncated(static_cast<std::int64_t>(score_) + banked);
    pending_ = 0;
}

void CStatistics::TellFlightEnd(const std::string& text, std::int32_t code)
{
    const MVNPtr<IStatistics> self(this);
    text_ = UnitHead(unit_.get()) + text;
    Notify(code);
    // The score event that follows carries an empty text.
    text_.clear();
    Notify(kScoreCode);
}

bool CStatistics::ReportEject()
{
    if (!unit_)
        return false;
    // An eject keeps 70 percent, rounded toward zero: pending 95 gives 665 / 10 = 66.
    Bank(Truncated(7 * static_cast<std::int64_t>(pending_) / 10));
    TellFlightEnd(") eject", kEjectCode);
    return true;
}

bool CStatistics::ReportCrash()
{
    if (!unit_)
        return false;
    // A crash keeps a tenth: pending 95 banks 9.
    Bank(pending_ / 10);
    ++crashes_;
    TellFlightEnd(") crash", kCrashCode);
    return true;
}

bool CStatistics::ReportLanding(std::int32_t side, IShared* place)
{
    if (!unit_)
        return false;
    // A landing banks the whole pending score.
    Bank(pending_);
    std::string text = ") land at ";
    // Side 0 is neutral, 1 red and 2 blue; any other value adds no side word.
    switch (side) {
    case 0:
        text += "NEUTRAL ";
        break;
    case 1:
        text += "RED ";
        break;
    case 2:
        text += "BLUE ";
        break;
    default:
        break;
    }
    // Only an airport or a ship adds a name; for any other place the text ends after the side
    // word.
    if (const MVNPtr<IAirport> airport = MVNPtr<IAirport>(place))
        text += airport->Specification->Name;
    else if (const MVNPtr<IShip> ship = MVNPtr<IShip>(place))
        text += ship->Specification->Name;
    TellFlightEnd(text, kLandingCode);
    return true;
}

bool CStatistics::Reset()
{
    // The unit, the world and the last text stay as they are.
    crashes_ = planeKills_ = shipKills_ = carKills_ = score_ = pending_ = 0;
    return true;
}

bool CStatistics::OnDestroyed(IShared* object)
{
    // Both are held so that a host callback during Notify cannot free either one in the middle of
    // the loop.
    const MVNPtr<CStatistics> self(this);
    const MVNPtr<IShared> hold(object);
    if (!object)
        return false;
    if (!world_)
        return true;
    // A world between missions has no goal to report on.
    const MVNPtr<IMission> mission = world_->GetMission();
    if (!mission || !mission->MissionGoal)
        return true;
    const MVNPtr<IVictoryConditions> conditions = mission->MissionGoal->GetVictoryConditions();
    if (!conditions)
        return true;
    const std::int32_t count = conditions->GetCount();
    // Items are numbered from 1, and each matching condition sends its own score event named by
    // that number; the third, for example, gives GOAL-3.
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IVictoryCondition> condition = conditions->GetItem(i);
        if (!condition)
            continue;
        const MVNPtr<ITargetInfo> target = condition->GetTargetInfo();
        if (!target)
            continue;
        const MVNPtr<IWorldObject> watched = target->GetWorldObject();
        // Matched by identity, so different interface pointers to the same object still match.
        if (!watched || watched.Identity() != object)
            continue;
        text_.clear();
        const MVNPtr<IPlane> plane = MVNPtr<IPlane>(unit_);
        // Without a plane, a commander and a plane specification, the text is only the goal word,
        // such as fail GOAL-2.
        if (plane && plane->Commander && MVNPtr<IPlaneSpecification>(plane->Specification)) {
            text_ = SideWord(plane.get());
            text_ += '"';
            text_ += plane->Commander->Name;
            text_ += "\"(";
            text_ += plane->Specification->Name;
            text_ += ") ";
        }
        // An Action of 1 reads as complete; every other value reads as fail.
        text_ += target->Action == 1 ? "complete GOAL-" : "fail GOAL-";
        text_ += std::to_string(i);
        Notify(kScoreCode);
    }
    return true;
}

// Read anew for every event: the host may have unbound the player during
// the previous one.
void CStatistics::Notify(std::int32_t code)
{
    const MVNPtr<IUnit> unit = unit_;
    const MVNPtr<IWorld> world = world_;
    // No event reaches the host while either of the two is empty.
    if (unit && world)
        world->NotifyPlayerEvent(unit.Identity(), code);
}

CNetPlayer::~CNetPlayer() = default;

bool CNetPlayer::FinalConstruct()
{
    PlayerValue = 0;
    // The player's unit is stored only in this statistics object; GetUnit and SetUnit go through
    // it.
    statistics_ = MakeInstance<CStatistics>();
    return true;
}

MVNPtr<IStatistics> CNetPlayer::GetStatistics()
{
    return statistics_;
}

MVNPtr<IUnit> CNetPlayer::GetUnit()
{
    if (!statistics_)
        return {};
    return statistics_->GetUnit();
}

void CNetPlayer::SetUnit(IUnit* unit)
{
    if (!statistics_)
        return;
    // The plane let go of may hold the last reference to this player.
    const MVNPtr<INetPlayer> self(this);
    // The old plane's back link is cleared before rebinding; a unit that is not a plane gets no
    // back link.
    if (const MVNPtr<IPlane> previous = MVNPtr<IPlane>(statistics_->GetUnit()))
        previous->NetPlayer = nullptr;
    statistics_->SetUnit(unit);
    if (const MVNPtr<IPlane> plane = MVNPtr<IPlane>(unit))
        plane->NetPlayer = this;
}

}  // namespace mervane
