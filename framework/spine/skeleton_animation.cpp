// SkeletonAnimation: loading, the per-frame update and the batched drawing of a skeleton.
#include "framework/spine/skeleton_animation.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/spine/atlas.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_json.h"
#include "framework/spine/two_color_program.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>

namespace fw {
namespace spine {

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2 cover the four corners that
// computeWorldVertices gives for a region.
constexpr unsigned short REGION_TRIANGLES[6] = {0, 1, 2, 2, 3, 0};

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and values above 1
// become 255.
uint8_t toByte(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0
    // instead of reaching the cast.
    if (!(value > 0)) return 0;
    return static_cast<uint8_t>(std::min(1.0f, value) * 255.0f + 0.5f);
}

// One slot with a dark colour is enough to send the whole skeleton through the two-colour drawing
// path.
bool usesTwoColorTint(const SkeletonData& data)
{
    for (const SlotData& slot : data.slots) {
        if (slot.hasDarkColor) return true;
    }
    return false;
}

} // namespace

// A run of attachments drawn with one command: same page texture and blend function.
struct SkeletonAnimation::Batch
{
    Texture2D* texture;
    BlendFunc blend;
    // Offsets into the shared lists rather than pointers, because the lists may be reallocated
    // while later batches are added. The indices of a batch count from its own firstVertex, not
    // from the start of the list.
    std::size_t firstVertex;
    std::size_t firstIndex;
    std::size_t vertexCount;
    std::size_t indexCount;
};

// The node comes back autoreleased, so a caller that wants to keep it must retain it or add it to
// a parent. A failed load deletes the half-built node and returns null.
SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonJsonFile,
                                                         const std::string& atlasFile, float scale)
{
    auto* node = new SkeletonAnimation();
    if (node->initWithJsonFile(skeletonJsonFile, atlasFile, scale)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<SkeletonData> data)
{
    auto* node = new SkeletonAnimation();
    if (node->initWithData(std::move(data))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation()
{
    // Still null when initialisation failed before a program state was set.
    if (_programState) _programState->release();
}

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonJsonFile, const std::string& atlasFile,
                                         float scale)
{
    std::shared_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    // A missing atlas skips reading the skeleton, so the single check below reports either
    // failure.
    std::shared_ptr<SkeletonData> data =
        atlas ? readSkeletonJsonFile(skeletonJsonFile, atlas, scale) : nullptr;
    if (!data) {
        log("SkeletonAnimation: can't load skeleton '%s' with atlas '%s'", skeletonJsonFile.c_str(),
            atlasFile.c_str());
        return false;
    }
    return initWithData(std::move(data));
}

// Builds the pose and the animation state from the same data; most other methods do nothing until
// this has succeeded. Running it again replaces both objects, so listeners and mixes set on the
// old state are lost.
bool SkeletonAnimation::initWithData(std::shared_ptr<SkeletonData> data)
{
    if (!data || !Node::init()) return false;
    _data = std::move(data);
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_unique<AnimationState>(_data);
    _twoColor = usesTwoColorTint(*_data);
    // A program state chosen before initialisation is kept; the default fills in only when there
    // is none.
    if (!_programState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    }
    return true;
}

// Null is accepted and leaves the node drawing nothing, since draw() returns early without a
// program state, even for two-colour skeletons.
void SkeletonAnimation::setGLProgramState(GLProgramState* programState)
{
    if (programState == _programState) return;
    // Retain comes before release so that the new state can't be destroyed if the old one held the
    // last reference to it.
    if (programState) programState->retain();
    if (_programState) _programState->release();
    _programState = programState;
}

// Must be paired with endHold(). A node owned only by its parent goes from count 1 to 2 here; if a
// listener removes it, the count falls back to 1 and the node survives the call.
void SkeletonAnimation::holdDuringCall()
{
    retain();
}

void SkeletonAnimation::endHold()
{
    // When a listener let go of the node, the last hold is ours: the node then lives on until
    // the frame ends, as the caller may still touch it.
    if (getReferenceCount() == 1)
        autorelease();
    else
        release();
}

// ---- Animation ----------------------------------------------------------------------------------

const Animation* SkeletonAnimation::findAnimation(const std::string& name) const
{
    // Null before initialisation too. As _data and _state are set together, callers that stop on a
    // null animation never reach a null _state.
    return _data ? _data->findAnimation(name) : nullptr;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    const Animation* animation = findAnimation(name);
    if (!animation) {
        log("SkeletonAnimation: no animation '%s'", name.c_str());
        return nullptr;
    }
    // Listeners run inside and may let go of this node.
    holdDuringCall();
    TrackEntry* entry = _state->setAnimation(trackIndex, animation, loop);
    endHold();
    return entry;
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    const Animation* animation = findAnimation(name);
    if (!animation) {
        log("SkeletonAnimation: no animation '%s'", name.c_str());
        return nullptr;
    }
    return _state->addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const
{
    return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks()
{
    if (!_state) return;
    // The hold keeps _state itself alive while it is still running, as this node owns it.
    holdDuringCall();
    _state->clearTracks();
    endHold();
}

void SkeletonAnimation::clearTrack(int trackIndex)
{
    if (!_state) return;
    holdDuringCall();
    _state->clearTrack(trackIndex);
    endHold();
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration)
{
    if (_state) _state->setMix(fromAnimation, toAnimation, duration);
}

void SkeletonAnimation::setStartListener(StartListener listener)
{
    // The listener is stored in the state, which exists only after initialisation; one set earlier
    // is silently dropped. The other listener setters and setMix() behave the same way.
    if (_state) _state->setStartListener(std::move(listener));
}

void SkeletonAnimation::setEndListener(EndListener listener)
{
    if (_state) _state->setEndListener(std::move(listener));
}

void SkeletonAnimation::setCompleteListener(CompleteListener listener)
{
    if (_state) _state->setCompleteListener(std::move(listener));
}

void SkeletonAnimation::setEventListener(EventListener listener)
{
    if (_state) _state->setEventListener(std::move(listener));
}

// ---- Skeleton -----------------------------------------------------------------------------------

bool SkeletonAnimation::setSkin(const std::string& skinName)
{
    // False means either an unknown skin or a node that isn't initialised.
    return _skeleton && _skeleton->setSkin(skinName);
}

Bone* SkeletonAnimation::findBone(const std::string& name) const
{
    return _skeleton ? _skeleton->findBone(name) : nullptr;
}

void SkeletonAnimation::setToSetupPose()
{
    if (!_skeleton) return;
    _skeleton->setToSetupPose();
    // World transforms are refreshed at once, so a bounding box or a draw before the next update()
    // sees the setup pose and not the previous one. Tracks still playing write their values again
    // on that update.
    _skeleton->updateWorldTransform();
}

// ---- Node ---------------------------------------------------------------------------------------

void SkeletonAnimation::onEnter()
{
    // Updates are scheduled only between onEnter() and onExit(), so the animation stands still
    // while the node is outside a running scene.
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void SkeletonAnimation::update(float delta)
{
    // The skeleton is created before the state, so this check covers both.
    if (!_state) return;
    // Listeners run inside and may remove this node: it stays alive until the frame ends.
    holdDuringCall();
    // The order matters: time advances, apply() writes the local poses, and only then can world
    // transforms be computed from them. With a time scale of 0.5, a delta of 0.02 advances the
    // tracks by 0.01.
    _state->update(delta * _timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
    endHold();
}

// Box of the current pose in skeleton space, without the node's own transform. Clipping and
// transparency are ignored, so it can be larger than what is visible. Corners reaching from (-10,
// 0) to (30, 50) give an origin of (-10, 0) and a size of 40 by 50.
Rect SkeletonAnimation::getBoundingBox() const
{
    if (!_skeleton) return Rect();
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -minX, maxY = -minX;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        // What is drawn: images and meshes on active bones.
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || !slot->getBone().active ||
            (attachment->type != AttachmentType::Region && attachment->type != AttachmentType::Mesh))
            continue;
        // Overwrites the scratch list that buildBatches() also uses, so no pointer into it may be
        // kept across this call.
        Skeleton::computeWorldVertices(*slot, *attachment, _worldScratch);
        // Testing i + 1 rather than size - 1 avoids unsigned wrap-around on an empty list.
        for (std::size_t i = 0; i + 1 < _worldScratch.size(); i += 2) {
            minX = std::min(minX, _worldScratch[i]);
            maxX = std::max(maxX, _worldScratch[i]);
            minY = std::min(minY, _worldScratch[i + 1]);
            maxY = std::max(maxY, _worldScratch[i + 1]);
        }
    }
    // The limits still have their inverted starting values when no vertex was seen; without this
    // check the size would be a huge negative number.
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Recomputed from all drawn vertices on each call, so it follows the animation and isn't free. The
// returned reference points at a member that the next call overwrites; copy it to compare two
// poses.
const Size& SkeletonAnimation::getContentSize() const
{
    _boxSize = getBoundingBox().size;
    return _boxSize;
}

// The factors expect source colours already multiplied by alpha. Only normal slots use the node's
// own blend function; changing that leaves the other modes as they are.
BlendFunc SkeletonAnimation::blendFor(BlendMode mode) const
{
    switch (mode) {
    case BlendMode::Additive:
        return {GL_ONE, GL_ONE};
    case BlendMode::Multiply:
        // Gives src * dst + dst * (1 - alpha): a fully transparent pixel is 0 with alpha 0 and
        // leaves the destination unchanged.
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case BlendMode::Screen:
        // Gives src + dst * (1 - src): 0.5 over 0.5 becomes 0.75, and the result can't exceed 1.
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case BlendMode::Normal:
        break;
    }
    return _blendFunc;
}

// Walks the slots in draw order, turns each visible one into positions, UVs, indices and two
// colours, and passes them to addToBatch(). Except for a slot that starts a clip, each path must
// call endAfter(), because even a slot that draws nothing may be the one where the clip ends.
void SkeletonAnimation::buildBatches()
{
    // The lists only grow; the counts say how much of them this frame uses.
    _vertexCount = 0;
    _indexCount = 0;
    _batches.clear();
    const Color4F& skeletonColor = _skeleton->color;
    const float nodeAlpha = _displayedOpacity / 255.0f;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || !slot->getBone().active) {
            _clipping.endAfter(*slot);
            continue;
        }
        if (attachment->type == AttachmentType::Clipping) {
            // The clip applies to the slots that follow, until endAfter() meets its last slot or
            // the walk is over.
            _clipping.begin(*slot, static_cast<const ClippingAttachment&>(*attachment));
            continue;
        }
        const bool textured =
            attachment->type == AttachmentType::Region || attachment->type == AttachmentType::Mesh;
        Texture2D* texture = textured && attachment->region && attachment->region->page
                                 ? attachment->region->page->getTexture()
                                 : nullptr;
        if (!texture) {
            _clipping.endAfter(*slot);
            continue;
        }

        const float* uvs;
        const unsigned short* triangles;
        std::size_t indexCount;
        if (attachment->type == AttachmentType::Region) {
            uvs = static_cast<const RegionAttachment*>(attachment)->uvs;
            triangles = REGION_TRIANGLES;
            indexCount = 6;
        } else {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            // Both counts are in floats, two per vertex: a mesh of 4 vertices needs 8 UV values.
            // With fewer, the copy in addToBatch() would read past the end.
            if (mesh->uvs.size() < static_cast<std::size_t>(mesh->worldVerticesLength)) {
                _clipping.endAfter(*slot);
                continue;
            }
            uvs = mesh->uvs.data();
            triangles = mesh->triangles.data();
            indexCount = mesh->triangles.size();
        }
        Skeleton::computeWorldVertices(*slot, *attachment, _worldScratch);
        const float* positions = _worldScratch.data();
        std::size_t vertexCount = _worldScratch.size() / 2;
        if (_clipping.isClipping()) {
            // From here the pointers lead into the clipper's own lists, with new vertex and index
            // counts. They stay usable because addToBatch() copies the data before the next slot
            // is clipped.
            _clipping.clipTriangles(positions, uvs, vertexCount, triangles, indexCount);
            positions = _clipping.getPositions().data();
            uvs = _clipping.getUVs().data();
            triangles = _clipping.getTriangles().data();
            vertexCount = _clipping.getPositions().size() / 2;
            indexCount = _clipping.getTriangles().size();
        }

        // Colour, premultiplied by its alpha as the page textures are; the dark colour takes the
        // same alpha.
        const Color4F& slotColor = slot->color;
        const Color4F& ownColor = attachment->color;
        // The four opacities multiply: an opaque node and skeleton with a slot at 0.5 and an
        // attachment at 0.5 give 0.25. Full red is then stored as toByte(0.25) = 64.
        const float alpha = nodeAlpha * skeletonColor.a * slotColor.a * ownColor.a;
        Color4B color;
        color.r = toByte(_displayedColor.r / 255.0f * skeletonColor.r * slotColor.r * ownColor.r * alpha);
        color.g = toByte(_displayedColor.g / 255.0f * skeletonColor.g * slotColor.g * ownColor.g * alpha);
        color.b = toByte(_displayedColor.b / 255.0f * skeletonColor.b * slotColor.b * ownColor.b * alpha);
        color.a = toByte(alpha);
        // Slots without a dark colour keep black, which is needed when another slot has put the
        // whole skeleton on the two-colour path. The dark colour isn't tinted by the node,
        // skeleton or attachment colour.
        Color4B dark(0, 0, 0, 255);
        if (slot->getData().hasDarkColor) {
            dark.r = toByte(slot->darkColor.r * alpha);
            dark.g = toByte(slot->darkColor.g * alpha);
            dark.b = toByte(slot->darkColor.b * alpha);
        }
        // Skips attachments that clipping has emptied, and those with too many vertices for 16-bit
        // indices even in a batch of their own.
        if (vertexCount > 0 && indexCount > 0 && vertexCount <= 65535)
            addToBatch(texture, blendFor(slot->getData().blendMode), color, dark, positions, uvs, vertexCount,
                       triangles, indexCount);
        _clipping.endAfter(*slot);
    }
    // Ends a clip whose last slot never came up, so that it doesn't carry over into the next
    // frame.
    _clipping.end();
}

// Copies one attachment to the end of the shared lists and extends the last batch or opens a new
// one. The caller guarantees at most 65535 vertices.
void SkeletonAnimation::addToBatch(Texture2D* texture, const BlendFunc& blend, const Color4B& color,
                                   const Color4B& dark, const float* positions, const float* uvs,
                                   std::size_t vertexCount, const unsigned short* triangles,
                                   std::size_t indexCount)
{
    // Only the last batch is considered, since joining an earlier one would change the draw order.
    // The size test keeps indices within 16 bits: 65000 vertices plus 600 more would make 65600,
    // so a new batch starts.
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().blend != blend ||
        _batches.back().vertexCount + vertexCount > 65535) {
        _batches.push_back({texture, blend, _vertexCount, _indexCount, 0, 0});
    }
    Batch& batch = _batches.back();
    // Read before the batch's count grows. With 4 vertices already in the batch, a second region's
    // indices 0, 1, 2, 2, 3, 0 become 4, 5, 6, 6, 7, 4.
    const auto base = static_cast<unsigned short>(batch.vertexCount);
    // Growing to twice the need keeps reallocations rare. The write pointer must be taken after
    // this, as resizing can move the list.
    if (_vertices.size() < _vertexCount + vertexCount) _vertices.resize((_vertexCount + vertexCount) * 2);
    // Runs parallel to the vertex list: entry i is the dark colour of vertex i.
    if (_twoColor && _darkColors.size() < _vertices.size()) _darkColors.resize(_vertices.size());
    V3F_C4B_T2F* vertex = _vertices.data() + _vertexCount;
    for (std::size_t i = 0; i < vertexCount; ++i, ++vertex, positions += 2, uvs += 2) {
        vertex->vertices = Vec3(positions[0], positions[1], 0.0f);
        vertex->colors = color;
        vertex->texCoords = Tex2F{uvs[0], uvs[1]};
    }
    if (_twoColor)
        std::fill_n(_darkColors.begin() + static_cast<std::ptrdiff_t>(_vertexCount), vertexCount, dark);
    _vertexCount += vertexCount;
    if (_indices.size() < _indexCount + indexCount) _indices.resize((_indexCount + indexCount) * 2);
    unsigned short* index = _indices.data() + _indexCount;
    _indexCount += indexCount;
    for (std::size_t i = 0; i < indexCount; ++i) {
        // Indices past the attachment's vertices would read another slot's: drop them.
        index[i] = static_cast<unsigned short>(base + (triangles[i] < vertexCount ? triangles[i] : 0));
    }
    batch.vertexCount += vertexCount;
    batch.indexCount += indexCount;
}

// Rebuilds the batches from the current pose on each draw, then queues one command per batch:
// custom commands for two-colour skeletons, triangle commands for the others.
void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_skeleton || !_programState) return;
    buildBatches();
    if (_twoColor) {
        // The commands run in render(), after this; they draw from the lists built here.
        _twoColorTransform = transform;
        // Resized before any address is handed out; growing the list between addCommand() and
        // rendering would leave the renderer with dangling pointers.
        if (_twoColorCommands.size() < _batches.size()) _twoColorCommands.resize(_batches.size());
        for (std::size_t i = 0; i < _batches.size(); ++i) {
            CustomCommand& command = _twoColorCommands[i];
            command.init(_globalZOrder);
            // Captures the batch number and not a Batch pointer; the node and its lists must stay
            // in place until the command has run.
            command.func = [this, i] { drawTwoColorBatch(i); };
            renderer->addCommand(&command);
        }
        return;
    }
    for (const Batch& batch : _batches) {
        Triangles triangles;
        // Starts at the batch's first vertex because its indices count from there.
        triangles.verts = _vertices.data() + batch.firstVertex;
        triangles.vertCount = static_cast<int>(batch.vertexCount);
        triangles.indices = _indices.data() + batch.firstIndex;
        triangles.indexCount = static_cast<int>(batch.indexCount);
        // The renderer copies what it needs while adding, so one command serves every batch.
        _command.init(_globalZOrder, batch.texture, _programState, batch.blend, triangles, transform);
        renderer->addCommand(&_command);
    }
}

