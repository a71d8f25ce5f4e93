// Node tree behaviour: child order by local z with ties in arrival order, the visit order and
// the invisible-subtree rule, dirty flags, enter/exit/cleanup order, removal from inside
// hooks, timers and actions through the node, colour cascading, components and the seldom
// used fields kept apart until first use.
#include "framework/actions/action_interval.h"
#include "framework/base/autorelease_pool.h"
#include "framework/scene/component.h"
#include "framework/scene/node.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using fw::Node;
using fw::Vec2;

namespace {

// Exercises the node tree by building small trees of Probe nodes whose hooks write a line to a
// shared log, then comparing that log with the expected order. The fixture points this global at
// its own vector before each test and clears it afterwards. Most tests call visit, onEnter, onExit
// or the scheduler directly instead of running whole frames, so each step can be checked alone.
// Nodes come from create() autoreleased, which matters where live objects are counted: the pool's
// reference has to be cleared first.
std::vector<std::string>* g_log = nullptr;

// Drops the line when no log is set, so a hook that runs after TearDown does not write into a
// vector that is going away.
void record(const std::string& line)
{
    if (g_log) g_log->push_back(line);
}

// A node that records its hooks in the shared log.
class Probe : public Node
{
public:
    // Returns an autoreleased probe: it needs a parent or a retain to survive a clearing of the
    // pool.
    static Probe* create(const std::string& name)
    {
        auto* probe = new Probe();
        probe->setName(name);
        probe->autorelease();
        return probe;
    }

    // Called from inside draw, which lets a test change the tree while a visit is still walking
    // it.
    std::function<void()> onDraw;
    // Keeps the flags of the latest draw, so it goes stale while the node or one of its parents is
    // hidden.
    uint32_t lastFlags = 0;
    fw::Mat4 lastTransform;
    int draws = 0;

    // Logs before the base decides on visibility, so a hidden node still gives a "visit" line but
    // no "draw" line.
    void visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags) override
    {
        record("visit " + getName());
        Node::visit(renderer, parentTransform, parentFlags);
    }
    void draw(fw::Renderer*, const fw::Mat4& transform, uint32_t flags) override
    {
        ++draws;
        lastFlags = flags;
        lastTransform = transform;
        record("draw " + getName());
        if (onDraw) onDraw();
    }
    // Like the other hooks, logs before calling the base. The base passes the event on to the
    // children, so a parent's line comes before theirs.
    void onEnter() override
    {
        record("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("finish " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("start-exit " + getName());
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit " + getName());
        Node::onExit();
        // Runs after the base call, when this node and its children have already exited, and may
        // remove siblings from the parent.
        if (onExitHook) onExitHook();
    }
    void cleanup() override
    {
        record("cleanup " + getName());
        Node::cleanup();
    }
    std::function<void()> onExitHook;
};

// An endless action that counts its steps.
class Ticker : public fw::ActionInterval
{
public:
    static Ticker* create(int tag)
    {
        auto* ticker = new Ticker();
        // Far longer than the time the tests feed in, so the action does not finish by itself and
        // change the running count.
        ticker->initWithDuration(1000.0f);
        ticker->setTag(tag);
        ticker->autorelease();
        return ticker;
    }
    // Counts steps and ignores the progress value it is given.
    void update(float) override { ++updates; }
    int updates = 0;
};

class NodeTreeTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }

    // Reads the stored order, which matches the drawing order only once the children have been
    // sorted.
    std::vector<std::string> childNames(Node* parent)
    {
        std::vector<std::string> names;
        for (Node* child : parent->getChildren())
            names.push_back(child->getName());
        return names;
    }
    // Passes no parent flags, so dirty bits seen in draw come from the tree itself. The renderer
    // is null, which Probe::draw can take because it ignores it.
    void visitFromRoot(Node* root) { root->visit(nullptr, fw::Mat4::IDENTITY, 0); }

    std::vector<std::string> log;
};

} // namespace

