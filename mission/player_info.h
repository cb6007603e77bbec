#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// The commander the human player flies as: at most one, the one holding
// the player skill.
class CPlayerInfo : public IPlayerInfo {
public:
    ~CPlayerInfo() override;

    MVNPtr<ICommander> GetCommander() override;
    void SetCommander(ICommander* commander) override;
    bool ClearCommander() override;

private:
    MVNPtr<ICommander> commander_;
};

}  // namespace mervane
