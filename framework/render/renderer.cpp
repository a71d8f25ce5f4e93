// Renderer: orders the queued commands, merges runs of compatible triangle commands into one
// vertex buffer each, and draws them (or, headless, only records them).
#include "framework/render/renderer.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/texture2d.h"

#include <GL/glew.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

namespace fw {

namespace {

constexpr int MAIN_QUEUE = 0;

} // namespace

Renderer::Renderer() : _verts(VBO_SIZE), _indices(INDEX_VBO_SIZE)
{
    _groupStack.push_back(queueFor(MAIN_QUEUE));
}

Renderer::~Renderer()
{
    if (!_headless && GL::isContextReady()) {
        if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
        if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    }
}

void Renderer::initGLView()
{
    // A view without a GL context (the headless one) leaves the renderer recording.
    if (!GL::isContextReady()) return;
    _headless = false;
    setupBuffers();
}

void Renderer::setupBuffers()
{
    if (_vertexBuffer == 0) glGenBuffers(1, &_vertexBuffer);
    if (_indexBuffer == 0) glGenBuffers(1, &_indexBuffer);
}

Renderer::RenderQueue* Renderer::queueFor(int renderQueueID)
{
    return &_queues[renderQueueID];
}

void Renderer::addCommand(RenderCommand* command)
{
    enqueue(_groupStack.back(), command);
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    enqueue(queueFor(renderQueueID), command);
}

namespace {

// Makes room for count more elements after used, growing geometrically; elements are only
// value-initialised when the vector grows.
template <typename T> T* reserveTail(std::vector<T>& buffer, std::size_t used, std::size_t count)
{
    if (used + count > buffer.size()) buffer.resize(std::max(used + count, buffer.size() * 2));
    return buffer.data() + used;
}

} // namespace

void Renderer::enqueue(RenderQueue* queue, RenderCommand* command)
{
    assert(command && "Renderer::addCommand: the command must not be null");
    assert(!_rendering && "Renderer::addCommand: commands cannot be added while render() runs");
    assert(command->getType() != RenderCommand::Type::UNKNOWN_COMMAND &&
           "Renderer::addCommand: command of no type");
    queue->emplace_back();
    QueueEntry& entry = queue->back();
    entry.command = command;
    entry.globalOrder = command->getGlobalOrder();
    entry.type = command->getType();
    if (entry.type != RenderCommand::Type::TRIANGLES_COMMAND &&
        entry.type != RenderCommand::Type::QUAD_COMMAND)
        return;

    const auto* triangles = static_cast<const TrianglesCommand*>(command);
    entry.texture = triangles->getTexture();
    entry.programState = triangles->getGLProgramState();
    entry.blendFunc = triangles->getBlendType();
    const int vertexCount = entry.vertexCount = triangles->getVertexCount();
    const int indexCount = entry.indexCount = triangles->getIndexCount();
    if (vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > VBO_SIZE || indexCount > INDEX_VBO_SIZE) {
        log("Renderer: a command of %d vertices and %d indices is too big to draw; skipped", vertexCount,
            indexCount);
        return;
    }
    const unsigned short* indices = triangles->getIndices();
    // Quads on the shared index table index exactly their own four vertices each: nothing to
    // check and nothing to keep.
    entry.quadPattern = indices == QuadCommand::getSharedIndices() && indexCount % 6 == 0 &&
                        vertexCount * 6 == indexCount * 4;
    if (!entry.quadPattern) {
        for (int i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount) {
                log("Renderer: a command indexes vertex %u of %d; skipped", static_cast<unsigned>(indices[i]),
                    vertexCount);
                return;
            }
        }
        entry.firstIndex = _frameIndexCount;
        std::copy(indices, indices + indexCount, reserveTail(_frameIndices, _frameIndexCount, indexCount));
        _frameIndexCount += static_cast<std::size_t>(indexCount);
    }
    entry.drawable = true;

