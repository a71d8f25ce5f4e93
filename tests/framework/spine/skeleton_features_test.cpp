// The format's further features, each through its own small skeleton drawn headless: linked
// meshes across skins (with and without their parent's deforms), clipping (convex and concave
// polygons, deformed), path constraints in their spacing and rotate modes, point and bounding
// box attachments, two-colour tint, bones and constraints that belong to a skin, and data the
// runtime cannot honour logged once per skeleton.
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "framework/render/renderer.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_clipping.h"
#include "framework/spine/spine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace fw::spine;

struct Drawn
{
    std::vector<fw::V3F_C4B_T2F> vertices;
    std::vector<fw::RenderRecord> records;
};

// Poses the node at `time` of the animation (none for the setup pose) and draws it headless.
Drawn drawAt(SkeletonAnimation& node, const char* animation, float time)
{
    if (animation) {
        node.setAnimation(0, animation, false);
        node.update(time);
    } else {
        node.update(0);
    }
    fw::Renderer renderer;
    node.draw(&renderer, fw::Mat4::IDENTITY, 0);
    renderer.render();
    Drawn drawn;
    const fw::V3F_C4B_T2F* data = renderer.getLastBatchVertexData();
    if (data) drawn.vertices.assign(data, data + renderer.getLastBatchVertexCount());
    drawn.records = renderer.getRecordedCommands();
    return drawn;
}

// Area covered by triangles (x, y per vertex; three indices each).
float trianglesArea(const std::vector<float>& positions, const std::vector<unsigned short>& triangles)
{
    float area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const float* a = &positions[triangles[i] * 2u];
        const float* b = &positions[triangles[i + 1] * 2u];
        const float* c = &positions[triangles[i + 2] * 2u];
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    return area;
}

class SpineFeatures : public ::testing::Test
{
protected:
    void TearDown() override { fw::PoolManager::getInstance()->getCurrentPool()->clear(); }

