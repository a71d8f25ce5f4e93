// ui::Scale9Sprite: the 3 x 3 cut of an image rectangle and its quads.
#include "framework/ui/scale9_sprite.h"

#include "framework/base/log.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"

#include <algorithm>

namespace fw::ui {

namespace {

// Ends each creation in one of two ways: an initialised object goes to the autorelease pool, a
// failed one is deleted and null is returned. The object must be fresh from new, with no other
// holder.
template <typename T> T* autoreleaseOrDelete(T* object, bool ok)
{
    if (ok) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Where the three parts of one axis start and end: four ascending positions. When the size is
// smaller than both caps together, the caps shrink in proportion and the middle part vanishes.
std::array<float, 4> axisStops(float size, float leadingCap, float trailingCap)
{
    const float caps = leadingCap + trailingCap;
    if (size >= caps) return {0.0f, leadingCap, size - trailingCap, size};
    // Caps of 30 and 10 at a size of 20 give stops 0, 15, 15, 20: both caps are halved, and the
    // equal inner stops make rebuildQuads() skip the middle part.
    const float lead = caps > 0.0f ? leadingCap * size / caps : 0.0f;
    return {0.0f, lead, lead, size};
}

} // namespace

// Gives back the references taken in useImage() and useProgram().
Scale9Sprite::~Scale9Sprite()
{
    safeRelease(_texture);
    safeRelease(_programState);
}

Scale9Sprite* Scale9Sprite::create()
{
    auto* sprite = new Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return create(file, Rect::ZERO, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    auto* sprite = new Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    auto* sprite = new Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite->initWithSpriteFrame(spriteFrame, capInsets));
}

// Looks the frame up first, so that a missing name is logged with its text and no sprite is built
// for it.
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Scale9Sprite: no sprite frame named %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

// Sets up the sprite without an image. It draws nothing until it has a size, because
// rebuildQuads() makes no quad for an empty area.
bool Scale9Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    useProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    rebuildQuads();
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Scale9Sprite: cannot load %s", file.c_str());
        return false;
    }
    // An all-zero rectangle stands for the whole file; any other is passed on as it is and checked
    // by useImage().
    const Rect imageRect = rect.equals(Rect::ZERO) ? Rect(Vec2::ZERO, texture->getContentSize()) : rect;
    return useImage(texture, imageRect, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return setSpriteFrame(spriteFrame, capInsets);
}

// Initialisation and later frame changes both come through here. The checks come before anything
// is changed, so a refused frame leaves the current image in place.
bool Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame || !spriteFrame->getTexture()) {
        log("Scale9Sprite: a sprite frame without a texture");
        return false;
    }
    return useImage(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

// Takes over a new image: checks it, swaps the texture, then resets the program, the blend
// function, the size and the insets. A blend function set earlier through setBlendFunc() is
// replaced, so it has to be set again after a change of image.
bool Scale9Sprite::useImage(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // The rectangle holds the unrotated size, but a rotated frame lies sideways in the texture: a
    // 30 x 20 frame covers 20 across and 30 down. The bounds test needs the covered area.
    const float spanX = rotated ? rect.size.height : rect.size.width;
    const float spanY = rotated ? rect.size.width : rect.size.height;
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f || rect.origin.x < 0.0f || rect.origin.y < 0.0f ||
        rect.origin.x + spanX > texture->getPixelsWide() || rect.origin.y + spanY > texture->getPixelsHigh()) {
        log("Scale9Sprite: rectangle (%g, %g, %g, %g) lies outside its %d x %d texture", rect.origin.x,
            rect.origin.y, rect.size.width, rect.size.height, texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    // Retain before release: when the new texture is the one already held, releasing first could
    // destroy it.
    texture->retain();
    safeRelease(_texture);
    _texture = texture;
    _imageRect = rect;
    _imageRotated = rotated;
    _originalSize = rect.size;
    useProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Calls the Node version on purpose: this class's setContentSize() would mark the size as
    // chosen by the user, and later images would no longer bring their own size.
    if (!_preferredSizeSet) Node::setContentSize(_originalSize);
    // Must come last, as it measures the insets against _originalSize and rebuilds the quads from
    // all the state set above.
    setCapInsets(capInsets);
    return true;
}

void Scale9Sprite::useProgram(const char* programName)
{
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(programName);
    // The state already in use needs no change of references; for a new one, retain and release
    // keep the count balanced.
    if (state == _programState) return;
    safeRetain(state);
    safeRelease(_programState);
    _programState = state;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

// Any call from outside fixes the size for good: from now on a new image is stretched to it. The
// quads are in node space and so have to be rebuilt.
void Scale9Sprite::setContentSize(const Size& size)
{
    _preferredSizeSet = true;
    Node::setContentSize(size);
    rebuildQuads();
}

// Turns the centre rectangle into four distances from the image's edges, the form the quads are
// built from. For a 30 x 30 image, a centre at (10, 5) sized 12 x 20 gives left 10, top 5, right 8
// and bottom 5.
void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    const float width = _originalSize.width;
    const float height = _originalSize.height;
    Rect centre = capInsets;
    if (centre.equals(Rect::ZERO)) {
        centre = Rect(width / 3.0f, height / 3.0f, width / 3.0f, height / 3.0f);
    } else if (centre.origin.x < 0.0f || centre.origin.y < 0.0f || centre.size.width < 0.0f ||
               centre.size.height < 0.0f || centre.getMaxX() > width || centre.getMaxY() > height) {
        log("Scale9Sprite: cap insets (%g, %g, %g, %g) do not fit a %g x %g image; the middle third is used",
            capInsets.origin.x, capInsets.origin.y, capInsets.size.width, capInsets.size.height, width, height);
        centre = Rect(width / 3.0f, height / 3.0f, width / 3.0f, height / 3.0f);
    }
    // Keeps the rectangle as the caller passed it, while the four insets hold what is drawn; after
    // a fallback to the middle third the two differ.
    _capInsets = capInsets;
    applyInsets(centre.origin.x, centre.origin.y, width - centre.getMaxX(), height - centre.getMaxY());
}

// All inset changes end here, so the quads are rebuilt once for each change. The values are stored
// unchecked; callers must pass insets that fit the image.
void Scale9Sprite::applyInsets(float left, float top, float right, float bottom)
{
    _insetLeft = left;
    _insetTop = top;
    _insetRight = right;
    _insetBottom = bottom;
    rebuildQuads();
}

// The limit is what the opposite inset leaves free, so the two caps never overlap in the image:
// with a width of 30 and a right inset of 10, a left inset of 25 becomes 20. The other three
// setters follow the same rule.
void Scale9Sprite::setInsetLeft(float inset)
{
    applyInsets(std::clamp(inset, 0.0f, _originalSize.width - _insetRight), _insetTop, _insetRight, _insetBottom);
}

void Scale9Sprite::setInsetTop(float inset)
{
    applyInsets(_insetLeft, std::clamp(inset, 0.0f, _originalSize.height - _insetBottom), _insetRight, _insetBottom);
}

void Scale9Sprite::setInsetRight(float inset)
{
    applyInsets(_insetLeft, _insetTop, std::clamp(inset, 0.0f, _originalSize.width - _insetLeft), _insetBottom);
}

void Scale9Sprite::setInsetBottom(float inset)
{
    applyInsets(_insetLeft, _insetTop, _insetRight, std::clamp(inset, 0.0f, _originalSize.height - _insetTop));
}

Color4B Scale9Sprite::vertexColor() const
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_texture && _texture->hasPremultipliedAlpha()) {
        // Premultiplied textures expect colours already scaled by the opacity: red 200 at opacity
        // 128 becomes 100. Other textures and plain panels keep the full colour and carry the
        // opacity in alpha alone.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    return color;
}

// Positions and texture coordinates do not depend on the colour, so only the quads in use are
// recoloured and nothing is rebuilt.
void Scale9Sprite::updateColor()
{
    const Color4B color = vertexColor();
    for (std::size_t i = 0; i < _quadCount; ++i)
        _quads[i].tl.colors = _quads[i].bl.colors = _quads[i].tr.colors = _quads[i].br.colors = color;
}

// Recomputes the quads from the size, insets, image rectangle and colour. Code that changes one of
// the first three has to call this before the next draw(), which submits the stored quads as they
// are.
void Scale9Sprite::rebuildQuads()
{
    // Cleared before the size test, so a sprite shrunk to nothing stops drawing its old quads.
    _quadCount = 0;
    const Size& size = _contentSize;
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    const Color4B color = vertexColor();

    if (!_texture) {
        V3F_C4B_T2F_Quad& quad = _quads[_quadCount++];
        quad.bl.vertices = Vec3(0.0f, 0.0f, 0.0f);
        quad.br.vertices = Vec3(size.width, 0.0f, 0.0f);
        quad.tl.vertices = Vec3(0.0f, size.height, 0.0f);
        quad.tr.vertices = Vec3(size.width, size.height, 0.0f);
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
        return;
    }

    const float imageWidth = _originalSize.width;
    const float imageHeight = _originalSize.height;
    // Node x and y run right and up; image u and v run right and down from its top-left.
    const std::array<float, 4> xs = axisStops(size.width, _insetLeft, _insetRight);
    // The bottom inset leads here because node y starts at the bottom.
    const std::array<float, 4> ys = axisStops(size.height, _insetBottom, _insetTop);
    const std::array<float, 4> us = {0.0f, _insetLeft, imageWidth - _insetRight, imageWidth};
    // Runs from the image's bottom up to match the order of ys, so row 0 is the bottom row in
    // both.
    const std::array<float, 4> vs = {imageHeight, imageHeight - _insetBottom, _insetTop, 0.0f};

    const float textureWidth = static_cast<float>(_texture->getPixelsWide());
    const float textureHeight = static_cast<float>(_texture->getPixelsHigh());
    // A rotated frame lies in the texture turned 90 degrees clockwise: image u runs down the
    // texture and image v runs right to left.
    auto texCoord = [&](float u, float v) {
        Tex2F coord;
        if (_imageRotated) {
            // For a 30 x 20 image stored at (100, 50), the image's top-left corner (0, 0) is found
            // at texture pixel (120, 50) and its bottom-left (0, 20) at (100, 50).
            coord.u = (_imageRect.origin.x + (imageHeight - v)) / textureWidth;
            coord.v = (_imageRect.origin.y + u) / textureHeight;
        } else {
            coord.u = (_imageRect.origin.x + u) / textureWidth;
            coord.v = (_imageRect.origin.y + v) / textureHeight;
        }
        return coord;
    };

    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float x0 = xs[column], x1 = xs[column + 1];
            const float y0 = ys[row], y1 = ys[row + 1];
            const float u0 = us[column], u1 = us[column + 1];
            const float vBottom = vs[row], vTop = vs[row + 1];
            // A part without extent in the node or in the image gets no quad. The quads in use
            // stay packed at the front of the array, and an index in it does not tell which part
            // it is.
            if (x1 <= x0 || y1 <= y0 || u1 <= u0 || vBottom <= vTop) continue;
            V3F_C4B_T2F_Quad& quad = _quads[_quadCount++];
            quad.bl.vertices = Vec3(x0, y0, 0.0f);
            quad.br.vertices = Vec3(x1, y0, 0.0f);
            quad.tl.vertices = Vec3(x0, y1, 0.0f);
            quad.tr.vertices = Vec3(x1, y1, 0.0f);
            quad.bl.texCoords = texCoord(u0, vBottom);
            quad.br.texCoords = texCoord(u1, vBottom);
            quad.tl.texCoords = texCoord(u0, vTop);
            quad.tr.texCoords = texCoord(u1, vTop);
            quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_programState || _quadCount == 0) return;
    // The command is a member and not a local, so the pointer given to the renderer stays valid
    // after draw() returns, for as long as the sprite lives.
    _quadCommand.init(_globalZOrder, _texture, _programState, _blendFunc, _quads.data(), _quadCount, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace fw::ui
