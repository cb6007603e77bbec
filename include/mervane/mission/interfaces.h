#pragma once

// Missions, campaigns and their stages, the mission goal with its victory
// conditions and targets, the statistics of human players, and the runtime
// world through which a running mission reaches its host.

#include <cstdint>
#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/interfaces.h"
#include "mervane/core/ptr.h"

namespace mervane {

// The host's callbacks on the runtime world; each gets back the context it
// was installed with. The request callback asks the host to refill the
// player list (called with 1 and 0).
using RequestCallback = void (*)(std::int32_t request, std::int32_t argument, void* context);
// Event codes are bits: 1 crash, 2 ground-vehicle kill, 8 plane kill,
// 16 ship kill, 32 score or event text changed, 64 landing, 128 ejection.
using PlayerEventCallback = void (*)(IShared* netPlayer, void* context, std::int32_t code);

class MERVANE_API IMission : public virtual IShared {
public:
    ~IMission() override;

    virtual MVNPtr<ILandObject> FindLandObjectAt(double latitude, double longitude) = 0;
    // A free target point; the mission does not keep it.
    virtual MVNPtr<IPlace> AddPlace(double latitude, double longitude) = 0;
    // A skill id of -1 selects every commander.
    virtual MVNPtr<ICommanders> GetCommanders(std::int32_t groupKind, std::int32_t skillId) = 0;
    virtual MVNPtr<ICoalition> GetRedCoalition() = 0;
    virtual MVNPtr<ICoalition> GetBlueCoalition() = 0;
    // Refilled on every call: red, then blue.
    virtual MVNPtr<ICoalitions> GetCoalitions() = 0;
    virtual MVNPtr<IAirports> GetAirports() = 0;
    virtual bool IsLocked() = 0;
    virtual bool IsReadOnly() = 0;
    // Answers its argument; a locked mission keeps its flag.
    virtual bool SetReadOnly(bool readOnly) = 0;
    virtual bool IsEditable(std::int32_t what) = 0;
    virtual bool ResetDeadUnits() = 0;
    virtual bool Unlock(std::string password) = 0;
    // Locks the mission and makes it read-only, even for an empty password.
    // False, changing nothing, for a password whose stored form (each byte
    // XOR 1) is no XML text without tabs and line ends; a loaded mission
    // keeps whatever its file held, and is locked all the same.
    virtual bool SetPassword(std::string password) = 0;
    // Brings the human player's flight over from another mission.
    virtual bool MergeGroups(IMission* other) = 0;
    virtual bool Clear() = 0;
    virtual MVNPtr<ILandObject> GetLandObjectByCLSID(std::string clsid, std::int32_t worldID) = 0;
    virtual MVNPtr<ILandObject> GetLandObject(std::int32_t specificationID, std::int32_t worldID) = 0;
    // Keeps the player skill to the leader of a flight.
    virtual bool CanTakeSkill(ICommander* commander, ISkill* skill) = 0;
    virtual MVNPtr<ISkills> GetUnitSkills(IUnit* unit) = 0;
    virtual MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification* specification, ITask* task) = 0;
    virtual MVNPtr<IShared> GetObjectByID(std::int32_t id) = 0;
    // 0 for an object without a run-time ID.
    virtual std::int32_t FindID(IShared* object) = 0;
    virtual void SetRedCoalition(ICoalition* coalition) = 0;
    virtual void SetBlueCoalition(ICoalition* coalition) = 0;
    virtual MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() = 0;
    virtual std::string GetPassword() = 0;
    virtual bool ResetStatistics() = 0;
    // For a unit leaving the mission.
    virtual bool ForgetObject(IUnit* unit) = 0;
    virtual bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) = 0;
    virtual bool RemoveTargetsOfGroup(IGroup* group) = 0;
    // Moves the group to the country and re-equips it with that country's aircraft.
    virtual bool TransferGroup(IGroup* group, ICountry* country) = 0;
    // Run by the serializers once a whole mission has been read.
    virtual bool OnLoaded() = 0;
    // Leaves at most one commander with the player skill.
    virtual bool SettlePlayerCommander() = 0;
    virtual bool SetPlayerCommander(ICommander* commander) = 0;

    std::string Title;
    std::string Description;
    // Seconds of the day.
    std::int32_t StartTime = 0;
    // Empty outside a campaign.
    MVNPtr<IMissionBosses> Bosses;
    MVNPtr<IMeteo> Meteo;
    MVNPtr<IMissionOptions> MissionOptions;
    MVNPtr<IPlayerInfo> PlayerInfo;
    MVNPtr<IMissionGoal> MissionGoal;
    // Which side may receive merged flights: 0 either, 1 red only, 2 blue only.
    std::int32_t MergeMode = 0;
    // The host's; the library only clears it.
    bool HostFlag = false;
    MVNPtr<IStage> Stage;
    MVNPtr<IWorld> World;
    // While set, the mission is stored as unplayed.
    bool CleanSave = false;
    float MapPositionTop = 0.0f;
    float MapPositionLeft = 0.0f;
    float MapPositionBottom = 0.0f;
    float MapPositionRight = 0.0f;
};

