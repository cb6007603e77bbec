#pragma once

#include <string>

#include "mervane/interfaces.h"

namespace mervane {

// The root a program creates first. It hands out the handbook service, the
// serializers, the runtime world, the players, the string table and the
// user's custom data, fills the player list for the host and forwards the
// assistant's summaries.
class CApplication : public IApplication, public IPilotLogBookService, public IAssistant {
public:
    ~CApplication() override;

    bool FinalConstruct() override;
    // Clears the library-wide pointers to the process-wide objects and
    // nothing more: a second application, or the host, goes on using what
    // it holds, and a new application gets new ones.
    void FinalRelease() override;

    MVNPtr<ICampaign> CreateCampaign() override;
    MVNPtr<IMission> CreateMission() override;
    MVNPtr<IWLService> GetWLService() override;
    MVNPtr<IMissionFileSerializer> GetMissionFileSerializer() override;
    MVNPtr<ICampaignFileSerializer> GetCampaignFileSerializer() override;
    MVNPtr<ICampaignFileSerializer> GetCampaignStateSerializer() override;
    MVNPtr<IWorld> GetWorld() override;
    MVNPtr<IUserInterface> GetUserInterface() override;
    MVNPtr<IPlayers> GetPlayers() override;
    bool Reserved9(std::int32_t first, std::int32_t second) override;
    MVNPtr<IApplicationCustomData> GetCustomData() override;

    bool AddPlayer(std::string name, ICountrySpecification* country) override;

    std::string GetSubGroupSummary(ISubGroup* subGroup) override;
    std::string GetUnitsSummary(IUnits* units) override;

private:
    // Released in reverse order by the destructor.
    MVNPtr<IMissionFileSerializer> missionSerializer_;
    MVNPtr<ICampaignFileSerializer> campaignSerializer_;
    MVNPtr<IWorld> world_;
    MVNPtr<IWLService> service_;
    MVNPtr<IAssistant> assistant_;
    MVNPtr<IApplicationCustomData> customData_;
    MVNPtr<IPlayers> players_;
    MVNPtr<IUserInterface> userInterface_;
};

}  // namespace mervane
