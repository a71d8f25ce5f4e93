// LayerColor: the rectangle's corners follow the content size, its colour the displayed
// colour and opacity.
#include "framework/scene/layer_color.h"

#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"

#include <new>

namespace fw {

LayerColor* LayerColor::create()
{
    // The nothrow form yields null when memory runs out, and deleting null does nothing, so the
    // failure path below serves both a failed allocation and a failed init.
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor::LayerColor() = default;

LayerColor::~LayerColor()
{
    safeRelease(_programState);
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    // The window size is read once here; a later change of the window does not resize the layer
    // through this code.
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // Layer::init sets the window size through the virtual setContentSize, so the corners are
    // written once for the window and again below for the requested size.
    if (!Layer::init()) return false;
    // A repeated init keeps the program state it already holds, which leaves exactly one retain
    // for the destructor to give back.
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
        safeRetain(_programState);
    }
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Real and displayed values are set directly, without the cascade, so updateColor must follow
    // to carry them into the vertices.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

void LayerColor::setContentSize(const Size& size)
{
    Layer::setContentSize(size);
    _quad.bl.vertices = Vec3(0.0f, 0.0f, 0.0f);
    _quad.br.vertices = Vec3(size.width, 0.0f, 0.0f);
    _quad.tl.vertices = Vec3(0.0f, size.height, 0.0f);
    _quad.tr.vertices = Vec3(size.width, size.height, 0.0f);
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::updateColor()
{
    // Node calls this hook after recomputing the displayed values. Red, green and blue are not
    // multiplied by the opacity: colour (200, 100, 0) at opacity 128 gives vertices (200, 100, 0,
    // 128).
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_programState || _contentSize.width <= 0.0f || _contentSize.height <= 0.0f) return;
    // The quad and its command are members, so the pointers handed over stay valid after draw
    // returns, for as long as the layer lives.
    _quadCommand.init(_globalZOrder, nullptr, _programState, _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace fw
