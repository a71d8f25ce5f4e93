// Setup data of a skeleton as read from its JSON file: bones, slots, skins with their attachments,
// IK, transform and path constraints, events and animations. Everything is plain data shared by every
// skeleton instance made from it; lengths and positions are already multiplied by the load scale.
// Indices (bone, slot, constraint) are positions in the vectors of SkeletonData.
#pragma once

#include "framework/base/color.h"
#include "framework/spine/animation_data.h"
#include "framework/spine/atlas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace spine {

// How a bone takes its parent's world transform.
enum class TransformMode {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection,
};

enum class BlendMode {
    Normal,
    Additive,
    Multiply,
    Screen,
};

struct BoneData
{
    int index = 0;
    std::string name;
    int parent = -1; // index of the parent bone; -1 for the root. Parents come before children.
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0; // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0; // degrees
    TransformMode transformMode = TransformMode::Normal;
    bool skinRequired = false; // only active while the skin set lists it
};

struct SlotData
{
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color{1, 1, 1, 1};
    // Second tint colour (alpha unused): the colour the image's darkest parts take.
    bool hasDarkColor = false;
    Color4F darkColor{0, 0, 0, 1};
    std::string attachmentName; // attachment shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

enum class AttachmentType {
    Region,
    Mesh,
    BoundingBox,
    Path,
    Point,
    Clipping,
};

struct Attachment
{
    explicit Attachment(AttachmentType t) : type(t) {}
    virtual ~Attachment() = default;
    AttachmentType type;
    std::string name; // the key under which a skin holds it
    std::string path; // region name looked up in the atlas ("path", else the name); textured kinds
    Color4F color{1, 1, 1, 1};
    // The atlas region of a region or mesh attachment (never null for those once read); null
    // for the kinds that draw nothing.
    const AtlasRegion* region = nullptr;

    bool isVertexAttachment() const
    {
        return type == AttachmentType::Mesh || type == AttachmentType::BoundingBox ||
               type == AttachmentType::Path || type == AttachmentType::Clipping;
    }
};

// A textured quad on one bone. Corners are numbered bottom-left, top-left, top-right, bottom-right
// (triangles 0,1,2 and 2,3,0).
struct RegionAttachment : Attachment
{
    RegionAttachment() : Attachment(AttachmentType::Region) {}
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Corner positions in the bone's space (x, y per corner), trimmed whitespace accounted for.
    float offset[8] = {};
    // Page texture coordinates of the corners (u, v per corner), rotated regions accounted for.
    float uvs[8] = {};
};

// Points on bones. Unweighted (`bones` empty): `vertices` holds x, y per vertex in the slot's
// bone space. Weighted: for each vertex `bones` holds a count n followed by n bone indices, and
// `vertices` holds x, y (in that bone's space) and weight for each of those n bones, in order.
struct VertexAttachment : Attachment
{
    explicit VertexAttachment(AttachmentType t) : Attachment(t) {}
    int worldVerticesLength = 0; // 2 * number of vertices
    std::vector<int> bones;
    std::vector<float> vertices;
    // Deform timelines keyed for this attachment move it; null means itself. A linked mesh that
    // inherits deforms names its parent here.
    const VertexAttachment* deformAttachment = nullptr;

