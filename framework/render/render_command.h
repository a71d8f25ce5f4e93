// Render commands: what nodes hand to the Renderer during a visit. Every command carries a
// global z order (sorted first) and is kept in arrival order among equals. Triangle and quad
// commands are batched by texture, program state and blend function; a custom command runs
// its own function (effects that make their own GL calls); a group command stands for a
// whole render queue of commands drawn at its place (used for stencil clipping).
// The renderer reads a triangle or quad command in full when it is added; a custom or group
// command must stay alive until Renderer::render() has run (nodes keep those as members).
#pragma once

#include "framework/base/color.h"
#include "framework/base/mat4.h"
#include "framework/render/vertex_types.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace fw {

class Texture2D;
class GLProgramState;

class RenderCommand
{
public:
    enum class Type { UNKNOWN_COMMAND, TRIANGLES_COMMAND, QUAD_COMMAND, CUSTOM_COMMAND, GROUP_COMMAND };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    Type _type;
    float _globalOrder = 0.0f;
};

// Indexed triangles in the node's own space; the renderer transforms them by the model-view
// matrix into its batch buffer, so the arrays need only live until render() has run.
struct Triangles
{
    const V3F_C4B_T2F* verts = nullptr;
    const unsigned short* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
};

class TrianglesCommand : public RenderCommand
{
public:
    TrianglesCommand() : RenderCommand(Type::TRIANGLES_COMMAND) {}

    // texture may be null (untextured draws use a program that ignores the sampler).
    void init(float globalOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blendFunc,
              const Triangles& triangles, const Mat4& modelView)
    {
        assert(triangles.vertCount >= 0 && triangles.indexCount >= 0 && "TrianglesCommand: negative counts");
        assert(triangles.indexCount % 3 == 0 && "TrianglesCommand: the index count must be a multiple of 3");
        _globalOrder = globalOrder;
        _texture = texture;
        _programState = programState;
        _blendFunc = blendFunc;
        _triangles = triangles;
        _modelView = modelView;
    }

    Texture2D* getTexture() const { return _texture; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const BlendFunc& getBlendType() const { return _blendFunc; }
    const Triangles& getTriangles() const { return _triangles; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    const Mat4& getModelView() const { return _modelView; }

    // True when both commands may be drawn in the same draw call.
    bool canBatchWith(const TrianglesCommand& other) const
    {
        return _texture == other._texture && _programState == other._programState &&
               _blendFunc == other._blendFunc;
    }

protected:
    explicit TrianglesCommand(Type type) : RenderCommand(type) {}

    Texture2D* _texture = nullptr;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Triangles _triangles;
    Mat4 _modelView;
};

// A run of quads (four vertices each, corner order tl, bl, tr, br) drawn as two triangles each.
class QuadCommand : public TrianglesCommand
{
public:
    QuadCommand() : TrianglesCommand(Type::QUAD_COMMAND) {}

    void init(float globalOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blendFunc,
              const V3F_C4B_T2F_Quad* quads, std::size_t quadCount, const Mat4& modelView)
    {
        assert(quadCount <= MAX_QUADS && "QuadCommand: split the quads over several commands");
        _quads = quads;
        _quadCount = quadCount;
        Triangles triangles;
        triangles.verts = reinterpret_cast<const V3F_C4B_T2F*>(quads);
        triangles.vertCount = static_cast<int>(quadCount * 4);
        triangles.indices = quadCount ? getSharedIndices() : nullptr;
        triangles.indexCount = static_cast<int>(quadCount * 6);
        TrianglesCommand::init(globalOrder, texture, programState, blendFunc, triangles, modelView);
    }

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }

    // Largest quad run one command takes (its indices must fit in 16 bits).
    static constexpr std::size_t MAX_QUADS = 65536 / 4;
    // The indices every quad command uses: (0,1,2) and (3,2,1) on each quad's corners, for
    // MAX_QUADS quads. The table never moves; a run of consecutive quads from several
    // commands is drawn with its start as well.
    static const unsigned short* getSharedIndices() { return s_sharedIndices; }

private:
    static const unsigned short* const s_sharedIndices;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    std::size_t _quadCount = 0;
};

// Runs func at its place in the draw order. Its GL calls may change any state: the renderer
// forgets its cached GL state afterwards. In headless mode func is not called.
class CustomCommand : public RenderCommand
{
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

    void init(float globalOrder) { _globalOrder = globalOrder; }

    std::function<void()> func;
};

// Stands for its own render queue: commands added between Renderer::pushGroup(id) and
// popGroup() go there, and are drawn where the group command falls in its parent queue.
class GroupCommand : public RenderCommand
{
public:
    GroupCommand();
    ~GroupCommand() override;
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    void init(float globalOrder) { _globalOrder = globalOrder; }
    int getRenderQueueID() const { return _renderQueueID; }

private:
    int _renderQueueID;
};

} // namespace fw
