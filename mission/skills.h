#pragma once

#include <cstdint>

#include "handbook/service.h"
#include "mervane/interfaces.h"

namespace mervane {

// Skills with a fixed role: the player's, a second one kept to human-flyable
// flight leaders, and the one a commander falls back to.
inline constexpr std::int32_t kNeutralSkill = 0;
inline constexpr std::int32_t kPlayerSkill = 5;
inline constexpr std::int32_t kLeaderSkill = 6;

// The handbook's skill with that id; empty when there is none.
inline MVNPtr<ISkill> HandbookSkill(std::int32_t id)
{
    const MVNPtr<ISkills> skills = GetWorldService()->GetSkills();
    return skills ? skills->FindByID(id) : MVNPtr<ISkill>();
}

}  // namespace mervane
