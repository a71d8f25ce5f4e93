// IK against where the bones must end up: two-bone chains under non-uniform and mirrored scales
// reach their target and bend to the side asked; one bone points at its target under such
// scales and compresses, stretches (also on both axes) to meet it; softness eases a two-bone
// chain's last stretch, and stretch lengthens one only under a uniform parent scale.
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace fw::spine;
using fwtest::SkeletonBuilder;

struct Chain
{
    float upperScaleX = 1, upperScaleY = 1;
    float lowerX = 10, lowerY = 0, lowerScaleX = 1, lowerScaleY = 1;
    float targetX = 10, targetY = 10;
};

// "upper" (length 10) at the origin, "lower" (length 10) on it, "target" under the root; the
// constraint moves one or both of the chain's bones.
std::shared_ptr<SkeletonData> makeChain(const Chain& chain, const IkConstraintData& settings, int boneCount)
{
    SkeletonBuilder builder;
    builder.bone("root");
    auto chainBone = [&builder](const char* name, int parent, float x, float y, float scaleX, float scaleY) {
        BoneData& bone = builder.bone(name, parent);
        bone.x = x;
        bone.y = y;
        bone.length = 10;
        bone.scaleX = scaleX;
        bone.scaleY = scaleY;
    };
    chainBone("upper", 0, 0, 0, chain.upperScaleX, chain.upperScaleY);
    chainBone("lower", 1, chain.lowerX, chain.lowerY, chain.lowerScaleX, chain.lowerScaleY);
    BoneData& target = builder.bone("target", 0);
    target.x = chain.targetX;
    target.y = chain.targetY;
    auto data = builder.build();
    IkConstraintData ik = settings;
    ik.name = "ik";
    ik.bones = boneCount == 2 ? std::vector<int>{1, 2} : std::vector<int>{2};
    ik.target = 3;
    data->ikConstraints.push_back(ik);
    return data;
}

// Where the tip of the bone (its length along its x axis) lands in skeleton space.
void tipOf(const Bone& bone, float& x, float& y)
{
    bone.localToWorld(bone.getData().length, 0, x, y);
}

TEST(SpineIk, TwoBonesReachTheTargetUnderAnyParentScale)
{
    const struct
    {
        const char* name;
        Chain chain;
    } cases[] = {
        {"unscaled", {}},
        {"parent squeezed 0.6 by 1", {0.6f, 1, 10, 0, 1, 1, 7, 7}},
        {"parent stretched 2 by 0.5", {2, 0.5f, 10, 0, 1, 1, 15, 20}},
        {"parent mirrored on x", {-1, 1, 10, 0, 1, 1, 10, 10}},
        {"parent mirrored on x, target behind", {-1, 1, 10, 0, 1, 1, -12, 5}},
        {"parent mirrored on y", {1, -1, 10, 0, 1, 1, 5, -12}},
        {"parent turned over", {-1, -1, 10, 0, 1, 1, -3, 14}},
        {"mirrored and squeezed", {-0.6f, 1, 10, 0, 1, 1, -7, 7}},
        {"uniform scale, child off the parent's axis", {1.5f, 1.5f, 10, 3, 1, 1, 12, 18}},
        {"child mirrored", {1, 1, 10, 0, -1, 1, 4, 15}},
    };
    for (const auto& c : cases) {
        for (int bend : {1, -1}) {
            SCOPED_TRACE(std::string(c.name) + (bend > 0 ? ", bending positive" : ", bending negative"));
            IkConstraintData settings;
            settings.bendDirection = bend;
            Skeleton skeleton(makeChain(c.chain, settings, 2));
            skeleton.updateWorldTransform();
            const Bone& upper = *skeleton.findBone("upper");
            const Bone& lower = *skeleton.findBone("lower");
            float tipX, tipY;
            tipOf(lower, tipX, tipY);
            EXPECT_NEAR(tipX, c.chain.targetX, 1e-3f);
            EXPECT_NEAR(tipY, c.chain.targetY, 1e-3f);
            // The joint sits to the right of the line to the target when bending positive.
            const float side = c.chain.targetX * (lower.worldY - upper.worldY) -
                               c.chain.targetY * (lower.worldX - upper.worldX);
            EXPECT_LT(side * static_cast<float>(bend), 0);
        }
    }
}

