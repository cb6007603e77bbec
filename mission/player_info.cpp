#include "mission/player_info.h"

#include "handbook/service.h"
#include "mission/skills.h"

namespace mervane {

CPlayerInfo::~CPlayerInfo() = default;

MVNPtr<ICommander> CPlayerInfo::GetCommander()
{
    return commander_;
}

void CPlayerInfo::SetCommander(ICommander* commander)
{
    if (!commander)
        return;
    const MVNPtr<ICommander> candidate(commander);
    if (commander->GetSkill()->WorldTypeID != kPlayerSkill) {
        if (commander_ == candidate)
            commander_ = nullptr;
        return;
    }
    if (commander_ == candidate)
        return;
    if (commander_) {
        // Taking the skill away may reach this object again through the
        // mission; the new commander is stored afterwards either way.
        const MVNPtr<ICommander> previous = commander_;
        previous->SetSkill(HandbookSkill(kNeutralSkill).get());
    }
    commander_ = candidate;
}

bool CPlayerInfo::ClearCommander()
{
    commander_ = nullptr;
    return true;
}

}  // namespace mervane
