// vyk_Slot: a plain container node that engine nodes below it know as their enclosing slot.
// It carries the slot tag (type 512), so it is not itself an engine node. Parallax slots
// derive from it.
#pragma once

#include "framework/scene/node.h"

class vyk_Slot : public fw::Node
{
public:
    // Made, initialised and autoreleased; null when initialisation fails.
    static vyk_Slot* create();
    ~vyk_Slot() override = default;

    using fw::Node::addChild;
    // Both add the child as the framework does; an engine child and its engine
    // descendants then take this slot as their enclosing slot.
    void addChild(fw::Node* child) override;
    void addChild(fw::Node* child, int localZOrder) override;

protected:
    vyk_Slot();
};
