// Replacing scenes full of running actions and timers leaves nothing alive: the director's
// cleanup must drop every action (which retains its node) and every timer (whose callback
// here holds a reference of its own).
#include "framework/actions/action_composition.h"
#include "framework/actions/action_motion.h"
#include "framework/base/autorelease_pool.h"
#include "framework/runtime/director.h"
#include "framework/scene/layer.h"
#include "framework/scene/scene.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds one reference for as long as any copy of the callback that owns it lives.
std::shared_ptr<fw::Ref> hold(fw::Ref* ref)
{
    ref->retain();
    return std::shared_ptr<fw::Ref>(ref, [](fw::Ref* held) { held->release(); });
}

fw::Scene* makeBusyScene(int nodeCount)
{
    fw::Scene* scene = fw::Scene::create();
    fw::Layer* layer = fw::Layer::create();
    scene->addChild(layer);
    fw::Node* parent = layer;
    for (int i = 0; i < nodeCount; ++i) {
        fw::Node* node = fw::Node::create();
        node->setLocalZOrder(i % 7 - 3);
        // Every tenth node starts a small branch, so cleanup has depth to walk.
        (i % 10 == 0 ? layer : parent)->addChild(node);
        if (i % 10 == 0) parent = node;
        auto* move = fw::MoveBy::create(0.5f, fw::Vec2(10, 0));
        node->runAction(fw::RepeatForever::create(fw::Sequence::create(move, move->reverse())));
        auto keep = hold(fw::Node::create());
        node->schedule([node, keep](float) { node->setRotation(node->getRotation() + 1); }, 0.0f, "spin");
        if (i % 3 == 0) node->scheduleUpdate();
    }
    return scene;
}

class SceneLeakTest : public fwtest::HeadlessDirectorTest
{
};

} // namespace

TEST_F(SceneLeakTest, HundredReplacementsOfThousandNodeScenesLeaveNothingAlive)
{
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::size_t baseline = fw::Ref::getLiveObjectCount();
    fw::Director* director = headless.director();

    director->runWithScene(makeBusyScene(1000));
    headless.frames(2);
    const std::size_t perScene = fw::Ref::getLiveObjectCount() - baseline;
    EXPECT_GT(perScene, 2000u) << "nodes, actions and held objects are alive while the scene runs";

    for (int i = 0; i < 100; ++i) {
        director->replaceScene(makeBusyScene(1000));
        headless.frames(2);
        ASSERT_LE(fw::Ref::getLiveObjectCount(), baseline + perScene) << "replacement " << i;
    }
    director->popScene();
    headless.frame(); // the purge
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), baseline);
}
