#pragma once

#include <cstdint>

#include "handbook/service.h"
#include "world/skill_kinds.h"
#include "mervane/interfaces.h"

namespace mervane {

// The handbook's skill with that id; empty when there is none.
inline MVNPtr<ISkill> HandbookSkill(std::int32_t id)
{
    const MVNPtr<ISkills> skills = GetWorldService()->GetSkills();
    return skills ? skills->FindByID(id) : MVNPtr<ISkill>();
}

}  // namespace mervane
