// Skeleton pose: bone world transforms for the five inherit modes, IK, transform and path
// constraints, slots, skins (with the bones and constraints they bring) and the world vertices
// of attachments.
#include "framework/spine/skeleton.h"

#include "framework/spine/ik_solver.h"
#include "framework/spine/path_constraint.h"
#include "framework/spine/spine_math.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace fw {
namespace spine {

namespace {

// Raised in the Skeleton constructor and lowered in the destructor. It is atomic so that skeletons
// created and destroyed on different threads still add up.
std::atomic<std::size_t> s_liveSkeletons{0};

// A constraint instance over its setup data: the bones it moves and its target.
template <typename Constraint, typename Data>
Constraint makeConstraint(const Data& data, const std::vector<std::unique_ptr<Bone>>& bones)
{
    Constraint constraint;
    // Plain pointers are kept here. The setup data lives as long as the skeleton holds its _data,
    // and each bone sits in its own unique_ptr, so its address survives growth of the bone vector.
    constraint.data = &data;
    for (int bone : data.bones)
        constraint.bones.push_back(bones[bone].get());
    constraint.target = bones[data.target].get();
    return constraint;
}

} // namespace

// ---- Bone ---------------------------------------------------------------------------------------

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : _data(data), _skeleton(skeleton), _parent(parent)
{
    setToSetupPose();
}

// Resets the local pose alone. The applied pose and the world matrix keep their old values until
// updateWorldTransform runs.
void Bone::setToSetupPose()
{
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform()
{
    updateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY);
}

// Builds the world matrix from the pose passed in and records that pose as the applied one (ax,
// ay, arotation and so on). The animated pose x, y, rotation is left alone, so what a constraint
// does here is gone at the next full update and does not pile up from frame to frame.
void Bone::updateWorldTransform(float lx, float ly, float lrotation, float lscaleX, float lscaleY,
                                float lshearX, float lshearY)
{
    ax = lx;
    ay = ly;
    arotation = lrotation;
    ascaleX = lscaleX;
    ascaleY = lscaleY;
    ashearX = lshearX;
    ashearY = lshearY;
    appliedValid = true;

    // The local matrix: x axis at rotation + shearX, y axis at rotation + 90 + shearY.
    const float rotationY = lrotation + 90 + lshearY;
    const float la = cosDeg(lrotation + lshearX) * lscaleX;
    const float lb = cosDeg(rotationY) * lscaleY;
    const float lc = sinDeg(lrotation + lshearX) * lscaleX;
    const float ld = sinDeg(rotationY) * lscaleY;

    if (!_parent) {
        a = la;
        b = lb;
        c = lc;
        d = ld;
        // The skeleton's own position enters at the root; the other bones receive it through their
        // parent's worldX and worldY.
        worldX = lx + _skeleton.x;
        worldY = ly + _skeleton.y;
        return;
    }

    float pa = _parent->a, pb = _parent->b, pc = _parent->c, pd = _parent->d;
    // The origin goes through the parent's full matrix in every mode. The mode chosen below
    // decides just how the axes are inherited.
    worldX = pa * lx + pb * ly + _parent->worldX;
    worldY = pc * lx + pd * ly + _parent->worldY;

    switch (_data.transformMode) {
    case TransformMode::Normal:
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return;
    case TransformMode::OnlyTranslation:
        a = la;
        b = lb;
        c = lc;
        d = ld;
        return;
    case TransformMode::NoRotationOrReflection: {
        // Keep the parent's scale and shear but take away its rotation and any reflection:
        // rebuild the parent's y axis at a right angle to its x axis, with the parent's area.
        float s = pa * pa + pc * pc;
        float parentRotation;
        if (s > 0.0001f) {
            // Example: a parent turned by 90 with scale 2 and 3 has pa 0, pb -3, pc 2, pd 0. Then
            // s = 6 / 4 = 1.5, pb = 3 and pd = 0, so the rebuilt y axis (-pb, pd) is (-3, 0): at a
            // right angle to the x axis and still 3 long.
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            parentRotation = radToDeg(std::atan2(pc, pa));
        } else {
            // The parent's x axis has collapsed to almost nothing, so dividing by its squared
            // length is avoided and the angle is taken from the y axis.
            pa = 0;
            pc = 0;
            parentRotation = 90 - radToDeg(std::atan2(pd, pb));
        }
        // The parent's rotation is subtracted first because multiplying by the parent's axes below
        // adds it again. With the parent above and an unrotated bone, rx is -90 and the bone's x
        // axis comes out as (3, 0): scaled, but not turned.
        const float rx = lrotation + lshearX - parentRotation;
        const float ry = lrotation + lshearY - parentRotation + 90;
        const float na = cosDeg(rx) * lscaleX;
        const float nb = cosDeg(ry) * lscaleY;
        const float nc = sinDeg(rx) * lscaleX;
        const float nd = sinDeg(ry) * lscaleY;
        a = pa * na - pb * nc;
        b = pa * nb - pb * nd;
        c = pc * na + pd * nc;
        d = pc * nb + pd * nd;
        return;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
        // The parent's rotation applied to this bone's rotation, with unit length axes.
        const float cosR = cosDeg(lrotation);
        const float sinR = sinDeg(lrotation);
        // The bone's x direction is sent through the parent's matrix and brought to length 1,
        // which keeps the turn and drops the scale. The y axis is then built at a right angle to
        // it.
        float za = pa * cosR + pb * sinR;
        float zc = pc * cosR + pd * sinR;
        float s = std::sqrt(za * za + zc * zc);
        // If the parent squashes this direction to almost nothing, s is not inverted, so there is
        // no division by zero and the axes stay close to zero length.
        if (s > 0.00001f) s = 1 / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // A negative s turns the y axis round, which is how NoScale keeps a parent's mirroring.
        // Example: a parent with a = 1, d = -1 and an unrotated bone give zb = 0, zd = -1;
        // NoScaleOrReflection gives zd = 1.
        if (_data.transformMode == TransformMode::NoScale && pa * pd - pb * pc < 0) s = -s;
        const float r = PI / 2 + std::atan2(zc, za);
        const float zb = std::cos(r) * s;
        const float zd = std::sin(r) * s;
        // Rotation is already contained in za and zc, so this matrix holds just shear and scale.
        // Adding lrotation here would turn the bone twice.
        const float na = cosDeg(lshearX) * lscaleX;
        const float nb = cosDeg(90 + lshearY) * lscaleY;
        const float nc = sinDeg(lshearX) * lscaleX;
        const float nd = sinDeg(90 + lshearY) * lscaleY;
        a = za * na + zb * nc;
        b = za * nb + zb * nd;
        c = zc * na + zd * nc;
        d = zc * nb + zd * nd;
        return;
    }
    }
}

// Derives the applied local pose from the world transform, for a bone whose world values were
// written directly by a constraint. Callers test appliedValid first, and the parent's world matrix
// is read as it stands at the moment of the call.
void Bone::updateAppliedTransform()
{
    appliedValid = true;
    if (!_parent) {
        ax = worldX - _skeleton.x;
        ay = worldY - _skeleton.y;
        arotation = radToDeg(std::atan2(c, a));
        ascaleX = std::sqrt(a * a + c * c);
        ascaleY = std::sqrt(b * b + d * d);
        // The matrix cannot tell rotation from x shear, since both turn the x axis, so the whole
        // angle goes into arotation. A bone posed with rotation 30 and shearX 10 comes back as
        // arotation 40 and ashearX 0.
        ashearX = 0;
        ashearY = radToDeg(std::atan2(a * b + c * d, a * d - b * c));
        return;
    }
    // The local matrix is the parent's inverse times the world matrix.
    const Bone& p = *_parent;
    const float det = p.a * p.d - p.b * p.c;
    // A parent flattened to a line or a point has no inverse. Zero stands in for it, so the
    // position and the local matrix become zero instead of infinite.
    const float pid = std::fabs(det) > 1e-12f ? 1 / det : 0.0f;
    const float dx = worldX - p.worldX;
    const float dy = worldY - p.worldY;
    ax = (dx * p.d - dy * p.b) * pid;
    ay = (dy * p.a - dx * p.c) * pid;
    const float ia = pid * p.d, id = pid * p.a, ib = pid * p.b, ic = pid * p.c;
    const float ra = ia * a - ib * c;
    const float rb = ia * b - ib * d;
    const float rc = id * c - ic * a;
    const float rd = id * d - ic * b;
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 0.0001f) {
        const float localDet = ra * rd - rb * rc;
        ascaleY = localDet / ascaleX;
        ashearY = radToDeg(std::atan2(ra * rb + rc * rd, localDet));
        arotation = radToDeg(std::atan2(rc, ra));
    } else {
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - radToDeg(std::atan2(rd, rb));
    }
}

