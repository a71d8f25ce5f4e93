// ParallaxNode: moves its children at their own ratio of its motion. Each child is added with a
// ratio and an offset; whenever the node's absolute position (its own plus its ancestors')
// changes, the next visit puts every child at -absolute + absolute * ratio + offset, so a
// child with ratio 1 stays where its offset says in the parent's space and ratio 0 stays fixed
// on the screen.
#pragma once

#include "framework/scene/node.h"

#include <vector>

namespace fw {

class ParallaxNode : public Node
{
public:
    static ParallaxNode* create();

    using Node::addChild;
    // The only way to add a child here; the other forms assert.
    virtual void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    ParallaxNode() = default;
    Vec2 absolutePosition() const;
    void placeChildren(const Vec2& absolute);

    struct ParallaxEntry
    {
        Node* child; // held by the child list
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<ParallaxEntry> _entries;
    Vec2 _lastPosition;
    bool _placed = false;
};

} // namespace fw
