// One- and two-bone IK. The two-bone solver works in the parent's parent space, where turning
// the parent is a pure rotation: there the child's tip, as the child turns, runs along an
// ellipse (a circle under a uniform parent scale) around the child's origin, and the joint angle
// is the point of that ellipse at the target's distance from the parent's origin.
#include "framework/spine/ik_solver.h"

#include "framework/spine/skeleton.h"
#include "framework/spine/spine_math.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace spine {

namespace {

constexpr float TINY = 0.0001f;

// The target relative to the bone's origin, in the space the bone's local pose lives in.
void targetInParentSpace(const Bone& bone, float targetX, float targetY, float& dx, float& dy)
{
    if (bone.getData().transformMode == TransformMode::OnlyTranslation || !bone.getParent()) {
        // The bone's rotation is already one in skeleton space (which is never rotated).
        dx = targetX - bone.worldX;
        dy = targetY - bone.worldY;
        return;
    }
    float lx, ly;
    bone.getParent()->worldToLocal(targetX, targetY, lx, ly);
    dx = lx - bone.ax;
    dy = ly - bone.ay;
}

// Squared distance from the parent's origin to the child's tip, as a function of the cosine u
// of the joint angle: d(u) = a*u*u + b*u + c. Straightening the chain (u growing) extends the
// reach only over part of -1..1 when the parent's scale is not uniform; the solver stays on
// that part, [low, high], so that the chain never flips from one branch to the other.
struct Reach
{
    float a, b, c;
    float low = -1, high = 1;

    Reach(float a_, float b_, float c_) : a(a_), b(b_), c(c_)
    {
        if (std::fabs(a) <= 1e-6f * (std::fabs(b) + std::fabs(c))) return;
        const float vertex = -b / (2 * a);
        if (a > 0)
            low = std::max(-1.0f, std::min(1.0f, vertex));
        else
            high = std::min(1.0f, std::max(-1.0f, vertex));
    }
    float at(float u) const { return (a * u + b) * u + c; }
    // The cosine on [low, high] whose squared distance is d2 (clamped to what is reachable).
    float solve(float d2) const
    {
        d2 = std::max(at(low), std::min(at(high), d2));
        // The root where d grows with u, written so that it stays exact when a is near 0.
        const float root = std::sqrt(std::max(0.0f, b * b - 4 * a * (c - d2)));
        const float u = b + root > 0 ? 2 * (d2 - c) / (b + root) : high;
        return std::max(low, std::min(high, u));
    }
};

} // namespace

void solveOneBoneIk(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform,
                    float alpha)
{
    if (!bone.appliedValid) bone.updateAppliedTransform();
    float dx, dy;
    targetInParentSpace(bone, targetX, targetY, dx, dy);
    float rotationIk = radToDeg(std::atan2(dy, dx)) - bone.ashearX;
    if (bone.ascaleX < 0) rotationIk += 180;
    const float delta = wrapDegrees(rotationIk - bone.arotation);
    float sx = bone.ascaleX;
    float sy = bone.ascaleY;
    if (compress || stretch) {
        // Both lengths are in the parent's space, along the same line once the bone points
        // at the target, so their ratio is the scale that reaches it.
        const float length = bone.getData().length * std::fabs(sx);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (length > TINY && ((compress && distance < length) || (stretch && distance > length))) {
            const float s = (distance / length - 1) * alpha + 1;
            sx *= s;
            if (uniform) sy *= s;
        }
    }
    bone.updateWorldTransform(bone.ax, bone.ay, bone.arotation + delta * alpha, sx, sy, bone.ashearX,
                              bone.ashearY);
}

void solveTwoBoneIk(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch,
                    float softness, float alpha)
{
    if (!parent.appliedValid) parent.updateAppliedTransform();
    if (!child.appliedValid) child.updateAppliedTransform();
    float psx = parent.ascaleX;
    const float psy = parent.ascaleY;
    const float kx = std::fabs(psx), ky = std::fabs(psy);
    const bool uniformScale = std::fabs(kx - ky) <= TINY * std::max(1.0f, std::max(kx, ky));
    const float childX = child.ax;
    const float childY = uniformScale ? child.ay : 0.0f;
    // The child's origin and length in the parent's space with the signs of its scale folded in:
    // a mirrored parent mirrors the whole chain, lengths stay.
    const float signX = psx < 0 ? -1.0f : 1.0f, signY = psy < 0 ? -1.0f : 1.0f;
    const float originX = signX * childX, originY = signY * childY;
    const float l1 = std::sqrt(originX * originX + originY * originY);
    const float l2 = child.getData().length * std::fabs(child.ascaleX);
    if (l1 < TINY || l2 < TINY || kx < TINY || ky < TINY) {
        solveOneBoneIk(parent, targetX, targetY, false, false, false, alpha);
        child.updateWorldTransform(child.ax, child.ay, child.arotation, child.ascaleX, child.ascaleY,
                                   child.ashearX, child.ashearY);
        return;
    }
    const float originAngle = std::atan2(originY, originX);

    float tx, ty;
    targetInParentSpace(parent, targetX, targetY, tx, ty);
    float d2 = tx * tx + ty * ty;

    // Turned so that the child's origin lies on the x axis, the scaled tip runs along
    // (ex + ra * cos j, rb * sin j) for the joint angle j.
    const float ex = kx * l1, ra = kx * l2, rb = ky * l2;
    const Reach reach(ra * ra - rb * rb, 2 * ex * ra, ex * ex + rb * rb);
    const float maxReach = std::sqrt(reach.at(reach.high));
    if (softness > 0) {
        const float distance = std::sqrt(d2);
        const float into = distance - maxReach + softness;
        if (into > 0) {
            const float eased = into < 2 * softness ? distance - into * into / (4 * softness) : maxReach;
            d2 = eased * eased;
        }
    } else if (stretch && uniformScale && d2 > maxReach * maxReach) {
        psx *= (std::sqrt(d2) / maxReach - 1) * alpha + 1;
    }
    const float joint = std::acos(reach.solve(d2)) * (bendDirection < 0 ? -1.0f : 1.0f);
    const float tipX = ex + ra * std::cos(joint), tipY = rb * std::sin(joint);
    const float parentRotation =
        radToDeg(std::atan2(ty, tx) - std::atan2(tipY, tipX) - originAngle) - parent.ashearX;
    // The child's direction in the folded space, unfolded back into the parent's.
    const float childAngle = originAngle + joint;
    const float flip = child.ascaleX < 0 ? -1.0f : 1.0f;
    const float childRotation =
        radToDeg(std::atan2(signY * std::sin(childAngle) * flip, signX * std::cos(childAngle) * flip)) -
        child.ashearX;

    parent.updateWorldTransform(parent.ax, parent.ay,
                                parent.arotation + wrapDegrees(parentRotation - parent.arotation) * alpha,
                                psx, psy, parent.ashearX, parent.ashearY);
    child.updateWorldTransform(childX, childY,
                               child.arotation + wrapDegrees(childRotation - child.arotation) * alpha,
                               child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
}

} // namespace spine
} // namespace fw