    SkeletonAnimation* load(const std::string& name)
    {
        SkeletonAnimation* node = fwtest::featureNode(name);
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
};

TEST_F(SpineFeatures, LinkedMeshTakesItsParentsGeometryFromAnotherSkin)
{
    // The parent mesh lives in skin "bare"; "boots" links it in blue and takes its deforms,
    // "socks" links it in green and does not.
    const struct
    {
        const char* skin;
        float uLeft;       // the page's u where the linked image starts
        float bottomAtEnd; // lowest y once "stomp" has pressed the parent down by 10
    } cases[] = {
        {"bare", 0.0f / 48, -20},
        {"boots", 16.0f / 48, -20},
        {"socks", 8.0f / 48, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        SkeletonAnimation* node = load("linked_mesh");
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->setSkin(c.skin));
        const Drawn still = drawAt(*node, nullptr, 0);
        ASSERT_EQ(still.vertices.size(), 4u) << "the foot is not drawn";
        for (const auto& vertex : still.vertices) {
            EXPECT_NEAR(std::fabs(vertex.vertices.x), 20, 1e-4);
            EXPECT_NEAR(std::fabs(vertex.vertices.y), 10, 1e-4);
            EXPECT_GE(vertex.texCoords.u, c.uLeft - 1e-6);
            EXPECT_LE(vertex.texCoords.u, c.uLeft + 8.0f / 48 + 1e-6);
        }
        const Drawn pressed = drawAt(*node, "stomp", 1);
        ASSERT_EQ(pressed.vertices.size(), 4u);
        float bottom = 1e9f;
        for (const auto& vertex : pressed.vertices)
            bottom = std::min(bottom, vertex.vertices.y);
        EXPECT_NEAR(bottom, c.bottomAtEnd, 1e-4);
    }
}

TEST_F(SpineFeatures, LinkedMeshErrorsRefuseTheFile)
{
    const std::string good = fwtest::featureJson("linked_mesh");
    const struct
    {
        const char* what;
        std::string from, to, logged;
    } cases[] = {
        {"unknown parent", "\"parent\": \"foot\", \"deform\": true", "\"parent\": \"hand\"",
         "parent mesh \"hand\""},
        {"unknown skin", "\"skin\": \"bare\", \"parent\": \"foot\", \"deform\": true",
         "\"skin\": \"shoes\", \"parent\": \"foot\"", "skin \"shoes\" not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = good;
        const std::size_t at = json.find(c.from);
        ASSERT_NE(at, std::string::npos);
        json.replace(at, c.from.size(), c.to);
        fw::LogCapture log;
        EXPECT_EQ(fwtest::readFeatureText(json), nullptr);
        EXPECT_EQ(log.count(c.logged), 1u);
    }
}

TEST_F(SpineFeatures, ClippingKeepsTheShineInsideTheCoin)
{
    // Coin: 40 x 40 at the origin. The mask is the coin's square and ends at the shine (80 x 8,
    // turned 30 degrees); the red square after it at x = 40 is not clipped. "glint" shrinks the
    // mask to 30 x 30 by a deform.
    const struct
    {
        const char* animation;
        float half; // half the mask's side
    } cases[] = {{nullptr, 20}, {"glint", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation ? c.animation : "setup");
        SkeletonAnimation* node = load("clipping");
        ASSERT_NE(node, nullptr);
        const Drawn drawn = drawAt(*node, c.animation, 1);
        ASSERT_GT(drawn.vertices.size(), 8u);
        const std::size_t shineEnd = drawn.vertices.size() - 4;
        for (std::size_t i = 4; i < shineEnd; ++i) {
            EXPECT_LE(std::fabs(drawn.vertices[i].vertices.x), c.half + 1e-3) << i;
            EXPECT_LE(std::fabs(drawn.vertices[i].vertices.y), c.half + 1e-3) << i;
        }
        for (std::size_t i = shineEnd; i < drawn.vertices.size(); ++i)
            EXPECT_NEAR(std::fabs(drawn.vertices[i].vertices.x - 40), 5, 1e-4) << "after the end slot";
    }
}

TEST_F(SpineFeatures, ClippingFollowsAConcavePolygon)
{
    // An L of three 10 x 10 cells (area 300), listed clockwise, clips a 40 x 40 square.
    const std::string json = R"({"skeleton": {"spine": "3.7.94"}, "bones": [{"name": "root"}],
        "slots": [{"name": "clip", "bone": "root", "attachment": "L"}],
        "skins": {"default": {"clip": {"L": {"type": "clipping", "vertexCount": 6,
            "vertices": [0, 0, 0, 20, 10, 20, 10, 10, 20, 10, 20, 0]}}}}})";
    const auto data = fwtest::readFeatureText(json);
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Slot& slot = *skeleton.findSlot("clip");
    ASSERT_NE(slot.getAttachment(), nullptr);
    SkeletonClipping clipping;
    clipping.begin(slot, static_cast<const ClippingAttachment&>(*slot.getAttachment()));
    ASSERT_TRUE(clipping.isClipping());
    const float square[] = {-20, -20, -20, 20, 20, 20, 20, -20};
    const float uvs[] = {0, 1, 0, 0, 1, 0, 1, 1};
    const unsigned short triangles[] = {0, 1, 2, 2, 3, 0};
    clipping.clipTriangles(square, uvs, 4, triangles, 6);
    EXPECT_NEAR(trianglesArea(clipping.getPositions(), clipping.getTriangles()), 300, 1e-2);
    // Texture coordinates follow the positions: u = (x + 20) / 40.
    for (std::size_t i = 0; i < clipping.getUVs().size(); i += 2)
        EXPECT_NEAR(clipping.getUVs()[i], (clipping.getPositions()[i] + 20) / 40, 1e-5);
    clipping.endAfter(slot);
    EXPECT_TRUE(clipping.isClipping()) << "no end slot: clips to the end of the draw order";
}