    // Vertices go to world space, so one draw can hold many nodes.
    const float* m = triangles->getModelView().m;
    const V3F_C4B_T2F* in = triangles->getVertices();
    entry.firstVertex = _frameVertCount;
    V3F_C4B_T2F* out = reserveTail(_frameVerts, _frameVertCount, static_cast<std::size_t>(vertexCount));
    _frameVertCount += static_cast<std::size_t>(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const Vec3& p = in[i].vertices;
        out[i].vertices.x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        out[i].vertices.y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        out[i].vertices.z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        out[i].colors = in[i].colors;
        out[i].texCoords = in[i].texCoords;
    }
}

void Renderer::pushGroup(int renderQueueID)
{
    assert(!_rendering && "Renderer::pushGroup: groups cannot be pushed while render() runs");
    _groupStack.push_back(queueFor(renderQueueID));
}

void Renderer::popGroup()
{
    assert(_groupStack.size() > 1 && "Renderer::popGroup: no group was pushed");
    _groupStack.pop_back();
}

void Renderer::clear()
{
    if (_headless) return;
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
}

void Renderer::render()
{
    assert(!_rendering && "Renderer::render: not re-entrant");
    _rendering = true;
    _records.clear();
    _drawnBatches = 0;
    _drawnVertices = 0;
    _vertCount = 0;
    _indexCount = 0;
    _batchDirect = false;
    _lastBatchVertexData = _verts.data();
    _lastBatchVertexCount = 0;
    _batchFirst = nullptr;
    GL::setProjection(_projection);
    if (!_headless) {
        glDisable(GL_DEPTH_TEST);
        GL::invalidateStateCache();
    }
    visitQueue(*queueFor(MAIN_QUEUE), 0);
    flush();
    _rendering = false;
    clean();
}

void Renderer::clean()
{
    assert(!_rendering && "Renderer::clean: not while render() runs");
    for (auto& entry : _queues)
        entry.second.clear();
    _groupStack.assign(1, queueFor(MAIN_QUEUE));
    _frameVertCount = 0;
    _frameIndexCount = 0;
}

void Renderer::visitQueue(RenderQueue& queue, int depth)
{
    // Stable: commands of equal global z keep their order of arrival. Most queues (all z 0)
    // are in order already.
    const auto byGlobalOrder = [](const QueueEntry& a, const QueueEntry& b) {
        return a.globalOrder < b.globalOrder;
    };
    if (!std::is_sorted(queue.begin(), queue.end(), byGlobalOrder)) {
        std::stable_sort(queue.begin(), queue.end(), byGlobalOrder);
    }
    for (const QueueEntry& entry : queue) {
        switch (entry.type) {
        case RenderCommand::Type::TRIANGLES_COMMAND:
        case RenderCommand::Type::QUAD_COMMAND:
            processTriangles(entry, depth);
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            runCustom(entry, depth);
            break;
        case RenderCommand::Type::GROUP_COMMAND: {
            flush();
            RenderRecord record;
            record.type = entry.type;
            record.globalOrder = entry.globalOrder;
            record.groupDepth = depth;
            _records.push_back(record);
            const int id = static_cast<GroupCommand*>(entry.command)->getRenderQueueID();
            auto found = _queues.find(id);
            if (found != _queues.end()) visitQueue(found->second, depth + 1);
            break;
        }
        case RenderCommand::Type::UNKNOWN_COMMAND:
            break;
        }
    }
}

namespace {

// Marks the records of the batch being gathered until it gets its draw-call index.
constexpr int PENDING_DRAW_CALL = -2;

} // namespace

