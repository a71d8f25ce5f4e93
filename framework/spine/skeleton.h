// Skeleton: one posable instance of SkeletonData. Bones carry a local pose (the values
// animations write) and the world transform computed from it; slots carry colour, attachment
// and deform; IK, transform and path constraints bend bones after the plain pose is known. Bones
// and constraints that a skin brings are active only while a skin listing them is set.
//
// A bone's world transform maps its space into skeleton space:
//   x' = a * x + b * y + worldX,  y' = c * x + d * y + worldY.
#pragma once

#include "framework/base/color.h"
#include "framework/spine/skeleton_data.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace spine {

class Skeleton;

class Bone
{
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& getData() const { return _data; }
    Bone* getParent() const { return _parent; }
    Skeleton& getSkeleton() const { return _skeleton; }

    void setToSetupPose();
    // Computes the world transform from the local pose and the parent's world transform.
    void updateWorldTransform();
    // The same from the given local values, which become the applied pose.
    void updateWorldTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                              float shearY);
    // Derives the applied local pose back from the world transform (after a constraint moved
    // the bone in world space).
    void updateAppliedTransform();

    void worldToLocal(float worldX, float worldY, float& localX, float& localY) const;
    void localToWorld(float localX, float localY, float& outWorldX, float& outWorldY) const;
    // World rotation of the bone's x axis, degrees counter-clockwise.
    float getWorldRotationX() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;

    // Local pose, written by animations.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // Local pose the world transform was last computed from (constraints change it).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    bool appliedValid = true;
    // World transform.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    // False for a skin's bone while no skin listing it is set: not posed, its slots not drawn.
    bool active = true;

private:
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
};

class Slot
{
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }
    Attachment* getAttachment() const { return _attachment; }
    // Showing another attachment drops the deform of the old one, unless both take their
    // deforms from the same attachment (a linked mesh and its parent).
    void setAttachment(Attachment* attachment);
    void setToSetupPose();

    Color4F color{1, 1, 1, 1};
    Color4F darkColor{0, 0, 0, 1}; // used when the slot data has a dark colour
    // Deformed vertices of the attachment (see Timeline::deform); empty for none.
    std::vector<float> deform;

private:
    const SlotData& _data;
    Bone& _bone;
    Attachment* _attachment = nullptr;
};

struct IkConstraint
{
    const IkConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float mix = 1;
    float softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    bool active = true;
};

struct TransformConstraint
{
    const TransformConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    bool active = true;
};

struct PathConstraint
{
    const PathConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Slot* target = nullptr;
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
    bool active = true;
    // Working lists kept between updates.
    std::vector<float> spaces, lengths, positions, world, curves;
};

class Skeleton
{
public:
    explicit Skeleton(std::shared_ptr<SkeletonData> data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const std::shared_ptr<SkeletonData>& getData() const { return _data; }

    // Bones in world space, then the constraints in their order.
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;

    // Unknown name: false, nothing changed. "": no skin, true. Slots showing an attachment of
    // the old skin get the new skin's attachment of the same name when it has one; with no old
    // skin, slots take their setup attachments from the new skin.
    bool setSkin(const std::string& skinName);
    void setSkin(Skin* skin);
    Skin* getSkin() const { return _skin; }
    // The attachment of that name for the slot: from the current skin, else the default skin.
    Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    // Shows the named attachment ("" hides); false when the slot or attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // Skeleton-space positions of an attachment's vertices (x, y pairs): four corners for a
    // region, one pair per vertex for the vertex kinds (deform applied), the point itself for a
    // point. `out` is resized to fit.
    static void computeWorldVertices(const Slot& slot, const Attachment& attachment, std::vector<float>& out);
    // `count` values (x, y pairs) of a vertex attachment from value `start` on, into `out`.
    // The range must lie within the attachment's world vertices.
    static void computeWorldVertices(const Slot& slot, const VertexAttachment& attachment, int start,
                                     int count, float* out);

    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    std::vector<IkConstraint>& getIkConstraints() { return _ikConstraints; }
    std::vector<TransformConstraint>& getTransformConstraints() { return _transformConstraints; }
    std::vector<PathConstraint>& getPathConstraints() { return _pathConstraints; }

    Color4F color{1, 1, 1, 1};
    float x = 0, y = 0;

    // Skeleton instances alive in the process (for leak checks across scene loads).
    static std::size_t getLiveCount();

private:
    enum class ConstraintKind { Ik, Transform, Path };
    struct ConstraintStep
    {
        int order;
        ConstraintKind kind;
        int index;
    };
    // Marks which skin-scoped bones and constraints the current skin brings.
    void updateActive();
    void applyIk(IkConstraint& constraint);
    void applyTransform(TransformConstraint& constraint);
    // Recomputes the bones hanging below the given ones, parents first.
    void updateDescendants(const std::vector<Bone*>& moved);

    std::shared_ptr<SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    std::vector<IkConstraint> _ikConstraints;
    std::vector<TransformConstraint> _transformConstraints;
    std::vector<PathConstraint> _pathConstraints;
    std::vector<ConstraintStep> _constraintOrder;
    std::vector<char> _movedScratch;
    Skin* _skin = nullptr;
};

} // namespace spine
} // namespace fw