// The inverse of localToWorld, for points and not for directions, because the bone's origin is
// subtracted. A bone whose matrix has almost no area answers (0, 0) for any point.
void Bone::worldToLocal(float wx, float wy, float& localX, float& localY) const
{
    const float det = a * d - b * c;
    const float inv = std::fabs(det) > 1e-12f ? 1 / det : 0.0f;
    const float dx = wx - worldX;
    const float dy = wy - worldY;
    localX = (dx * d - dy * b) * inv;
    localY = (dy * a - dx * c) * inv;
}

void Bone::localToWorld(float localX, float localY, float& outWorldX, float& outWorldY) const
{
    outWorldX = a * localX + b * localY + worldX;
    outWorldY = c * localX + d * localY + worldY;
}

float Bone::getWorldRotationX() const
{
    return radToDeg(std::atan2(c, a));
}

// This is the length of the world x axis, so it is not negative even for a mirrored bone. Read the
// sign of the determinant to detect mirroring.
float Bone::getWorldScaleX() const
{
    return std::sqrt(a * a + c * c);
}

float Bone::getWorldScaleY() const
{
    return std::sqrt(b * b + d * d);
}

// ---- Slot ---------------------------------------------------------------------------------------

Slot::Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone)
{
    color = data.color;
}

void Slot::setAttachment(Attachment* attachment)
{
    if (attachment == _attachment) return;
    // The static casts are reached only after both attachments have said they are vertex
    // attachments. Deform values belong to the vertices of one deform source, so they survive a
    // switch between attachments that share it and are dropped otherwise.
    const bool sameDeform = attachment && _attachment && attachment->isVertexAttachment() &&
                            _attachment->isVertexAttachment() &&
                            static_cast<const VertexAttachment*>(attachment)->deformSource() ==
                                static_cast<const VertexAttachment*>(_attachment)->deformSource();
    _attachment = attachment;
    if (!sameDeform) deform.clear();
}

