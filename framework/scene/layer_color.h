// LayerColor: a layer drawn as one solid rectangle of its colour, with its opacity as alpha
// (blended as straight alpha by default).
#pragma once

#include "framework/base/color.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"
#include "framework/scene/layer.h"

namespace fw {

class GLProgramState;

class LayerColor : public Layer
{
public:
    // A transparent black layer of the window's size.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    ~LayerColor() override;

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The rectangle in node space, as drawn.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

protected:
    LayerColor();
    void updateColor() override;

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    GLProgramState* _programState = nullptr; // retained
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _quadCommand;
};

} // namespace fw
