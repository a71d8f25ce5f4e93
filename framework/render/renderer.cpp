// Renderer: orders the queued commands, merges runs of compatible triangle commands into one
// vertex buffer each, and draws them (or, headless, only records them).
#include "framework/render/renderer.h"

#include "framework/base/float4.h"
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

// Works in two phases. While commands are added, enqueue() copies triangle data, already
// transformed, into arrays shared by the whole frame and appends a queue entry, or joinQuadRun()
// merely lengthens the last entry; custom and group commands are kept as pointers. render() then
// walks the main queue and, recursively, the group queues: processTriangles() gathers entries into
// an open batch, and flush() closes it whenever state, space or order demands. clean() ends the
// frame by emptying the queues and resetting the fill counts.
constexpr int MAIN_QUEUE = 0;

} // namespace

Renderer::Renderer() : _verts(VBO_SIZE), _indices(INDEX_VBO_SIZE)
{
    // The main queue is the bottom of the stack, so addCommand() finds a queue at back() even when
    // no group is pushed.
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
    // The zero tests let initGLView() run again without leaking the buffers it made before.
    if (_vertexBuffer == 0) glGenBuffers(1, &_vertexBuffer);
    if (_indexBuffer == 0) glGenBuffers(1, &_indexBuffer);
}

// Creates an empty queue the first time an id is used. The pointer is kept on _groupStack, so the
// container must not move its queues when another id is added.
Renderer::RenderQueue* Renderer::queueFor(int renderQueueID)
{
    return &_queues[renderQueueID];
}

void Renderer::addCommand(RenderCommand* command)
{
    RenderQueue* queue = _groupStack.back();
    if (!joinQuadRun(queue, command)) enqueue(queue, command);
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    RenderQueue* queue = queueFor(renderQueueID);
    if (!joinQuadRun(queue, command)) enqueue(queue, command);
}

namespace {

// Makes room for count more elements after used, growing geometrically; elements are only
// value-initialised when the vector grows.
template <typename T> T* reserveTail(std::vector<T>& buffer, std::size_t used, std::size_t count)
{
    // The vector's size serves as capacity; the caller keeps the real fill count. With size 100,
    // 90 used and 20 wanted it grows to max(110, 200) = 200. Growing moves the elements, so a
    // pointer returned earlier must not be used after another call.
    if (used + count > buffer.size()) buffer.resize(std::max(used + count, buffer.size() * 2));
    return buffer.data() + used;
}

// Writes count vertices moved into world space by modelView to out.
inline void transformVertices(const Mat4& modelView, const V3F_C4B_T2F* in, V3F_C4B_T2F* out, int count)
{
    static_assert(offsetof(V3F_C4B_T2F, colors) == sizeof(Vec3) && sizeof(Vec3) == 3 * sizeof(float) &&
                      sizeof(V3F_C4B_T2F) >= sizeof(Float4),
                  "a vertex starts with its three position floats");
    // The matrix is stored column by column, with the translation in the last column. Scale 2 and
    // translation (10, 20, 0) move the point (1, 2, 0) to (12, 24, 0).
    const float* m = modelView.m;
    const Float4 column0 = loadFloat4(m);
    const Float4 column1 = loadFloat4(m + 4);
    const Float4 column2 = loadFloat4(m + 8);
    const Float4 column3 = loadFloat4(m + 12);
    for (int i = 0; i < count; ++i) {
        const Vec3& p = in[i].vertices;
        const Float4 moved = column0 * p.x + column1 * p.y + column2 * p.z + column3;
        // x, y, z and one lane too many, which the colour and texture coordinates then cover.
        unsigned char* vertex = reinterpret_cast<unsigned char*>(out + i);
        // This write must come before the next one: its fourth lane lands on the colour bytes,
        // which the next copy then fills from the input vertex.
        std::memcpy(vertex, &moved, sizeof(moved));
        std::memcpy(vertex + sizeof(Vec3), &in[i].colors, sizeof(V3F_C4B_T2F) - sizeof(Vec3));
    }
}

} // namespace

