// Render commands: filling triangle and quad commands, and the render queue ids of groups.
#include "framework/render/render_command.h"

#include <cassert>
#include <mutex>
#include <vector>

namespace fw {

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* programState,
                            const BlendFunc& blendFunc, const Triangles& triangles, const Mat4& modelView)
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

// Six indices per quad, (0,1,2) and (3,2,1) on the corners tl, bl, tr, br, for the largest quad
// run; built once and shared by all quad commands (it never moves, so commands may keep
// pointers into it).
const unsigned short* QuadCommand::getSharedIndices()
{
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> out(QuadCommand::MAX_QUADS * 6);
        for (std::size_t i = 0; i < QuadCommand::MAX_QUADS; ++i) {
            const auto base = static_cast<unsigned short>(i * 4);
            unsigned short* quad = &out[i * 6];
            quad[0] = base;
            quad[1] = static_cast<unsigned short>(base + 1);
            quad[2] = static_cast<unsigned short>(base + 2);
            quad[3] = static_cast<unsigned short>(base + 3);
            quad[4] = static_cast<unsigned short>(base + 2);
            quad[5] = static_cast<unsigned short>(base + 1);
        }
        return out;
    }();
    return indices.data();
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* programState,
                       const BlendFunc& blendFunc, const V3F_C4B_T2F_Quad* quads, std::size_t quadCount,
                       const Mat4& modelView)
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

namespace {

// Render queue ids of live group commands; 0 is the renderer's main queue. Ids of destroyed
// groups are handed out again, so the renderer's set of queues stays as small as the number
// of groups alive at once.
std::mutex groupIdMutex;
std::vector<int> freeGroupIds;
int nextGroupId = 1;

} // namespace

GroupCommand::GroupCommand() : RenderCommand(Type::GROUP_COMMAND)
{
    std::lock_guard<std::mutex> lock(groupIdMutex);
    if (freeGroupIds.empty()) {
        _renderQueueID = nextGroupId++;
    } else {
        _renderQueueID = freeGroupIds.back();
        freeGroupIds.pop_back();
    }
}

GroupCommand::~GroupCommand()
{
    std::lock_guard<std::mutex> lock(groupIdMutex);
    freeGroupIds.push_back(_renderQueueID);
}

} // namespace fw
