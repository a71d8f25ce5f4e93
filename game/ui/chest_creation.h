// The head-up display's two chests: made with their fixed items on the display's layer,
// placed again when the view changes, and forgotten with the scene. The display calls
// CreateDisplayChests while it builds its layer and RelayoutChests on every re-layout.
#pragma once

#include <string>
#include <vector>

#include "framework/base/geometry.h"

namespace fw {
class Node;
}
class tvChest;
class tvLeftChest;
class tvRightChest;

// Where the left chest's icon stands from the visible rectangle's bottom left corner.
inline const fw::Vec2 kLeftChestIconPosition(5.0f, 10.0f);

// Makes the left chest (five bullet kinds of "black_gun") and the right chest (two first-aid
// kits and the shield), all counted 0, each refreshed and closed and added to layer, then the
// icons of their current items: g_LeftChestIcon at kLeftChestIconPosition, g_RightChestIcon and
// g_RightChestCount (placed by the display's re-layout), all hidden but the count. They become
// g_LeftChest and g_RightChest. A picture that cannot be loaded is logged and its item or icon
// left out; the missing file names are returned, for the display's message.
std::vector<std::string> CreateDisplayChests(fw::Node* layer);

// The display's chests, null while none is built.
tvLeftChest* GetDisplayLeftChest();
tvRightChest* GetDisplayRightChest();

// Each chest refreshed when its icon exists, and moved home when closed.
void RelayoutChests();

// Forgets the chests and their icons (a scene change).
void ForgetDisplayChests();
// Forgets the chest wherever the display or the state holds it, with its icons (its end).
void ForgetDisplayChest(tvChest* chest);