void Slot::setToSetupPose()
{
    color = _data.color;
    darkColor = _data.darkColor;
    // Cleared here as well because setAttachment returns early when the setup attachment is
    // already showing, which would leave an animated deform in place.
    deform.clear();
    // The name is looked up through the skeleton, so the current skin goes before the default one.
    // A name found in neither gives null and empties the slot.
    setAttachment(_data.attachmentName.empty()
                      ? nullptr
                      : _bone.getSkeleton().getAttachment(_data.index, _data.attachmentName));
}

// ---- Skeleton -----------------------------------------------------------------------------------

Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : _data(std::move(data))
{
    assert(_data && "Skeleton: no skeleton data");
    ++s_liveSkeletons;
    _bones.reserve(_data->bones.size());
    for (const BoneData& boneData : _data->bones) {
        // A negative index marks a root. Any other parent must already be in _bones, so the data
        // has to list parents before their children; the index-order passes in
        // updateWorldTransform and updateDescendants rely on the same order.
        Bone* parent = boneData.parent >= 0 ? _bones[boneData.parent].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(boneData, *this, parent));
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& slotData : _data->slots)
        _slots.push_back(std::make_unique<Slot>(slotData, *_bones[slotData.bone]));
    for (const IkConstraintData& ikData : _data->ikConstraints) {
        _ikConstraints.push_back(makeConstraint<IkConstraint>(ikData, _bones));
        // The step stores an index and not a pointer, because the constraint vector may move its
        // elements while it is still growing.
        _constraintOrder.push_back(
            {ikData.order, ConstraintKind::Ik, static_cast<int>(_ikConstraints.size() - 1)});
    }
    for (const TransformConstraintData& tcData : _data->transformConstraints) {
        _transformConstraints.push_back(makeConstraint<TransformConstraint>(tcData, _bones));
        _constraintOrder.push_back(
            {tcData.order, ConstraintKind::Transform, static_cast<int>(_transformConstraints.size() - 1)});
    }
    for (const PathConstraintData& pathData : _data->pathConstraints) {
        // Built by hand and not with makeConstraint, because its target is a slot and not a bone.
        PathConstraint path;
        path.data = &pathData;
        for (int bone : pathData.bones)
            path.bones.push_back(_bones[bone].get());
        path.target = _slots[pathData.target].get();
        _pathConstraints.push_back(std::move(path));
        _constraintOrder.push_back(
            {pathData.order, ConstraintKind::Path, static_cast<int>(_pathConstraints.size() - 1)});
    }
    // The sort is stable, so constraints with equal order values run IK first, then transform,
    // then path, and within a kind in the order of the data.
    std::stable_sort(_constraintOrder.begin(), _constraintOrder.end(),
                     [](const ConstraintStep& l, const ConstraintStep& r) { return l.order < r.order; });
    _movedScratch.resize(_bones.size());
    // The order matters: updateWorldTransform skips bones that are not active and reads the mixes
    // that setToSetupPose copies from the data, so both must come before it.
    updateActive();
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton()
{
    --s_liveSkeletons;
}

