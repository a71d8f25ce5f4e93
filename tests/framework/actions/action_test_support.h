// Shared pieces of the action tests: a fixture on the headless director that steps its
// ActionManager by hand and checks that every object made by a test is freed, and HookAction, an interval action
// that runs a test's function on each update and counts its stop() calls.
#pragma once

#include "framework/actions/action_interval.h"
#include "framework/actions/action_manager.h"
#include "framework/base/autorelease_pool.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace fw {

class HookAction : public ActionInterval {
public:
    using Hook = std::function<void(HookAction* self, float time)>;

    static HookAction* create(float duration, Hook hook = nullptr, int* stopCount = nullptr)
    {
        auto* action = new HookAction();
        action->initWithDuration(duration);
        action->_hook = std::move(hook);
        action->_stopCount = stopCount;
        action->autorelease();
        return action;
    }

    HookAction* clone() const override { return create(_duration, _hook, _stopCount); }
    void update(float time) override
    {
        ++updates;
        lastTime = time;
        if (_hook) _hook(this, time);
    }
    void stop() override
    {
        if (_stopCount) ++*_stopCount;
        ActionInterval::stop();
    }

    int updates = 0;
    float lastTime = -1.0f;

private:
    HookAction() = default;
    Hook _hook;
    int* _stopCount = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = Director::getInstance()->getActionManager();
        liveAtStart = Ref::getLiveObjectCount();
    }

    void TearDown() override
    {
        drainPool();
        EXPECT_EQ(Ref::getLiveObjectCount(), liveAtStart) << "objects made by the test were not freed";
    }

    // What the director does after each frame.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Starts action on node, not paused (runAction would pause it on a node outside a scene).
    template <class T>
    T* run(Node* node, T* action)
    {
        manager->addAction(action, node, false);
        return action;
    }

    // One frame of actions per dt.
    void step(std::initializer_list<float> dts)
    {
        for (float dt : dts) manager->update(dt);
    }

    fwtest::HeadlessDirector headless;
    ActionManager* manager = nullptr;
    std::size_t liveAtStart = 0;
};

} // namespace fw
