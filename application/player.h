#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// One pilot of the host's player list: a name and a country.
class CPlayer : public IPlayer {
public:
    ~CPlayer() override;
};

}  // namespace mervane