std::size_t Skeleton::getLiveCount()
{
    return s_liveSkeletons;
}

// Poses the active bones from their local values, parents first, then runs the constraints in
// their sorted order. After each one the bones below the moved ones are brought up to date, so
// that the next constraint reads current world transforms. Bones that are not active are skipped
// in the first pass and keep the matrix they had.
void Skeleton::updateWorldTransform()
{
    for (auto& bone : _bones) {
        if (bone->active) bone->updateWorldTransform();
    }
    for (const ConstraintStep& step : _constraintOrder) {
        switch (step.kind) {
        case ConstraintKind::Ik: {
            IkConstraint& ik = _ikConstraints[step.index];
            if (!ik.active) break;
            applyIk(ik);
            updateDescendants(ik.bones);
            break;
        }
        case ConstraintKind::Transform: {
            TransformConstraint& tc = _transformConstraints[step.index];
            if (!tc.active) break;
            applyTransform(tc);
            updateDescendants(tc.bones);
            break;
        }
        case ConstraintKind::Path: {
            PathConstraint& path = _pathConstraints[step.index];
            if (!path.active) break;
            applyPathConstraint(path);
            updateDescendants(path.bones);
            break;
        }
        }
    }
}

void Skeleton::updateActive()
{
    // A skin's bone is active with its skin, and so are the bones it hangs from.
    for (auto& bone : _bones)
        bone->active = !bone->getData().skinRequired;
    if (_skin) {
        for (int index : _skin->bones) {
            // The walk goes up to the root because a bone's world transform is built from its
            // parent's, and a parent left inactive would not be refreshed.
            for (Bone* bone = _bones[index].get(); bone; bone = bone->getParent())
                bone->active = true;
        }
    }
    // A null list stands for no skin, so a constraint that requires a skin stays off until one
    // that lists it is set.
    auto listed = [](const std::vector<int>* indices, int index) {
        return indices && std::find(indices->begin(), indices->end(), index) != indices->end();
    };
    // A constraint needs its skin (when it is a skin's) and an active target.
    for (std::size_t i = 0; i < _ikConstraints.size(); ++i) {
        IkConstraint& ik = _ikConstraints[i];
        ik.active =
            ik.target->active &&
            (!ik.data->skinRequired || listed(_skin ? &_skin->ikConstraints : nullptr, static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < _transformConstraints.size(); ++i) {
        TransformConstraint& tc = _transformConstraints[i];
        tc.active = tc.target->active &&
                    (!tc.data->skinRequired ||
                     listed(_skin ? &_skin->transformConstraints : nullptr, static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < _pathConstraints.size(); ++i) {
        PathConstraint& path = _pathConstraints[i];
        path.active = path.target->getBone().active &&
                      (!path.data->skinRequired ||
                       listed(_skin ? &_skin->pathConstraints : nullptr, static_cast<int>(i)));
    }
}

// Carries a constraint's result down the tree. Marks are 1 for bones the constraint moved and 2
// for bones below them. With a chain 0-1-2-3 and bone 1 moved, the marks become 0, 1, 2, 2, and
// bones 2 and 3 are recomputed.
void Skeleton::updateDescendants(const std::vector<Bone*>& moved)
{
    // Bones come after their parents, so one pass in index order marks every descendant.
    std::fill(_movedScratch.begin(), _movedScratch.end(), 0);
    for (Bone* bone : moved)
        _movedScratch[bone->getData().index] = 1;
    for (auto& bone : _bones) {
        const int index = bone->getData().index;
        // A moved bone keeps its mark of 1 even when its parent moved too, so the second pass does
        // not overwrite the world transform the constraint gave it.
        if (_movedScratch[index] || !bone->getParent() || !_movedScratch[bone->getParent()->getData().index])
            continue;
        _movedScratch[index] = 2;
        if (!bone->appliedValid) bone->updateAppliedTransform();
    }
    // This is a separate pass so that stale applied poses are derived before any descendant is
    // rewritten. In a single pass, a stale bone deeper down would be measured against a parent
    // that had already been shifted. The applied pose is used, not the animated one, so results of
    // earlier constraints on these bones survive.
    for (auto& bone : _bones) {
        if (_movedScratch[bone->getData().index] != 2) continue;
        bone->updateWorldTransform(bone->ax, bone->ay, bone->arotation, bone->ascaleX, bone->ascaleY,
                                   bone->ashearX, bone->ashearY);
    }
}

void Skeleton::applyIk(IkConstraint& constraint)
{
    if (constraint.mix == 0 || constraint.bones.empty()) return;
    const Bone& target = *constraint.target;
    // A longer list is solved as a two-bone chain, with the first entry as the parent and the
    // second as its child.
    if (constraint.bones.size() == 1) {
        solveOneBoneIk(*constraint.bones[0], target.worldX, target.worldY, constraint.compress,
                       constraint.stretch, constraint.data->uniform, constraint.mix);
    } else {
        solveTwoBoneIk(*constraint.bones[0], *constraint.bones[1], target.worldX, target.worldY,
                       constraint.bendDirection, constraint.stretch, constraint.softness, constraint.mix);
    }
}

// Mixes the target's transform into each bone in one of two ways. The local branch goes through
// updateWorldTransform, so the applied pose stays current; the world branch edits the matrix
// directly and marks the applied pose as stale.
void Skeleton::applyTransform(TransformConstraint& constraint)
{
    const TransformConstraintData& data = *constraint.data;
    Bone& target = *constraint.target;
    const float rotateMix = constraint.rotateMix, translateMix = constraint.translateMix;
    const float scaleMix = constraint.scaleMix, shearMix = constraint.shearMix;

    if (data.local) {
        // Mix the local poses.
        if (!target.appliedValid) target.updateAppliedTransform();
        for (Bone* bone : constraint.bones) {
            if (!bone->appliedValid) bone->updateAppliedTransform();
            float rotation = bone->arotation, bx = bone->ax, by = bone->ay;
            float sx = bone->ascaleX, sy = bone->ascaleY, shearY = bone->ashearY;
            if (data.relative) {
                // Relative mode adds the target's pose on top of the bone's own, while the other
                // branch moves the bone's pose towards the target's.
                rotation += (target.arotation + data.offsetRotation) * rotateMix;
                bx += (target.ax + data.offsetX) * translateMix;
                by += (target.ay + data.offsetY) * translateMix;
                // Scale is mixed as a factor around 1: a target scale of 1.5 with no offset and a
                // mix of 0.5 multiplies the bone's scale by 1.25, and a target scale of 1 changes
                // nothing.
                sx *= (target.ascaleX - 1 + data.offsetScaleX) * scaleMix + 1;
                sy *= (target.ascaleY - 1 + data.offsetScaleY) * scaleMix + 1;
                shearY += (target.ashearY + data.offsetShearY) * shearMix;
            } else {
                // The wrap has to come before the mix. From 170 to -170 the raw difference is
                // -340, and half of that is a different direction from half of the equivalent 20.
                rotation += wrapDegrees(target.arotation - rotation + data.offsetRotation) * rotateMix;
                bx += (target.ax - bx + data.offsetX) * translateMix;
                by += (target.ay - by + data.offsetY) * translateMix;
                sx += (target.ascaleX + data.offsetScaleX - sx) * scaleMix;
                sy += (target.ascaleY + data.offsetScaleY - sy) * scaleMix;
                shearY += wrapDegrees(target.ashearY - shearY + data.offsetShearY) * shearMix;
            }
            // The bone is placed under its parent's matrix as it is now, so when a bone and its
            // parent are both in the list, their order in it affects the result.
            bone->updateWorldTransform(bx, by, rotation, sx, sy, bone->ashearX, shearY);
        }
        return;
    }

    // Mix the world transforms. A reflected target turns the offsets the other way.
    const float ta = target.a, tb = target.b, tc = target.c, td = target.d;
    const float reflect = ta * td - tb * tc > 0 ? 1.0f : -1.0f;
    const float offsetRotation = degToRad(data.offsetRotation) * reflect;
    const float offsetShearY = degToRad(data.offsetShearY) * reflect;
    for (Bone* bone : constraint.bones) {
        if (rotateMix != 0) {
            const float a = bone->a, b = bone->b, c = bone->c, d = bone->d;
            // Relative mode turns by the target's whole angle, the other by the difference. With
            // the target at 90, the bone at 30, no offset and a mix of 0.5, the bone ends at 75 in
            // relative mode and at 60 otherwise. Both axes turn together, so scale and shear are
            // unchanged.
            float r = data.relative ? std::atan2(tc, ta) + offsetRotation
                                    : std::atan2(tc, ta) - std::atan2(c, a) + offsetRotation;
            r = wrapRadians(r) * rotateMix;
            const float cosR = std::cos(r), sinR = std::sin(r);
            bone->a = cosR * a - sinR * c;
            bone->b = cosR * b - sinR * d;
            bone->c = sinR * a + cosR * c;
            bone->d = sinR * b + cosR * d;
        }
        if (translateMix != 0) {
            float wx, wy;
            target.localToWorld(data.offsetX, data.offsetY, wx, wy);
            if (data.relative) {
                // Subtracting the target's origin leaves just the offset, turned and scaled by the
                // target. Where the target stands therefore has no influence in relative mode.
                bone->worldX += (wx - target.worldX) * translateMix;
                bone->worldY += (wy - target.worldY) * translateMix;
            } else {
                bone->worldX += (wx - bone->worldX) * translateMix;
                bone->worldY += (wy - bone->worldY) * translateMix;
            }
        }
        if (scaleMix > 0) {
            const float targetScaleX = std::sqrt(ta * ta + tc * tc);
            const float targetScaleY = std::sqrt(tb * tb + td * td);
            float sx = std::sqrt(bone->a * bone->a + bone->c * bone->c);
            float sy = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            float kx, ky;
            if (data.relative) {
                kx = (targetScaleX - 1 + data.offsetScaleX) * scaleMix + 1;
                ky = (targetScaleY - 1 + data.offsetScaleY) * scaleMix + 1;
            } else {
                // Gives the factor that takes the axis to its mixed length: length 2, target 4 and
                // a mix of 0.5 give 3 / 2 = 1.5. An axis of almost no length has no usable
                // direction and keeps a factor of 1.
                kx = sx > 0.00001f ? (sx + (targetScaleX - sx + data.offsetScaleX) * scaleMix) / sx : 1.0f;
                ky = sy > 0.00001f ? (sy + (targetScaleY - sy + data.offsetScaleY) * scaleMix) / sy : 1.0f;
            }
            bone->a *= kx;
            bone->c *= kx;
            bone->b *= ky;
            bone->d *= ky;
        }
        if (shearMix > 0) {
            // The angle between the y and x axes follows the target's.
            const float b = bone->b, d = bone->d;
            // Read after the rotation and scale steps have changed the matrix, so shear is mixed
            // on top of their results. Only the y axis is turned here; the x axis stays where it
            // is.
            const float yAngle = std::atan2(d, b);
            const float targetShear = std::atan2(td, tb) - std::atan2(tc, ta);
            float r;
            if (data.relative) {
                // Axes without shear are a quarter turn apart, so that much is taken off. A target
                // with its axes 100 degrees apart turns the bone's y axis by 10 degrees at full
                // mix, before any offset.
                r = yAngle + (wrapRadians(targetShear) - PI / 2 + offsetShearY) * shearMix;
            } else {
                r = yAngle +
                    (wrapRadians(targetShear - (yAngle - std::atan2(bone->c, bone->a))) + offsetShearY) *
                        shearMix;
            }
            // The old length is put back on the new direction, so shearing does not alter the y
            // scale.
            const float s = std::sqrt(b * b + d * d);
            bone->b = std::cos(r) * s;
            bone->d = std::sin(r) * s;
        }
        // The matrix no longer matches ax, arotation and the rest. Code that needs the applied
        // pose tests this flag and calls updateAppliedTransform first.
        bone->appliedValid = false;
    }
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (auto& bone : _bones)
        bone->setToSetupPose();
    // The mixes and other animated settings of the constraints are reset together with the bones.
    // World transforms do not follow until updateWorldTransform is called.
    for (IkConstraint& ik : _ikConstraints) {
        ik.mix = ik.data->mix;
        ik.softness = ik.data->softness;
        ik.bendDirection = ik.data->bendDirection;
        ik.compress = ik.data->compress;
        ik.stretch = ik.data->stretch;
    }
    for (TransformConstraint& tc : _transformConstraints) {
        tc.rotateMix = tc.data->rotateMix;
        tc.translateMix = tc.data->translateMix;
        tc.scaleMix = tc.data->scaleMix;
        tc.shearMix = tc.data->shearMix;
    }
    for (PathConstraint& path : _pathConstraints) {
        path.position = path.data->position;
        path.spacing = path.data->spacing;
        path.rotateMix = path.data->rotateMix;
        path.translateMix = path.data->translateMix;
    }
}

void Skeleton::setSlotsToSetupPose()
{
    // The draw order is rebuilt in slot order, which drops any reordering done since the last
    // reset.
    _drawOrder.clear();
    for (auto& slot : _slots) {
        _drawOrder.push_back(slot.get());
        slot->setToSetupPose();
    }
}

Bone* Skeleton::findBone(const std::string& name) const
{
    const int index = _data->findBoneIndex(name);
    return index >= 0 ? _bones[index].get() : nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const
{
    const int index = _data->findSlotIndex(name);
    return index >= 0 ? _slots[index].get() : nullptr;
}

// An empty name removes the skin and counts as success. An unknown name returns false and leaves
// the current skin in place.
bool Skeleton::setSkin(const std::string& skinName)
{
    if (skinName.empty()) {
        setSkin(nullptr);
        return true;
    }
    Skin* skin = _data->findSkin(skinName);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

// Replacing one skin by another swaps just the slots that currently show an attachment of the old
// skin, matched by slot and name. Coming from no skin, each slot's setup attachment is looked up
// in the new one. Passing null changes no slot, so attachments of the removed skin stay visible
// until they are set again.
void Skeleton::setSkin(Skin* skin)
{
    if (skin && skin != _skin) {
        if (_skin) {
            for (const auto& entry : _skin->getAttachments()) {
                const int slotIndex = entry.first.first;
                Slot& slot = *_slots[slotIndex];
                if (slot.getAttachment() != entry.second.get()) continue;
                // When the new skin has nothing under this slot and name, the slot keeps the old
                // skin's attachment.
                if (Attachment* replacement = skin->getAttachment(slotIndex, entry.first.second))
                    slot.setAttachment(replacement);
            }
        } else {
            for (auto& slot : _slots) {
                const std::string& name = slot->getData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* attachment = skin->getAttachment(slot->getData().index, name))
                    slot->setAttachment(attachment);
            }
        }
    }
    // Must be assigned before updateActive, which reads it. Bones that become active here get a
    // fresh world transform at the next updateWorldTransform.
    _skin = skin;
    updateActive();
}

// The current skin hides the default skin entry by entry, so a skin needs to hold just what it
// changes. Null means that neither has the attachment.
Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const
{
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slotIndex, attachmentName)) return attachment;
    }
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slotIndex, attachmentName) : nullptr;
}

// An empty attachment name clears the slot. An unknown slot or attachment returns false and leaves
// what is showing untouched.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

void Skeleton::computeWorldVertices(const Slot& slot, const Attachment& attachment, std::vector<float>& out)
{
    const Bone& bone = slot.getBone();
    switch (attachment.type) {
    case AttachmentType::Region: {
        const auto& region = static_cast<const RegionAttachment&>(attachment);
        out.resize(8);
        for (int i = 0; i < 8; i += 2)
            bone.localToWorld(region.offset[i], region.offset[i + 1], out[i], out[i + 1]);
        return;
    }
    case AttachmentType::Point: {
        const auto& point = static_cast<const PointAttachment&>(attachment);
        out.resize(2);
        bone.localToWorld(point.x, point.y, out[0], out[1]);
        return;
    }
    case AttachmentType::Mesh:
    case AttachmentType::BoundingBox:
    case AttachmentType::Path:
    case AttachmentType::Clipping:
        break;
    }
    // The cast depends on the switch above having returned for the types that are not vertex
    // attachments. A new type of that sort needs its own case there.
    const auto& vertices = static_cast<const VertexAttachment&>(attachment);
    out.resize(static_cast<std::size_t>(vertices.worldVerticesLength));
    computeWorldVertices(slot, vertices, 0, vertices.worldVerticesLength, out.data());
}

// Both start and count are in floats, two per vertex, so they must be even, and out needs room for
// count values. The path constraint uses this to fetch single curves.
void Skeleton::computeWorldVertices(const Slot& slot, const VertexAttachment& attachment, int start,
                                    int count, float* out)
{
    const Bone& bone = slot.getBone();
    // A deform whose size does not fit this attachment is ignored, which keeps the indexing below
    // within its bounds.
    const bool deformed =
        !slot.deform.empty() && slot.deform.size() == static_cast<std::size_t>(attachment.deformLength());
    if (!attachment.isWeighted()) {
        // Without weights the deform holds complete vertex positions and replaces the attachment's
        // own. In the weighted case below it holds offsets that are added.
        const std::vector<float>& local = deformed ? slot.deform : attachment.vertices;
        for (int i = 0; i < count; i += 2)
            bone.localToWorld(local[start + i], local[start + i + 1], out[i], out[i + 1]);
        return;
    }
    // Weighted: each vertex is the weighted sum of its position in each of its bones. Skip the
    // entries of the vertices before `start`.
    const auto& bones = bone.getSkeleton().getBones();
    // The three lists advance at different rates: per vertex a bone count plus n bone indices, n
    // triples of x, y and weight, and n pairs of deform offsets. Skipping two vertices with 2 and
    // 1 bones leaves the cursors at 5, 9 and 6.
    std::size_t boneCursor = 0, weightCursor = 0, deformCursor = 0;
    for (int v = 0; v < start / 2; ++v) {
        const int n = attachment.bones[boneCursor];
        boneCursor += static_cast<std::size_t>(n) + 1;
        weightCursor += static_cast<std::size_t>(n) * 3;
        deformCursor += static_cast<std::size_t>(n) * 2;
    }
    for (int i = 0; i < count; i += 2) {
        const int n = attachment.bones[boneCursor++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, weightCursor += 3, deformCursor += 2) {
            const Bone& weighted = *bones[attachment.bones[boneCursor++]];
            float vx = attachment.vertices[weightCursor];
            float vy = attachment.vertices[weightCursor + 1];
            const float weight = attachment.vertices[weightCursor + 2];
            if (deformed) {
                vx += slot.deform[deformCursor];
                vy += slot.deform[deformCursor + 1];
            }
            // Each position is local to its weighting bone, so the slot's own bone plays no part
            // in the sum. The weights are used as stored, without being normalized.
            wx += (vx * weighted.a + vy * weighted.b + weighted.worldX) * weight;
            wy += (vx * weighted.c + vy * weighted.d + weighted.worldY) * weight;
        }
        out[i] = wx;
        out[i + 1] = wy;
    }
}

} // namespace spine
} // namespace fw