TEST_F(SpineFeatures, PathConstraintPlacesBonesAlongThePath)
{
    // A straight rail from x = 0 to 90; bones 10 long.
    const std::string base = fwtest::featureJson("path");
    const struct
    {
        const char* what;
        std::string from, to;
        const char* animation;
        float x[3];
        float scaleX; // of the first bone's world x axis
    } cases[] = {
        {"length spacing: bone length + 5", "", "", nullptr, {0, 15, 30}, 1},
        {"animated position: half the path", "", "", "slide", {45, 60, 75}, 1},
        {"the editor's curve lengths",
         "\"constantSpeed\": true",
         "\"constantSpeed\": false",
         "slide",
         {45, 60, 75},
         1},
        {"fixed spacing, chain scale stretches to reach",
         "\"spacingMode\": \"length\", \"rotateMode\": \"tangent\",\n            \"position\": 0, "
         "\"spacing\": 5",
         "\"spacingMode\": \"fixed\", \"rotateMode\": \"chainScale\", \"position\": 0, \"spacing\": 20",
         nullptr,
         {0, 20, 40},
         2},
        {"percent spacing and fixed position",
         "\"positionMode\": \"percent\", \"spacingMode\": \"length\", \"rotateMode\": \"tangent\",\n         "
         "   \"position\": 0, \"spacing\": 5",
         "\"positionMode\": \"fixed\", \"spacingMode\": \"percent\", \"position\": 9, \"spacing\": 0.1",
         nullptr,
         {9, 18, 27},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = base;
        if (!c.from.empty()) {
            const std::size_t at = json.find(c.from);
            ASSERT_NE(at, std::string::npos);
            json.replace(at, c.from.size(), c.to);
        }
        SkeletonAnimation* node = SkeletonAnimation::createWithData(fwtest::readFeatureText(json));
        ASSERT_NE(node, nullptr);
        if (c.animation) node->setAnimation(0, c.animation, false);
        node->update(c.animation ? 1.0f : 0.0f);
        const char* names[] = {"b1", "b2", "b3"};
        for (int i = 0; i < 3; ++i) {
            const Bone* bone = node->findBone(names[i]);
            EXPECT_NEAR(bone->worldX, c.x[i], 0.05) << names[i];
            EXPECT_NEAR(bone->worldY, 0, 0.05) << names[i];
        }
        EXPECT_NEAR(node->findBone("b1")->getWorldScaleX(), c.scaleX, 0.01);
        EXPECT_NEAR(node->findBone("b1")->getWorldRotationX(), 0, 0.05);
    }
}

TEST_F(SpineFeatures, PathConstraintTurnsAroundAClosedPath)
{
    // A closed path around a square of side 30, each edge a curve with its handles at thirds
    // (so points move along it evenly). Length spacing of 15 puts the bones 25 apart, the
    // third one on the second edge, turned along it.
    std::string json = fwtest::featureJson("path");
    const std::string rail = R"("rail": { "type": "path", "closed": true, "lengths": [ 30, 60, 90, 120 ],
        "vertexCount": 12, "vertices": [ 0, 10, 0, 0, 10, 0, 20, 0, 30, 0, 30, 10,
                                         30, 20, 30, 30, 20, 30, 10, 30, 0, 30, 0, 20 ] } },)";
    const std::size_t from = json.find("\"rail\": { \"type\"");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = json.find("\"s1\":", from);
    json.replace(from, to - from, rail);
    const std::string spacing = "\"spacing\": 5";
    json.replace(json.find(spacing), spacing.size(), "\"spacing\": 15");
    SkeletonAnimation* node = SkeletonAnimation::createWithData(fwtest::readFeatureText(json));
    ASSERT_NE(node, nullptr);
    node->update(0);
    const struct
    {
        const char* bone;
        float x, y, rotation;
    } expected[] = {{"b1", 0, 0, 0}, {"b2", 25, 0, 0}, {"b3", 30, 20, 90}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.bone);
        const Bone* bone = node->findBone(e.bone);
        EXPECT_NEAR(bone->worldX, e.x, 0.1);
        EXPECT_NEAR(bone->worldY, e.y, 0.1);
        EXPECT_NEAR(bone->getWorldRotationX(), e.rotation, 0.5);
    }
}

