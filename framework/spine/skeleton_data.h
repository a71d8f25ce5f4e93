// Setup data of a skeleton as read from its JSON file: bones, slots, skins with their attachments,
// IK and transform constraints, events and animations. Everything is plain data shared by every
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
};

struct SlotData
{
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color{1, 1, 1, 1};
    std::string attachmentName; // attachment shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

enum class AttachmentType {
    Region,
    Mesh,
};

struct Attachment
{
    explicit Attachment(AttachmentType t) : type(t) {}
    virtual ~Attachment() = default;
    AttachmentType type;
    std::string name; // the key under which a skin holds it
    std::string path; // region name looked up in the atlas ("path", else the name)
    Color4F color{1, 1, 1, 1};
    const AtlasRegion* region = nullptr; // never null in data that was read successfully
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

// A triangle mesh. Unweighted (`bones` empty): `vertices` holds x, y per vertex in the slot's bone
// space. Weighted: for each vertex `bones` holds a count n followed by n bone indices, and
// `vertices` holds x, y (in that bone's space) and weight for each of those n bones, in order.
struct MeshAttachment : Attachment
{
    MeshAttachment() : Attachment(AttachmentType::Mesh) {}
    int worldVerticesLength = 0; // 2 * number of vertices
    std::vector<int> bones;
    std::vector<float> vertices;
    std::vector<float> regionUVs; // u, v per vertex within the region image, 0..1, v down
    std::vector<float> uvs;       // the same mapped onto the page (rotated regions accounted for)
    std::vector<unsigned short> triangles;
    int hullLength = 0; // 2 * hull vertex count
    std::vector<int> edges;
    float width = 0, height = 0;

    bool isWeighted() const { return !bones.empty(); }
    // Length of one deform frame: 2 per weighted bone entry, else 2 per vertex.
    int deformLength() const
    {
        return isWeighted() ? static_cast<int>(vertices.size() / 3 * 2) : worldVerticesLength;
    }
};

class Skin
{
public:
    std::string name;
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
    // The atlas the attachments' regions live in; kept alive with the data.
    std::shared_ptr<Atlas> atlas;

    // Index of the named item, or -1.
    int findBoneIndex(const std::string& boneName) const;
    int findSlotIndex(const std::string& slotName) const;
    int findIkConstraintIndex(const std::string& constraintName) const;
    int findTransformConstraintIndex(const std::string& constraintName) const;
    // The named item, or null.
    Skin* findSkin(const std::string& skinName) const;
    const EventData* findEvent(const std::string& eventName) const;
    const Animation* findAnimation(const std::string& animationName) const;

    // Skeleton data objects alive in the process (for leak checks across scene loads).
    static std::size_t getLiveCount();
};

} // namespace spine
} // namespace fw
