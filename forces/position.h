#pragma once

#include "mervane/core/interfaces.h"

namespace mervane {

// A position with all six fields 0 until set.
class CPosition : public IPosition {
public:
    ~CPosition() override;
};

// The one creator of positions: the result holds one reference to adopt.
IPosition* CreatePosition();

}  // namespace mervane
