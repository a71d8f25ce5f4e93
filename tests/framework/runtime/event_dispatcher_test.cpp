// Listener order, swallowing, changes during a dispatch and paused nodes.
#include "framework/base/autorelease_pool.h"
#include "framework/base/ref.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_custom.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/event_listener_custom.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/event_touch.h"
#include "framework/runtime/touch.h"
#include "framework/scene/node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fw::EventKeyboard;
using fw::Node;

// Checks which listeners get an event and in what order, by comparing a log of names with an
// expected list. The fixture owns a running root node; listenOn() ties a logging listener to a
// node, recorder() makes one that a test registers with a fixed priority, and pressKey() sends one
// key press and returns the log. Nodes must enter the stage under root before their listeners hear
// anything. The touch fixture further down builds on this one and logs a name and a phase for each
// callback, so claims and swallowing show up in the same log.
class EventDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = fw::Director::getInstance()->getEventDispatcher();
        root = makeNode("root");
        // Creation leaves the node to the autorelease pool, and one test clears that pool while
        // root is still in use, so the fixture keeps a reference of its own.
        root->retain();
        // No scene is run here, so root is entered by hand. Without this call root and its
        // children would stay off stage and their listeners would stay silent.
        root->onEnter();
    }

    void TearDown() override
    {
        // The listeners hold a raw pointer to this fixture, so they go first, while the nodes and
        // the log still exist.
        dispatcher->removeAllEventListeners();
        // Balances the onEnter() of SetUp; the check keeps a root that has already left the stage
        // from leaving twice.
        if (root->isRunning()) root->onExit();
        root->release();
        // Comes last, so that the dispatcher and its settings do not carry over into the next
        // test.
        fw::Director::destroyInstance();
    }

    // The caller gets no reference of its own: the node has to be added to a parent or retained
    // before the pool is cleared.
    Node* makeNode(const std::string& name)
    {
        Node* node = Node::create();
        node->setName(name);
        return node;
    }

    // The parent keeps the child alive, so the returned pointer is good only while the child stays
    // in the tree. Under the running root the child enters the stage at once.
    Node* addChild(Node* parent, const std::string& name, int z)
    {
        Node* node = makeNode(name);
        parent->addChild(node, z);
        return node;
    }

    // A keyboard listener that writes its name into the log when it gets a key press.
    fw::EventListenerKeyboard* recorder(const std::string& name, std::function<void()> extra = {})
    {
        auto* listener = fw::EventListenerKeyboard::create();
        // The name and the extra action are copied into the closure because the listener outlives
        // this call; the fixture is captured as a bare pointer.
        listener->onKeyPressed = [this, name, extra](EventKeyboard::KeyCode, fw::Event*) {
            // Logged before the extra action, which may remove this listener or destroy its node.
            log.push_back(name);
            // The default is an empty std::function, and calling that would throw.
            if (extra) extra();
        };
        return listener;
    }

    // The node's own name becomes the log entry. Each call registers another listener, so calling
    // it twice for a node would log its name twice per key press.
    void listenOn(Node* node, std::function<void()> extra = {})
    {
        dispatcher->addEventListenerWithSceneGraphPriority(recorder(node->getName(), std::move(extra)), node);
    }

    // Clears the log first, so the result covers this dispatch alone, and returns a copy that
    // later presses do not change.
    std::vector<std::string> pressKey()
    {
        log.clear();
        // The flag marks a press, not a release; the recorders only set onKeyPressed.
        EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
        dispatcher->dispatchEvent(&event);
        return log;
    }

    using Names = std::vector<std::string>;
    fw::EventDispatcher* dispatcher = nullptr;
    Node* root = nullptr;
    Names log;
};

