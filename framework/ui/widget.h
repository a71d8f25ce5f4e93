// ui::Widget: the base of the UI controls. A widget is a Node that takes touches through its
// own one-by-one listener (swallowing) once touch is enabled, hit-tests them against its
// content rectangle, tracks a highlighted (pressed) state that follows the finger, and reports
// BEGAN, MOVED, ENDED and CANCELED to one touch-event callback. Subclasses react to press,
// move, release and cancel by overriding the protected *Event virtuals and to state changes
// through the onPressStateChangedTo* hooks. Colour and opacity cascade to the children.
#pragma once
#include "framework/scene/node.h"
#include <functional>

namespace fw {
class EventListenerTouchOneByOne;
class Event;
class Touch;
} // namespace fw

namespace fw::ui {

// Where a widget's image comes from: a file, or a frame of the SpriteFrameCache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public Node
{
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    // Replaces the touch-event callback.
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    // Called after ENDED, for a touch released on the widget.
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }
    bool hasTouchEventListener() const { return static_cast<bool>(_touchEventCallback); }

    // A disabled widget refuses touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Normal look (bright) or disabled look.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    // The pressed look; follows the finger while a touch is held.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // Makes or drops the widget's touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    // True when the world point lies inside the content rectangle; an empty one holds nothing.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping ancestor layout does not contain the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    // With "ignore" on (the default for controls) the content size follows the image.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }
    // The size this widget takes in a layout: its content size.
    virtual Size getLayoutSize() { return _contentSize; }

    // Positions of the touch being handled, in world points.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Lets a scrolling ancestor watch the touches of its children: each touch step of a widget
    // is offered to its nearest widget ancestor, which passes it on by default.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Widget();
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content size changed; renderers refit.
    virtual void onSizeChanged() {}
    // Sets the content size from an image size, or keeps the custom size when not ignoring.
    void updateContentSizeWithTextureSize(const Size& size);

    // Adds one of the widget's own parts (images, labels), past any addChild override.
    void addRendererChild(Node* child, int localZOrder)
    {
        Node::addChild(child, localZOrder, child->getName());
    }
    // True for containers that clip their children: touches outside them miss the children.
    virtual bool clipsChildTouches() const { return false; }
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    Widget* getWidgetParent() const;
    bool isAncestorsEnabled() const;
    bool isAncestorsVisible() const;

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _touchEnabled = false;
    bool _hitted = false;
    bool _ignoreSize = true;
    bool _propagateTouchEvents = true;
    Size _customSize;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

} // namespace fw::ui