TEST_F(SpineFeatures, PointAndBoundingBoxSitOnTheirBones)
{
    SkeletonAnimation* node = load("skin_scope");
    ASSERT_NE(node, nullptr);
    node->update(0);
    Skeleton& skeleton = *node->getSkeleton();
    std::vector<float> world;
    const Slot& muzzle = *skeleton.findSlot("muzzle");
    ASSERT_EQ(muzzle.getAttachment()->type, AttachmentType::Point);
    EXPECT_EQ(static_cast<const PointAttachment*>(muzzle.getAttachment())->rotation, 45);
    Skeleton::computeWorldVertices(muzzle, *muzzle.getAttachment(), world);
    EXPECT_EQ(world, (std::vector<float>{40, 5}));
    const Slot& hitbox = *skeleton.findSlot("hitbox");
    ASSERT_EQ(hitbox.getAttachment()->type, AttachmentType::BoundingBox);
    Skeleton::computeWorldVertices(hitbox, *hitbox.getAttachment(), world);
    const float corners[] = {-5, -5, 5, -5, 0, 5};
    ASSERT_EQ(world.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(world[i], corners[i], 1e-5);
    // Neither draws, so neither counts in the box: the body alone (10 x 10), the cape's bone
    // being inactive without its skin.
    EXPECT_EQ(node->getBoundingBox(), fw::Rect(-5, -5, 10, 10));
}

TEST_F(SpineFeatures, TwoColourTintSetsAndAnimatesTheDarkColour)
{
    SkeletonAnimation* node = load("two_color");
    ASSERT_NE(node, nullptr);
    const Drawn setup = drawAt(*node, nullptr, 0);
    const Slot& slot = *node->getSkeleton()->findSlot("tinted");
    EXPECT_EQ(slot.darkColor, fw::Color4F(1, 0, 0, 1));
    // Drawn by the two-colour program, through a command of its own.
    ASSERT_EQ(setup.records.size(), 1u);
    EXPECT_EQ(setup.records[0].type, fw::RenderCommand::Type::CUSTOM_COMMAND);

    drawAt(*node, "flash", 0.5f);
    EXPECT_NEAR(slot.color.r, 0.5f, 1e-4);
    EXPECT_NEAR(slot.color.g, 1.0f, 1e-4);
    EXPECT_NEAR(slot.darkColor.r, 0.5f, 1e-4);
    EXPECT_NEAR(slot.darkColor.b, 0.5f, 1e-4);
    node->setToSetupPose();
    EXPECT_EQ(slot.darkColor, fw::Color4F(1, 0, 0, 1));
}

TEST_F(SpineFeatures, SkinBonesAndConstraintsActOnlyWithTheirSkin)
{
    // The cape bone and the constraint that pins it to the anchor (x = 30) belong to "hero".
    SkeletonAnimation* node = load("skin_scope");
    ASSERT_NE(node, nullptr);
    const struct
    {
        const char* skin;
        std::size_t vertices; // body alone, or body and cape
    } steps[] = {{"", 4}, {"hero", 8}, {"", 4}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.skin);
        ASSERT_TRUE(node->setSkin(step.skin));
        const Drawn drawn = drawAt(*node, nullptr, 0);
        EXPECT_EQ(drawn.vertices.size(), step.vertices);
        const Bone& cape = *node->findBone("cape");
        EXPECT_EQ(cape.active, step.vertices == 8);
        if (step.vertices == 8) {
            EXPECT_NEAR(cape.worldX, 30, 1e-4) << "the skin's constraint pins the cape";
            EXPECT_NEAR(drawn.vertices[4].vertices.x, 25, 1e-4);
        }
    }
}

TEST_F(SpineFeatures, WhatCannotBeHonouredIsLoggedOncePerSkeleton)
{
    // Two events carry audio, which the runtime does not play.
    fw::LogCapture log;
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(load("skin_scope"), nullptr);
    EXPECT_EQ(log.count("event audio not supported"), 2u);
}

TEST_F(SpineFeatures, BadFeatureDataRefusesTheFile)
{
    const struct
    {
        const char* name;
        std::string from, to, logged;
    } cases[] = {
        {"path", "\"lengths\": [ 90, 180 ]", "\"lengths\": [ 90 ]", "1 lengths for 2 curves"},
        {"path", "\"vertexCount\": 6", "\"vertexCount\": 60", "vertex count 60"},
        {"path", "\"target\": \"rail\"", "\"target\": \"rails\"", "slot \"rails\" not found"},
        {"path", "\"rotateMode\": \"tangent\"", "\"rotateMode\": \"spin\"", "unknown rotate mode"},
        {"clipping", "\"end\": \"shine\"", "\"end\": \"glow\"", "end slot \"glow\""},
        {"clipping", "\"vertexCount\": 4", "\"vertexCount\": 2", "vertex count 2"},
        {"skin_scope", "\"bones\": [ \"cape\" ], \"transform\"", "\"bones\": [ \"cap\" ], \"transform\"",
         "bones \"cap\" not found"},
        {"two_color", "\"dark\": \"ff0000\", \"attachment\"", "\"dark\": \"red\", \"attachment\"",
         "\"dark\" is not a colour"},
        {"two_color", "\"dark\": \"0000ff\"", "\"dark\": 3", "dark is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string json = fwtest::featureJson(c.name);
        const std::size_t at = json.find(c.from);
        ASSERT_NE(at, std::string::npos);
        json.replace(at, c.from.size(), c.to);
        fw::LogCapture log;
        EXPECT_EQ(fwtest::readFeatureText(json), nullptr);
        EXPECT_EQ(log.count(c.logged), 1u);
    }
}

} // namespace
