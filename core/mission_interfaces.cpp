// Out-of-line destructors anchor each interface's type information in the
// library, so casts and catches work across its boundary.
#include "mervane/mission/interfaces.h"
#include "mervane/mission/weather.h"

#include "mervane/interfaces.h"

namespace mervane {

// Mission, campaign, world and statistics interfaces. Each defaulted body leaves all cleanup to
// the implementing classes.
IMission::~IMission() = default;
ICampaign::~ICampaign() = default;
IStage::~IStage() = default;
IMissionGoal::~IMissionGoal() = default;
IVictoryCondition::~IVictoryCondition() = default;
ITargetInfo::~ITargetInfo() = default;
IStatistics::~IStatistics() = default;
INetPlayer::~INetPlayer() = default;
IPlayerInfo::~IPlayerInfo() = default;
IWorld::~IWorld() = default;
IWorldInfo::~IWorldInfo() = default;
IWorldEvents::~IWorldEvents() = default;
IWorldInit::~IWorldInit() = default;
IPilotLogBookService::~IPilotLogBookService() = default;

// Weather, option and failure interfaces likewise have empty defaulted destructors.
IMeteo::~IMeteo() = default;
IWind::~IWind() = default;
IFog::~IFog() = default;
IClouds::~IClouds() = default;
IAtmLayer::~IAtmLayer() = default;
IMissionOptions::~IMissionOptions() = default;
IPlayerOptions::~IPlayerOptions() = default;
IMissionFailures::~IMissionFailures() = default;
IDeviceFailurePeriod::~IDeviceFailurePeriod() = default;

}  // namespace mervane