// Ties are settled by an arrival stamp, which is renewed by a changed z and by adding the child
// again.
TEST_F(NodeTreeTest, ChildrenSortByLocalZWithTiesInArrivalOrder)
{
    Node* parent = Node::create();
    for (auto [name, z] :
         std::vector<std::pair<const char*, int>>{{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}})
        parent->addChild(Probe::create(name), z);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b", "c", "d", "e"}))
        << "unsorted before a visit";

    // The sort gives b and e at -1, a and c at 0, then d at 1, each pair in the order it was
    // added.
    parent->sortAllChildren();
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));

    // Setting the same z changes nothing; a new z puts the child last among its new peers.
    parent->getChildByName("a")->setLocalZOrder(0);
    // b arrives last at 1 and so follows d; c arrives last at -1 and so follows e.
    parent->getChildByName("b")->setLocalZOrder(1);
    parent->getChildByName("c")->setLocalZOrder(-1);
    parent->sortAllChildren();
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"e", "c", "a", "d", "b"}));

    // Re-adding a child stamps a new arrival as well.
    Node* e = parent->getChildByName("e");
    // Holds the child across the gap in which it has no parent.
    e->retain();
    parent->removeChild(e);
    parent->addChild(e, -1);
    e->release();
    parent->sortAllChildren();
    // e is at -1 as before, but its new arrival puts it behind c.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"c", "e", "a", "d", "b"}));
}

