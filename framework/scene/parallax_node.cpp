// ParallaxNode: children follow the node's absolute motion at their own ratios.
#include "framework/scene/parallax_node.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace fw {

// Shifts children against the summed position of the node and its ancestors, so they appear to
// move at their own ratios. Adding a child records its ratio and offset beside the normal child
// list, and the removal overrides drop those records first. A visit repositions the children
// before drawing them, but only when the summed position has changed.
ParallaxNode* ParallaxNode::create()
{
    auto* node = new (std::nothrow) ParallaxNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset)
{
    assert(child && "ParallaxNode::addChild: pass a child");
    Node::addChild(child, localZOrder, child->getTag());
    _entries.push_back(ParallaxEntry{child, ratio, offset});
    // Before the first visit only the node's own position counts; that visit places every entry
    // again with the ancestors included. Later additions match the position their siblings were
    // last placed with.
    const Vec2 absolute = _placed ? _lastPosition : _position;
    child->setPosition(-absolute.x + absolute.x * ratio.x + offset.x,
                       -absolute.y + absolute.y * ratio.y + offset.y);
}

void ParallaxNode::addChild(Node*, int, int)
{
    assert(false && "ParallaxNode::addChild: use addChild(child, z, ratio, offset)");
}

void ParallaxNode::addChild(Node*, int, const std::string&)
{
    assert(false && "ParallaxNode::addChild: use addChild(child, z, ratio, offset)");
}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    // Entries hold plain pointers, so they go before the base call, which may release the child.
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [child](const ParallaxEntry& entry) { return entry.child == child; }),
                   _entries.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    _entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const
{
    Vec2 absolute = _position;
    for (const Node* up = _parent; up; up = up->getParent())
        absolute += up->getPosition();
    return absolute;
}

void ParallaxNode::placeChildren(const Vec2& absolute)
{
    for (const ParallaxEntry& entry : _entries) {
        // With absolute x 100, ratio 0.5 and offset 10, x becomes -100 + 50 + 10 = -40.
        entry.child->setPosition(-absolute.x + absolute.x * entry.ratio.x + entry.offset.x,
                                 -absolute.y + absolute.y * entry.ratio.y + entry.offset.y);
    }
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const Vec2 absolute = absolutePosition();
    // The first visit must place children even if the position equals the initial _lastPosition.
    if (!_placed || !absolute.equals(_lastPosition)) {
        placeChildren(absolute);
        _lastPosition = absolute;
        _placed = true;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace fw
