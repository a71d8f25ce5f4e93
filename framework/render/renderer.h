// Renderer: collects the commands of one frame and draws them.
//
// Nodes call addCommand() while they are visited. A triangle or quad command has its vertices
// transformed into world space right then (while the node's data is still in the cache) and
// kept in a frame buffer; the queues hold small entries with what ordering and batching need.
// render() orders each queue by global z (commands with equal z keep their order of
// arrival), walks the queues (a group command draws its own queue at its place), merges
// consecutive triangle and quad commands that share texture, program state and blend function
// into one draw call, and then empties the queues. A triangle or quad command is read in full
// when it is added, so it may go away right after; custom and group commands must live until
// render() (custom commands run then).
//
// A new Renderer is headless: it does all of the above on the CPU (sorting, batching, vertex
// transformation) and records what it would draw, but makes no GL call, so it runs with no
// window. initGLView(), called once a GL context is current, makes it draw for real.
#pragma once

#include "framework/base/color.h"
#include "framework/base/mat4.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fw {

// One command as render() met it, in draw order.
struct RenderRecord
{
    RenderCommand::Type type = RenderCommand::Type::UNKNOWN_COMMAND;
    float globalOrder = 0.0f;
    int groupDepth = 0;                     // 0 for the main queue, +1 per enclosing group
    int drawCall = -1;                      // index of the draw call that drew it (-1: none)
    Texture2D* texture = nullptr;           // triangle and quad commands only
    GLProgramState* programState = nullptr; // triangle and quad commands only
    BlendFunc blendFunc;                    // triangle and quad commands only
    int vertexCount = 0;
    int indexCount = 0;
};

class Renderer
{
public:
    // Largest vertex and index counts of one draw call.
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Switches from headless recording to GL drawing when a GL context is current (a view
    // without one, like the headless view, leaves the renderer headless).
    void initGLView();
    bool isHeadless() const { return _headless; }

    // Adds a command to the queue of the innermost pushed group (the main queue if none).
    void addCommand(RenderCommand* command);
    // Adds a command to the given queue.
    void addCommand(RenderCommand* command, int renderQueueID);
    // Makes the group's queue the target of addCommand until the matching popGroup.
    void pushGroup(int renderQueueID);
    void popGroup();

    // Draws (or, headless, records) every queued command, then empties the queues.
    void render();
    // Empties the queues without drawing.
    void clean();
    // Clears the colour, depth and stencil buffers (no-op when headless).
    void clear();
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    // The projection every batched draw and every program's built-in matrices use. The
    // Director sets the orthographic projection of the design resolution here.
    void setProjection(const Mat4& projection) { _projection = projection; }
    const Mat4& getProjection() const { return _projection; }

    // Figures of the last render().
    std::size_t getDrawnBatches() const { return _drawnBatches; }
    std::size_t getDrawnVertices() const { return _drawnVertices; }
    // Every command of the last render(), in the order it was met.
    const std::vector<RenderRecord>& getRecordedCommands() const;

    // World-space vertices of the last draw call of the last render() (tests, benchmark);
    // valid until the next command is added.
    const V3F_C4B_T2F* getLastBatchVertexData() const { return _lastBatchVertexData; }
    std::size_t getLastBatchVertexCount() const { return _lastBatchVertexCount; }

private:
    // What a queue keeps of a command, or of a run of quad commands that arrived one after
    // another with the same global z, texture, program, blending and size, whose vertices
    // follow each other in the frame buffer (they are drawn and recorded as before, one
    // record per command, but queued and sorted as one).
    struct QueueEntry
    {
        // Custom and group commands only: what a triangle or quad command holds is copied here
        // when it is added, and the command itself may be gone by render().
        RenderCommand* command = nullptr;
        float globalOrder = 0.0f;
        RenderCommand::Type type = RenderCommand::Type::UNKNOWN_COMMAND;
        // The command's fields are copied one by one right after the command was filled. Fields
        // that sit side by side in the command are kept apart here, so that no copy reads two
        // of them at once: such a read spans two pending stores and stalls the processor.
        Texture2D* texture = nullptr;
        int vertexCount = 0;      // as the command gave them (each, for a run)
        bool drawable = false;    // triangles that passed the checks
        bool quadPattern = false; // drawable, four vertices and the shared six indices per quad
        BlendFunc blendFunc;
        GLProgramState* programState = nullptr;
        int indexCount = 0;
        std::uint32_t firstVertex = 0; // in the frame buffers
        std::uint32_t firstIndex = 0;  // (quad patterns keep no indices there)
        std::uint32_t commandCount = 1;
    };
    using RenderQueue = std::vector<QueueEntry>;

    RenderQueue* queueFor(int renderQueueID);
    void enqueue(RenderQueue* queue, RenderCommand* command);
    // Adds a command of whole quads on the shared indices to the run of like commands that
    // ends the queue (see QueueEntry); false, and nothing done, when it cannot join it.
    bool joinQuadRun(RenderQueue* queue, const RenderCommand* command);
    void visitQueue(RenderQueue& queue, int depth);
    void processTriangles(const QueueEntry& entry, int depth);
    bool batchTakesWhole(const QueueEntry& entry, std::size_t vertexCount, std::size_t indexCount) const;
    void addToBatch(const QueueEntry& entry, std::size_t firstVertex, std::size_t vertexCount,
                    std::size_t indexCount);
    void copyBatchOut();
    void runCustom(const QueueEntry& entry, int depth);
    void flush();
    void drawBatch();
    void setupBuffers();

    bool _headless = true;
    bool _rendering = false;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Mat4 _projection;

    // Queue 0 is the main queue. Elements of an unordered_map never move, so the group stack
    // can point at them.
    std::unordered_map<int, RenderQueue> _queues;
    std::vector<RenderQueue*> _groupStack; // innermost group last; starts as {main}

    // World-space vertices and the indices of every command added this frame. The vectors
    // only grow; the counts say how much of them this frame uses, so nothing is cleared or
    // zero-filled per frame.
    std::vector<V3F_C4B_T2F> _frameVerts;
    std::vector<unsigned short> _frameIndices;
    std::size_t _frameVertCount = 0;
    std::size_t _frameIndexCount = 0;

    // The batch being gathered: consecutive mergeable commands. While every command of the
    // batch is a quad pattern whose vertices follow the previous command's in the frame
    // buffer, the batch is drawn straight from there with the shared quad indices (direct);
    // otherwise its vertices and rebased indices are copied into the fixed-size buffers below.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<unsigned short> _indices;
    bool _batchDirect = false;
    std::size_t _batchFirstVertex = 0; // in the frame buffer, while direct
    std::size_t _vertCount = 0;
    std::size_t _indexCount = 0;
    const QueueEntry* _batchFirst = nullptr;
    const V3F_C4B_T2F* _lastBatchVertexData = nullptr;
    std::size_t _lastBatchVertexCount = 0;

    std::size_t _drawnBatches = 0;
    std::size_t _drawnVertices = 0;
    // What render() met, kept as runs of like commands (a run of quad commands queued as one
    // entry and drawn in one call is one run); getRecordedCommands() spells them out into
    // _records on first use, so frames nobody inspects pay for one run per entry only.
    struct RecordRun
    {
        RenderRecord record;
        std::uint32_t count = 1;
    };
    void addRecordRun(const RenderRecord& record, std::uint32_t count);
    std::vector<RecordRun> _recordRuns;
    mutable std::vector<RenderRecord> _records;
    mutable bool _recordsSpelledOut = true;

    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
};

} // namespace fw