// Negative fixed priorities run first in rising order, then node listeners from the last drawn to
// the first, then positive fixed priorities.
TEST_F(EventDispatcherTest, SceneGraphListenersRunInReverseDrawOrderBetweenFixedPriorities)
{
    Node* a = addChild(root, "a", 0);
    // A negative z puts a child behind its own parent: b is drawn before root, and c2 below is
    // drawn before c.
    Node* b = addChild(root, "b", -1);
    Node* c = addChild(root, "c", 1);
    Node* d = addChild(root, "d", 0); // same z as a, added later: drawn after a
    Node* c1 = addChild(c, "c1", 0);
    Node* c2 = addChild(c, "c2", -1);
    // Drawn: b, root, a, d, c2, c, c1.
    for (Node* node : {root, c2, a, c1, b, d, c})
        listenOn(node);
    // Registered as +3, -1, +1, -5, so the expected order can only come from sorting.
    dispatcher->addEventListenerWithFixedPriority(recorder("+3"), 3);
    dispatcher->addEventListenerWithFixedPriority(recorder("-1"), -1);
    dispatcher->addEventListenerWithFixedPriority(recorder("+1"), 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("-5"), -5);

    EXPECT_EQ(pressKey(), (Names{"-5", "-1", "c1", "c", "c2", "d", "a", "root", "b", "+1", "+3"}));

    // Order follows changes made between dispatches: a re-ordered child goes last among its new z.
    a->setLocalZOrder(1);
    // With z 1, a now ties with c and is drawn after c and its children, so it moves ahead of c1,
    // the former first of the node listeners.
    EXPECT_EQ(pressKey(), (Names{"-5", "-1", "a", "c1", "c", "c2", "d", "root", "b", "+1", "+3"}));
}

// The two kinds of tie resolve in opposite ways: of two siblings with equal z the one added later
// hears the event first, while equal fixed priorities run in the order they were registered.
TEST_F(EventDispatcherTest, HigherGlobalZComesFirstAndEqualFixedPrioritiesKeepRegistrationOrder)
{
    Node* a = addChild(root, "a", 0);
    Node* b = addChild(root, "b", 0);
    listenOn(a);
    listenOn(b);
    dispatcher->addEventListenerWithFixedPriority(recorder("first"), 2);
    dispatcher->addEventListenerWithFixedPriority(recorder("second"), 2);
    EXPECT_EQ(pressKey(), (Names{"b", "a", "first", "second"}));

    // Global z outweighs the sibling order: a moves ahead of b although b is still drawn later
    // among the children. The fixed listeners keep their place.
    a->setGlobalZOrder(1.0f);
    EXPECT_EQ(pressKey(), (Names{"a", "b", "first", "second"}));
}

// Goes through the ways to silence a listener, from one paused node up to the whole dispatcher,
// and checks after most of them that delivery comes back.
TEST_F(EventDispatcherTest, PausedStoppedOrDisabledListenersGetNothing)
{
    Node* child = addChild(root, "child", 0);
    Node* grandchild = addChild(child, "grandchild", 0);
    Node* offStage = makeNode("offStage");
    // It has no parent yet, so this reference is what keeps it alive.
    offStage->retain();
    listenOn(child);
    listenOn(grandchild);
    listenOn(offStage);
    // offStage has a registered listener but has not entered the stage, so its name is missing.
    EXPECT_EQ(pressKey(), (Names{"grandchild", "child"}));

    // Pausing a node leaves its children alone: grandchild still gets the key.
    child->pause();
    EXPECT_EQ(pressKey(), (Names{"grandchild"}));
    child->resume();
    // The flag carries the pause down to the children, so grandchild falls silent too. The resume
    // below needs the same flag to reach it again.
    dispatcher->pauseEventListenersForTarget(child, true);
    EXPECT_EQ(pressKey(), Names{});
    dispatcher->resumeEventListenersForTarget(child, true);
    EXPECT_EQ(pressKey(), (Names{"grandchild", "child"}));

    // Leaving the stage pauses; entering it again resumes.
    child->retain();
    // The retain above keeps child alive without a parent. Its listener stays registered as well,
    // since events return after addChild() with no new listenOn().
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(pressKey(), Names{});
    root->addChild(child);
    // root holds the child again, so the extra reference can go.
    child->release();
    EXPECT_EQ(pressKey(), (Names{"grandchild", "child"}));

    // A node that was never on stage gets events once it enters.
    root->addChild(offStage, -1);
    EXPECT_EQ(pressKey(), (Names{"grandchild", "child", "offStage"}));
    // From here root keeps the node alive.
    offStage->release();

    auto* disabled = recorder("disabled");
    dispatcher->addEventListenerWithFixedPriority(disabled, -1);
    // Switched off after it was registered. At priority -1 it would otherwise head the list.
    disabled->setEnabled(false);
    EXPECT_EQ(pressKey(), (Names{"grandchild", "child", "offStage"}));

    // Turns off delivery for all listeners at once, whatever the state of their nodes.
    dispatcher->setEnabled(false);
    EXPECT_EQ(pressKey(), Names{});
    dispatcher->setEnabled(true);
}

