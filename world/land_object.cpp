#include "world/land_object.h"

#include "world/position.h"

namespace mervane {

CLandObject::~CLandObject() = default;

bool CLandObject::FinalConstruct()
{
    LandObjectID = 0;
    position_ = MVNPtr<IPosition>(CreatePosition(), adopt);
    return true;
}

MVNPtr<IPosition> CLandObject::GetPosition()
{
    return position_;
}

}  // namespace mervane
