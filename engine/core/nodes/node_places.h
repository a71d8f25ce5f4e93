// Node operations that go through the active place a node belongs to: removing a node (its
// place released when it has one) and enabling the parts of a node's place.
#pragma once

#include <cstdint>

namespace fw {
class Node;
}

// When node is an active place's node or a character's node, that place is released (its
// child places, particles and node go with it); any other node is removed from its parent
// with cleanup. False only for a null node.
bool vykcom_RemoveNodeOrTag(fw::Node* node);

// Enables or disables the parts named by mask of the place that node carries, whatever kind
// of engine node it is (place, character, weapon, bullet); the mask is remembered. Nothing
// for a node without a place.
void vykcom_SetPlaceEnabled(fw::Node* node, uint32_t mask, bool enable);

// The number of local players plus the index of the first one.
int vykcom_GetPlayerCount();
