// ui::Widget: touch listener, hit test, bright/highlight states and event reporting.
#include "framework/ui/widget.h"

#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/touch.h"

namespace fw::ui {

// Receives touches from a listener, decides whether they hit, and turns them into highlight
// changes and callbacks. onTouchBegan checks state, hit area and clipping ancestors; the later
// steps update the highlight, offer the touch to the widget ancestors and then report. The
// highlight flag carries the outcome: at release it alone decides between ENDED with a click and
// CANCELED. Content size comes from the image or from _customSize, and both size paths end in
// onSizeChanged so that subclasses can refit.
Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's handlers hold a bare this pointer, so it has to leave the dispatcher before
    // the widget is gone.
    setTouchEnabled(false);
}

Widget* Widget::create()
{
    auto* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::init()
{
    if (!Node::init()) return false;
    // This and the next call reach subclass hooks such as onPressStateChangedToNormal and
    // onSizeChanged, so a subclass makes its renderers before calling Widget::init.
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        // The disabled look leaves _brightStyle as it was. Without this reset a style still at
        // NORMAL would make setBrightStyle return early and the disabled look would stay.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (_brightStyle == style) return;
    _brightStyle = style;
    if (style == BrightStyle::NORMAL)
        onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT)
        onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted) return;
    // The flag is kept even when the widget is not bright, because onTouchEnded reads it.
    _highlighted = highlighted;
    if (_bright)
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        // A callback may remove the last outside reference to this widget; it stays alive until
        // the handler has finished.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) {
            retain();
            // A virtual call, so overrides such as Slider's run. The result is held in a local
            // because release may destroy the widget.
            const bool claimed = onTouchBegan(t, e);
            release();
            return claimed;
        };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) {
            retain();
            onTouchMoved(t, e);
            release();
        };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) {
            retain();
            onTouchEnded(t, e);
            release();
        };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) {
            retain();
            onTouchCancelled(t, e);
            release();
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        // Removed from the dispatcher first; then the reference taken when it was made is given
        // up.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    // The setting lives in the listener: without one the call does nothing, and turning touch off
    // and on again starts with swallowing on.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const
{
    return _touchListener && _touchListener->isSwallowTouches();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // An empty widget (a button whose image is missing) has nothing to press.
    if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) return false;
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        // The whole chain is checked, so a child scrolled out of any clipping ancestor's area
        // cannot be pressed there.
        if (widget && widget->clipsChildTouches() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const
{
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    return nullptr;
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // Together with propagateTouchEvent this climbs one widget ancestor at a time until an
    // override stops it or none is left. The sender stays the widget that was touched.
    propagateTouchEvent(event, sender, touch);
}

bool Widget::isAncestorsEnabled() const
{
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const
{
    for (Node* node = getParent(); node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    _ignoreSize = ignore;
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
}

void Widget::setContentSize(const Size& size)
{
    // Remembered even while the image decides the size. With a 100 x 40 image, asking for 200 x 40
    // changes nothing yet; ignoreContentAdaptWithSize(false) then applies 200 x 40.
    _customSize = size;
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    // Calls Node's version directly, so an image size does not overwrite _customSize.
    Node::setContentSize(_ignoreSize ? size : _customSize);
    onSizeChanged();
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    _hitted = false;
    _touchBeganPosition = touch->getLocation();
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible() &&
        hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition))
        _hitted = true;
    if (!_hitted) return false;
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    setHighlighted(hitTest(_touchMovePosition));
    // A scrolling ancestor may take the drag over here and switch the highlight off.
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the ancestors had their turn, since one may have cleared the highlight, and
    // before the next line clears it. The end position is not hit-tested again; the last move
    // counts.
    const bool releasedInside = _highlighted;
    setHighlighted(false);
    if (releasedInside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    // CANCELED therefore reaches the callback both for a cancelled touch and for one released
    // outside.
    cancelUpEvent();
}

// Each callback may drop the last outside reference to this widget (a handler that removes
// it from its parent), so the widget keeps itself alive while it reports.
void Widget::pushDownEvent()
{
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
    release();
}

void Widget::moveEvent()
{
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
    release();
}

void Widget::releaseUpEvent()
{
    // Held across both callbacks, so the click is still reported when the ENDED handler removed
    // the widget from its parent.
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::ENDED);
    if (_clickEventCallback) _clickEventCallback(this);
    release();
}

void Widget::cancelUpEvent()
{
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::CANCELED);
    release();
}

} // namespace fw::ui
