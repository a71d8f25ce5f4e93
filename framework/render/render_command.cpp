// Render commands: filling triangle and quad commands, and the render queue ids of groups.
#include "framework/render/render_command.h"

#include <cassert>
#include <mutex>
#include <vector>

namespace fw {

namespace {

// Six indices per quad, (0,1,2) and (3,2,1) on the corners tl, bl, tr, br, for the largest quad
// run. Built at compile time, so reading it needs no initialisation check; it never moves,
// so commands may keep pointers into it.
struct SharedQuadIndices
{
    unsigned short values[QuadCommand::MAX_QUADS * 6];
};

constexpr SharedQuadIndices makeSharedQuadIndices()
{
    SharedQuadIndices out{};
    for (std::size_t i = 0; i < QuadCommand::MAX_QUADS; ++i) {
        const auto base = static_cast<unsigned short>(i * 4);
        unsigned short* quad = &out.values[i * 6];
        quad[0] = base;
        quad[1] = static_cast<unsigned short>(base + 1);
        quad[2] = static_cast<unsigned short>(base + 2);
        quad[3] = static_cast<unsigned short>(base + 3);
        quad[4] = static_cast<unsigned short>(base + 2);
        quad[5] = static_cast<unsigned short>(base + 1);
    }
    return out;
}

constexpr SharedQuadIndices sharedQuadIndices = makeSharedQuadIndices();

} // namespace

const unsigned short* const QuadCommand::s_sharedIndices = sharedQuadIndices.values;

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