TEST(SpineIk, OneBonePointsAtTheTargetAndCompressesOrStretchesToIt)
{
    const struct
    {
        const char* name;
        Chain chain;
        bool compress, stretch, uniform;
        bool reaches; // the tip lands on the target, not only points at it
    } cases[] = {
        {"parent squeezed", {0.6f, 1, 10, 0, 1, 1, 30, 10}, false, false, false, false},
        {"parent mirrored", {-1, 1, 10, 0, 1, 1, 0, 20}, false, false, false, false},
        {"bone mirrored", {1, 1, 10, 0, -1, 1, 25, -5}, false, false, false, false},
        {"stretch to a far target", {1, 1, 10, 0, 1, 1, 30, 10}, false, true, false, true},
        {"stretch under a squeezed parent", {0.6f, 1, 10, 0, 1, 1, 30, 10}, false, true, false, true},
        {"stretch a mirrored bone", {1, 1, 10, 0, -1, 1, 30, 10}, false, true, false, true},
        {"stretch on both axes", {1, 1, 10, 0, 1, 0.5f, 30, 10}, false, true, true, true},
        {"compress to a near target", {1, 1, 10, 0, 1, 1, 13, 3}, true, false, false, true},
        {"compress on both axes", {-1, 1, 10, 0, 1, 2, -13, 3}, true, false, true, true},
        {"stretch leaves a near target alone", {1, 1, 10, 0, 1, 1, 13, 3}, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IkConstraintData settings;
        settings.compress = c.compress;
        settings.stretch = c.stretch;
        settings.uniform = c.uniform;
        Skeleton skeleton(makeChain(c.chain, settings, 1));
        skeleton.updateWorldTransform();
        const Bone& lower = *skeleton.findBone("lower");
        float tipX, tipY;
        tipOf(lower, tipX, tipY);
        const float toTipX = tipX - lower.worldX, toTipY = tipY - lower.worldY;
        const float toTargetX = c.chain.targetX - lower.worldX, toTargetY = c.chain.targetY - lower.worldY;
        EXPECT_NEAR(toTipX * toTargetY - toTipY * toTargetX, 0, 1e-2f) << "points at the target";
        EXPECT_GT(toTipX * toTargetX + toTipY * toTargetY, 0);
        if (c.reaches) {
            EXPECT_NEAR(tipX, c.chain.targetX, 1e-3f);
            EXPECT_NEAR(tipY, c.chain.targetY, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(lower.ascaleX, c.chain.lowerScaleX);
        }
        EXPECT_FLOAT_EQ(lower.ascaleY / c.chain.lowerScaleY,
                        c.uniform ? lower.ascaleX / c.chain.lowerScaleX : 1.0f);
    }
}

TEST(SpineIk, SoftnessAndStretchForATwoBoneTargetNearOrOutOfReach)
{
    // Reach 20 toward the target. Softness 2 starts slowing 2 short of it and straightens the
    // chain only 2 beyond it; stretch lengthens the parent to meet a target out of range, but
    // not under a non-uniform parent scale.
    const struct
    {
        const char* name;
        float upperScaleX;
        float softness;
        bool stretch;
        float distance;
        float tipDistance;
    } cases[] = {
        {"soft, short of the slowing", 1, 2, false, 17, 17},
        {"soft, where slowing starts", 1, 2, false, 18, 18},
        {"soft, slowing", 1, 2, false, 19, 19 - 1.0f / 8},
        {"soft, past full reach", 1, 2, false, 21, 21 - 9.0f / 8},
        {"soft, straight at last", 1, 2, false, 22, 20},
        {"soft, far out", 1, 2, false, 30, 20},
        {"stretched", 1, 0, true, 25, 25},
        {"stretched, mirrored", -1, 0, true, 25, 25},
        // Squeezed 0.6 by 1 the chain reaches 12.5 at most, and stays so.
        {"not stretched when squeezed", 0.6f, 0, true, 25, 12.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.upperScaleX = c.upperScaleX;
        chain.targetX = c.distance * 0.6f;
        chain.targetY = c.distance * 0.8f;
        IkConstraintData settings;
        settings.softness = c.softness;
        settings.stretch = c.stretch;
        Skeleton skeleton(makeChain(chain, settings, 2));
        skeleton.updateWorldTransform();
        float tipX, tipY;
        tipOf(*skeleton.findBone("lower"), tipX, tipY);
        EXPECT_NEAR(tipX, c.tipDistance * 0.6f, 1e-3f);
        EXPECT_NEAR(tipY, c.tipDistance * 0.8f, 1e-3f);
    }
}

} // namespace
