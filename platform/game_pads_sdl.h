// The SDL game-controller backend of the game pads (see game_pads.h).
#pragma once

#include "platform/game_pads.h"

#include <memory>

namespace platform {

std::unique_ptr<PadBackend> createSdlPads();

} // namespace platform