// Checks a command and copies what drawing needs. A triangle command that cannot be drawn still
// gets an entry, marked not drawable, so the recorded list shows it at its place.
void Renderer::enqueue(RenderQueue* queue, RenderCommand* command)
{
    assert(command && "Renderer::addCommand: the command must not be null");
    assert(!_rendering && "Renderer::addCommand: commands cannot be added while render() runs");
    assert(command->getType() != RenderCommand::Type::UNKNOWN_COMMAND &&
           "Renderer::addCommand: command of no type");
    const RenderCommand::Type type = command->getType();
    if (type != RenderCommand::Type::TRIANGLES_COMMAND && type != RenderCommand::Type::QUAD_COMMAND) {
        // Just the pointer is stored, and visitQueue() follows it later.
        QueueEntry& entry = queue->emplace_back();
        entry.command = command;
        entry.globalOrder = command->getGlobalOrder();
        entry.type = type;
        return;
    }

    const auto* triangles = static_cast<const TrianglesCommand*>(command);
    const int vertexCount = triangles->getVertexCount();
    const int indexCount = triangles->getIndexCount();
    const unsigned short* indices = triangles->getIndices();
    bool drawable = vertexCount != 0 && indexCount != 0;
    // addToBatch() does not split a single command, so one that exceeds an empty batch could not
    // be placed.
    if (drawable && (vertexCount > VBO_SIZE || indexCount > INDEX_VBO_SIZE)) {
        log("Renderer: a command of %d vertices and %d indices is too big to draw; skipped", vertexCount,
            indexCount);
        drawable = false;
    }
    // Entries hold their start positions in 32 bits, so the totals are checked before the casts
    // below.
    if (drawable && (_frameVertCount + static_cast<std::size_t>(vertexCount) > UINT32_MAX ||
                     _frameIndexCount + static_cast<std::size_t>(indexCount) > UINT32_MAX)) {
        log("Renderer: more vertices in one frame than it can hold; a command was skipped");
        drawable = false;
    }
    // Quads on the shared index table index exactly their own four vertices each: nothing to
    // check and nothing to keep.
    const bool quadPattern = drawable && indices == QuadCommand::getSharedIndices() && indexCount % 6 == 0 &&
                             vertexCount * 6 == indexCount * 4;
    // One index out of range drops the whole command, because once shifted into a batch it would
    // pick up another command's vertex. With 4 vertices, index 3 passes and 4 does not. Two quads
    // on the shared table skip the loop: 8 * 6 equals 12 * 4.
    if (drawable && !quadPattern) {
        for (int i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount) {
                log("Renderer: a command indexes vertex %u of %d; skipped", static_cast<unsigned>(indices[i]),
                    vertexCount);
                drawable = false;
                break;
            }
        }
    }

    QueueEntry& entry = queue->emplace_back();
    entry.globalOrder = command->getGlobalOrder();
    entry.type = type;
    entry.texture = triangles->getTexture();
    entry.programState = triangles->getGLProgramState();
    entry.blendFunc = triangles->getBlendType();
    entry.vertexCount = vertexCount;
    entry.indexCount = indexCount;
    entry.drawable = drawable;
    entry.quadPattern = quadPattern;
    entry.firstVertex = static_cast<std::uint32_t>(_frameVertCount);
    // Quad entries store no indices; addToBatch() reads the shared table for them and leaves
    // firstIndex unused.
    if (drawable && !quadPattern) {
        entry.firstIndex = static_cast<std::uint32_t>(_frameIndexCount);
        std::copy(indices, indices + indexCount, reserveTail(_frameIndices, _frameIndexCount, indexCount));
        _frameIndexCount += static_cast<std::size_t>(indexCount);
    }
    if (!drawable) return;

    // Vertices go to world space, so one draw can hold many nodes.
    V3F_C4B_T2F* out = reserveTail(_frameVerts, _frameVertCount, static_cast<std::size_t>(vertexCount));
    _frameVertCount += static_cast<std::size_t>(vertexCount);
    transformVertices(triangles->getModelView(), triangles->getVertices(), out, vertexCount);
}

