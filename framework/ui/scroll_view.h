// ui::ScrollView: a clipping layout whose children live in an inner container that the finger
// drags along the scroll direction. Releasing a drag lets the container glide on and slow
// down (inertia); with bounce on it may be pulled past its ends and springs back, without
// bounce it stops at them. Children keep their own touches: the view watches them, and a drag
// longer than a few points takes the touch over and cancels the child's press.
#pragma once
#include "framework/ui/layout.h"
#include <deque>

namespace fw::ui {

class ScrollView : public Layout
{
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // A drag longer than this (points) from where a child's touch began cancels the child.
    static constexpr float CHILD_FOCUS_CANCEL_OFFSET = 8.0f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // At least the view's own size in each axis.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    // True while the container glides or springs back.
    bool isAutoScrolling() const { return _autoScrolling; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeChild(Node* child, bool cleanup = true) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    void onSizeChanged() override;

private:
    void handlePress(const Vec2& worldPoint);
    void handleMove(const Vec2& worldPoint);
    void handleRelease();
    // Moves the container by delta along the scroll axes, held at the ends without bounce.
    void moveInnerContainer(const Vec2& delta);
    // Lowest and highest container positions that keep the view covered.
    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    Vec2 clampedPosition(const Vec2& position) const;
    Vec2 axisMask() const;

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    bool _dragging = false;
    bool _autoScrolling = false;
    Vec2 _lastTouch;
    // Recent drag steps with the time since the step before, for the release speed.
    std::deque<std::pair<Vec2, float>> _recentMoves;
    float _timeSinceMove = 0.0f;
    Vec2 _velocity;
};

} // namespace fw::ui