class MERVANE_API ICampaign : public virtual IShared {
public:
    ~ICampaign() override;

    virtual bool AddStage(IStage* stage) = 0;
    virtual MVNPtr<IStage> CreateStage() = 0;
    virtual MVNPtr<IStages> GetStages() = 0;
    // The first stage not yet completed, else the last one.
    virtual MVNPtr<IStage> GetCurrentStage() = 0;
    // True when any stage's mission has CleanSave set.
    virtual bool IsCleanSave() = 0;
    virtual void SetCleanSave(bool cleanSave) = 0;
    virtual bool ResetStages() = 0;
    // A campaign never loses its last stage.
    virtual bool RemoveStage(IStage* stage) = 0;
    virtual MVNPtr<IStage> GetNextStage(IStage* stage) = 0;
    virtual MVNPtr<IStage> GetPreviousStage(IStage* stage) = 0;
    virtual MVNPtr<ICampaignBossInfo> GetCampaignBossInfo() = 0;

    std::string Title;
    std::string Description;
    std::string ResultDescription;
};

class MERVANE_API IStage : public virtual IShared {
public:
    ~IStage() override;

    virtual MVNPtr<IMission> GetMission() = 0;
    virtual MVNPtr<IStage> GetNextStage() = 0;
    virtual MVNPtr<IStage> GetPreviousStage() = 0;
    // The mission goal was achieved, fully or in part.
    virtual bool IsCompleted() = 0;
    // Makes the stage playable again and drops its world-state streams.
    virtual bool ResetStage() = 0;
    virtual MVNPtr<IStageBosses> GetStageBosses() = 0;
    virtual void SetStageBosses(IStageBosses* bosses) = 0;
    virtual void SetMission(IMission* mission) = 0;

    // The host's; the library only stores it.
    bool IsSave = false;
};

class MERVANE_API IMissionGoal : public IMissionElementService {
public:
    ~IMissionGoal() override;

    // One target per world object, made on first request; none for an
    // object of another mission or one that has left this one.
    virtual MVNPtr<ITargetInfo> GetTarget(IWorldObject* object) = 0;
    virtual MVNPtr<IVictoryCondition> AddVictoryCondition(ITargetInfo* target) = 0;
    virtual MVNPtr<IVictoryConditions> GetVictoryConditions() = 0;
    // 0 undecided, 1 failed, 2 achieved, 3 partly achieved.
    virtual std::int32_t Evaluate() = 0;
    // Every condition announces its removal and so leaves the goal.
    virtual bool ReleaseConditions() = 0;
    virtual bool ResetConditions() = 0;
    // Settles every condition at the end of play.
    virtual bool UpdateConditions() = 0;
    virtual bool RemoveVictoryCondition(IVictoryCondition* condition) = 0;
    virtual bool InsertVictoryCondition(IVictoryCondition* condition) = 0;
    // After loading: conditions watching one world object share the goal's target for it.
    virtual bool RebindTargets() = 0;

    std::string Description;
    // Set once the conditions are settled; until then the goal is undecided.
    bool Captured = false;
};

class MERVANE_API IVictoryCondition : public virtual IShared {
public:
    ~IVictoryCondition() override;

    virtual MVNPtr<ITargetInfo> GetTargetInfo() = 0;
    virtual void SetTargetInfo(ITargetInfo* target) = 0;
    virtual std::int32_t GetProgress() = 0;
    virtual bool Update() = 0;
    virtual bool Reset() = 0;

    // 0 undecided, 1 failed, 2 achieved, 3 partly achieved.
    std::int32_t Status = 0;
};

class MERVANE_API ITargetInfo : public IMissionElementService {
public:
    ~ITargetInfo() override;

