#include "application/application.h"

#include "application/assistant.h"
#include "application/custom_data.h"
#include "application/player.h"
#include "application/user_interface.h"
#include "core/concrete_collections.h"
#include "handbook/service.h"
#include "mission/campaign.h"
#include "mission/mission.h"
#include "mission/world.h"
#include "persistence/campaign_serializer.h"
#include "persistence/mission_persistor.h"

namespace mervane {

namespace {

// The library's exit code: gives back what the library-wide pointers still
// hold, and nothing more. The objects live on with the references their
// creation took, in holders that are never destroyed, so a host's global
// released before or after this finds everything it reaches intact.
struct ReleaseAtExit {
    ~ReleaseAtExit()
    {
        ReleaseWorldService();
        ReleaseWorld();
        ReleaseApplicationCustomData();
    }
};

const ReleaseAtExit releaseAtExit;

}  // namespace

CApplication::~CApplication() = default;

bool CApplication::FinalConstruct()
{
    assistant_ = MakeInstance<CAssistant>();
    missionSerializer_ = MakeInstance<CMissionPersistor>();
    campaignSerializer_ = MakeInstance<CCampaignStateSerializer>();
    world_ = JoinWorld();
    service_ = JoinWorldService();
    customData_ = JoinApplicationCustomData();
    players_ = MakeInstance<CPlayers>();
    userInterface_ = MakeInstance<CUserInterface>();
    return true;
}

// The library-wide pointers go with the last application that uses them.
void CApplication::FinalRelease()
{
    LeaveApplicationCustomData(customData_.get());
    LeaveWorldService(service_.get());
    LeaveWorld(world_.get());
}

MVNPtr<ICampaign> CApplication::CreateCampaign()
{
    return MakeInstance<CCampaign>();
}

MVNPtr<IMission> CApplication::CreateMission()
{
    return MakeInstance<CMission>();
}

MVNPtr<IWLService> CApplication::GetWLService()
{
    return service_;
}

MVNPtr<IMissionFileSerializer> CApplication::GetMissionFileSerializer()
{
    return missionSerializer_;
}

MVNPtr<ICampaignFileSerializer> CApplication::GetCampaignFileSerializer()
{
    return campaignSerializer_;
}

MVNPtr<ICampaignFileSerializer> CApplication::GetCampaignStateSerializer()
{
    return campaignSerializer_;
}

MVNPtr<IWorld> CApplication::GetWorld()
{
    return world_;
}

MVNPtr<IUserInterface> CApplication::GetUserInterface()
{
    return userInterface_;
}

// The host refills the list through AddPlayer while the world calls it back,
// and may let go of this application meanwhile.
MVNPtr<IPlayers> CApplication::GetPlayers()
{
    const MVNPtr<IApplication> self(this);
    players_->Clear();
    world_->RequestPlayers();
    return players_;
}

bool CApplication::Reserved9(std::int32_t, std::int32_t)
{
    return false;
}

MVNPtr<IApplicationCustomData> CApplication::GetCustomData()
{
    return customData_;
}

bool CApplication::AddPlayer(std::string name, ICountrySpecification* country)
{
    if (!country)
        return false;
    const MVNPtr<CPlayer> player = MakeInstance<CPlayer>();
    player->Name = std::move(name);
    player->Country = country;
    players_->Add(player.get());
    return true;
}

std::string CApplication::GetSubGroupSummary(ISubGroup* subGroup)
{
    return assistant_->GetSubGroupSummary(subGroup);
}

std::string CApplication::GetUnitsSummary(IUnits* units)
{
    return assistant_->GetUnitsSummary(units);
}

MVNPtr<IApplication> CreateApplication()
{
    return MVNPtr<IApplication>(CreateInstance<CApplication>(), adopt);
}

}  // namespace mervane
