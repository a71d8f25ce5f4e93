// The joint a place holds: released from the bodies of the place's nodes.
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"

void vyk_ActivePlace::ReleaseNodeHook()
{
    if (joint == nullptr) return;
    // The joint hangs on the body of one of the two nodes; removing it there clears the holder.
    if (auto* node = dynamic_cast<vyk_Node*>(baseNode)) node->RemoveJoint(joint);
    if (character != nullptr) character->RemoveJoint(joint);
    joint = nullptr;
}
