// Follow: keeps a node (usually a layer) positioned so that a followed node stays in the middle
// of the window, optionally kept inside a boundary rectangle. Done once the followed node stops
// running. The followed node is retained.
#pragma once

#include "framework/actions/action.h"
#include "framework/base/geometry.h"

namespace fw {

class Follow : public Action {
public:
    // A zero rect means no boundary.
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    bool initWithTarget(Node* followedNode, const Rect& rect);
    ~Follow() override;

    bool isBoundarySet() const { return _boundarySet; }

    Follow* clone() const override;
    // No reverse: logs and returns null.
    Follow* reverse() const override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    Follow() = default;

    Node* _followedNode = nullptr;
    Rect _worldRect;
    bool _boundarySet = false;
    // The boundary is smaller than the window in both directions: the target never moves.
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize;
    Vec2 _fullScreenSize;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
};

} // namespace fw
