#pragma once

#include <cstdint>

namespace mervane {

// Skills with a fixed role, by their world type ids: the one a commander
// falls back to, the human player's, and a second one kept to human-flyable
// flight leaders.
inline constexpr std::int32_t kNeutralSkill = 0;
inline constexpr std::int32_t kPlayerSkill = 5;
inline constexpr std::int32_t kLeaderSkill = 6;

}  // namespace mervane
