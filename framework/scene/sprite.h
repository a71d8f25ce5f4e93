// Sprite: a textured quad node. It shows a rectangle of a texture (the whole image by
// default, a sprite frame's rectangle from an atlas, or a rectangle bigger than the texture,
// which tiles when the texture's wrap mode is GL_REPEAT), optionally flipped, tinted by its
// displayed colour and opacity, with its own blend function and program. Drawing is one quad
// command, so sprites sharing texture, program and blend function go out in one draw call.
#pragma once

#include "framework/base/color.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"
#include "framework/scene/node.h"

#include <string>

namespace fw {

class GLProgram;
class GLProgramState;
class SpriteFrame;
class Texture2D;

class Sprite : public Node
{
public:
    // An empty sprite: no texture, draws nothing until given one.
    static Sprite* create();
    // Null (and a log line) when the file is missing or not an image.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame comes from the SpriteFrameCache; null (and a log line) when it is not there.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);

    // Loads the file and shows all of it (the rectangle is reset). A missing file logs and
    // leaves the sprite as it was.
    virtual void setTexture(const std::string& filename);
    // Changes the texture and keeps the current rectangle.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // The rectangle of the texture to show, in texture pixels (origin at the top-left). The
    // content size becomes the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // Null-safe: an unknown name logs and leaves the sprite as it was.
    virtual void setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The program the sprite draws with (a private state is made for it).
    virtual void setGLProgram(GLProgram* program);
    virtual void setGLProgramState(GLProgramState* state);
    GLProgram* getGLProgram() const;
    GLProgramState* getGLProgramState() const { return _glProgramState; }

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The quad in node space, as drawn.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

protected:
    void updateColor() override;
    // Picks the blend function and colour mode that fit the texture's alpha.
    void updateBlendFunc();
    void setVertexRect(const Rect& rect) { _rect = rect; }
    void updateQuadVertices();
    void updateQuadTexCoords();

    // What drawing reads every frame first, right after the node's transform.
    Texture2D* _texture = nullptr;             // retained
    GLProgramState* _glProgramState = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Rect _rect;
    V3F_C4B_T2F_Quad _quad;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
};

} // namespace fw