// Lengthens the queue's last entry instead of adding one, when the command is a quad run of the
// same size, z order and drawing state. The vertices must also follow on directly: an entry
// starting at 100 with 3 commands of 4 vertices needs _frameVertCount to be 112. If another queue
// received vertices in between, the sum differs and the caller falls back to enqueue().
bool Renderer::joinQuadRun(RenderQueue* queue, const RenderCommand* command)
{
    assert(command && "Renderer::addCommand: the command must not be null");
    const RenderCommand::Type type = command->getType();
    if ((type != RenderCommand::Type::QUAD_COMMAND && type != RenderCommand::Type::TRIANGLES_COMMAND) ||
        queue->empty())
        return false;
    const auto* quads = static_cast<const TrianglesCommand*>(command);
    QueueEntry& previous = queue->back();
    const int vertexCount = quads->getVertexCount();
    // The run's first command passed every check of enqueue(), and this one has the same
    // counts and indices.
    if (!previous.quadPattern || previous.type != type ||
        quads->getIndices() != QuadCommand::getSharedIndices() || previous.vertexCount != vertexCount ||
        previous.indexCount != quads->getIndexCount() || previous.globalOrder != quads->getGlobalOrder() ||
        previous.texture != quads->getTexture() || previous.programState != quads->getGLProgramState() ||
        previous.blendFunc != quads->getBlendType() ||
        previous.firstVertex + std::size_t{previous.commandCount} * static_cast<std::size_t>(vertexCount) !=
            _frameVertCount ||
        _frameVertCount + static_cast<std::size_t>(vertexCount) > UINT32_MAX ||
        _frameIndexCount + static_cast<std::size_t>(quads->getIndexCount()) > UINT32_MAX)
        return false;
    assert(!_rendering && "Renderer::addCommand: commands cannot be added while render() runs");
    // The count is all that the entry needs to gain, since processTriangles() finds each command
    // by its distance from firstVertex.
    ++previous.commandCount;
    V3F_C4B_T2F* out = reserveTail(_frameVerts, _frameVertCount, static_cast<std::size_t>(vertexCount));
    _frameVertCount += static_cast<std::size_t>(vertexCount);
    transformVertices(quads->getModelView(), quads->getVertices(), out, vertexCount);
    return true;
}

void Renderer::pushGroup(int renderQueueID)
{
    assert(!_rendering && "Renderer::pushGroup: groups cannot be pushed while render() runs");
    // Until the matching popGroup(), addCommand() without an id goes to this queue. clean() resets
    // the stack, so a group left open does not carry over into the next frame.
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
    // glClear obeys the write masks, so depth and stencil writing are opened first. Depth writing
    // is left off afterwards.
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
    _recordRuns.clear();
    _records.clear();
    _recordsSpelledOut = false;
    _drawnBatches = 0;
    _drawnVertices = 0;
    _vertCount = 0;
    _indexCount = 0;
    _batchDirect = false;
    // Together with the zero count, this makes a frame that draws nothing report an empty last
    // batch rather than the previous frame's.
    _lastBatchVertexData = _verts.data();
    _lastBatchVertexCount = 0;
    _batchFirst = nullptr;
    GL::setProjection(_projection);
    if (!_headless) {
        glDisable(GL_DEPTH_TEST);
        // Other code may have used GL since the last frame, so nothing cached is relied on.
        GL::invalidateStateCache();
    }
    visitQueue(*queueFor(MAIN_QUEUE), 0);
    // The last batch is still open when the walk ends, as no later command has forced it out.
    flush();
    _rendering = false;
    // Must follow the reset of _rendering, which clean() asserts, and the flush, because the open
    // batch points at a queue entry and may read vertices from _frameVerts.
    clean();
}

// Also drops commands that were added but not rendered. The frame arrays keep their size, so the
// next frame writes into memory already there.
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
    // Sorting has to finish before the loop starts, since _batchFirst will point at entries of
    // this queue and they must not move.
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
            // What was queued before the group has to reach GL before the group's contents. There
            // is no flush after the nested visit, so the group's last batch can go on taking later
            // commands of the parent queue that share its state.
            flush();
            RenderRecord record;
            record.type = entry.type;
            record.globalOrder = entry.globalOrder;
            record.groupDepth = depth;
            addRecordRun(record, 1);
            const int id = static_cast<GroupCommand*>(entry.command)->getRenderQueueID();
            auto found = _queues.find(id);
            // A group whose queue was not created draws nothing, though its record is kept. Its
            // contents are recorded one level deeper.
            if (found != _queues.end()) visitQueue(found->second, depth + 1);
            break;
        }
        case RenderCommand::Type::UNKNOWN_COMMAND:
            break;
        }
    }
}

