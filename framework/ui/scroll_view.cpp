// ui::ScrollView: dragging, gliding, springing back and taking over children's drags.
#include "framework/ui/scroll_view.h"

#include "framework/runtime/touch.h"

#include <algorithm>
#include <cmath>

namespace fw::ui {

namespace {
// Drag steps kept for the release speed, and how old the last one may be to count.
constexpr std::size_t kRecentMoveCount = 4;
// In seconds: a finger that rests longer than this before lifting releases without a glide.
constexpr float kMoveStaleAfter = 0.1f;
// Gliding slows by this share per second; it stops below the minimum speed (points/s).
constexpr float kGlideDamping = 3.0f;
// Stronger than the normal damping, so a glide that runs past an edge dies out quickly and the
// spring can take over.
constexpr float kOverscrollDamping = 20.0f;
constexpr float kMinSpeed = 5.0f;
// Springing back covers this share of the remaining distance per second.
constexpr float kSpringRate = 12.0f;
// Springing back only ever covers a share of what is left, so it needs a distance at which to jump
// to the target and stop.
constexpr float kSnapDistance = 0.5f;
} // namespace

ScrollView* ScrollView::create()
{
    auto* view = new ScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    // Added through addRendererChild() because addChild() is redirected into the inner container,
    // which cannot become its own child.
    addRendererChild(_innerContainer, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    // Gives the new container its first size, at least that of the view. The call is virtual, so a
    // subclass's override runs here too, before its own init() has finished.
    onSizeChanged();
    return true;
}

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
}

// Yields 1 for an axis that scrolls and 0 for one that does not; multiplying by it removes
// movement across the scroll direction.
Vec2 ScrollView::axisMask() const
{
    switch (_direction) {
    case Direction::VERTICAL:
        return Vec2(0.0f, 1.0f);
    case Direction::HORIZONTAL:
        return Vec2(1.0f, 0.0f);
    case Direction::BOTH:
        return Vec2(1.0f, 1.0f);
    case Direction::NONE:
        break;
    }
    return Vec2::ZERO;
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    // The container is null until init() has created it, so an earlier size change is left to the
    // call at the end of init().
    if (_innerContainer) setInnerContainerSize(_innerContainer->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    const float oldHeight = _innerContainer->getContentSize().height;
    _innerContainer->setContentSize(fitted);
    // The top edge stays where it was, so a list that grows keeps its first rows in view.
    Vec2 position = _innerContainer->getPosition();
    // The position is the container's bottom-left corner and y runs up. Growing from 300 to 400
    // moves y from -200 to -300, which leaves the top edge at 100. The clamp below already uses
    // the new size.
    position.y += oldHeight - fitted.height;
    _innerContainer->setPosition(clampedPosition(position));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

// Sets the position unclamped, and does not stop a glide: update() carries on from the new place.
void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    _innerContainer->setPosition(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

// The lowest allowed position, where the container's top and right edges meet the view's. A
// container 400 high in a view 100 high gives y = -300; the result is never above 0, so it stays a
// valid lower bound for clampedPosition().
Vec2 ScrollView::minPosition() const
{
    const Size& inner = _innerContainer->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - inner.width),
                std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::maxPosition() const
{
    return Vec2::ZERO;
}

Vec2 ScrollView::clampedPosition(const Vec2& position) const
{
    const Vec2 low = minPosition();
    const Vec2 high = maxPosition();
    return Vec2(clampf(position.x, low.x, high.x), clampf(position.y, low.y, high.y));
}

// With y running up, the top of the content shows at the lowest y. Automatic scrolling is switched
// off first, or update() would move the container away again.
void ScrollView::jumpToTop()
{
    _autoScrolling = false;
    _innerContainer->setPosition(Vec2(_innerContainer->getPositionX(), minPosition().y));
}

void ScrollView::jumpToBottom()
{
    _autoScrolling = false;
    _innerContainer->setPosition(Vec2(_innerContainer->getPositionX(), maxPosition().y));
}

void ScrollView::jumpToLeft()
{
    _autoScrolling = false;
    _innerContainer->setPosition(Vec2(maxPosition().x, _innerContainer->getPositionY()));
}

void ScrollView::addChild(Node* child)
{
    _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildren()
{
    _innerContainer->removeAllChildren();
}

// Content sits in the inner container, but the view also has direct children, such as the
// container itself; those go to the base class.
void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (child && child->getParent() == _innerContainer)
        _innerContainer->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

// With bouncing on, the position may leave the allowed range during a drag; update() brings it
// back after the release.
void ScrollView::moveInnerContainer(const Vec2& delta)
{
    const Vec2 mask = axisMask();
    Vec2 position = _innerContainer->getPosition() + Vec2(delta.x * mask.x, delta.y * mask.y);
    if (!_bounceEnabled) position = clampedPosition(position);
    _innerContainer->setPosition(position);
}

// Starts a drag and stops a running glide or spring where it is. Old moves are dropped so that
// they cannot count towards the next release speed.
void ScrollView::handlePress(const Vec2& worldPoint)
{
    _dragging = true;
    _autoScrolling = false;
    _velocity = Vec2::ZERO;
    _lastTouch = worldPoint;
    _recentMoves.clear();
    _timeSinceMove = 0.0f;
}

void ScrollView::handleMove(const Vec2& worldPoint)
{
    if (!_dragging) return;
    const Vec2 delta = worldPoint - _lastTouch;
    _lastTouch = worldPoint;
    moveInnerContainer(delta);
    // Stores each step with the time since the one before, which update() adds up; handleRelease()
    // divides the sums.
    _recentMoves.emplace_back(delta, _timeSinceMove);
    if (_recentMoves.size() > kRecentMoveCount) _recentMoves.pop_front();
    _timeSinceMove = 0.0f;
}

void ScrollView::handleRelease()
{
    if (!_dragging) return;
    _dragging = false;
    _velocity = Vec2::ZERO;
    // Speed is the distance of the kept steps over their time: four steps of 10 points, 0.02 s
    // each, give 40 / 0.08 = 500 points per second.
    if (_inertiaScrollEnabled && !_recentMoves.empty() && _timeSinceMove <= kMoveStaleAfter) {
        Vec2 distance;
        float time = 0.0f;
        for (const auto& [delta, dt] : _recentMoves) {
            distance = distance + delta;
            time += dt;
        }
        // Steps that all arrived between two updates have a total time of 0; the speed then stays
        // zero instead of dividing by it.
        if (time > 0.0f) {
            const Vec2 mask = axisMask();
            _velocity = Vec2(distance.x * mask.x / time, distance.y * mask.y / time);
        }
    }
    _recentMoves.clear();
    // Set even without any speed, because the container may have been dragged past an edge and
    // update() has to spring it back.
    _autoScrolling = true;
}

void ScrollView::update(float dt)
{
    Layout::update(dt);
    // Counted before the early return, since the time between moves is needed during a drag.
    _timeSinceMove += dt;
    if (!_autoScrolling || _dragging) return;

    Vec2 position = _innerContainer->getPosition();
    if (_velocity.x != 0.0f || _velocity.y != 0.0f) {
        position = position + _velocity * dt;
        const bool outside = clampedPosition(position) != position;
        if (outside && !_bounceEnabled) {
            position = clampedPosition(position);
            _velocity = Vec2::ZERO;
        } else {
            // At 500 points per second and a step of 0.02 s, 470 remain inside the range and 300
            // outside it. The lower limit of 0 keeps a long frame from reversing the direction.
            _velocity =
                _velocity * std::max(0.0f, 1.0f - (outside ? kOverscrollDamping : kGlideDamping) * dt);
            if (_velocity.length() < kMinSpeed) _velocity = Vec2::ZERO;
        }
    }
    // Not an else branch: a glide that has just ended goes on to the spring in the same frame.
    // Inside the range the target equals the position, so scrolling simply ends.
    if (_velocity.x == 0.0f && _velocity.y == 0.0f) {
        const Vec2 target = clampedPosition(position);
        // At 0.02 s this covers 24 of 100 remaining points. The limit of 1 keeps a long frame from
        // overshooting the target.
        position = position + (target - position) * std::min(1.0f, kSpringRate * dt);
        if (position.distance(target) < kSnapDistance) {
            position = target;
            _autoScrolling = false;
        }
    }
    _innerContainer->setPosition(position);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    // Reads _hitted after the base call has handled the touch. Without a press recorded here, the
    // move and release handlers do nothing.
    if (_hitted && _direction != Direction::NONE) handlePress(touch->getLocation());
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleRelease();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleRelease();
}

// Lets a drag that began on a child scroll the view. The press is recorded at once, but the
// container stays put until the finger has moved far enough.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!isEnabled() || !isTouchEnabled() || _direction == Direction::NONE) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    const Vec2 point = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        handlePress(point);
        _lastTouch = point;
        break;
    // The first scrolling step covers the whole way since the press. From then on _recentMoves is
    // not empty, so the drag goes on even if the finger returns to where it started.
    case TouchEventType::MOVED:
        // Short wobbles stay the child's press; a real drag scrolls and cancels it.
        if (sender->getTouchBeganPosition().distance(point) > CHILD_FOCUS_CANCEL_OFFSET ||
            !_recentMoves.empty()) {
            sender->setHighlighted(false);
            handleMove(point);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (_recentMoves.empty())
            _dragging = false; // a plain tap on a child: nothing to glide
        else
            handleRelease();
        break;
    }
}

} // namespace fw::ui
