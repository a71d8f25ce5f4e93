// Keeping a node centred on another.
#include "framework/actions/action_follow.h"

#include "framework/actions/action_create.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"

#include <cassert>

namespace fw {

// Positions the target so that the followed node's position lands at half the window size.
// initWithTarget turns the optional rect into limits once, using the window size at that moment,
// and step clamps the wanted position to them. The followed node is retained from init until
// destruction, because step and isDone both read it.
Follow* Follow::create(Node* followedNode, const Rect& rect)
{
    auto* action = new Follow();
    return autoreleaseIfInitialised(action, action->initWithTarget(followedNode, rect));
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect)
{
    assert(followedNode && "Follow: the node to follow must be given");
    if (!followedNode) return false;
    followedNode->retain();
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = rect != Rect::ZERO;
    _boundaryFullyCovered = false;

    Size winSize = Director::getInstance()->getWinSize();
    _fullScreenSize = Vec2(winSize.width, winSize.height);
    _halfScreenSize = _fullScreenSize * 0.5f;

    if (_boundarySet) {
        // The target's position is the negated scroll: these are its extreme positions.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        // A boundary narrower than the window: centre on it.
        if (_rightBoundary < _leftBoundary) {
            // With a window 800 wide and a rect from 0 to 400, left is 400 and right is 0, so both
            // become 200.
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2.0f;
        }
        if (_topBoundary < _bottomBoundary) {
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2.0f;
        }
        // Exact float comparison works here because centring assigns one value to both limits of a
        // pair.
        _boundaryFullyCovered = _topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary;
    }
    return true;
}

Follow::~Follow()
{
    safeRelease(_followedNode);
}

Follow* Follow::clone() const
{
    return Follow::create(_followedNode, _worldRect);
}

Follow* Follow::reverse() const
{
    log("Follow::reverse: following has no reverse");
    return nullptr;
}

void Follow::step(float /*dt*/)
{
    if (!_target) return;
    Vec2 wanted = _halfScreenSize - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(wanted);
        return;
    }
    if (_boundaryFullyCovered) return;
    // With a window 800 wide and a rect from 0 to 2000, x may range from -1200 to 0. A followed
    // node at 1500 wants -1100 and gets it; at 1900 it wants -1500 and is held at -1200.
    _target->setPosition(Vec2(clampf(wanted.x, _leftBoundary, _rightBoundary),
                              clampf(wanted.y, _bottomBoundary, _topBoundary)));
}

bool Follow::isDone() const
{
    return !_followedNode->isRunning();
}

} // namespace fw
