// vyk_Slot: adding children hands this slot down to the engine nodes below.
#include "engine/core/nodes/vyk_slot.h"

#include <new>

#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_node.h"

vyk_Slot* vyk_Slot::create()
{
    // The nothrow form gives null instead of throwing, which the test below relies on.
    auto* slot = new (std::nothrow) vyk_Slot();
    if (slot && slot->init()) {
        slot->autorelease();
        return slot;
    }
    // Frees a slot whose init failed, as it was never autoreleased; after a failed allocation this
    // deletes null, which does nothing.
    delete slot;
    return nullptr;
}

vyk_Slot::vyk_Slot()
{
    setUserData(vyk_SlotUserData::SharedTag());
}

void vyk_Slot::addChild(fw::Node* child)
{
    fw::Node::addChild(child);
    // Runs after the framework's add, so the child already has its parent.
    vyk_Node::PassEnclosingSlot(child, this);
}

void vyk_Slot::addChild(fw::Node* child, int localZOrder)
{
    fw::Node::addChild(child, localZOrder);
    vyk_Node::PassEnclosingSlot(child, this);
}
