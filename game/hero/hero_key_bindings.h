// The game's key and pad table: every keyboard key, pad button and stick side that drives the
// hero, with the handler it calls, registered with the engine's key sockets.
#pragma once

#include <cstdint>

// The side word of a handler on the negative half of a stick axis: it keeps its own socket
// beside the positive half's handler.
constexpr uint32_t HeroKeyNegativeSide = 0x800000;

// Replaces every key-socket handler with the game's table. The game-state shell's constructor
// runs it, so the table is in place from the launch on, and only once however often the shell
// is made again.
void RegisterHeroKeyBindings();
