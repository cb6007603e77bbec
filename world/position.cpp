/*
 * Creates positions through the shared instance creator and copies all six coordinate and attitude
 * values between two position objects.
 */
#include "world/position.h"

namespace mervane {

CPosition::~CPosition() = default;

IPosition* CreatePosition()
{
    return CreateInstance<CPosition>();
}

void CopyPosition(const IPosition& from, IPosition& to)
{
    to.Latitude = from.Latitude;
    to.Longitude = from.Longitude;
    to.Altitude = from.Altitude;
    to.Course = from.Course;
    to.Pitch = from.Pitch;
    to.Bank = from.Bank;
}

}  // namespace mervane
