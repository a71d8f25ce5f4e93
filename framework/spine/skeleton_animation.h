// SkeletonAnimation: the node that shows one skeleton and plays its animations.
//
// It loads a skeleton file and its atlas (initWithJsonFile fails cleanly, with a log line, on
// missing or malformed files), keeps a skeleton instance and an AnimationState, advances the
// state in its scheduled update (so pausing the node's scheduler target pauses it), and draws
// the attachments in draw order as indexed triangles, one command per run of attachments that
// share page texture and blend mode; skeletons sharing a page and blend mode are merged by the
// renderer into one draw call. Colour is the node's displayed colour and opacity times the
// skeleton's, the slot's and the attachment's, premultiplied. A clipping attachment clips what
// the slots after it draw, up to its end slot. A skeleton whose slots have dark colours (two-
// colour tint) draws through its own program instead: each runs as a custom command that
// maps the image's light parts to the slot's colour and its dark parts to the dark colour.
//
// The bounding box and content size are those of the attachments in node space (the
// skeleton's own coordinates, before the node's position, scale and anchor). Listeners run
// inside update() and inside the node's set, add and clear calls, and may seek, replace or
// clear tracks or remove the node: when a listener lets go of the node, those calls keep it
// alive until the frame ends, so prefer them to the state's own.
#pragma once

#include "framework/base/color.h"
#include "framework/render/blend_protocol.h"
#include "framework/render/render_command.h"
#include "framework/scene/node.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton_clipping.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class GLProgramState;
class Texture2D;

namespace spine {

class Bone;
class Skeleton;
class SkeletonData;
enum class BlendMode;

class SkeletonAnimation : public Node, public BlendProtocol
{
public:
    using StartListener = AnimationState::StartListener;
    using EndListener = AnimationState::EndListener;
    using CompleteListener = AnimationState::CompleteListener;
    using EventListener = AnimationState::EventListener;

    // Null (and a log line) when either file is missing or does not parse.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonJsonFile,
                                                 const std::string& atlasFile, float scale = 1.0f);
    // A node over skeleton data already read (shared between nodes); null for null data.
    static SkeletonAnimation* createWithData(std::shared_ptr<SkeletonData> data);

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // False (and a log line) when either file is missing or does not parse; the node then
    // has no skeleton and every animation call fails.
    virtual bool initWithJsonFile(const std::string& skeletonJsonFile, const std::string& atlasFile,
                                  float scale = 1.0f);
    virtual bool initWithData(std::shared_ptr<SkeletonData> data);

    // ---- Animation ------------------------------------------------------------------------
    // Null when the animation is unknown (names are case-sensitive), there is no skeleton, or
    // a start listener already replaced the new entry.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    const Animation* findAnimation(const std::string& name) const;

    void setStartListener(StartListener listener);
    void setEndListener(EndListener listener);
    void setCompleteListener(CompleteListener listener);
    void setEventListener(EventListener listener);

    // Scales the time every track advances by in update().
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // ---- Skeleton -------------------------------------------------------------------------
    // False for an unknown skin; "" removes the skin (true). See Skeleton::setSkin.
    bool setSkin(const std::string& skinName);
    Bone* findBone(const std::string& name) const;
    // Back to the setup pose (bones and slots).
    void setToSetupPose();
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    const std::shared_ptr<SkeletonData>& getSkeletonData() const { return _data; }

    // ---- Node -----------------------------------------------------------------------------
    // Advances the state by delta times the time scale, applies it and updates the world
    // transform; update(0) poses the skeleton without moving time.
    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    // The attachments' box in node space (see above).
    Rect getBoundingBox() const override;
    const Size& getContentSize() const override;

    // Normal-blend slots use this; additive, multiply and screen slots keep their own.
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // The program the triangles are drawn with (retained); the textured default at first.
    void setGLProgramState(GLProgramState* programState);
    GLProgramState* getGLProgramState() const { return _programState; }

private:
    struct Batch;
    BlendFunc blendFor(BlendMode mode) const;
    // Keep the node alive while listeners run inside a call.
    void holdDuringCall();
    void endHold();
    // Fills the vertex and index lists with the attachments in draw order, in runs that share
    // texture and blend function.
    void buildBatches();
    // Adds the vertices and indices of one attachment to the batch lists.
    void addToBatch(Texture2D* texture, const BlendFunc& blend, const Color4B& color, const Color4B& dark,
                    const float* positions, const float* uvs, std::size_t vertexCount,
                    const unsigned short* triangles, std::size_t indexCount);
    // Draws one batch with the two-colour program (inside a custom command).
    void drawTwoColorBatch(std::size_t batchIndex);

    std::shared_ptr<SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    GLProgramState* _programState = nullptr;
    float _timeScale = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    mutable Size _boxSize;
    mutable std::vector<float> _worldScratch;

    // Geometry of the last draw.
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    std::size_t _vertexCount = 0;
    std::size_t _indexCount = 0;
    std::vector<Batch> _batches;
    TrianglesCommand _command;
    SkeletonClipping _clipping;
    // Two-colour tint: the dark colour of each vertex, and the commands that draw the batches.
    bool _twoColor = false;
    std::vector<Color4B> _darkColors;
    std::vector<CustomCommand> _twoColorCommands;
    Mat4 _twoColorTransform;
};

} // namespace spine
} // namespace fw
