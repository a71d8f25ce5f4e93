// ui::Slider: bar, progress part and ball, moved by touches.
#include "framework/ui/slider.h"

#include "framework/runtime/touch.h"
#include "framework/scene/sprite.h"
#include "framework/ui/widget_texture.h"

#include <algorithm>
#include <cmath>

namespace fw::ui {

// Turns a whole-number percent into the placing of a bar, a cut progress image and a ball, and
// turns touches back into that percent. Setters and image loaders update their state first and
// then reach layoutRenderers, directly or through onSizeChanged, which refits the parts from the
// stored sizes. Touches pass through Widget's handlers first, which record the position; percentAt
// then maps it to a percent, and the callback runs after the new layout. Press states only choose
// which ball sprite shows.
Slider* Slider::create()
{
    auto* slider = new Slider();
    if (slider->init()) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType)
{
    Slider* slider = create();
    if (slider) {
        slider->loadBarTexture(barTextureName, resType);
        slider->loadSlidBallTextureNormal(normalBallTextureName, resType);
    }
    return slider;
}

bool Slider::init()
{
    // The parts must exist before Widget::init, which already calls the press-state and size
    // hooks; showBall uses the ball sprites without a null check.
    if (!_bar) {
        _bar = Sprite::create();
        _progressBar = Sprite::create();
        _progressBar->setAnchorPoint(Vec2(0.0f, 0.5f));
        _ball = Node::create();
        _ballNormal = Sprite::create();
        _ballPressed = Sprite::create();
        _ballDisabled = Sprite::create();
        _ballPressed->setVisible(false);
        _ballDisabled->setVisible(false);
        _ball->addChild(_ballNormal);
        _ball->addChild(_ballPressed);
        _ball->addChild(_ballDisabled);
        // The ball is a plain node between the widget and its sprites, so it has to pass colour
        // and opacity on for the widget's to reach them.
        _ball->setCascadeColorEnabled(true);
        _ball->setCascadeOpacityEnabled(true);
        addRendererChild(_bar, -3);
        addRendererChild(_progressBar, -2);
        addRendererChild(_ball, -1);
    }
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType resType)
{
    loadWidgetTexture(_bar, fileName, resType, "Slider");
    // Recorded before the size update, because that runs onSizeChanged and layoutRenderers scales
    // the bar by this size.
    _barTextureSize = _bar->getContentSize();
    updateContentSizeWithTextureSize(_barTextureSize);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType)
{
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType resType)
{
    loadWidgetTexture(_ballNormal, normal, resType, "Slider");
    layoutRenderers();
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType resType)
{
    _ballPressedLoaded = loadWidgetTexture(_ballPressed, pressed, resType, "Slider");
    layoutRenderers();
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType resType)
{
    _ballDisabledLoaded = loadWidgetTexture(_ballDisabled, disabled, resType, "Slider");
    layoutRenderers();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType)
{
    loadWidgetTexture(_progressBar, fileName, resType, "Slider");
    // Taken before layoutRenderers cuts the sprite; later cuts start from this full rect, so they
    // do not add up.
    _progressFullRect = _progressBar->getTextureRect();
    _progressTextureSize = _progressBar->getContentSize();
    layoutRenderers();
}

void Slider::setPercent(int percent)
{
    _percent = std::clamp(percent, 0, _maxPercent);
    layoutRenderers();
}

void Slider::setMaxPercent(int percent)
{
    // A maximum of 0 or more keeps the bounds of std::clamp in order. Lowering it can pull the
    // percent down without an event: 80 of 100 becomes 50 of 50.
    _maxPercent = std::max(percent, 0);
    _percent = std::min(_percent, _maxPercent);
    layoutRenderers();
}

Node* Slider::getVirtualRenderer()
{
    return _bar;
}

void Slider::onSizeChanged()
{
    layoutRenderers();
}

void Slider::layoutRenderers()
{
    if (!_bar) return;
    const float length = _contentSize.width;
    const float midY = _contentSize.height * 0.5f;
    const float share =
        _maxPercent > 0 ? static_cast<float>(_percent) / static_cast<float>(_maxPercent) : 0.0f;

    _bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    _bar->setPosition(Vec2(length * 0.5f, midY));
    if (_barTextureSize.width > 0.0f && _barTextureSize.height > 0.0f)
        _bar->setScale(length / _barTextureSize.width, _contentSize.height / _barTextureSize.height);

    _progressBar->setPosition(Vec2(0.0f, midY));
    // With a 200-point bar, an 80-point image and 25 of 100, the cut is 20 points wide and the
    // scale 2.5, so the part ends at 50, where the ball sits.
    if (_progressTextureSize.width > 0.0f) {
        Rect shown = _progressFullRect;
        shown.size.width = _progressFullRect.size.width * share;
        _progressBar->setTextureRect(shown, _progressBar->isTextureRectRotated(), shown.size);
        // The whole progress image spans the bar.
        _progressBar->setScaleX(length / _progressTextureSize.width);
    }

    _ball->setPosition(Vec2(length * share, midY));
}

bool Slider::hitTest(const Vec2& worldPoint) const
{
    // The ball can stick out past the bar's rectangle, so a miss there is tried again in the ball
    // sprite's own space.
    if (Widget::hitTest(worldPoint)) return true;
    const Sprite* shown = _ballPressed->isVisible() ? _ballPressed : _ballNormal;
    const Size ballSize = shown->getContentSize();
    if (ballSize.width <= 0.0f || ballSize.height <= 0.0f) return false;
    const Vec2 local = shown->convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, ballSize.width, ballSize.height).containsPoint(local);
}

int Slider::percentAt(const Vec2& nodePoint) const
{
    if (_contentSize.width <= 0.0f) return 0;
    // On a 200-point bar with a maximum of 10, x = 75 gives 3.75 and rounds to 4; x = 250 gives
    // 12.5, rounds to 13 and is clamped to 10.
    const float percent = nodePoint.x / _contentSize.width * static_cast<float>(_maxPercent);
    return std::clamp(static_cast<int>(std::lround(percent)), 0, _maxPercent);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Widget::onTouchBegan(touch, event);
    // This reports BEGAN before the percent changes, so a touch callback still reads the old
    // percent there.
    if (_hitted) {
        setPercent(percentAt(convertToNodeSpace(_touchBeganPosition)));
        percentChangedEvent();
    }
    return claimed;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    setPercent(percentAt(convertToNodeSpace(_touchMovePosition)));
    // Sent for each move handled, even when the percent stays the same.
    percentChangedEvent();
}

void Slider::percentChangedEvent()
{
    retain();
    if (_eventCallback) _eventCallback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

void Slider::showBall(Sprite* shown)
{
    _ballNormal->setVisible(shown == _ballNormal);
    _ballPressed->setVisible(shown == _ballPressed);
    _ballDisabled->setVisible(shown == _ballDisabled);
}

void Slider::onPressStateChangedToNormal()
{
    showBall(_ballNormal);
}

void Slider::onPressStateChangedToPressed()
{
    showBall(_ballPressedLoaded ? _ballPressed : _ballNormal);
}

void Slider::onPressStateChangedToDisabled()
{
    showBall(_ballDisabledLoaded ? _ballDisabled : _ballNormal);
}

} // namespace fw::ui
