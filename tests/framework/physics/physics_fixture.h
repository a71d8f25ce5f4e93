// PhysicsTest: a running scene with a physics world under a headless Director. Automatic
// stepping is off so each test steps the world itself; helpers put bodies on nodes.
#pragma once

#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/node.h"
#include "framework/scene/scene.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

namespace fwtest {

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = fw::Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        headless.director()->runWithScene(scene);
        headless.frame();
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        world->setAutoStep(false);
    }

    // Listeners capture the test's locals; none may hear the separates of the scene's exit.
    void TearDown() override { headless.director()->getEventDispatcher()->removeAllEventListeners(); }

    // A node at position under parent (the scene by default) carrying body.
    fw::Node* addBodyNode(fw::PhysicsBody* body, const fw::Vec2& position, fw::Node* parent = nullptr)
    {
        fw::Node* node = fw::Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    fw::Node* addStaticGround(float y = 0.0f, float width = 1000.0f)
    {
        fw::PhysicsBody* ground = fw::PhysicsBody::createBox(fw::Size(width, 20.0f));
        ground->setDynamic(false);
        return addBodyNode(ground, fw::Vec2(0.0f, y - 10.0f));
    }

    void steps(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            world->step(dt);
    }

    HeadlessDirector headless;
    fw::Scene* scene = nullptr;
    fw::PhysicsWorld* world = nullptr;
};

} // namespace fwtest
