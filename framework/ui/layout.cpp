// ui::Layout: background colour and image, scissor clipping of the children.
#include "framework/ui/layout.h"

#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"
#include "framework/ui/widget_texture.h"
#include "framework/window/glview.h"

#include <GL/glew.h>

#include <algorithm>

namespace fw::ui {

namespace {
// The colour lies below the image, so it shows around the image and through its transparent parts.
constexpr int kColorZ = -2;
constexpr int kImageZ = -1;
} // namespace

Layout* Layout::create()
{
    auto* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init()
{
    if (!Widget::init()) return false;
    // A layout's size is set by its owner, not taken from an image, so it starts empty and stays
    // so until setContentSize is called.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    _colorType = type;
    if (type == BackGroundColorType::NONE) {
        if (_colorRenderer) {
            // Calls the Node version by name, which bypasses any override of removeChild. The
            // pointer is cleared at once because other methods take a non-null one as a live
            // renderer.
            Node::removeChild(_colorRenderer, true);
            _colorRenderer = nullptr;
        }
        return;
    }
    if (!_colorRenderer) {
        _colorRenderer = LayerColor::create();
        addRendererChild(_colorRenderer, kColorZ);
    }
    // While the type is NONE the setters only store colour and opacity, so a new renderer must be
    // given the stored values and the current size.
    _colorRenderer->setContentSize(_contentSize);
    _colorRenderer->setColor(_backGroundColor);
    _colorRenderer->setOpacity(_backGroundColorOpacity);
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _backGroundColor = color;
    if (_colorRenderer) _colorRenderer->setColor(color);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    _backGroundColorOpacity = opacity;
    if (_colorRenderer) _colorRenderer->setOpacity(opacity);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    if (!_backGroundImage) {
        _backGroundImage = Sprite::create();
        addRendererChild(_backGroundImage, kImageZ);
    }
    // A failed load also takes away an image shown before, since the same sprite is reused for
    // each new file.
    if (!loadWidgetTexture(_backGroundImage, fileName, texType, "Layout")) {
        removeBackGroundImage();
        return;
    }
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    // Centres the sprite at once; otherwise a new one would stay unplaced until the next size
    // change.
    onSizeChanged();
}

void Layout::removeBackGroundImage()
{
    if (!_backGroundImage) return;
    Node::removeChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::onSizeChanged()
{
    // The colour stretches with the layout, while the image keeps its own size and is only centred
    // again.
    if (_colorRenderer) _colorRenderer->setContentSize(_contentSize);
    if (_backGroundImage)
        _backGroundImage->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

Rect Layout::getClippingRect() const
{
    // The world box of the four corners (rotation gives its bounding box).
    const Vec2 corners[4] = {convertToWorldSpace(Vec2(0.0f, 0.0f)),
                             convertToWorldSpace(Vec2(_contentSize.width, 0.0f)),
                             convertToWorldSpace(Vec2(0.0f, _contentSize.height)),
                             convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        if (!layout || !layout->isClippingEnabled()) continue;
        // The nearest clipping ancestor has already cut its rectangle by those above it, so the
        // loop can stop after one. If this box spans x 0 to 100 and the outer one 50 to 200, the
        // result spans 50 to 100.
        const Rect outer = layout->getClippingRect();
        minX = std::max(minX, outer.getMinX());
        maxX = std::min(maxX, outer.getMaxX());
        minY = std::max(minY, outer.getMinY());
        maxY = std::min(maxY, outer.getMaxY());
        break;
    }
    // Boxes that do not overlap would give a negative size, which glScissor rejects; zero lets
    // nothing be drawn.
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The renderer is given pointers to these commands, so they are members and not locals. The
    // group keeps the scissor setup, the children and the restore together, and each pushGroup
    // needs its popGroup.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(_globalZOrder);
    _beforeVisitCommand.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCommand);

    Widget::visit(renderer, parentTransform, parentFlags);
    // Only the callbacks have been queued so far; onBeforeVisitScissor reads this rectangle when
    // the renderer runs it.
    _scissorRect = getClippingRect();

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCommand);
    renderer->popGroup();
}

void Layout::onBeforeVisitScissor()
{
    // The old state is saved before the view is checked, because onAfterVisitScissor restores it
    // in either case. Each layout keeps its own copy, so a nested one gives its parent's scissor
    // back.
    _previousScissorEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _previousScissorBox);
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Rect& viewport = view->getViewPortRect();
    glEnable(GL_SCISSOR_TEST);
    // Turns world points into window pixels by scaling and then adding the viewport's origin: x 30
    // with scale 2 and origin 10 becomes 70. The casts drop any fraction.
    glScissor(static_cast<GLint>(_scissorRect.origin.x * view->getScaleX() + viewport.origin.x),
              static_cast<GLint>(_scissorRect.origin.y * view->getScaleY() + viewport.origin.y),
              static_cast<GLsizei>(_scissorRect.size.width * view->getScaleX()),
              static_cast<GLsizei>(_scissorRect.size.height * view->getScaleY()));
}

void Layout::onAfterVisitScissor()
{
    glScissor(_previousScissorBox[0], _previousScissorBox[1], _previousScissorBox[2], _previousScissorBox[3]);
    // The test stays on if it was on before, as it is inside another clipping layout.
    if (!_previousScissorEnabled) glDisable(GL_SCISSOR_TEST);
}

} // namespace fw::ui
