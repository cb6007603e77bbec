#pragma once

// The application root and the services it hands to a host: assistant,
// players, string table and the user's custom data.

#include <cstdint>
#include <string>

#include "mervane/core/fwd.h"
#include "mervane/core/ptr.h"

namespace mervane {

class MERVANE_API IApplication : public virtual IShared {
public:
    ~IApplication() override;

    // New objects each time; the application does not keep them.
    virtual MVNPtr<ICampaign> CreateCampaign() = 0;
    virtual MVNPtr<IMission> CreateMission() = 0;
    virtual MVNPtr<IWLService> GetWLService() = 0;
    virtual MVNPtr<IMissionFileSerializer> GetMissionFileSerializer() = 0;
    virtual MVNPtr<ICampaignFileSerializer> GetCampaignFileSerializer() = 0;
    // The same serializer as GetCampaignFileSerializer.
    virtual MVNPtr<ICampaignFileSerializer> GetCampaignStateSerializer() = 0;
    virtual MVNPtr<IWorld> GetWorld() = 0;
    virtual MVNPtr<IUserInterface> GetUserInterface() = 0;
    // Empties the list and lets the host refill it before handing it out.
    virtual MVNPtr<IPlayers> GetPlayers() = 0;
    // Holds its slot for callers built against it; always false.
    virtual bool Reserved9(std::int32_t first, std::int32_t second) = 0;
    virtual MVNPtr<IApplicationCustomData> GetCustomData() = 0;
};

// One-line summaries of how many units of each type a set of units holds.
class MERVANE_API IAssistant : public virtual IShared {
public:
    ~IAssistant() override;

    virtual std::string GetSubGroupSummary(ISubGroup* subGroup) = 0;
    virtual std::string GetUnitsSummary(IUnits* units) = 0;
};

class MERVANE_API IApplicationCustomData : public virtual IShared {
public:
    ~IApplicationCustomData() override;

    virtual MVNPtr<IMissionOptions> GetDefaultMissionOptions() = 0;
    virtual void SetDefaultMissionOptions(IMissionOptions* options) = 0;
    // Created empty on the first request for a plane CLSID.
    virtual MVNPtr<IPlaneCustomData> GetPlaneCustomData(std::string planeCLSID) = 0;
    // A copy of the list; changing it leaves the custom data as it is.
    virtual MVNPtr<ICountrySpecifications> GetAllies() = 0;
    virtual bool SetAllies(ICountrySpecifications* list) = 0;
    // A copy of the list; changing it leaves the custom data as it is.
    virtual MVNPtr<ICountrySpecifications> GetEnemies() = 0;
    virtual bool SetEnemies(ICountrySpecifications* list) = 0;
    virtual bool LoadCustomData(std::string file) = 0;

    // The file the setters write through to. Without one, allies, enemies
    // and default options change in memory only (SetAllies and SetEnemies
    // answer false), and a plane specification's SaveCustomPayload and
    // RemoveCustomPayload answer false.
    std::string FileName;
};

// Custom payloads of one aircraft type, filed by task.
class MERVANE_API IPlaneCustomData : public virtual IShared {
public:
    ~IPlaneCustomData() override;

    virtual bool ContainsPayload(IPayloadSpecification* payload) = 0;
    // Created empty on the first request for a task; empty for a null task.
    virtual MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) = 0;
    virtual bool RemovePayload(ITask* task, IPayloadSpecification* payload) = 0;
};

class MERVANE_API IPlayer : public virtual IShared {
public:
    ~IPlayer() override;

    // The key by which the player list finds a player.
    std::string Name;
    MVNPtr<ICountrySpecification> Country;
};

// The string table: texts by integer id, read from an XML file.
class MERVANE_API IUserInterface : public virtual IShared {
public:
    ~IUserInterface() override;

    // Empty for an id that has no text.
    virtual std::string GetString(int id) = 0;
    virtual bool LoadStrings(std::string file) = 0;
};

// The library's entry: a new application holding the caller's only reference.
MERVANE_API MVNPtr<IApplication> CreateApplication();

}  // namespace mervane
