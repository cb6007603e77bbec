// Out-of-line destructors anchor each interface's type information in the
// library, so casts and catches work across its boundary.
#include "mervane/application/interfaces.h"
#include "mervane/persistence/interfaces.h"

#include "mervane/interfaces.h"

namespace mervane {

IMissionFileSerializer::~IMissionFileSerializer() = default;
IMissionFileSerializerEx::~IMissionFileSerializerEx() = default;
ICampaignFileSerializer::~ICampaignFileSerializer() = default;
ICampaignFileSerializerEx::~ICampaignFileSerializerEx() = default;
IMissionStreamSerializer::~IMissionStreamSerializer() = default;
IObjectStreamSerializer::~IObjectStreamSerializer() = default;
IStageStreamService::~IStageStreamService() = default;

IApplication::~IApplication() = default;
IAssistant::~IAssistant() = default;
IApplicationCustomData::~IApplicationCustomData() = default;
IPlaneCustomData::~IPlaneCustomData() = default;
IPlayer::~IPlayer() = default;
IUserInterface::~IUserInterface() = default;

}  // namespace mervane
