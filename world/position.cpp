#include "world/position.h"

namespace mervane {

CPosition::~CPosition() = default;

IPosition* CreatePosition()
{
    return CreateInstance<CPosition>();
}

}  // namespace mervane