// The first listener to run removes two that are still waiting in the same dispatch, one tied to a
// node and one with a fixed priority.
TEST_F(EventDispatcherTest, RemovedListenerGetsNothingMoreInTheSameDispatch)
{
    Node* top = addChild(root, "top", 1);
    Node* middle = addChild(root, "middle", 0);
    auto* removed = recorder("fixed");
    dispatcher->addEventListenerWithFixedPriority(removed, 5);
    // top has the highest z, so it runs before middle, root and the fixed listener at 5.
    listenOn(top, [&] {
        dispatcher->removeEventListenersForTarget(middle);
        dispatcher->removeEventListener(removed);
    });
    listenOn(middle);
    listenOn(root);
    // root comes after middle in the order and still runs, so a removal takes out just the removed
    // listeners and does not cut the dispatch short.
    EXPECT_EQ(pressKey(), (Names{"top", "root"}));
    EXPECT_EQ(pressKey(), (Names{"top", "root"}));
}

TEST_F(EventDispatcherTest, ListenersMayRemoveThemselvesAndDestroyTheirNodes)
{
    fw::AutoreleasePool* pool = fw::PoolManager::getInstance()->getCurrentPool();
    // Releases whatever is still pending, so that the count taken next is a steady baseline. It
    // includes root, which lives through the whole test.
    pool->clear();
    const std::size_t liveBefore = fw::Ref::getLiveObjectCount();

    // Held only by its parent, so removing it from the parent destroys it mid-dispatch.
    Node* doomed = addChild(root, "doomed", 1);
    // The raw pointer adds no reference, so the parent remains the only owner once the pool is
    // cleared.
    listenOn(doomed, [doomed] { doomed->removeFromParent(); });
    auto* once = fw::EventListenerKeyboard::create();
    // The listener's closure holds the listener itself as a raw pointer; a counted reference here
    // would form a cycle and keep it alive for good.
    once->onKeyPressed = [this, once](EventKeyboard::KeyCode, fw::Event*) {
        log.push_back("once");
        dispatcher->removeEventListener(once);
    };
    dispatcher->addEventListenerWithFixedPriority(once, -1);
    listenOn(root);
    // Drops the references left from creation. Until then the pool would keep doomed alive, and
    // removing it from root would not destroy it.
    pool->clear();

    // root runs after doomed although that node was destroyed by its own callback one step
    // earlier.
    EXPECT_EQ(pressKey(), (Names{"once", "doomed", "root"}));
    EXPECT_EQ(pressKey(), (Names{"root"}));
    // root's listener is newer than the baseline, so it has to go before the counts are compared.
    dispatcher->removeEventListenersForTarget(root);
    pool->clear();
    // A higher count would mean that the node or one of the listeners is still referenced
    // somewhere.
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), liveBefore);
}

// A listener added from a callback waits for the next dispatch, even if its place in the order is
// still to come.
TEST_F(EventDispatcherTest, ListenersAddedDuringADispatchStartWithTheNextOne)
{
    Node* child = addChild(root, "child", 0);
    bool added = false;
    fw::EventListenerKeyboard* lateAndGone = nullptr;
    listenOn(child, [&] {
        // Only the first press adds listeners; without this guard the second press would add them
        // all again.
        if (added) return;
        added = true;
        // root comes after child in the order, so only the waiting rule keeps it out of the first
        // press.
        listenOn(root);
        dispatcher->addEventListenerWithFixedPriority(recorder("early"), -1);
        // Added and removed within the dispatch: never runs, and is released.
        lateAndGone = recorder("gone");
        dispatcher->addEventListenerWithFixedPriority(lateAndGone, 1);
        dispatcher->removeEventListener(lateAndGone);
    });
    EXPECT_EQ(pressKey(), (Names{"child"}));
    // Both additions now sit at their sorted places, early before the node listeners and root
    // after child.
    EXPECT_EQ(pressKey(), (Names{"early", "child", "root"}));
}

