// ui::Scale9Sprite: an image cut into a 3 x 3 grid by its cap insets and stretched to a
// preferred size. The four corners keep their size, the edges stretch along one axis and the
// centre along both, so frames and panels scale without blurring their borders. The image is
// a texture file, a rectangle of one, or a sprite frame (rotated atlas frames included); the
// nine parts go out as one quad command. A sprite without an image fills its preferred size
// with its colour, which makes a plain tinted panel.
#pragma once

#include "framework/base/color.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"
#include "framework/scene/node.h"

#include <array>
#include <string>

namespace fw {
class GLProgramState;
class SpriteFrame;
class Texture2D;
} // namespace fw

namespace fw::ui {

class Scale9Sprite : public Node
{
public:
    // An empty sprite (a rectangle of its colour once it has a size).
    static Scale9Sprite* create();
    // The whole file with the middle third as the stretched centre; null when it cannot load.
    static Scale9Sprite* create(const std::string& file);
    // rect: the part of the file to use (Rect::ZERO for all of it); capInsets: the stretched
    // centre, relative to rect's origin (Rect::ZERO for the middle third).
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    // The frame comes from the SpriteFrameCache; null (and a log line) when it is not there.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect::ZERO);

    ~Scale9Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);

    // Shows another frame; the preferred size is kept when one was set, else it becomes the
    // frame's size. False (and the sprite unchanged) without a frame or texture.
    bool setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);

    // The size the sprite is stretched to; the same as its content size.
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return _contentSize; }
    void setContentSize(const Size& size) override;

    // The stretched centre in image pixels, relative to the image rectangle's top-left.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }
    // The size of the image rectangle before stretching.
    const Size& getOriginalSize() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // What draw() submits, in node space: nine quads for an image (parts of zero size are
    // left out), one for an empty sprite.
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.data(); }
    std::size_t getQuadCount() const { return _quadCount; }

protected:
    Scale9Sprite() = default;
    void updateColor() override;

private:
    bool useImage(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);
    void applyInsets(float left, float top, float right, float bottom);
    void useProgram(const char* programName);
    void rebuildQuads();
    Color4B vertexColor() const;

    Texture2D* _texture = nullptr;             // retained
    GLProgramState* _programState = nullptr; // retained
    Rect _imageRect;                           // in texture pixels, unrotated size
    bool _imageRotated = false;
    Size _originalSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
    bool _preferredSizeSet = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::array<V3F_C4B_T2F_Quad, 9> _quads{};
    std::size_t _quadCount = 0;
    QuadCommand _quadCommand;
};

} // namespace fw::ui