// Children with negative z are drawn behind their parent, so "draw root" falls between "back" and
// "front".
TEST_F(NodeTreeTest, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsInvisibleSubtrees)
{
    Probe* root = Probe::create("root");
    root->addChild(Probe::create("front"), 2);
    root->addChild(Probe::create("back"), -3);
    Probe* hidden = Probe::create("hidden");
    hidden->addChild(Probe::create("under-hidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 1);

    visitFromRoot(root);
    // "under-hidden" leaves no line at all: the walk stops at its hidden parent.
    EXPECT_EQ(log, (std::vector<std::string>{"visit root", "visit back", "draw back", "draw root",
                                             "visit hidden", "visit front", "draw front"}));

    log.clear();
    hidden->setVisible(true);
    visitFromRoot(root);
    EXPECT_NE(std::find(log.begin(), log.end(), "draw under-hidden"), log.end());
}

TEST_F(NodeTreeTest, DirtyFlagsFlowDownAndTransformsStayFreshAfterHiddenFrames)
{
    Probe* root = Probe::create("root");
    Probe* child = Probe::create("child");
    Probe* leaf = Probe::create("leaf");
    root->addChild(child);
    child->addChild(leaf);
    child->setPosition(10, 0);
    leaf->setPosition(0, 5);

    visitFromRoot(root);
    EXPECT_EQ(leaf->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, Node::FLAGS_TRANSFORM_DIRTY) << "first visit";
    visitFromRoot(root);
    // With no change since the last visit, the first visit must have cleared the dirty state.
    EXPECT_EQ(leaf->lastFlags, 0u) << "nothing changed";

    child->setContentSize(fw::Size(4, 4));
    visitFromRoot(root);
    EXPECT_EQ(leaf->lastFlags & Node::FLAGS_CONTENT_SIZE_DIRTY,
              static_cast<uint32_t>(Node::FLAGS_CONTENT_SIZE_DIRTY));
    EXPECT_EQ(root->lastFlags, 0u) << "flags only go down";

    // The parent moves while the child is hidden; the child must not keep a stale matrix.
    child->setVisible(false);
    visitFromRoot(root);
    root->setPosition(100, 0);
    visitFromRoot(root);
    // Moving away and back leaves root where the last visit saw it, so comparing positions alone
    // would miss that the hidden child still has an old matrix.
    root->setPosition(200, 0);
    root->setPosition(100, 0);
    child->setVisible(true);
    visitFromRoot(root);
    // Root 100 plus child 10 plus leaf 0 gives x; the y of 5 comes from the leaf alone.
    EXPECT_FLOAT_EQ(leaf->lastTransform.m[12], 110.0f);
    EXPECT_FLOAT_EQ(leaf->lastTransform.m[13], 5.0f);
}

// The hook changes the child list while the root is iterating over it. Removed children must get
// no further visit, and an added one waits for the next visit.
TEST_F(NodeTreeTest, ChildrenChangedDuringVisitAreNotVisitedTwiceOrAfterRemoval)
{
    Probe* root = Probe::create("root");
    Probe* first = Probe::create("first");
    Probe* second = Probe::create("second");
    root->addChild(first, 1);
    root->addChild(second, 2);
    first->onDraw = [&]() {
        second->removeFromParent(); // frees it once the visit lets go
        first->removeFromParent();
        // Its z of 0 sorts it before the child being drawn, and it still must not be drawn in this
        // visit.
        root->addChild(Probe::create("late"), 0);
    };
    visitFromRoot(root);
    EXPECT_EQ(log, (std::vector<std::string>{"visit root", "draw root", "visit first", "draw first",
                                             "cleanup second", "cleanup first"}));
    log.clear();
    visitFromRoot(root);
    EXPECT_EQ(log, (std::vector<std::string>{"visit root", "draw root", "visit late", "draw late"}));
}

TEST_F(NodeTreeTest, EnterAndExitOrderFollowsTheTree)
{
    Probe* root = Probe::create("root");
    Probe* child = Probe::create("child");
    child->addChild(Probe::create("leaf"));
    root->addChild(child);

    // The enter pass covers the whole tree before the first "finish" line, because the two are
    // separate calls from the root.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(log, (std::vector<std::string>{"enter root", "enter child", "enter leaf", "finish root",
                                             "finish child", "finish leaf"}));
    EXPECT_TRUE(child->isRunning());

    // Adding to a running parent enters at once.
    log.clear();
    root->addChild(Probe::create("late"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter late", "finish late"}));

    // Removing runs the exit pair, then cleanup when asked.
    log.clear();
    // The whole subtree leaves in two exit passes before cleanup starts, so cleanup finds nodes
    // that are no longer running.
    child->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"start-exit child", "start-exit leaf", "exit child", "exit leaf",
                                             "cleanup child", "cleanup leaf"}));

    log.clear();
    root->onExitTransitionDidStart();
    root->onExit();
    // Exiting by itself does not clean up, so no "cleanup" lines appear here.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start-exit root", "start-exit late", "exit root", "exit late"}));
}