void Renderer::processTriangles(const QueueEntry& entry, int depth)
{
    RenderRecord record;
    record.type = entry.type;
    record.globalOrder = entry.globalOrder;
    record.groupDepth = depth;
    record.texture = entry.texture;
    record.programState = entry.programState;
    record.blendFunc = entry.blendFunc;
    record.vertexCount = entry.vertexCount;
    record.indexCount = entry.indexCount;
    // A command that cannot be drawn is recorded without touching the open batch, so its
    // neighbours can still be merged.
    if (!entry.drawable) {
        addRecordRun(record, entry.commandCount);
        return;
    }

    // Every batch holds indices, so the one being gathered becomes the next draw call.
    const std::size_t vertexCount = static_cast<std::size_t>(entry.vertexCount);
    const std::size_t indexCount = static_cast<std::size_t>(entry.indexCount);
    const std::size_t commands = entry.commandCount;
    if (commands == 1 || batchTakesWhole(entry, commands * vertexCount, commands * indexCount)) {
        addToBatch(entry, entry.firstVertex, commands * vertexCount, commands * indexCount);
        // Read after addToBatch(), which may have flushed. _drawnBatches counts finished batches,
        // so with 2 finished the open one is number 2, counting from 0.
        record.drawCall = static_cast<int>(_drawnBatches);
        addRecordRun(record, entry.commandCount);
        return;
    }
    // The commands end one batch and start the next: one by one.
    for (std::size_t i = 0; i < commands; ++i) {
        // Command i of a run lies i * vertexCount further on: a run starting at 100 with 4
        // vertices per command has its third at 108.
        addToBatch(entry, entry.firstVertex + i * vertexCount, vertexCount, indexCount);
        record.drawCall = static_cast<int>(_drawnBatches);
        addRecordRun(record, 1);
    }
}

// Stores a run of equal records once with a count, which keeps long quad runs cheap until someone
// asks for the list.
void Renderer::addRecordRun(const RenderRecord& record, std::uint32_t count)
{
    RecordRun& run = _recordRuns.emplace_back();
    run.record = record;
    run.count = count;
}

const std::vector<RenderRecord>& Renderer::getRecordedCommands() const
{
    // Runs are expanded on the first call after a render() and the list is reused until the next
    // render() clears it. Counts of 3 and 1 give four records. Ask after render() has returned,
    // since runs added after the expansion are not included.
    if (!_recordsSpelledOut) {
        for (const RecordRun& run : _recordRuns)
            _records.insert(_records.end(), run.count, run.record);
        _recordsSpelledOut = true;
    }
    return _records;
}

bool Renderer::batchTakesWhole(const QueueEntry& entry, std::size_t vertexCount, std::size_t indexCount) const
{
    // Taking the commands of an entry at once must batch them as taking them one by one would.
    const auto fits = [this](std::size_t vertices, std::size_t indices) {
        return _vertCount + vertices <= static_cast<std::size_t>(VBO_SIZE) &&
               _indexCount + indices <= static_cast<std::size_t>(INDEX_VBO_SIZE);
    };
    const bool continues = _batchFirst && _batchFirst->texture == entry.texture &&
                           _batchFirst->programState == entry.programState &&
                           _batchFirst->blendFunc == entry.blendFunc;
    if (continues && fits(vertexCount, indexCount)) return true;
    // Otherwise the first command starts a new batch, which must hold them all.
    const bool startsNew = !continues || !fits(static_cast<std::size_t>(entry.vertexCount),
                                               static_cast<std::size_t>(entry.indexCount));
    // With room for 10 more vertices and three matching commands of 4, the 12 do not fit but the
    // first 4 do, so the answer is false: one by one, two commands fill up the batch and the third
    // opens the next.
    return startsNew && vertexCount <= static_cast<std::size_t>(VBO_SIZE) &&
           indexCount <= static_cast<std::size_t>(INDEX_VBO_SIZE);
}

