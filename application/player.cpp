#include "application/player.h"

namespace mervane {

CPlayer::~CPlayer() = default;

}  // namespace mervane