// The key press runs outer, which dispatches a custom event, whose listener adds "added". The end
// of that inner dispatch must not bring the new listener into the key press still under way.
TEST_F(EventDispatcherTest, ChangesInANestedDispatchWaitForTheOutermostOne)
{
    int innerCalls = 0;
    // Listens for the custom event of this name only, so the key presses do not reach it directly.
    auto* inner = fw::EventListenerCustom::create("inner", [&](fw::EventCustom* event) {
        ++innerCalls;
        // User data travels as an untyped pointer; the cast has to match the int that the sender
        // points to.
        EXPECT_EQ(*static_cast<int*>(event->getUserData()), 7);
        dispatcher->addEventListenerWithFixedPriority(recorder("added"), 1);
    });
    dispatcher->addEventListenerWithFixedPriority(inner, 1);
    int payload = 7;
    dispatcher->addEventListenerWithFixedPriority(recorder("outer",
                                                           [&] {
                                                               dispatcher->dispatchCustomEvent("inner",
                                                                                               &payload);
                                                               // The listener added by the nested dispatch
                                                               // must not run in this outer one.
                                                           }),
                                                  -1);
    dispatcher->addEventListenerWithFixedPriority(recorder("last"), 2);
    // At priority 1 "added" would fit between outer and last, so its absence shows that it is
    // still waiting.
    EXPECT_EQ(pressKey(), (Names{"outer", "last"}));
    EXPECT_EQ(innerCalls, 1);
    // This press adds a second "added" listener, which waits in its turn, so the name appears once
    // here.
    EXPECT_EQ(pressKey(), (Names{"outer", "added", "last"}));
    EXPECT_EQ(innerCalls, 2);
}

TEST_F(EventDispatcherTest, StopPropagationEndsOnlyTheCurrentDispatch)
{
    // Captured by reference, so the test can change what the stopper does without registering
    // another listener.
    bool stop = true;
    auto* stopper = fw::EventListenerKeyboard::create();
    stopper->onKeyPressed = [this, &stop](EventKeyboard::KeyCode, fw::Event* event) {
        log.push_back("stopper");
        if (stop) event->stopPropagation();
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("second"), 2);
    // Made here and not through pressKey(), because the same event object has to be sent twice.
    EventKeyboard reused(EventKeyboard::KeyCode::KEY_A, true);
    log.clear();
    dispatcher->dispatchEvent(&reused);
    EXPECT_EQ(log, (Names{"stopper"}));

    // The same event object dispatched again is not cut short by the earlier stop.
    stop = false;
    log.clear();
    dispatcher->dispatchEvent(&reused);
    EXPECT_EQ(log, (Names{"stopper", "second"}));
}

TEST_F(EventDispatcherTest, CurrentTargetIsTheListenersNode)
{
    Node* child = addChild(root, "child", 0);
    std::vector<Node*> targets;
    auto* listener = fw::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode, fw::Event* event) {
        targets.push_back(event->getCurrentTarget());
    };
    auto* fixed = fw::EventListenerKeyboard::create();
    // Copies the callback; both copies write to the same vector through the captured reference.
    fixed->onKeyPressed = listener->onKeyPressed;
    dispatcher->addEventListenerWithSceneGraphPriority(listener, child);
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    pressKey();
    // The node listener runs first and sees its node. The fixed one belongs to no node and sees
    // null, not the target left from the listener before it.
    EXPECT_EQ(targets, (std::vector<Node*>{child, nullptr}));
}

