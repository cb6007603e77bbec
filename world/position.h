#pragma once

#include "mervane/core/interfaces.h"

namespace mervane {

// A position with all six values 0 until its owner sets them.
class CPosition : public IPosition {
public:
    ~CPosition() override;
};

// The one creator of positions; the result holds one reference.
IPosition* CreatePosition();

// Copies all six values; the objects stay apart.
void CopyPosition(const IPosition& from, IPosition& to);

}  // namespace mervane