    virtual MVNPtr<IWorldObjects> GetTargetObjects() = 0;
    virtual MVNPtr<IWorldObject> GetWorldObject() = 0;
    virtual void SetWorldObject(IWorldObject* object) = 0;
    virtual bool RemoveTargetObject(IWorldObject* object) = 0;
    virtual bool AddTargetObject(IWorldObject* object) = 0;

    std::int32_t Priority = 0;
    // 1: destroying the object achieves the condition; otherwise it fails it.
    std::int32_t Action = 0;
    MVNPtr<IWorldObject> Target;
};

class MERVANE_API IStatistics : public virtual IShared {
public:
    ~IStatistics() override;

    virtual std::int32_t GetPlaneKills() = 0;
    virtual std::int32_t GetShipKills() = 0;
    virtual std::int32_t GetCarKills() = 0;
    virtual std::int32_t GetScore() = 0;
    virtual MVNPtr<IUnit> GetUnit() = 0;
    // Events are passed on through the world of the unit's mission.
    virtual void SetUnit(IUnit* unit) = 0;
    virtual std::int32_t GetCrashes() = 0;
    // Reading the text empties it.
    virtual std::string GetLastEventText() = 0;
    // False for a victim that is neither plane, ship nor ground vehicle.
    virtual bool ReportKill(IUnit* victim, std::string weapon) = 0;
    virtual bool ReportCrash() = 0;
    // side: 0 neutral, 1 red, 2 blue.
    virtual bool ReportLanding(std::int32_t side, IShared* place) = 0;
    virtual bool ReportEject() = 0;
    virtual bool ReportCarKill(ICar* victim, std::string weapon) = 0;
    virtual bool ReportShipKill(IShip* victim, std::string weapon) = 0;
    virtual bool ReportPlaneKill(IPlane* victim, std::string weapon) = 0;
    // Zeroes the counters and the score; the unit and the text stay.
    virtual bool Reset() = 0;
};

// The library's handle for one human player in play.
class MERVANE_API INetPlayer : public virtual IShared {
public:
    ~INetPlayer() override;

    virtual MVNPtr<IStatistics> GetStatistics() = 0;
    virtual MVNPtr<IUnit> GetUnit() = 0;
    // Binds the player to a plane and unbinds the previous one; null unbinds.
    virtual void SetUnit(IUnit* unit) = 0;

    // The host's; the library never reads it.
    std::int32_t PlayerValue = 0;
};

// Keeps the human player to a single commander.
class MERVANE_API IPlayerInfo : public virtual IShared {
public:
    ~IPlayerInfo() override;

    virtual MVNPtr<ICommander> GetCommander() = 0;
    // A commander with the player skill takes over; the previous one loses it.
    virtual void SetCommander(ICommander* commander) = 0;
    virtual bool ClearCommander() = 0;
};

// The one process-wide world through which a running mission calls its host.
class MERVANE_API IWorld : public virtual IShared {
public:
    ~IWorld() override;

    virtual MVNPtr<IShared> CreateNetPlayer() = 0;
    // The current stage's mission.
    virtual MVNPtr<IMission> GetMission() = 0;
    virtual void SetMission(IMission* mission) = 0;
    virtual MVNPtr<IStage> GetCurrentStage() = 0;
    // Null puts a fresh empty stage in place: the world is never stage-less.
    virtual void SetCurrentStage(IStage* stage) = 0;
    // Reaches the host only for a plane flown by a net player.
    virtual bool NotifyPlayerEvent(IShared* unit, std::int32_t code) = 0;
    virtual bool Idle() = 0;
    // False when no host has installed a request callback.
    virtual bool RequestPlayers() = 0;
};

// Declared for callers; nothing in the library implements these two.
class MERVANE_API IWorldInfo : public virtual IShared {
public:
    ~IWorldInfo() override;
};

class MERVANE_API IWorldEvents : public virtual IShared {
public:
    ~IWorldEvents() override;
};

class MERVANE_API IWorldInit : public virtual IShared {
public:
    ~IWorldInit() override;

    // A null function is refused and the previous callback kept.
    virtual bool SetRequestCallback(RequestCallback function, void* context) = 0;
    // A null function switches notification off.
    virtual bool SetPlayerEventCallback(PlayerEventCallback function, void* context) = 0;
};

// Lets the host refill the player list while the library asks for it.
class MERVANE_API IPilotLogBookService : public virtual IShared {
public:
    ~IPilotLogBookService() override;

    virtual bool AddPlayer(std::string name, ICountrySpecification* country) = 0;
};

}  // namespace mervane
