#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// An object of the terrain that a mission refers to. LandObjectID stays 0
// until the runtime registry gives it the host's identifier.
class CLandObject : public ILandObject, public IWorldIDKeeper {
public:
    ~CLandObject() override;

    bool FinalConstruct() override;

    MVNPtr<IPosition> GetPosition() override;

private:
    MVNPtr<IPosition> position_;
};

}  // namespace mervane
