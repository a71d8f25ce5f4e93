// Scene, Layer, ParallaxNode and Camera: window-sized layers that ignore their anchor,
// parallax children placed from the absolute position, and the default 2-D camera.
#include "framework/render/renderer.h"
#include "framework/scene/camera.h"
#include "framework/scene/layer.h"
#include "framework/scene/parallax_node.h"
#include "framework/scene/scene.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

using fw::Node;
using fw::Vec2;

namespace {
class SceneNodesTest : public fwtest::HeadlessDirectorTest
{
};
} // namespace

TEST_F(SceneNodesTest, LayerTakesTheDesignSizeAndIsPlacedByItsCorner)
{
    fw::Layer* layer = fw::Layer::create();
    EXPECT_EQ(layer->getContentSize(), fw::Size(960, 640));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(10, 20);
    EXPECT_TRUE(layer->getBoundingBox().equals(fw::Rect(10, 20, 960, 640)));
    // Scaling still happens about the anchor (the centre).
    layer->setScale(0.5f);
    EXPECT_TRUE(layer->getBoundingBox().equals(fw::Rect(250, 180, 480, 320)));
}

TEST_F(SceneNodesTest, ParallaxChildrenFollowTheAbsolutePositionAtTheirRatio)
{
    Node* world = Node::create();
    fw::ParallaxNode* parallax = fw::ParallaxNode::create();
    world->addChild(parallax);
    parallax->setPosition(0, 10);
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, -1, Vec2(0.5f, 0.0f), Vec2(10, 20));
    parallax->addChild(near, 1, Vec2(1.0f, 1.0f), Vec2(0, 0));

    world->setPosition(-100, -50);
    world->visit(nullptr, fw::Mat4::IDENTITY, 0);
    // absolute = (-100, -40): -abs + abs * ratio + offset
    EXPECT_EQ(far->getPosition(), Vec2(100 - 50 + 10, 40 + 0 + 20));
    EXPECT_EQ(near->getPosition(), Vec2(0, 0));
    // On screen the far layer moved at half the speed in x and not at all in y.
    EXPECT_TRUE(far->convertToWorldSpace(Vec2::ZERO).equals(Vec2(-40, 20)));

    // No change of the absolute position: children are left where code put them.
    far->setPosition(1, 1);
    world->visit(nullptr, fw::Mat4::IDENTITY, 0);
    EXPECT_EQ(far->getPosition(), Vec2(1, 1));
    world->setPositionX(-200);
    world->visit(nullptr, fw::Mat4::IDENTITY, 0);
    EXPECT_EQ(far->getPosition(), Vec2(200 - 100 + 10, 60));

    // A removed child is forgotten.
    far->removeFromParent();
    world->setPositionX(-300);
    world->visit(nullptr, fw::Mat4::IDENTITY, 0);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
}

TEST_F(SceneNodesTest, SceneHasOneDefaultTwoDimensionalCamera)
{
    fw::Scene* scene = fw::Scene::create();
    ASSERT_NE(scene->getDefaultCamera(), nullptr);
    EXPECT_EQ(scene->getDefaultCamera()->getParent(), scene);
    EXPECT_EQ(scene->getContentSize(), fw::Size(960, 640));

    headless.director()->runWithScene(scene);
    headless.frame();
    ASSERT_EQ(scene->getCameras().size(), 1u);
    fw::Camera* camera = scene->getCameras()[0];
    EXPECT_EQ(camera, scene->getDefaultCamera());

    // World corners map to the corners of clip space.
    fw::Vec3 top(960, 640, 0);
    camera->getViewProjectionMatrix().transformPoint(&top);
    EXPECT_NEAR(top.x, 1.0f, 1e-5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);

    // Moving the camera moves the view, and the renderer gets it at the next frame.
    camera->setPosition(480, 0);
    headless.frame();
    fw::Vec3 middle(480, 0, 0);
    headless.director()->getRenderer()->getProjection().transformPoint(&middle);
    EXPECT_NEAR(middle.x, -1.0f, 1e-5f);
    EXPECT_NEAR(middle.y, -1.0f, 1e-5f);
}
