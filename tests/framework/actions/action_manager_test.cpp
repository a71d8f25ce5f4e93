// ActionManager: when stop() runs, what the manager keeps alive, and changes made from inside
// a step (removing the node, removing or starting actions, nested passes).
#include "action_test_support.h"

#include "framework/actions/action_composition.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_look.h"
#include "framework/actions/action_motion.h"
#include "framework/scene/scene.h"

#include <string>
#include <vector>

namespace fw {
namespace {

// ---- stop() only on a natural finish --------------------------------------------------------

struct StopCase {
    const char* name;
    // Ends the action early in some way; null lets it run to its end.
    std::function<void(ActionManager*, Node* node, Node* parent, Action* action)> end;
    int expectedStops;
};

TEST_F(ActionTest, StopRunsOnlyWhenTheActionFinishesByItself)
{
    const StopCase cases[] = {
        {"natural finish", nullptr, 1},
        {"Node::stopAllActions", [](ActionManager*, Node* n, Node*, Action*) { n->stopAllActions(); }, 0},
        {"Node::stopAction", [](ActionManager*, Node* n, Node*, Action* a) { n->stopAction(a); }, 0},
        {"Node::stopActionByTag", [](ActionManager*, Node* n, Node*, Action*) { n->stopActionByTag(7); }, 0},
        {"Node::stopAllActionsByTag", [](ActionManager*, Node* n, Node*, Action*) { n->stopAllActionsByTag(7); }, 0},
        {"removeAllActionsFromTarget",
         [](ActionManager* m, Node* n, Node*, Action*) { m->removeAllActionsFromTarget(n); }, 0},
        {"removeAllActions", [](ActionManager* m, Node*, Node*, Action*) { m->removeAllActions(); }, 0},
        {"removeFromParent with cleanup", [](ActionManager*, Node* n, Node*, Action*) { n->removeFromParent(); }, 0},
        {"parent removeAllChildrenWithCleanup",
         [](ActionManager*, Node*, Node* p, Action*) { p->removeAllChildrenWithCleanup(true); }, 0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->retain();
        Node* node = Node::create();
        parent->addChild(node);
        int stops = 0;
        HookAction* action = run(node, HookAction::create(1.0f, nullptr, &stops));
        action->setTag(7);
        step({0.0f, 0.5f});
        if (c.end) c.end(manager, node, parent, action);
        step({0.5f, 0.5f});
        EXPECT_EQ(stops, c.expectedStops);
        EXPECT_EQ(action->updates, c.end ? 2 : 3);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
        parent->release();
        drainPool();
    }
}

TEST_F(ActionTest, ForcedRemovalOfABlinkLeavesTheVisibilityWhereItIs)
{
    Node* node = Node::create();
    node->retain();
    run(node, Blink::create(1.0f, 1));
    step({0.0f, 0.25f}); // first half of the only blink: hidden
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());
    node->release();
}

// ---- what the manager retains --------------------------------------------------------------

TEST_F(ActionTest, ManagerRetainsTargetAndActionAndDropsATargetNobodyElseHolds)
{
    Node* node = Node::create();
    auto* move = run(node, MoveBy::create(1.0f, Vec2(10, 0)));
    drainPool(); // the node and the action are now held by the manager only
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(move->getReferenceCount(), 1u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    // After its first step the node is held by nobody else: it is dropped, without stop().
    step({0.0f});
    EXPECT_EQ(Ref::getLiveObjectCount(), liveAtStart);
}

TEST_F(ActionTest, TargetHeldOnlyByTheManagerIsDroppedWithoutStop)
{
    int stops = 0;
    Node* parent = Node::create();
    parent->retain();
    Node* node = Node::create();
    parent->addChild(node);
    run(node, HookAction::create(1.0f, nullptr, &stops));
    drainPool();
    step({0.0f, 0.1f});
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    // Removed without cleanup: the action is still registered, but only the manager holds the node.
    parent->removeChild(node, false);
    step({0.1f});
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(Ref::getLiveObjectCount(), liveAtStart + 1); // only the parent is left
    parent->release();
}

// ---- changes made from inside a step --------------------------------------------------------

TEST_F(ActionTest, ActionMayRemoveItsOwnNode)
{
    Node* parent = Node::create();
    parent->retain();
    Node* node = Node::create();
    parent->addChild(node);
    Node* other = Node::create();
    parent->addChild(other);
    int stops = 0;
    bool stepped = false;
    // The node's first action removes it (with cleanup) while the parent holds the only other
    // reference; the second action of the same node must then not run.
    run(node, HookAction::create(1.0f, [](HookAction* self, float) {
        self->getTarget()->removeFromParent();
    }, &stops));
    run(node, HookAction::create(1.0f, [&](HookAction*, float) { stepped = true; }));
    auto* otherMove = run(other, MoveBy::create(1.0f, Vec2(10, 0)));
    drainPool();
    step({0.0f});
    EXPECT_FALSE(stepped);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    step({0.5f});
    EXPECT_NEAR(other->getPositionX(), 5.0f, 1e-4);
    EXPECT_EQ(otherMove->getTarget(), other);
    other->stopAllActions();
    parent->release();
}

TEST_F(ActionTest, RemoveSelfInASequenceFreesTheNodeAfterTheStep)
{
    Node* parent = Node::create();
    parent->retain();
    Node* node = Node::create();
    parent->addChild(node);
    int called = 0;
    run(node, Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RemoveSelf::create(),
                               CallFunc::create([&] { ++called; }), nullptr));
    drainPool();
    step({0.0f, 0.25f});
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    step({0.3f});
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The steps after RemoveSelf in the same update still run; then nothing is left.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Ref::getLiveObjectCount(), liveAtStart + 1);
    parent->release();
}

TEST_F(ActionTest, ActionMayRemoveAnotherActionOfItsNode)
{
    struct Case {
        const char* name;
        int remover;  // index of the action that removes
        int removed;  // index of the action it removes
        std::vector<int> updatesAfterFirstPass;
    };
    // Three actions A, B, C on one node; the remover removes another during the first pass.
    const Case cases[] = {
        {"A removes B (not stepped yet)", 0, 1, {1, 0, 1}},
        {"B removes A (already stepped)", 1, 0, {1, 1, 1}},
        {"B removes C", 1, 2, {1, 1, 0}},
        {"C removes A", 2, 0, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->retain();
        int stops = 0;
        HookAction* actions[3] = {};
        for (int i = 0; i < 3; ++i) {
            HookAction::Hook hook;
            if (i == c.remover) {
                hook = [&actions, &c, node](HookAction*, float) { node->stopAction(actions[c.removed]); };
            }
            actions[i] = run(node, HookAction::create(1.0f, hook, &stops));
            actions[i]->retain();
        }
        step({0.0f});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(actions[i]->updates, c.updatesAfterFirstPass[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
        step({0.5f});
        for (int i = 0; i < 3; ++i) {
            int expected = c.updatesAfterFirstPass[static_cast<std::size_t>(i)] + (i == c.removed ? 0 : 1);
            EXPECT_EQ(actions[i]->updates, expected) << i;
        }
        EXPECT_EQ(stops, 0);
        node->stopAllActions();
        for (HookAction* action : actions) action->release();
        node->release();
        drainPool();
    }
}

TEST_F(ActionTest, ActionStartedDuringAPassStepsNowOnlyIfItsTargetIsNotBehind)
{
    // Targets first, second (in arrival order); the starter runs on second.
    Node* first = Node::create();
    Node* second = Node::create();
    Node* fresh = Node::create();
    for (Node* n : {first, second, fresh}) n->retain();
    run(first, HookAction::create(10.0f));
    HookAction* onFirst = nullptr;
    HookAction* onSecond = nullptr;
    HookAction* onFresh = nullptr;
    run(second, HookAction::create(10.0f, [&](HookAction*, float) {
        if (onFirst) return;
        onFirst = run(first, HookAction::create(10.0f));    // already visited: next frame
        onSecond = run(second, HookAction::create(10.0f));  // current target: this pass
        onFresh = run(fresh, HookAction::create(10.0f));    // new target, goes last: this pass
    }));
    step({0.0f});
    EXPECT_EQ(onFirst->updates, 0);
    EXPECT_EQ(onSecond->updates, 1);
    EXPECT_EQ(onFresh->updates, 1);
    step({0.1f});
    EXPECT_EQ(onFirst->updates, 1);
    EXPECT_EQ(onSecond->updates, 2);
    for (Node* n : {first, second, fresh}) {
        n->stopAllActions();
        n->release();
    }
}

TEST_F(ActionTest, NestedPassFromInsideAStepKeepsTheOuterPassSound)
{
    // A frame drawn from inside an action (a wait that draws frames) steps the same manager.
    Node* node = Node::create();
    node->retain();
    HookAction* later = nullptr;
    bool nested = false;
    run(node, HookAction::create(1.0f, [&](HookAction*, float) {
        if (nested) return;
        nested = true;
        manager->update(0.1f);
        // The nested pass removed this action's neighbour; the outer pass must skip it.
        node->stopAction(later);
    }));
    later = run(node, HookAction::create(1.0f));
    later->retain();
    step({0.0f});
    EXPECT_EQ(later->updates, 1); // only from the nested pass
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    later->release();
    node->stopAllActions();
    node->release();
}

// ---- inside the director's frame -------------------------------------------------------------

// Records the node's x each time its update runs.
class UpdateProbe : public Node {
public:
    static UpdateProbe* create()
    {
        auto* node = new UpdateProbe();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float) override { seenX.push_back(getPositionX()); }
    std::vector<float> seenX;
};

class ActionFrameTest : public fwtest::HeadlessDirectorTest {};

TEST_F(ActionFrameTest, DirectorStepsActionsBeforeNodeUpdatesAndRemoveSelfFreesTheNode)
{
    Scene* scene = Scene::create();
    headless.director()->runWithScene(scene);
    headless.frame(0.0f);
    std::size_t childrenBefore = scene->getChildrenCount();
    UpdateProbe* probe = UpdateProbe::create();
    scene->addChild(probe);
    probe->scheduleUpdate();
    // A node in a running scene gets its actions unpaused.
    probe->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), RemoveSelf::create(), nullptr));
    headless.frame(0.25f); // first step of the move: x stays 0
    headless.frame(0.25f);
    ASSERT_EQ(probe->seenX.size(), 2u);
    EXPECT_NEAR(probe->seenX[0], 0.0f, 1e-3);
    EXPECT_NEAR(probe->seenX[1], 50.0f, 1e-3); // the action moved it before update saw it
    std::size_t liveBefore = Ref::getLiveObjectCount();
    headless.frame(0.3f);
    EXPECT_EQ(scene->getChildrenCount(), childrenBefore);
    EXPECT_EQ(Ref::getLiveObjectCount(), liveBefore - 4); // probe, the sequence and its two steps
}

// ---- queries and pausing ---------------------------------------------------------------------

TEST_F(ActionTest, GetActionByTagAcceptsAnyTag)
{
    Node* node = Node::create();
    node->retain();
    Action* untagged = run(node, HookAction::create(1.0f));
    Action* zero = run(node, HookAction::create(1.0f));
    zero->setTag(0);
    Action* tagged = run(node, HookAction::create(1.0f));
    tagged->setTag(5);
    EXPECT_EQ(manager->getActionByTag(Action::INVALID_TAG, node), untagged);
    EXPECT_EQ(manager->getActionByTag(0, node), zero);
    EXPECT_EQ(manager->getActionByTag(5, node), tagged);
    EXPECT_EQ(manager->getActionByTag(6, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(5, nullptr), nullptr);
    manager->removeActionByTag(Action::INVALID_TAG, node);
    EXPECT_EQ(manager->getActionByTag(Action::INVALID_TAG, node), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    node->stopAllActions();
    node->release();
}

TEST_F(ActionTest, StopByTagRemovesTheFirstMatchAndStopAllByTagEveryMatch)
{
    Node* node = Node::create();
    node->retain();
    for (int i = 0; i < 3; ++i) run(node, HookAction::create(1.0f))->setTag(9);
    run(node, HookAction::create(1.0f))->setTag(4);
    node->stopActionByTag(9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->stopAllActionsByTag(9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(manager->getActionByTag(4, node), nullptr);
    node->stopAllActions();
    node->release();
}

TEST_F(ActionTest, PausedTargetIsNotSteppedAndKeepsItsStateWhenMoreActionsCome)
{
    Node* node = Node::create();
    node->retain();
    HookAction* first = run(node, HookAction::create(1.0f));
    manager->pauseTarget(node);
    // The target already has an entry: the paused argument of a later add does not change it.
    HookAction* second = HookAction::create(1.0f);
    manager->addAction(second, node, false);
    step({0.0f, 0.1f});
    EXPECT_EQ(first->updates + second->updates, 0);
    EXPECT_TRUE(manager->isTargetPaused(node));
    manager->resumeTarget(node);
    step({0.0f});
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    node->stopAllActions();
    node->release();
}

// ---- interval timing -------------------------------------------------------------------------

TEST_F(ActionTest, FirstStepIgnoresItsDtAndTinyDurationsFinishAtOnce)
{
    Node* node = Node::create();
    node->retain();
    int stops = 0;
    HookAction* timed = run(node, HookAction::create(2.0f, nullptr, &stops));
    HookAction* zero = run(node, HookAction::create(0.0f, nullptr, &stops));
    HookAction* negativeTiny = run(node, HookAction::create(-1e-7f, nullptr, &stops));
    timed->retain();
    EXPECT_FLOAT_EQ(zero->getDuration(), MATH_EPSILON);
    EXPECT_FLOAT_EQ(negativeTiny->getDuration(), MATH_EPSILON);
    step({5.0f}); // first step: the 5 s are dropped
    EXPECT_FLOAT_EQ(timed->getElapsed(), MATH_EPSILON);
    EXPECT_NEAR(timed->lastTime, MATH_EPSILON / 2.0f, 1e-9);
    EXPECT_FALSE(timed->isDone());
    EXPECT_EQ(stops, 2); // both tiny ones ended after their first step
    step({1.0f});
    EXPECT_NEAR(timed->lastTime, 0.5f, 1e-5);
    step({1.5f});
    EXPECT_FLOAT_EQ(timed->lastTime, 1.0f);
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(timed->getTarget(), nullptr); // the base stop() clears the target
    timed->release();
    node->release();
}

} // namespace
} // namespace fw
