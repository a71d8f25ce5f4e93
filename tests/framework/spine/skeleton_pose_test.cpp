// Skeleton pose maths against numbers worked out by hand: curves, the inherit modes under a
// rotated, scaled, sheared or mirrored parent, IK with both bend directions, weighted mesh
// vertices with deform, rotated region texture coordinates, a half-way mix, skins, and one
// skeleton written in both file forms posing to the same vertices.
#include "framework/spine/animation_apply.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_builder.h"
#include "framework/spine/spine_math.h"
#include "framework/spine/spine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace fw::spine;
using fwtest::SkeletonBuilder;

constexpr float EPS = 1e-4f;

TEST(SpinePose, CurvesEaseBetweenKeys)
{
    const struct
    {
        const char* name;
        Curve curve;
        float t;
        float expected;
    } cases[] = {
        {"linear", {CurveType::Linear}, 0.25f, 0.25f},
        {"stepped holds the key", {CurveType::Stepped}, 0.9f, 0.0f},
        // x(s) = s when the control x are 1/3 and 2/3; then y(s) = s^3 for flat control y.
        {"bezier slow start", {CurveType::Bezier, 1 / 3.0f, 0, 2 / 3.0f, 0}, 0.5f, 0.125f},
        // y(0.5) = 3/8 + 3/8 + 1/8 with both control y at 1.
        {"bezier fast start", {CurveType::Bezier, 1 / 3.0f, 1, 2 / 3.0f, 1}, 0.5f, 0.875f},
        {"bezier symmetric", {CurveType::Bezier, 0.25f, 0, 0.75f, 1}, 0.5f, 0.5f},
        {"bezier ends", {CurveType::Bezier, 0.25f, 0, 0.75f, 1}, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(curvePercent(c.curve, c.t), c.expected, EPS);
    }
}

TEST(SpinePose, InheritModesUnderATransformedParent)
{
    const struct
    {
        const char* name;
        float parentRotation, parentScaleX, parentShearY;
        TransformMode mode;
        float a, b, c, d, worldX, worldY;
    } cases[] = {
        // Parent: x axis at 90 degrees scaled 2 -> (0, 2); y axis at 90 + 90 + 45 -> (-0.7071, -0.7071).
        {"normal takes all", 90, 2, 45, TransformMode::Normal, 0, -0.70711f, 2, -0.70711f, 0, 2},
        {"only translation", 90, 2, 45, TransformMode::OnlyTranslation, 1, 0, 0, 1, 0, 2},
        // The parent's scales stay along its own axes, its rotation is taken away.
        {"no rotation", 90, 2, 45, TransformMode::NoRotationOrReflection, 0.70711f, 0, 0, 2, 0, 2},
        {"no scale", 90, 2, 45, TransformMode::NoScale, 0, -1, 1, 0, 0, 2},
        {"no scale or reflection", 90, 2, 45, TransformMode::NoScaleOrReflection, 0, -1, 1, 0, 0, 2},
        // Mirrored parent (scale x -2): without scale the mirror stays, or becomes a half turn.
        {"mirrored normal", 0, -2, 0, TransformMode::Normal, -2, 0, 0, 1, -2, 0},
        {"mirrored no scale", 0, -2, 0, TransformMode::NoScale, -1, 0, 0, 1, -2, 0},
        {"mirrored no scale or reflection", 0, -2, 0, TransformMode::NoScaleOrReflection, -1, 0, 0, -1, -2,
         0},
        {"mirrored no rotation", 0, -2, 0, TransformMode::NoRotationOrReflection, 2, 0, 0, 1, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonBuilder builder;
        BoneData& parent = builder.bone("parent");
        parent.rotation = c.parentRotation;
        parent.scaleX = c.parentScaleX;
        parent.shearY = c.parentShearY;
        BoneData& child = builder.bone("child", 0);
        child.x = 1;
        child.transformMode = c.mode;
        Skeleton skeleton(builder.build());
        skeleton.updateWorldTransform();
        const Bone& bone = *skeleton.findBone("child");
        EXPECT_NEAR(bone.a, c.a, EPS);
        EXPECT_NEAR(bone.b, c.b, EPS);
        EXPECT_NEAR(bone.c, c.c, EPS);
        EXPECT_NEAR(bone.d, c.d, EPS);
        EXPECT_NEAR(bone.worldX, c.worldX, EPS);
        EXPECT_NEAR(bone.worldY, c.worldY, EPS);
    }
}

TEST(SpinePose, IkBendsBothWaysAndMixes)
{
    // Two bones of length 10 from the origin; the target at (10, 10) is reached with a right
    // angle at the joint, which sits at (10, 0) bending one way and at (0, 10) the other.
    const struct
    {
        const char* name;
        int bones;
        int bendDirection;
        float mix;
        float jointX, jointY, tipX, tipY;
    } cases[] = {
        {"two bones, positive bend", 2, 1, 1, 10, 0, 10, 10},
        {"two bones, negative bend", 2, -1, 1, 0, 10, 10, 10},
        // One bone turns to the target (45 degrees), half way at mix 0.5 (22.5 degrees).
        {"one bone", 1, 1, 1, 0, 0, 7.07107f, 7.07107f},
        {"one bone half mixed", 1, 1, 0.5f, 0, 0, 9.23880f, 3.82683f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonBuilder builder;
        builder.bone("root");
        builder.bone("upper", 0).length = 10;
        BoneData& lower = builder.bone("lower", 1);
        lower.x = 10;
        lower.length = 10;
        BoneData& target = builder.bone("target", 0);
        target.x = 10;
        target.y = 10;
        auto data = builder.build();
        IkConstraintData ik;
        ik.name = "ik";
        ik.bones = c.bones == 2 ? std::vector<int>{1, 2} : std::vector<int>{1};
        ik.target = 3;
        ik.mix = c.mix;
        ik.bendDirection = c.bendDirection;
        data->ikConstraints.push_back(ik);

        Skeleton skeleton(data);
        skeleton.updateWorldTransform();
        const Bone& driven = *skeleton.findBone(c.bones == 2 ? "lower" : "upper");
        float tipX, tipY;
        driven.localToWorld(10, 0, tipX, tipY);
        EXPECT_NEAR(driven.worldX, c.jointX, EPS);
        EXPECT_NEAR(driven.worldY, c.jointY, EPS);
        EXPECT_NEAR(tipX, c.tipX, EPS);
        EXPECT_NEAR(tipY, c.tipY, EPS);
    }
}

TEST(SpinePose, TransformConstraintsMixTowardTheirTarget)
{
    // Bone "a" at the origin with a child 5 along its x axis; the target stands at (10, 0)
    // turned 90 degrees.
    const struct
    {
        const char* name;
        bool local;
        float rotateMix, translateMix;
        float worldX, worldY, rotation, childX, childY;
    } cases[] = {
        // Half the turn (45 degrees), all the way to the target's position; the child follows.
        {"world", false, 0.5f, 1, 10, 0, 45, 13.53553f, 3.53553f},
        {"local", true, 1, 0.5f, 5, 0, 90, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonBuilder builder;
        builder.bone("a");
        builder.bone("child", 0).x = 5;
        BoneData& target = builder.bone("target");
        target.x = 10;
        target.rotation = 90;
        auto data = builder.build();
        TransformConstraintData constraint;
        constraint.bones = {0};
        constraint.target = 2;
        constraint.rotateMix = c.rotateMix;
        constraint.translateMix = c.translateMix;
        constraint.scaleMix = 0;
        constraint.shearMix = 0;
        constraint.local = c.local;
        data->transformConstraints.push_back(constraint);

        Skeleton skeleton(data);
        skeleton.updateWorldTransform();
        const Bone& a = *skeleton.findBone("a");
        const Bone& child = *skeleton.findBone("child");
        EXPECT_NEAR(a.worldX, c.worldX, EPS);
        EXPECT_NEAR(a.worldY, c.worldY, EPS);
        EXPECT_NEAR(a.getWorldRotationX(), c.rotation, 1e-3f);
        EXPECT_NEAR(a.getWorldScaleX(), 1, EPS);
        EXPECT_NEAR(child.worldX, c.childX, EPS);
        EXPECT_NEAR(child.worldY, c.childY, EPS);
    }
}

TEST(SpinePose, WeightedMeshVerticesFollowTheirBonesAndDeform)
{
    SkeletonBuilder builder;
    builder.bone("a");
    BoneData& b = builder.bone("b");
    b.x = 10;
    b.rotation = 90;
    builder.slot("mesh", 0, "mesh");
    auto& mesh = builder.attach<MeshAttachment>("default", 0, "mesh");
    // Vertex 0: (5, 1) in a at weight 0.25 and (2, 0) in b at 0.75; vertex 1: (1, 1) in b only.
    mesh.bones = {2, 0, 1, 1, 1};
    mesh.vertices = {5, 1, 0.25f, 2, 0, 0.75f, 1, 1, 1};
    mesh.worldVerticesLength = 4;
    Skeleton skeleton(builder.build());
    skeleton.setSlotsToSetupPose();
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.findSlot("mesh");
    ASSERT_EQ(slot.getAttachment(), &mesh);

    std::vector<float> world;
    Skeleton::computeWorldVertices(slot, mesh, world);
    // b turns (x, y) into (10 - y, x): vertex 0 = 0.25 * (5, 1) + 0.75 * (10, 2).
    const std::vector<float> expected = {8.75f, 1.75f, 9, 1};
    ASSERT_EQ(world.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(world[i], expected[i], EPS) << i;

    // A deform moves vertex 0's position in b by (1, 0): 0.75 * (10, 3) instead.
    slot.deform = {0, 0, 1, 0, 0, 0};
    Skeleton::computeWorldVertices(slot, mesh, world);
    EXPECT_NEAR(world[0], 8.75f, EPS);
    EXPECT_NEAR(world[1], 2.5f, EPS);
    EXPECT_NEAR(world[3], 1, EPS);
}

TEST(SpinePose, RotatedRegionMapsItsCornersOntoThePackedRectangle)
{
    auto data = fwtest::loadFigure("3.8");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    const Slot& slot = *skeleton.findSlot("arm");
    ASSERT_NE(slot.getAttachment(), nullptr);
    ASSERT_EQ(slot.getAttachment()->type, AttachmentType::Region);
    const auto& region = static_cast<const RegionAttachment&>(*slot.getAttachment());
    // Packed a quarter turn counter-clockwise into x 16..28, y 0..4 of a 32 x 32 page: the
    // image's top-left lands at the packed bottom-left, its top-right at the packed top-left.
    // Corners bottom-left, top-left, top-right, bottom-right.
    const float expected[8] = {0.875f, 0.125f, 0.5f, 0.125f, 0.5f, 0.0f, 0.875f, 0.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(region.uvs[i], expected[i], EPS) << i;
}

TEST(SpinePose, HalfWayMixTakesTheShortArcAndLerpsTheRest)
{
    SkeletonBuilder builder;
    builder.bone("bone");
    Animation& from = builder.animation("from", 1);
    SkeletonBuilder::timeline(from, TimelineType::Rotate, 0, {0}, {170});
    SkeletonBuilder::timeline(from, TimelineType::Translate, 0, {0}, {0, 10});
    Animation& to = builder.animation("to", 1);
    SkeletonBuilder::timeline(to, TimelineType::Rotate, 0, {0}, {-170});
    SkeletonBuilder::timeline(to, TimelineType::Translate, 0, {0}, {20, 0});
    auto data = builder.build();

    Skeleton skeleton(data);
    AnimationState state(data);
    state.setMix("from", "to", 1.0f);
    state.setAnimation(0, data->findAnimation("from"), true);
    state.update(0);
    state.apply(skeleton);
    state.setAnimation(0, data->findAnimation("to"), true);
    state.update(0.5f);
    state.apply(skeleton);
    const Bone& bone = *skeleton.findBone("bone");
    // Half way from 170 to -170 the short way round is 180, not 0.
    EXPECT_NEAR(std::fabs(wrapDegrees(bone.rotation)), 180, 1e-3f);
    EXPECT_NEAR(bone.x, 10, EPS);
    EXPECT_NEAR(bone.y, 5, EPS);

    state.update(0.5f);
    state.apply(skeleton);
    EXPECT_NEAR(wrapDegrees(bone.rotation), -170, 1e-3f);
    EXPECT_NEAR(bone.x, 20, EPS);
}

TEST(SpinePose, TimelinesPoseBonesAndSlotsBetweenKeys)
{
    SkeletonBuilder builder;
    BoneData& boneData = builder.bone("bone");
    boneData.rotation = 10;
    boneData.scaleX = 2;
    builder.slot("slot", 0, "one");
    builder.attach<RegionAttachment>("default", 0, "one");
    builder.attach<RegionAttachment>("default", 0, "two");
    Animation& animation = builder.animation("move", 2);
    // Rotation keys 350 -> 10 turn 20 degrees through 0, not 340 backwards.
    SkeletonBuilder::timeline(animation, TimelineType::Rotate, 0, {0, 1}, {350, 10});
    SkeletonBuilder::timeline(animation, TimelineType::Scale, 0, {0, 2}, {1, 1, 3, 1});
    SkeletonBuilder::timeline(animation, TimelineType::Color, 0, {0, 1}, {1, 1, 1, 1, 0, 0.5f, 1, 0});
    Timeline& attachments =
        SkeletonBuilder::timeline(animation, TimelineType::Attachment, 0, {0.5f, 1.5f}, {});
    attachments.attachmentNames = {"two", ""};
    auto data = builder.build();

    Skeleton skeleton(data);
    const Bone& bone = *skeleton.findBone("bone");
    const Slot& slot = *skeleton.findSlot("slot");
    const struct
    {
        float time;
        float rotation, scaleX, red, alpha;
        const char* attachment;
    } cases[] = {
        // Setup 10 plus the key half way from 350 to 370; scale 1.5 times the setup 2.
        {0.5f, 10 + 0, 3, 0.5f, 0.5f, "two"},
        {1.0f, 10 + 10, 4, 0, 0, "two"},
        {1.5f, 10 + 10, 5, 0, 0, nullptr},
        // Before the first attachment key the setup attachment stays.
        {0.25f, 10 - 5, 2.5f, 0.75f, 0.75f, "one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        skeleton.setToSetupPose();
        applyAnimation(data->animations[0], skeleton, -1, c.time, false, nullptr);
        EXPECT_NEAR(wrapDegrees(bone.rotation), c.rotation, 1e-3f);
        EXPECT_NEAR(bone.scaleX, c.scaleX, EPS);
        EXPECT_NEAR(slot.color.r, c.red, EPS);
        EXPECT_NEAR(slot.color.a, c.alpha, EPS);
        if (!c.attachment) {
            EXPECT_EQ(slot.getAttachment(), nullptr);
            continue;
        }
        ASSERT_NE(slot.getAttachment(), nullptr);
        EXPECT_EQ(slot.getAttachment()->name, c.attachment);
    }
}

TEST(SpinePose, DeformAndDrawOrderKeys)
{
    SkeletonBuilder builder;
    builder.bone("root");
    builder.slot("back", 0);
    builder.slot("mesh", 0, "mesh");
    builder.slot("front", 0);
    auto& mesh = builder.attach<MeshAttachment>("default", 1, "mesh");
    mesh.vertices = {0, 0, 10, 0};
    mesh.worldVerticesLength = 4;
    Animation& animation = builder.animation("bend", 1);
    Timeline& deform = SkeletonBuilder::timeline(animation, TimelineType::Deform, 1, {0, 1}, {});
    deform.attachment = &mesh;
    // Unweighted keys hold the positions themselves; an empty key stands for the setup.
    deform.deform = {{}, {0, 4, 10, 8}};
    Timeline& order = SkeletonBuilder::timeline(animation, TimelineType::DrawOrder, -1, {0.5f, 1}, {});
    order.drawOrders = {{2, 1, 0}, {}};
    auto data = builder.build();

    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Slot& slot = *skeleton.findSlot("mesh");
    std::vector<float> world;
    applyAnimation(data->animations[0], skeleton, -1, 0.5f, false, nullptr);
    Skeleton::computeWorldVertices(slot, mesh, world);
    ASSERT_EQ(world.size(), 4u);
    EXPECT_NEAR(world[1], 2, EPS);
    EXPECT_NEAR(world[3], 4, EPS);
    EXPECT_EQ(skeleton.getDrawOrder()[0]->getData().name, "front");
    EXPECT_EQ(skeleton.getDrawOrder()[2]->getData().name, "back");

    applyAnimation(data->animations[0], skeleton, 0.5f, 1.0f, false, nullptr);
    Skeleton::computeWorldVertices(slot, mesh, world);
    EXPECT_NEAR(world[1], 4, EPS);
    EXPECT_NEAR(world[3], 8, EPS);
    EXPECT_EQ(skeleton.getDrawOrder()[0]->getData().name, "back");

    // The setup pose drops the deform along with everything else.
    skeleton.setToSetupPose();
    Skeleton::computeWorldVertices(slot, mesh, world);
    EXPECT_NEAR(world[1], 0, EPS);
    EXPECT_NEAR(world[3], 0, EPS);
}

TEST(SpinePose, SkinsSwapAttachmentsByNameAndFallBackToTheDefault)
{
    auto data = fwtest::loadFigure("3.8");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    Slot& head = *skeleton.findSlot("head");
    // The head lives only in skins "a" and "b"; the body in the default skin.
    EXPECT_EQ(head.getAttachment(), nullptr);
    EXPECT_FALSE(skeleton.setSkin("nope"));
    ASSERT_TRUE(skeleton.setSkin("a"));
    ASSERT_NE(head.getAttachment(), nullptr);
    EXPECT_EQ(head.getAttachment()->path, "skin-a/head");
    ASSERT_TRUE(skeleton.setSkin("b"));
    EXPECT_EQ(head.getAttachment()->path, "skin-b/head");
    EXPECT_NE(skeleton.getAttachment(skeleton.findSlot("body")->getData().index, "body"), nullptr);
    EXPECT_TRUE(skeleton.setSkin(""));
    EXPECT_EQ(skeleton.getSkin(), nullptr);
}

TEST(SpinePose, BothFileFormsPoseToTheSameVertices)
{
    auto newer = fwtest::loadFigure("3.8");
    auto older = fwtest::loadFigure("3.7");
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(older, nullptr);
    Skeleton a(newer), b(older);
    a.setSkin("a");
    b.setSkin("a");
    AnimationState stateA(newer), stateB(older);
    stateA.setAnimation(0, newer->findAnimation("idle"), true);
    stateB.setAnimation(0, older->findAnimation("idle"), true);
    int compared = 0;
    for (float step : {0.0f, 0.3f, 0.35f, 0.4f}) {
        stateA.update(step);
        stateB.update(step);
        stateA.apply(a);
        stateB.apply(b);
        a.updateWorldTransform();
        b.updateWorldTransform();
        std::vector<float> va, vb;
        ASSERT_EQ(a.getDrawOrder().size(), b.getDrawOrder().size());
        for (std::size_t i = 0; i < a.getDrawOrder().size(); ++i) {
            const Slot& sa = *a.getDrawOrder()[i];
            const Slot& sb = *b.getDrawOrder()[i];
            SCOPED_TRACE(sa.getData().name);
            ASSERT_EQ(sa.getData().name, sb.getData().name);
            ASSERT_EQ(sa.getAttachment() == nullptr, sb.getAttachment() == nullptr);
            if (!sa.getAttachment()) continue;
            Skeleton::computeWorldVertices(sa, *sa.getAttachment(), va);
            Skeleton::computeWorldVertices(sb, *sb.getAttachment(), vb);
            ASSERT_EQ(va.size(), vb.size());
            for (std::size_t k = 0; k < va.size(); ++k)
                EXPECT_NEAR(va[k], vb[k], 1e-3f) << k;
            ++compared;
        }
    }
    EXPECT_GT(compared, 8);
}

} // namespace
