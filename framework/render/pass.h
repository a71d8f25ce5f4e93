// Pass: one drawing of a technique: the program state to draw with (its shaders, the
// uniform values and sampler textures a material file gives) and its own render state.
// A pass read from a "pass" namespace:
//
//     pass [id]
//     {
//         shader
//         {
//             vertexShader = shaders/glow.vsh      (files are found through FileUtils)
//             fragmentShader = shaders/glow.fsh
//             u_amount = 0.5                       (one to four numbers: float, Vec2..Vec4)
//             sampler u_mask                       (a texture for the sampler uniform)
//             {
//                 path = textures/mask.png
//                 wrapS = REPEAT                   (REPEAT, CLAMP_TO_EDGE, MIRRORED_REPEAT)
//                 wrapT = CLAMP_TO_EDGE
//                 minFilter = LINEAR               (NEAREST, LINEAR)
//                 magFilter = LINEAR
//             }
//         }
//         renderState
//         {
//             blend = true                         (see RenderState)
//         }
//     }
//
// A pass without a shader namespace has no program state (drawers use their own program).
#pragma once

#include "framework/base/mat4.h"
#include "framework/render/render_state.h"

namespace fw {

class GLProgramState;
class Properties;
class Technique;

class Pass : public RenderState
{
public:
    ~Pass() override;

    // The pass's own program state (not shared with other passes or nodes); null when the
    // file gave the pass no shader.
    GLProgramState* getGLProgramState() const { return _programState; }
    Technique* getTechnique() const;

    // Uses the program state for modelView, then applies the render state of the material,
    // the technique and the pass.
    void bind(const Mat4& modelView);

private:
    friend class Technique;
    // Reads a "pass" namespace; null (logged) when it is not a valid pass.
    static Pass* createWithProperties(Technique* technique, Properties* passProperties);
    Pass() = default;
    bool readShader(Properties* shader);
    bool readSampler(Properties* sampler, int unit);

    GLProgramState* _programState = nullptr; // retained
};

} // namespace fw