// A running parent alone is not enough for the "finish" hook: the new child enters at once but
// gets no "finish" line until the parent's own transition has ended.
TEST_F(NodeTreeTest, ChildAddedBeforeTheParentsTransitionEndsWaitsForIt)
{
    Probe* root = Probe::create("root");
    root->onEnter();
    root->addChild(Probe::create("early"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter root", "enter early"}));
    root->onEnterTransitionDidFinish();
    root->onExit();
}

TEST_F(NodeTreeTest, RemovingSiblingsFromAnExitHookDuringRemoveAllIsSafe)
{
    Node* root = Node::create();
    // Keeps root alive through the pool clearing below, which drops the reference left by
    // create().
    root->retain();
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    Probe* c = Probe::create("c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    root->onEnter();
    // Removes a sibling that the running remove-all has yet to reach, so c can be taken out by two
    // paths.
    a->onExitHook = [&]() { root->removeChild(c); };
    const std::size_t before = fw::Ref::getLiveObjectCount();
    root->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // Whichever path gets to c first, it must exit exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit c"), 1);
    // The children still have their autorelease references from create(), so the count can fall
    // only after this.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), before - 3) << "the three children are freed";
    root->onExit();
    root->release();
}

TEST_F(NodeTreeTest, TreeLookupAndRemovalByTagAndName)
{
    Node* root = Node::create();
    Node* tagged = Node::create();
    // An int as the third argument sets the tag, while a string sets the name.
    root->addChild(tagged, 0, 42);
    Node* named = Node::create();
    root->addChild(named, 0, "named");
    EXPECT_EQ(root->getChildByTag(42), tagged);
    EXPECT_EQ(root->getChildByName("named"), named);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(tagged->getParent(), root);
    int marker = 0;
    named->setUserData(&marker);
    EXPECT_EQ(named->getUserData(), &marker);

    root->removeChildByTag(42);
    root->removeChildByName("named");
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // A node that was never given a tag reports INVALID_TAG, so lookups have a value that means
    // unset.
    EXPECT_EQ(Node::create()->getTag(), Node::INVALID_TAG);
}

// Name, user data, components and the inverse transform live in a block a node makes on
// first use: they read the same before it exists, once it does, and once cleared again.
TEST_F(NodeTreeTest, SeldomUsedFieldsReadTheSameBeforeAndAfterFirstUse)
{
    Node* fresh = Node::create();
    EXPECT_EQ(fresh->getName(), "");
    EXPECT_EQ(fresh->getUserData(), nullptr);
    EXPECT_EQ(fresh->getComponent("any"), nullptr);
    EXPECT_FALSE(fresh->removeComponent("any"));
    EXPECT_EQ(fresh->getPhysicsBody(), nullptr);
    // Stores the default values on a node that has none of these fields set yet; reading them back
    // must give the same defaults.
    fresh->setName("");
    fresh->setUserData(nullptr);
    EXPECT_EQ(fresh->getName(), "");
    EXPECT_EQ(fresh->getUserData(), nullptr);

    int marker = 0;
    fresh->setName("named");
    fresh->setUserData(&marker);
    EXPECT_EQ(fresh->getName(), "named");
    EXPECT_EQ(fresh->getUserData(), &marker);
    fresh->setName("");
    fresh->setUserData(nullptr);
    EXPECT_EQ(fresh->getName(), "");
    EXPECT_EQ(fresh->getUserData(), nullptr);

    // Adding without a name keeps the child's own, whether it has one or not.
    Node* root = Node::create();
    Node* named = Node::create();
    named->setName("kept");
    Node* unnamed = Node::create();
    root->addChild(named);
    root->addChild(unnamed, 3);
    EXPECT_EQ(named->getName(), "kept");
    EXPECT_EQ(unnamed->getName(), "");
    EXPECT_EQ(root->getChildByName("kept"), named);

    // The kept inverse follows every later move.
    Node* moved = Node::create();
    for (const Vec2& position : {Vec2(10, 20), Vec2(-5, 7), Vec2(0, 0)}) {
        moved->setPosition(position);
        fw::Vec3 origin(position.x, position.y, 0.0f);
        // The inverse must take the node's position in the parent back to its own origin. Reading
        // it on each pass means the one kept from the previous pass would give a wrong point.
        moved->getParentToNodeTransform().transformPoint(&origin);
        EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
        EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    }
}

TEST_F(NodeTreeTest, RetainedNodeRemovedAndAutoreleasedLivesUntilTheFrameEnds)
{
    Node* root = Node::create();
    root->retain();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    Node* child = Node::create();
    root->addChild(child);
    // Leaves root as the child's single owner, so the steps below start from one reference.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::size_t alive = fw::Ref::getLiveObjectCount();

    child->retain();
    child->removeFromParent();
    // The references go from one to two with retain, back to one on removal, and this hands the
    // last one to the pool, so the child dies when the pool is cleared.
    child->autorelease();
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), alive);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), alive - 1);
    root->release();
}