// Touches: the listener that claims a touch owns its moves and end; swallowing hides it from
// the listeners below.
class TouchDispatchTest : public EventDispatcherTest
{
protected:
    // The claims flag becomes the result of onTouchBegan, which decides whether this listener gets
    // the later phases of the touch. Entries look like "top.began".
    fw::EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows,
                                                  Node* node)
    {
        auto* listener = fw::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](fw::Touch*, fw::Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        listener->onTouchMoved = [this, name](fw::Touch*, fw::Event*) { log.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](fw::Touch*, fw::Event*) { log.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](fw::Touch*, fw::Event*) {
            log.push_back(name + ".cancelled");
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // The touches stay owned by the caller and must live through the call; the event itself is
    // gone once it returns.
    void send(fw::EventTouch::EventCode code, std::vector<fw::Touch*> touches)
    {
        fw::EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }

    // Sends one touch through its whole life, began, moved and a last phase, and returns just what
    // that logged. The last phase may be ENDED or CANCELLED.
    Names run(fw::Touch* touch, fw::EventTouch::EventCode last = fw::EventTouch::EventCode::ENDED)
    {
        log.clear();
        send(fw::EventTouch::EventCode::BEGAN, {touch});
        send(fw::EventTouch::EventCode::MOVED, {touch});
        send(last, {touch});
        return log;
    }
};

// Tries the four mixes of claiming and swallowing on the top listener, while the one below always
// claims and never swallows.
TEST_F(TouchDispatchTest, ClaimsAndSwallowing)
{
    struct Case
    {
        bool topClaims;
        bool topSwallows;
        Names expected;
    };
    const Case cases[] = {
        {true,
         false,
         {"top.began", "bottom.began", "top.moved", "bottom.moved", "top.ended", "bottom.ended"}},
        {true, true, {"top.began", "top.moved", "top.ended"}},
        // Swallowing only applies to a touch the listener claimed.
        {false, true, {"top.began", "bottom.began", "bottom.moved", "bottom.ended"}},
        {false, false, {"top.began", "bottom.began", "bottom.moved", "bottom.ended"}},
    };
    for (const Case& c : cases) {
        // root outlives each round, so without this the bottom listeners would pile up and log
        // twice in the second case.
        dispatcher->removeAllEventListeners();
        Node* top = addChild(root, "top", 1);
        touchListener("top", c.topClaims, c.topSwallows, top);
        touchListener("bottom", true, false, root);
        fw::Touch touch;
        touch.setTouchInfo(0, 1.0f, 2.0f);
        EXPECT_EQ(run(&touch), c.expected) << "claims " << c.topClaims << " swallows " << c.topSwallows;
        // Takes this round's node out of the tree before the next round adds its own.
        top->removeFromParent();
    }
}

// The top listener swallows but claims touch 0 only, so two touches in one event end up with
// different owners.
TEST_F(TouchDispatchTest, EachTouchGoesToItsOwnClaimerAndEndsTheClaim)
{
    Node* top = addChild(root, "top", 1);
    auto* topListener = fw::EventListenerTouchOneByOne::create();
    topListener->setSwallowTouches(true);
    topListener->onTouchBegan = [this](fw::Touch* touch, fw::Event*) {
        log.push_back("top.began" + std::to_string(touch->getID()));
        // Touch 1 is turned down here and therefore goes on to the bottom listener.
        return touch->getID() == 0;
    };
    topListener->onTouchEnded = [this](fw::Touch* touch, fw::Event*) {
        log.push_back("top.ended" + std::to_string(touch->getID()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(topListener, top);
    auto* bottomListener = fw::EventListenerTouchOneByOne::create();
    bottomListener->onTouchBegan = [this](fw::Touch* touch, fw::Event*) {
        log.push_back("bottom.began" + std::to_string(touch->getID()));
        return true;
    };
    bottomListener->onTouchEnded = [this](fw::Touch* touch, fw::Event*) {
        log.push_back("bottom.ended" + std::to_string(touch->getID()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(bottomListener, root);

    fw::Touch first;
    fw::Touch second;
    first.setTouchInfo(0, 0.0f, 0.0f);
    second.setTouchInfo(1, 0.0f, 0.0f);
    send(fw::EventTouch::EventCode::BEGAN, {&first, &second});
    send(fw::EventTouch::EventCode::ENDED, {&first, &second});
    // Touch 0 stops at top; touch 1 passes top and is claimed by bottom. Each end then goes
    // straight to the owner.
    EXPECT_EQ(log, (Names{"top.began0", "top.began1", "bottom.began1", "top.ended0", "bottom.ended1"}));

    // An end for a touch nobody claimed (or that ended already) reaches no one.
    log.clear();
    // Both claims ended with the events above, so neither this end nor the move after it finds an
    // owner.
    send(fw::EventTouch::EventCode::ENDED, {&first});
    send(fw::EventTouch::EventCode::MOVED, {&second});
    EXPECT_EQ(log, Names{});
}

// A claim is over after a cancel, and also after an end that its paused owner did not get to see.
TEST_F(TouchDispatchTest, CancelEndsTheClaimAndAPausedClaimerLosesIt)
{
    Node* child = addChild(root, "child", 0);
    touchListener("child", true, false, child);
    fw::Touch touch;
    touch.setTouchInfo(0, 0.0f, 0.0f);
    EXPECT_EQ(run(&touch, fw::EventTouch::EventCode::CANCELLED),
              (Names{"child.began", "child.moved", "child.cancelled"}));

    // Paused while holding a touch: it misses the end, and a later move of that touch object
    // is not delivered as if it were still claimed.
    log.clear();
    send(fw::EventTouch::EventCode::BEGAN, {&touch});
    child->pause();
    // The paused child is not told, but the claim is dropped all the same.
    send(fw::EventTouch::EventCode::ENDED, {&touch});
    child->resume();
    send(fw::EventTouch::EventCode::MOVED, {&touch});
    // Had the claim survived the missed end, "child.moved" would follow here.
    EXPECT_EQ(log, (Names{"child.began"}));
}

} // namespace
