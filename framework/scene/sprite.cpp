// Sprite: texture, rectangle, flips and colour turned into one quad, drawn through a quad
// command.
#include "framework/scene/sprite.h"

#include "framework/base/log.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"

#include <utility>

namespace fw {

namespace {

// The create functions funnel through here, so they share one ownership rule: a failed init
// releases the new sprite and yields null, while a successful one returns an autoreleased sprite
// that a caller must retain, or add to a parent, to keep.
template <typename Init> Sprite* makeSprite(Init init)
{
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Sprite* Sprite::create()
{
    return makeSprite([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return makeSprite([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return makeSprite([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::Sprite() = default;

// Drops the references taken in setTexture and setGLProgramState.
Sprite::~Sprite()
{
    safeRelease(_texture);
    safeRelease(_glProgramState);
}

bool Sprite::init()
{
    // A null texture has to go to the three-argument overload, because the one-argument overload
    // rejects it. The zero rectangle also keeps draw from emitting anything.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) {
        log("Sprite: no image file named");
        return false;
    }
    // The load goes through the texture cache, and a null result ends the init with false, which
    // makeSprite turns into a null sprite.
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot make a sprite from %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty()) {
        log("Sprite: no image file named");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot make a sprite from %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) {
        log("Sprite: initWithTexture without a texture");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

// The other init functions end up here. The order matters: node state and defaults first, then the
// texture, then the rectangle, whose size doubles as the untrimmed size.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _flippedX = _flippedY = false;
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // A program state that is already set, for example by a subclass before init, is kept.
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    }
    // Clearing the quad wipes its colours too; the setTexture call below writes them back through
    // updateBlendFunc, setOpacityModifyRGB and updateColor.
    _quad = V3F_C4B_T2F_Quad();
    // Texture coordinates computed in this call still use the previous rectangle; setTextureRect
    // recomputes them right after.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Sprite: initWithSpriteFrame without a frame");
        return false;
    }
    // This first pass sets the content size to the trimmed rectangle's size. setSpriteFrame then
    // replaces it with the frame's original size and applies the trim offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named %s", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot set texture %s", filename.c_str());
        return;
    }
    setTexture(texture);
    // The pointer overload keeps the old rectangle, which may not suit the new image, so it is
    // reset here to cover the whole texture.
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture != _texture) {
        // The new texture is retained before the old one is released, so it cannot be destroyed in
        // between if the old one held the last link to it.
        safeRetain(texture);
        safeRelease(_texture);
        _texture = texture;
    }
    // Runs even when the texture is unchanged, so a custom blend function set earlier is replaced.
    // Call setBlendFunc after setTexture, not before.
    updateBlendFunc();
    updateQuadTexCoords();
}

// Without a texture the sprite counts as premultiplied. Blend function and colour mode must change
// together: premultiplied blending expects vertex colours already scaled by opacity, which
// updateColor does when the flag is on.
void Sprite::updateBlendFunc()
{
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // Rotation, content size and rectangle must be stored before the two update calls, which read
    // them from the members. The content size is the untrimmed size, so layout and anchor ignore
    // any trimming.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    updateQuadTexCoords();
    updateQuadVertices();
}

void Sprite::updateQuadVertices()
{
    // A flip mirrors the trimmed part about the centre of the untrimmed image, so the offset
    // changes sign on the flipped axis.
    const Vec2 relativeOffset(
        _flippedX ? -_unflippedOffsetPositionFromCenter.x : _unflippedOffsetPositionFromCenter.x,
        _flippedY ? -_unflippedOffsetPositionFromCenter.y : _unflippedOffsetPositionFromCenter.y);
    // Turns a centre-to-centre offset into the lower-left corner of the quad. With content 100x80,
    // rectangle 60x40 and offset (5,-10), the corner is (5+20, -10+20) = (25,10) and the opposite
    // one (85,50). Flipped in x, the quad runs from 15 to 75 instead.
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2.0f;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2.0f;
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0.0f);
    _quad.br.vertices = Vec3(x2, y1, 0.0f);
    _quad.tl.vertices = Vec3(x1, y2, 0.0f);
    _quad.tr.vertices = Vec3(x2, y2, 0.0f);
}

void Sprite::updateQuadTexCoords()
{
    // There is no size to divide by without a texture; setTexture calls this again once one is
    // set.
    if (!_texture) return;
    const float wide = static_cast<float>(_texture->getPixelsWide());
    const float high = static_cast<float>(_texture->getPixelsHigh());
    // A rotated rectangle lies in the texture turned 90 degrees clockwise: its width runs down.
    const float spanX = _rectRotated ? _rect.size.height : _rect.size.width;
    const float spanY = _rectRotated ? _rect.size.width : _rect.size.height;
    // For a 256x128 texture and an unrotated rectangle at (64,32) sized 32x16, left and right are
    // 0.25 and 0.375, top and bottom 0.25 and 0.375. Rotated, the spans swap to 16 across and 32
    // down, giving right 0.3125 and bottom 0.5.
    float left = _rect.origin.x / wide;
    float right = (_rect.origin.x + spanX) / wide;
    float top = _rect.origin.y / high;
    float bottom = (_rect.origin.y + spanY) / high;
    if (_rectRotated) {
        // The image's horizontal axis runs down the texture here, so a horizontal flip swaps top
        // and bottom, and a vertical flip swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Sprite: setSpriteFrame without a frame");
        return;
    }
    // Must be stored before setTextureRect, whose vertex update reads it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    // Skipping setTexture for frames of the same texture also keeps a custom blend function while
    // stepping through an atlas.
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named %s", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (!_texture) return nullptr;
    // The content size stands in for the original size. The returned frame is autoreleased, so
    // retain it to keep it.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    // Compares texture and rectangle; rotation, offset and original size play no part.
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool flipped)
{
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Texture coordinates mirror the image, while the vertices move because the trim offset is
    // mirrored as well.
    updateQuadTexCoords();
    updateQuadVertices();
}

void Sprite::setFlippedY(bool flipped)
{
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuadTexCoords();
    updateQuadVertices();
}

void Sprite::setGLProgram(GLProgram* program)
{
    if (!program) return;
    // Returning early keeps the current state object, along with whatever it holds, when the
    // program is the same.
    if (_glProgramState && _glProgramState->getGLProgram() == program) return;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

void Sprite::setGLProgramState(GLProgramState* state)
{
    if (state == _glProgramState) return;
    safeRetain(state);
    safeRelease(_glProgramState);
    _glProgramState = state;
}

GLProgram* Sprite::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Integer arithmetic that rounds down: red 200 at opacity 128 gives 25600 / 255 = 100. At
        // opacity 255 the colour is unchanged, at 0 it is black.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    // An empty sprite or one with a zero or negative rectangle submits no command, so it costs no
    // draw call.
    if (!_texture || !_glProgramState || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return;
    // The renderer takes all it needs from a quad command while adding it, so the command
    // lives on the stack: a sprite stays smaller and a frame writes less of its memory.
    QuadCommand command;
    command.init(_globalZOrder, _texture, _glProgramState, _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&command);
}

} // namespace fw