void Renderer::addToBatch(const QueueEntry& entry, std::size_t firstVertex, std::size_t vertexCount,
                          std::size_t indexCount)
{
    // A batch has one texture, program state and blend function, so a difference in any of them
    // closes it, as does lack of room. The amount passed in must fit an empty batch; enqueue() and
    // batchTakesWhole() see to that.
    if (_batchFirst &&
        (_batchFirst->texture != entry.texture || _batchFirst->programState != entry.programState ||
         _batchFirst->blendFunc != entry.blendFunc ||
         _vertCount + vertexCount > static_cast<std::size_t>(VBO_SIZE) ||
         _indexCount + indexCount > static_cast<std::size_t>(INDEX_VBO_SIZE))) {
        flush();
    }
    if (!_batchFirst) {
        _batchFirst = &entry;
        // A batch opened by quads starts out direct: it is drawn straight from _frameVerts and the
        // shared index table, and adding to it just raises the counts.
        _batchDirect = entry.quadPattern;
        _batchFirstVertex = firstVertex;
    } else if (_batchDirect && !(entry.quadPattern && firstVertex == _batchFirstVertex + _vertCount)) {
        // The new entry is not a quad run or does not follow on in _frameVerts, so the batch can
        // no longer be drawn in place. What it holds is moved out first, and the new entry is then
        // written behind it.
        copyBatchOut();
    }
    if (!_batchDirect) {
        std::memcpy(_verts.data() + _vertCount, _frameVerts.data() + firstVertex,
                    vertexCount * sizeof(V3F_C4B_T2F));
        // Whole quads index the start of the shared table, relative to their first vertex.
        const unsigned short* in =
            entry.quadPattern ? QuadCommand::getSharedIndices() : _frameIndices.data() + entry.firstIndex;
        unsigned short* out = _indices.data() + _indexCount;
        // Indices count from the command's own first vertex and are shifted to its place in the
        // batch: with 8 vertices present, 0, 1, 2, 3, 2, 1 become 8, 9, 10, 11, 10, 9. Positions
        // in a batch must therefore fit in 16 bits.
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
    // No shift is needed, because the batch's first quad now sits at vertex 0 of _verts. The
    // counts stay as they are.
    std::memcpy(_indices.data(), QuadCommand::getSharedIndices(), _indexCount * sizeof(unsigned short));
    _batchDirect = false;
}

void Renderer::runCustom(const QueueEntry& entry, int depth)
{
    // Earlier triangles must be drawn before the function makes its own GL calls.
    flush();
    RenderRecord record;
    record.type = entry.type;
    record.globalOrder = entry.globalOrder;
    record.groupDepth = depth;
    addRecordRun(record, 1);
    auto* command = static_cast<CustomCommand*>(entry.command);
    // The record is already made at this point, so a headless run still lists the command.
    if (_headless || !command->func) return;
    command->func();
    // The function may have changed any GL state behind the cache's back.
    GL::invalidateStateCache();
}

void Renderer::flush()
{
    // Callers may flush at any point; without an open batch nothing happens.
    if (!_batchFirst) return;
    if (_indexCount > 0) {
        // Headless mode skips just the GL work. Batches and vertices are counted the same way, so
        // the figures and draw call numbers need no context.
        if (!_headless) drawBatch();
        ++_drawnBatches;
        _drawnVertices += _vertCount;
        // The buffer keeps these vertices until the next batch starts writing.
        _lastBatchVertexData = _batchDirect ? _frameVerts.data() + _batchFirstVertex : _verts.data();
        _lastBatchVertexCount = _vertCount;
    }
    // A null _batchFirst is what tells addToBatch() to open a new batch. The direct flag is reset
    // only now because the lines above still choose the vertex source by it.
    _batchFirst = nullptr;
    _batchDirect = false;
    _vertCount = 0;
    _indexCount = 0;
}

void Renderer::drawBatch()
{
    // addToBatch() admits only entries with the same drawing state, so the first one speaks for
    // the whole batch.
    const QueueEntry& first = *_batchFirst;
    GLProgramState* state = first.programState;
    if (!state) {
        log("Renderer: a command without a program state was not drawn");
        return;
    }
    // The vertices were moved into world space when they were added, so the model-view matrix
    // passed here is the identity.
    state->apply(Mat4::IDENTITY);
    GL::bindTexture2D(first.texture ? first.texture->getName() : 0);
    GL::blendFunc(first.blendFunc.src, first.blendFunc.dst);

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const V3F_C4B_T2F* verts = _batchDirect ? _frameVerts.data() + _batchFirstVertex : _verts.data();
    const unsigned short* indices = _batchDirect ? QuadCommand::getSharedIndices() : _indices.data();
    // Gives the buffer new storage of exactly this batch's size, replacing the contents of the
    // previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * _vertCount), verts,
                 GL_DYNAMIC_DRAW);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    // With a buffer bound, the last argument is a byte offset into it, so the vertex buffer has to
    // be bound before these calls.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * _indexCount),
                 indices, GL_DYNAMIC_DRAW);
    // The null pointer means offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_SHORT, nullptr);
    // Unbinding keeps later GL code, such as a custom command's function, from working on these
    // buffers by accident.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace fw
