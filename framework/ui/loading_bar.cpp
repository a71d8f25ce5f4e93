// ui::LoadingBar: a progress image cut to the percent.
#include "framework/ui/loading_bar.h"

#include "framework/base/geometry.h"
#include "framework/scene/sprite.h"
#include "framework/ui/widget_texture.h"

namespace fw::ui {

LoadingBar* LoadingBar::create()
{
    auto* bar = new LoadingBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    return create(textureName, TextureResType::LOCAL, percentage);
}

// The image is loaded before the percent is set, because setPercent() cuts from the full rectangle
// and size that loadTexture() records.
LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(textureName, texType);
        bar->setPercent(percentage);
    }
    return bar;
}

bool LoadingBar::init()
{
    // The sprite is made once, so a repeated init() does not add a second one.
    if (!_barRenderer) {
        _barRenderer = Sprite::create();
        addRendererChild(_barRenderer, -1);
    }
    return Widget::init();
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType)
{
    loadWidgetTexture(_barRenderer, texture, texType, "LoadingBar");
    // These values describe the whole image and must be read right after loading, before
    // updateBar() narrows the sprite's rectangle. Each cut starts from them and not from the last
    // cut, so a rising percent can bring the image back.
    _fullTextureRect = _barRenderer->getTextureRect();
    _textureRotated = _barRenderer->isTextureRectRotated();
    _barRendererTextureSize = _barRenderer->getContentSize();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
}

Node* LoadingBar::getVirtualRenderer()
{
    return _barRenderer;
}

void LoadingBar::setDirection(Direction direction)
{
    _direction = direction;
    updateBar();
}

void LoadingBar::setPercent(float percent)
{
    _percent = clampf(percent, 0.0f, 100.0f);
    updateBar();
}

void LoadingBar::onSizeChanged()
{
    updateBar();
}

void LoadingBar::updateBar()
{
    if (!_barRenderer) return;
    const bool right = _direction == Direction::RIGHT;
    _barRenderer->setFlippedX(right);
    // The anchor sits on the fixed end, so a change of the cut's width moves only the other end.
    _barRenderer->setAnchorPoint(Vec2(right ? 1.0f : 0.0f, 0.5f));
    _barRenderer->setPosition(Vec2(right ? _contentSize.width : 0.0f, _contentSize.height * 0.5f));
    // Without an image there is nothing to cut, and the scale below would divide by zero.
    if (_barRendererTextureSize.width <= 0.0f || _barRendererTextureSize.height <= 0.0f) return;

    Rect shown = _fullTextureRect;
    // For an image 100 wide in a widget 200 wide, 25 percent cuts 25; the scale of 2 then draws it
    // 50 wide, a quarter of the widget.
    shown.size.width = _fullTextureRect.size.width * _percent / 100.0f;
    _barRenderer->setTextureRect(shown, _textureRotated, shown.size);
    // A custom widget size stretches the image; the cut part keeps its share of the length.
    _barRenderer->setScale(_contentSize.width / _barRendererTextureSize.width,
                           _contentSize.height / _barRendererTextureSize.height);
}

} // namespace fw::ui
