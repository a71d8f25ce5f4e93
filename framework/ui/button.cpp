// ui::Button: image states, press zoom, grey disabled look and the title label.
#include "framework/ui/button.h"

#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/scene/label.h"
#include "framework/scene/sprite.h"
#include "framework/ui/widget_texture.h"

namespace fw::ui {

namespace {
// The images draw under any child the game adds; the title draws over the images.
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
} // namespace

// A button whose init() succeeds is handed to the autorelease pool, so the caller must retain it
// or add it to a parent to keep it. On failure it is deleted here and null is returned.
Button* Button::create()
{
    auto* button = new Button();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    auto* button = new Button();
    if (button->init(normalImage, selectedImage, disableImage, texType)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// The sprites are made before the base init because the press-state handlers use them without a
// null check; a state change during that init then finds them in place.
bool Button::init()
{
    makeRenderers();
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
                  const std::string& disableImage, TextureResType texType)
{
    if (!Button::init()) return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

// Does nothing on a second call, so the sprites are added only once. The pressed and disabled ones
// start hidden, which leaves the normal look showing.
void Button::makeRenderers()
{
    if (_normalRenderer) return;
    _normalRenderer = Sprite::create();
    _clickedRenderer = Sprite::create();
    _disabledRenderer = Sprite::create();
    _clickedRenderer->setVisible(false);
    _disabledRenderer->setVisible(false);
    addRendererChild(_normalRenderer, kImageZ);
    addRendererChild(_clickedRenderer, kImageZ);
    addRendererChild(_disabledRenderer, kImageZ);
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

// The normal image is the one that sets the button's natural size; the pressed and disabled images
// are only stretched to fit.
void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    _normalTextureLoaded = loadWidgetTexture(_normalRenderer, normal, texType, "Button");
    _normalTextureSize = _normalRenderer->getContentSize();
    updateContentSizeWithTextureSize(_normalTextureSize);
    // Re-applies the look of the current state to the new images.
    const BrightStyle style = _brightStyle;
    // Cleared first so that setting the same style again below is not taken for no change. A style
    // that was already NONE becomes NORMAL.
    _brightStyle = BrightStyle::NONE;
    if (_bright)
        setBrightStyle(style == BrightStyle::NONE ? BrightStyle::NORMAL : style);
    else
        onPressStateChangedToDisabled();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    _pressedTextureLoaded = loadWidgetTexture(_clickedRenderer, selected, texType, "Button");
    layoutRenderers();
}

// A disabled button runs its handler again, because whether this image loaded decides between
// showing it and greying the normal one.
void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    _disabledTextureLoaded = loadWidgetTexture(_disabledRenderer, disabled, texType, "Button");
    layoutRenderers();
    if (!_bright) onPressStateChangedToDisabled();
}

Size Button::getVirtualRendererSize() const
{
    return _normalTextureSize;
}

Node* Button::getVirtualRenderer()
{
    if (!_bright) return _disabledRenderer;
    return _brightStyle == BrightStyle::HIGHLIGHT ? _clickedRenderer : _normalRenderer;
}

void Button::onSizeChanged()
{
    layoutRenderers();
}

// Stretches each image to the content size, on each axis separately, and centres it. It runs after
// size and image changes and when the title is made, so it must also restore a press zoom in
// progress.
void Button::layoutRenderers()
{
    // A size change may arrive before the sprites exist; there is nothing to lay out then.
    if (!_normalRenderer) return;
    const Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    auto fit = [&](Sprite* sprite) {
        const Size size = sprite->getContentSize();
        // A 100 by 50 image in a 200 by 50 button gets scales 2 and 1. An empty image keeps scale
        // 1 instead of dividing by zero.
        const float sx = size.width > 0.0f ? _contentSize.width / size.width : 1.0f;
        const float sy = size.height > 0.0f ? _contentSize.height / size.height : 1.0f;
        sprite->setScale(sx, sy);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(centre);
        return Vec2(sx, sy);
    };
    // Kept without any zoom: the press handlers compute from this resting scale, so repeated
    // presses do not add up.
    _normalScale = fit(_normalRenderer);
    fit(_clickedRenderer);
    fit(_disabledRenderer);
    // The fit above has just overwritten the zoom that stands in for a missing pressed image, so
    // it is applied again.
    if (_brightStyle == BrightStyle::HIGHLIGHT && !_pressedTextureLoaded)
        _normalRenderer->setScale(_normalScale.x * (1.0f + _zoomScale), _normalScale.y * (1.0f + _zoomScale));
    if (_titleRenderer) _titleRenderer->setPosition(centre);
}

// Swaps the shader program of the normal sprite only. Every press-state handler calls this, so
// grey from an earlier disabled state does not carry over.
void Button::setNormalGrey(bool grey)
{
    const char* program =
        grey ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
    _normalRenderer->setGLProgram(GLProgramCache::getInstance()->getGLProgram(program));
}

void Button::onPressStateChangedToNormal()
{
    _normalRenderer->setVisible(true);
    _clickedRenderer->setVisible(false);
    _disabledRenderer->setVisible(false);
    setNormalGrey(false);
    _normalRenderer->setScale(_normalScale.x, _normalScale.y);
    if (_titleRenderer) _titleRenderer->setScale(1.0f);
}

// With a pressed image loaded, the sprites are swapped and nothing is zoomed. Without one, the
// normal image and the title grow together: at a _zoomScale of 0.1, a resting scale of 2 becomes
// 2.2 and the title's 1 becomes 1.1.
void Button::onPressStateChangedToPressed()
{
    _disabledRenderer->setVisible(false);
    setNormalGrey(false);
    if (_pressedTextureLoaded) {
        _normalRenderer->setVisible(false);
        _clickedRenderer->setVisible(true);
        return;
    }
    _normalRenderer->setVisible(true);
    _clickedRenderer->setVisible(false);
    const float zoom = 1.0f + _zoomScale;
    _normalRenderer->setScale(_normalScale.x * zoom, _normalScale.y * zoom);
    if (_titleRenderer) _titleRenderer->setScale(zoom);
}

// Drops any press zoom first, since a button can be disabled while held down. It then shows the
// disabled image if one loaded, or else the normal image in grey.
void Button::onPressStateChangedToDisabled()
{
    _clickedRenderer->setVisible(false);
    _normalRenderer->setScale(_normalScale.x, _normalScale.y);
    if (_titleRenderer) _titleRenderer->setScale(1.0f);
    if (_disabledTextureLoaded) {
        _normalRenderer->setVisible(false);
        _disabledRenderer->setVisible(true);
        setNormalGrey(false);
        return;
    }
    _normalRenderer->setVisible(true);
    _disabledRenderer->setVisible(false);
    setNormalGrey(true);
}

// The label is made on first need, with the font name and size remembered so far. The layout call
// at the end centres it.
void Button::makeTitleRenderer()
{
    if (_titleRenderer) return;
    _titleRenderer = Label::createWithSystemFont("", _titleFontName, _titleFontSize);
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRendererChild(_titleRenderer, kTitleZ);
    layoutRenderers();
}

void Button::setTitleText(const std::string& text)
{
    // An empty text does not create a label, but it does clear one that exists.
    if (text.empty() && !_titleRenderer) return;
    makeTitleRenderer();
    _titleRenderer->setString(text);
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

// Creates the label even before there is a text, because the colour is stored nowhere else. The
// title is always made opaque.
void Button::setTitleColor(const Color3B& color)
{
    makeTitleRenderer();
    _titleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

// White is reported until a label exists; the label's alpha is dropped.
Color3B Button::getTitleColor() const
{
    if (!_titleRenderer) return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

// The size is remembered even without a label, so one made later starts with it. The font name
// below works the same way.
void Button::setTitleFontSize(float size)
{
    _titleFontSize = size;
    if (_titleRenderer) _titleRenderer->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& fontName)
{
    _titleFontName = fontName;
    if (_titleRenderer) _titleRenderer->setSystemFontName(fontName);
}

} // namespace fw::ui