// Runs when the renderer executes the queued command, using the lists and the transform that
// draw() left behind.
void SkeletonAnimation::drawTwoColorBatch(std::size_t batchIndex)
{
    GLProgram* program = getTwoColorProgram();
    if (!program || batchIndex >= _batches.size()) return;
    const Batch& batch = _batches[batchIndex];
    program->use();
    if (!program->isLinked()) return;
    program->setUniformsForBuiltins(_twoColorTransform);
    const GLint darkAttribute = program->getAttribLocation(TWO_COLOR_ATTRIBUTE);
    // A negative location means the program has no such active attribute; cast to unsigned it
    // would be an invalid index.
    if (darkAttribute < 0) return;
    GL::bindTexture2D(batch.texture->getName());
    GL::blendFunc(batch.blend.src, batch.blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glEnableVertexAttribArray(static_cast<GLuint>(darkAttribute));
    // Drawn from the node's own lists, with no buffer object bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Without bound buffers, OpenGL reads the pointers below as memory addresses; with one bound
    // it would take them as offsets into that buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const V3F_C4B_T2F* vertices = _vertices.data() + batch.firstVertex;
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          &vertices->vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &vertices->colors);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          &vertices->texCoords);
    // Dark colours lie in a separate, tightly packed list, hence the different stride; the offset
    // is the same firstVertex. Normalising maps bytes 0..255 to 0..1.
    glVertexAttribPointer(static_cast<GLuint>(darkAttribute), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          static_cast<GLsizei>(sizeof(Color4B)), _darkColors.data() + batch.firstVertex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_SHORT,
                   _indices.data() + batch.firstIndex);
    // Switched off again so that later draws with other programs don't fetch from this node's list
    // through a leftover pointer.
    glDisableVertexAttribArray(static_cast<GLuint>(darkAttribute));
}

} // namespace spine
} // namespace fw