TEST_F(NodeTreeTest, TimersWaitForEnterAndCleanupStopsTimersAndActionsBelow)
{
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    Ticker* ticker = Ticker::create(5);
    child->runAction(ticker);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(child->getActionByTag(5), ticker);

    fw::Scheduler* scheduler = child->getScheduler();
    // Two updates, because the first would only start the timer's clock and prove nothing about
    // the pause.
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(ticks, 0) << "a node that is not running is paused";
    EXPECT_EQ(ticker->updates, 0);

    root->onEnter();
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(ticker->updates, 0);

    // pause() and resume() touch only this node.
    root->pause();
    const int ticksBeforePause = ticks;
    scheduler->update(0.25f);
    EXPECT_GT(ticks, ticksBeforePause);
    child->pause();
    const int ticksWhilePaused = ticks;
    scheduler->update(0.25f);
    EXPECT_EQ(ticks, ticksWhilePaused);
    child->resume();

    // Called on the root, yet it must clear the child's timer and action, which shows that cleanup
    // walks down the tree.
    root->cleanup();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    root->onExit();
}

TEST_F(NodeTreeTest, StopActionsByTagAndUpdateThroughTheScheduler)
{
    struct Updating : Node
    {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* node = new Updating();
    node->autorelease();
    // Actions and updates of a node that has not entered are paused, so without this the update
    // count would stay at zero.
    node->onEnter();
    node->runAction(Ticker::create(1));
    node->runAction(Ticker::create(1));
    node->runAction(Ticker::create(2));
    // Stops one of the two actions tagged 1, leaving one tagged 1 and one tagged 2.
    node->stopActionByTag(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->runAction(Ticker::create(1));
    node->stopAllActionsByTag(1);
    // Three actions were running after the extra one was added; both tagged 1 are stopped and the
    // one tagged 2 remains.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->scheduleUpdate();
    // A single frame is enough, since an update entry has no clock to start first.
    node->getScheduler()->update(0.5f);
    EXPECT_EQ(node->updates, 1);
    node->unscheduleUpdate();
    node->getScheduler()->update(0.5f);
    EXPECT_EQ(node->updates, 1);
    node->onExit();
}

TEST_F(NodeTreeTest, DestroyedNodeLeavesNoTimerBehind)
{
    int ticks = 0;
    {
        Node* node = Node::create();
        node->onEnter();
        node->schedule([&](float) { ++ticks; }, "tick");
        node->onExit();
        node->resume(); // a timer that could fire if the node were kept in the scheduler
    }
    // The pool holds the only reference here, so clearing it destroys the node.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    // Taken from the director because the node can no longer be asked for its scheduler.
    fw::Scheduler* scheduler = headless.director()->getScheduler();
    scheduler->update(0.5f);
    scheduler->update(0.5f);
    EXPECT_EQ(ticks, 0);
}

// A node keeps its own opacity and colour apart from the displayed values, which are scaled by the
// parent's when cascading is on.
TEST_F(NodeTreeTest, OpacityAndColourCascadeOnlyWhenEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(fw::Color3B(255, 128, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "cascading is off for a plain node";

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64); // 128 * 128 / 255
    // The cascade changes the displayed value alone, so the child's own setting survives.
    EXPECT_EQ(child->getOpacity(), 128);
    child->setColor(fw::Color3B(255, 255, 255));
    // White scaled by the parent's green of 128 gives 128, and its blue of 0 gives 0.
    EXPECT_EQ(child->getDisplayedColor().g, 128);
    EXPECT_EQ(child->getDisplayedColor().b, 0);

    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a new child picks up the cascade";

    parent->setCascadeOpacityEnabled(false);
    // The displayed value goes from 64 to the child's own 128, which merely equals the parent's
    // opacity by choice of numbers.
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "back to its own opacity";
}

TEST_F(NodeTreeTest, ComponentsFollowTheirNode)
{
    struct Recorder : fw::Component
    {
        void onAdd() override { record("add " + getName()); }
        // Adds "owned" if the owner is still set while the hook runs; it must be cleared only
        // afterwards, as the last check of the test shows.
        void onRemove() override { record("remove " + getName() + (getOwner() ? " owned" : "")); }
        void onEnter() override { record("enter " + getName()); }
        void onExit() override { record("exit " + getName()); }
        void update(float) override { record("update " + getName()); }
    };
    auto make = [](const std::string& name) {
        auto* component = new Recorder();
        component->setName(name);
        component->autorelease();
        return component;
    };
    Node* node = Node::create();
    fw::Component* body = make("body");
    EXPECT_TRUE(node->addComponent(body));
    // The refused component leaves no "add" line in the log, so onAdd must not run for it.
    EXPECT_FALSE(node->addComponent(make("body"))) << "names are unique";
    EXPECT_EQ(node->getComponent("body"), body);
    EXPECT_EQ(body->getOwner(), node);

    node->onEnter();
    // Adding a component is enough to have it updated: this test does not call scheduleUpdate
    // itself.
    node->getScheduler()->update(0.25f);
    node->onExit();
    EXPECT_TRUE(node->removeComponent("body"));
    EXPECT_FALSE(node->removeComponent("body"));
    EXPECT_EQ(log, (std::vector<std::string>{"add body", "enter body", "update body", "exit body",
                                             "remove body owned"}));
    // The pointer still refers to a live object because the pool, not yet cleared, holds a
    // reference.
    EXPECT_EQ(body->getOwner(), nullptr);
}

TEST_F(NodeTreeTest, AComponentMayRemoveItselfWhileItUpdates)
{
    // Removing it drops the node's last reference: the update must still be able to finish.
    struct Leaving : fw::Component
    {
        void update(float) override
        {
            // Fetched before the removal, after which getOwner() returns null.
            Node* owner = getOwner();
            record("update " + getName());
            owner->removeComponent(getName());
            // Uses the component after its removal, so something must keep it alive until update
            // returns.
            record(getOwner() == nullptr ? "left" : "still owned");
        }
    };
    // With two components, the second must still get its update although the first left the list
    // during the same pass.
    for (const std::vector<std::string>& names : {std::vector<std::string>{"alone"},
                                                 std::vector<std::string>{"first", "second"}}) {
        Node* node = Node::create();
        for (const std::string& name : names) {
            auto* component = new Leaving();
            component->setName(name);
            node->addComponent(component);
            // Leaves the node as the sole owner, unlike an autoreleased component, which the pool
            // would keep alive and so hide an early deletion.
            component->release();
        }
        log.clear();
        node->update(0.0f);
        std::vector<std::string> expected;
        for (const std::string& name : names)
            expected.insert(expected.end(), {"update " + name, "left"});
        EXPECT_EQ(log, expected) << names.size() << " components";
        log.clear();
        node->update(0.0f);
        EXPECT_TRUE(log.empty()) << "the components are gone";
    }
}

TEST_F(NodeTreeTest, UpdateStepsTheComponentsThatAreLeft)
{
    struct Stepped : fw::Component
    {
        void update(float) override { record("update " + getName()); }
    };
    Node* node = Node::create();
    for (const char* name : {"a", "b"}) {
        auto* component = new Stepped();
        component->setName(name);
        component->autorelease();
        // Components are updated in the order they were added, so "a" is expected before "b".
        node->addComponent(component);
    }
    // Each step removes the named component (none at first), then updates the node.
    const std::vector<std::pair<const char*, std::vector<std::string>>> steps = {
        {nullptr, {"update a", "update b"}},
        {"a", {"update b"}},
        {"b", {}},
    };
    // The steps share one node and build on each other: after "a" and then "b" are removed, the
    // last update must run with no components left.
    for (const auto& [removed, expected] : steps) {
        if (removed) {
            EXPECT_TRUE(node->removeComponent(removed));
        }
        log.clear();
        node->update(0.0f);
        EXPECT_EQ(log, expected) << (removed ? removed : "none removed");
    }
}