void Renderer::processTriangles(const QueueEntry& entry, int depth)
{
    _records.emplace_back();
    RenderRecord& record = _records.back();
    record.type = entry.type;
    record.globalOrder = entry.globalOrder;
    record.groupDepth = depth;
    record.texture = entry.texture;
    record.programState = entry.programState;
    record.blendFunc = entry.blendFunc;
    record.vertexCount = entry.vertexCount;
    record.indexCount = entry.indexCount;
    if (!entry.drawable) return;

    const std::size_t vertexCount = static_cast<std::size_t>(entry.vertexCount);
    const std::size_t indexCount = static_cast<std::size_t>(entry.indexCount);
    if (_batchFirst &&
        (_batchFirst->texture != entry.texture || _batchFirst->programState != entry.programState ||
         _batchFirst->blendFunc != entry.blendFunc ||
         _vertCount + vertexCount > static_cast<std::size_t>(VBO_SIZE) ||
         _indexCount + indexCount > static_cast<std::size_t>(INDEX_VBO_SIZE))) {
        flush();
    }
    record.drawCall = PENDING_DRAW_CALL;
    if (!_batchFirst) {
        _batchFirst = &entry;
        _batchFirstRecord = _records.size() - 1;
        _batchDirect = entry.quadPattern;
        _batchFirstVertex = entry.firstVertex;
    } else if (_batchDirect && !(entry.quadPattern && entry.firstVertex == _batchFirstVertex + _vertCount)) {
        copyBatchOut();
    }
    if (!_batchDirect) {
        std::memcpy(_verts.data() + _vertCount, _frameVerts.data() + entry.firstVertex,
                    vertexCount * sizeof(V3F_C4B_T2F));
        const unsigned short* in =
            entry.quadPattern ? QuadCommand::getSharedIndices() : _frameIndices.data() + entry.firstIndex;
        unsigned short* out = _indices.data() + _indexCount;
        const auto base = static_cast<unsigned short>(_vertCount);
        for (std::size_t i = 0; i < indexCount; ++i)
            out[i] = static_cast<unsigned short>(in[i] + base);
    }
    _vertCount += vertexCount;
    _indexCount += indexCount;
}

void Renderer::copyBatchOut()
{
    // The batch so far is a run of whole quads: its indices are the start of the shared table.
    std::memcpy(_verts.data(), _frameVerts.data() + _batchFirstVertex, _vertCount * sizeof(V3F_C4B_T2F));
    std::memcpy(_indices.data(), QuadCommand::getSharedIndices(), _indexCount * sizeof(unsigned short));
    _batchDirect = false;
}

void Renderer::runCustom(const QueueEntry& entry, int depth)
{
    flush();
    RenderRecord record;
    record.type = entry.type;
    record.globalOrder = entry.globalOrder;
    record.groupDepth = depth;
    _records.push_back(record);
    auto* command = static_cast<CustomCommand*>(entry.command);
    if (_headless || !command->func) return;
    command->func();
    // The function may have changed any GL state behind the cache's back.
    GL::invalidateStateCache();
}

void Renderer::flush()
{
    if (!_batchFirst) return;
    if (_indexCount > 0) {
        const int drawCall = static_cast<int>(_drawnBatches);
        for (std::size_t i = _batchFirstRecord; i < _records.size(); ++i) {
            if (_records[i].drawCall == PENDING_DRAW_CALL) _records[i].drawCall = drawCall;
        }
        if (!_headless) drawBatch();
        ++_drawnBatches;
        _drawnVertices += _vertCount;
        // The buffer keeps these vertices until the next batch starts writing.
        _lastBatchVertexData = _batchDirect ? _frameVerts.data() + _batchFirstVertex : _verts.data();
        _lastBatchVertexCount = _vertCount;
    }
    _batchFirst = nullptr;
    _batchDirect = false;
    _vertCount = 0;
    _indexCount = 0;
}

void Renderer::drawBatch()
{
    const QueueEntry& first = *_batchFirst;
    GLProgramState* state = first.programState;
    if (!state) {
        log("Renderer: a command without a program state was not drawn");
        return;
    }
    state->apply(Mat4::IDENTITY);
    GL::bindTexture2D(first.texture ? first.texture->getName() : 0);
    GL::blendFunc(first.blendFunc.src, first.blendFunc.dst);

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const V3F_C4B_T2F* verts = _batchDirect ? _frameVerts.data() + _batchFirstVertex : _verts.data();
    const unsigned short* indices = _batchDirect ? QuadCommand::getSharedIndices() : _indices.data();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * _vertCount), verts,
                 GL_DYNAMIC_DRAW);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * _indexCount),
                 indices, GL_DYNAMIC_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace fw
