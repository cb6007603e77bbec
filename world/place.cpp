#include "world/place.h"

#include "world/position.h"

namespace mervane {

CPlace::~CPlace() = default;

bool CPlace::FinalConstruct()
{
    position_ = MVNPtr<IPosition>(CreatePosition(), adopt);
    return true;
}

MVNPtr<IPosition> CPlace::GetPosition()
{
    return position_;
}

void CPlace::SetPosition(IPosition* position)
{
    if (!position)
        return;
    position_->Latitude = position->Latitude;
    position_->Longitude = position->Longitude;
    position_->Altitude = position->Altitude;
}

}  // namespace mervane
