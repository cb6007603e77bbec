#pragma once

#include <cstdint>
#include <string>

#include "world/element_mixins.h"
#include "mervane/interfaces.h"

namespace mervane {

// The root of one scenario: both coalitions, the airports, the weather, the
// options, the player, the goal and the runtime registry, behind a content
// lock (a password) with a read-only flag.
class CMission : public IMission, public IAttributesKeeperImpl<CMission>, public IReadOnlyService {
public:
    ~CMission() override;

    bool FinalConstruct() override;
    // Clears the registry and ends it, which lets go of everything it holds.
    void FinalRelease() override;

    MVNPtr<ILandObject> FindLandObjectAt(double latitude, double longitude) override;
    MVNPtr<IPlace> AddPlace(double latitude, double longitude) override;
    MVNPtr<ICommanders> GetCommanders(std::int32_t groupKind, std::int32_t skillId) override;
    MVNPtr<ICoalition> GetRedCoalition() override;
    MVNPtr<ICoalition> GetBlueCoalition() override;
    MVNPtr<ICoalitions> GetCoalitions() override;
    MVNPtr<IAirports> GetAirports() override;
    bool IsLocked() override;
    bool IsReadOnly() override;
    bool SetReadOnly(bool readOnly) override;
    bool IsEditable(std::int32_t what) override;
    bool ResetDeadUnits() override;
    bool Unlock(std::string password) override;
    // Refuses, changing nothing, a password whose stored form could not be
    // written or read back.
    bool SetPassword(std::string password) override;
    // A stored password as it stands, the check left out: a loaded mission
    // is always locked, whatever a hand-edited file holds.
    void RestorePassword(std::string password);
    bool MergeGroups(IMission* other) override;
    bool Clear() override;
    MVNPtr<ILandObject> GetLandObjectByCLSID(std::string clsid, std::int32_t worldID) override;
    MVNPtr<ILandObject> GetLandObject(std::int32_t specificationID, std::int32_t worldID) override;
    bool CanTakeSkill(ICommander* commander, ISkill* skill) override;
    MVNPtr<ISkills> GetUnitSkills(IUnit* unit) override;
    MVNPtr<IPayloadSpecifications> GetCustomPayloads(IPlaneSpecification* specification, ITask* task) override;
    MVNPtr<IShared> GetObjectByID(std::int32_t id) override;
    std::int32_t FindID(IShared* object) override;
    void SetRedCoalition(ICoalition* coalition) override;
    void SetBlueCoalition(ICoalition* coalition) override;
    MVNPtr<IRuntimeBossInfo> GetRuntimeBossInfo() override;
    std::string GetPassword() override;
    bool ResetStatistics() override;
    bool ForgetObject(IUnit* unit) override;
    bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) override;
    bool RemoveTargetsOfGroup(IGroup* group) override;
    bool TransferGroup(IGroup* group, ICountry* country) override;
    bool OnLoaded() override;
    bool SettlePlayerCommander() override;
    bool SetPlayerCommander(ICommander* commander) override;

private:
    // One mission airport per handbook airport, in handbook order.
    void BuildAirports();
    void UnbindForces() noexcept;
    void Adopt(MVNPtr<ICoalition>& member, ICoalition* coalition);
    MVNPtr<ICoalition> MakeCoalition(std::int32_t side, ICoalitionBosses* bosses);

    std::int32_t mergeCounter_ = 0;
    bool readOnly_ = false;
    std::string password_;
    bool locked_ = false;
    MVNPtr<ICoalitions> coalitions_;
    MVNPtr<ICoalition> red_;
    MVNPtr<ICoalition> blue_;
    MVNPtr<IAirports> airports_;
    MVNPtr<IRuntimeBossInfo> registry_;
};

}  // namespace mervane
