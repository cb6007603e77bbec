#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// A named point of the map, such as a target point.
class CPlace : public IPlace, public IWorldIDKeeper {
public:
    ~CPlace() override;

    bool FinalConstruct() override;

    MVNPtr<IPosition> GetPosition() override;
    void SetPosition(IPosition* position) override;

private:
    MVNPtr<IPosition> position_;
};

}  // namespace mervane