    bool isWeighted() const { return !bones.empty(); }
    // Length of one deform frame: 2 per weighted bone entry, else 2 per vertex.
    int deformLength() const
    {
        return isWeighted() ? static_cast<int>(vertices.size() / 3 * 2) : worldVerticesLength;
    }
    const VertexAttachment* deformSource() const { return deformAttachment ? deformAttachment : this; }
};

// A triangle mesh. A linked mesh shares its parent's geometry and has an image of its own.
struct MeshAttachment : VertexAttachment
{
    MeshAttachment() : VertexAttachment(AttachmentType::Mesh) {}
    std::vector<float> regionUVs; // u, v per vertex within the region image, 0..1, v down
    std::vector<float> uvs;       // the same mapped onto the page (rotated regions accounted for)
    std::vector<unsigned short> triangles;
    int hullLength = 0; // 2 * hull vertex count
    std::vector<int> edges;
    float width = 0, height = 0;
    const MeshAttachment* parentMesh = nullptr; // linked meshes only
};

// A polygon for hit tests; drawn by nothing.
struct BoundingBoxAttachment : VertexAttachment
{
    BoundingBoxAttachment() : VertexAttachment(AttachmentType::BoundingBox) {}
};

// A polygon that clips what the slots from its own slot up to `endSlot` draw.
struct ClippingAttachment : VertexAttachment
{
    ClippingAttachment() : VertexAttachment(AttachmentType::Clipping) {}
    int endSlot = -1; // slot index; -1 clips to the end of the draw order
};

// A cubic bezier path: per point an in-handle, the point and an out-handle (x, y each), and per
// curve the path's length up to its end (`lengths`), as the editor measured it.
struct PathAttachment : VertexAttachment
{
    PathAttachment() : VertexAttachment(AttachmentType::Path) {}
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;
};

// A position and direction on a bone (where a shot leaves a muzzle, say).
struct PointAttachment : Attachment
{
    PointAttachment() : Attachment(AttachmentType::Point) {}
    float x = 0, y = 0, rotation = 0;
};

class Skin
{
public:
    std::string name;
    // Bones and constraints (indices) that are active only while this skin is set.
    std::vector<int> bones, ikConstraints, transformConstraints, pathConstraints;
    // The attachment under (slot, name) or null.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    void setAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment);
    const std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>>& getAttachments() const
    {
        return _attachments;
    }

private:
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> _attachments;
};

struct EventData
{
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct IkConstraintData
{
    std::string name;
    int order = 0;
    std::vector<int> bones; // one or two bones, parent first
    int target = 0;
    float mix = 1;
    float softness = 0;
    int bendDirection = 1; // 1 bends positive (counter-clockwise), -1 the other way
    bool compress = false, stretch = false, uniform = false;
    bool skinRequired = false;
};

struct TransformConstraintData
{
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false, local = false;
    bool skinRequired = false;
};

enum class PositionMode {
    Fixed,   // position is a distance along the path
    Percent, // position is a share of the path's length
};

enum class SpacingMode {
    Length,  // spacing is added to each bone's length
    Fixed,   // spacing is a distance
    Percent, // spacing is a share of the path's length
};

enum class RotateMode {
    Tangent,    // bones turn along the path's direction
    Chain,      // bones point at the next bone's place
    ChainScale, // as chain, and bones stretch to reach it
};

// Places bones along the path attachment shown in the target slot.
struct PathConstraintData
{
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0; // slot index
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;
    float position = 0, spacing = 0; // scaled when they are distances
    float rotateMix = 1, translateMix = 1;
};

class SkeletonData
{
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::string name;    // file name the data was read from, for log lines
    std::string version; // "spine" version text of the file, e.g. "3.8.99"
    std::string hash;
    float x = 0, y = 0, width = 0, height = 0; // setup-pose bounds as written (scaled)

    std::vector<BoneData> bones;
    std::vector<SlotData> slots; // in setup draw order
    std::vector<std::shared_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr; // the skin named "default", or null when the file has none
    std::vector<EventData> events;
    std::vector<Animation> animations;
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<PathConstraintData> pathConstraints;
    // The atlas the attachments' regions live in; kept alive with the data.
    std::shared_ptr<Atlas> atlas;

    // Index of the named item, or -1.
    int findBoneIndex(const std::string& boneName) const;
    int findSlotIndex(const std::string& slotName) const;
    int findIkConstraintIndex(const std::string& constraintName) const;
    int findTransformConstraintIndex(const std::string& constraintName) const;
    int findPathConstraintIndex(const std::string& constraintName) const;
    // The named item, or null.
    Skin* findSkin(const std::string& skinName) const;
    const EventData* findEvent(const std::string& eventName) const;
    const Animation* findAnimation(const std::string& animationName) const;

    // Skeleton data objects alive in the process (for leak checks across scene loads).
    static std::size_t getLiveCount();
};

} // namespace spine
} // namespace fw
