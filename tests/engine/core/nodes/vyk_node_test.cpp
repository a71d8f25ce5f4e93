// vyk_Node: slots made on first use, clipping and slot removal, the enclosing slot handed
// down, settings deferred to the third visit, position copies, pausing and view-check modes.
#include "engine/core/nodes/vyk_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_slot.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/clipping_node.h"
#include "framework/scene/scene.h"
#include "tests/support/headless_director.h"
#include "tests/support/node_chain.h"

namespace {

// A vyk_Node that shows its view-check state and counts its updates.
class ProbeNode : public vyk_Node
{
public:
    static ProbeNode* create()
    {
        auto* node = new ProbeNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float delta) override
    {
        updates.push_back(delta);
        vyk_Node::update(delta);
    }
    int viewCheckCounter() const { return _viewCheckCounter; }
    int previousInView() const { return _previousInView; }
    int currentInView() const { return _currentInView; }

    std::vector<float> updates;
};

class VykNodeTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        scene = fw::Scene::create();
        headless.director()->runWithScene(scene);
        headless.frame();
        node = vyk_Node::create();
        node->setName("host");
        scene->addChild(node);
    }

    fw::Scene* scene = nullptr;
    vyk_Node* node = nullptr;
};

TEST_F(VykNodeTest, SlotKindNamesBothWays)
{
    struct Case
    {
        const char* name;
        int kind;
    };
    const Case byName[] = {{"None", -1}, {"base", 0}, {"EXTRA", 1}, {"clipper", 2},
                           {"All", -1},  {"", -1},    {nullptr, -1}};
    for (const Case& c : byName)
        EXPECT_EQ(vyk_Node::SlotKindByName(c.name), c.kind) << (c.name ? c.name : "(null)");

    const Case byKind[] = {{"None", -1}, {"Base", 0}, {"Extra", 1}, {"Clipper", 2},
                           {"None", 3},  {"None", 7}, {"None", -5}};
    for (const Case& c : byKind)
        EXPECT_STREQ(vyk_Node::SlotKindName(c.kind), c.name) << c.kind;
}

TEST_F(VykNodeTest, SlotsAreMadeOnFirstUseAsNamedEngineChildren)
{
    EXPECT_EQ(node->getChildrenCount(), 0u);
    for (int kind : {vyk_Node::SlotBase, vyk_Node::SlotExtra, vyk_Node::SlotClipper}) {
        SCOPED_TRACE(kind);
        vyk_Node* slot = node->GetSlot(kind);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getParent(), node);
        EXPECT_EQ(slot->getName(), vyk_Node::SlotKindName(kind));
        EXPECT_EQ(vykutils_GetNodeType(slot), vyk_NodeType::Engine);
        EXPECT_EQ(node->GetSlot(kind), slot) << "the second call gives the same slot";
    }
    EXPECT_EQ(node->getChildrenCount(), 3u);

    EXPECT_EQ(node->GetSlot(vyk_Node::SlotNone), nullptr);
    EXPECT_EQ(node->GetSlot(vyk_Node::SlotAll), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 3u);
}

TEST_F(VykNodeTest, AddChildToSlotMakesTheSlotAndIgnoresBadKinds)
{
    fw::Node* child = fw::Node::create();
    node->AddChildToSlot(child, vyk_Node::SlotExtra, 4);
    ASSERT_NE(child->getParent(), nullptr);
    EXPECT_EQ(child->getParent()->getName(), "Extra");
    EXPECT_EQ(child->getLocalZOrder(), 4);

    fw::Node* stray = fw::Node::create();
    node->AddChildToSlot(stray, 5, 0);
    node->AddChildToSlot(nullptr, vyk_Node::SlotBase, 0);
    EXPECT_EQ(stray->getParent(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 2u) << "Extra, and Base made for the null child";
}

TEST_F(VykNodeTest, SlotsVisibilityByKindOrAll)
{
    vyk_Node* base = node->GetSlot(vyk_Node::SlotBase);
    vyk_Node* extra = node->GetSlot(vyk_Node::SlotExtra);
    node->SetSlotsVisible(false, vyk_Node::SlotExtra);
    EXPECT_TRUE(base->isVisible());
    EXPECT_FALSE(extra->isVisible());
    node->SetSlotsVisible(false, vyk_Node::SlotAll);
    EXPECT_FALSE(base->isVisible());
    node->SetSlotsVisible(true, vyk_Node::SlotAll);
    EXPECT_TRUE(base->isVisible());
    EXPECT_TRUE(extra->isVisible());
    EXPECT_EQ(node->getChildrenCount(), 2u) << "showing makes no slot";
}

TEST_F(VykNodeTest, ClipperWithBaseAsStencilAndContent)
{
    node->setCliper(vyk_Node::SlotBase, vyk_Node::SlotBase);
    fw::ClippingNode* clipper = node->GetClippingNode();
    ASSERT_NE(clipper, nullptr);
    vyk_Node* base = node->GetSlot(vyk_Node::SlotBase);
    EXPECT_EQ(clipper->getParent(), node);
    EXPECT_EQ(clipper->getStencil(), base);
    EXPECT_EQ(base->getParent(), clipper);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.5f);
}

TEST_F(VykNodeTest, ClipperSlotClipsBaseAndReclippingReplacesTheClipper)
{
    node->setCliper(vyk_Node::SlotClipper, vyk_Node::SlotBase);
    fw::ClippingNode* first = node->GetClippingNode();
    ASSERT_NE(first, nullptr);
    vyk_Node* base = node->GetSlot(vyk_Node::SlotBase);
    vyk_Node* clipperSlot = node->GetSlot(vyk_Node::SlotClipper);
    EXPECT_EQ(first->getStencil(), clipperSlot);
    EXPECT_EQ(clipperSlot->getParent(), node);
    EXPECT_EQ(base->getParent(), first);

    // Base as stencil, Extra (made now) as content: Base comes back out of the old clipper.
    node->setCliper(vyk_Node::SlotBase, vyk_Node::SlotExtra);
    fw::ClippingNode* second = node->GetClippingNode();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(base->getParent(), node);
    EXPECT_EQ(node->GetSlot(vyk_Node::SlotExtra)->getParent(), second);
    headless.frame();
}

TEST_F(VykNodeTest, StencilOtherThanBaseOrClipperLeavesSlotsUnclipped)
{
    node->setCliper(vyk_Node::SlotBase, vyk_Node::SlotExtra);
    ASSERT_NE(node->GetClippingNode(), nullptr);
    node->setCliper(vyk_Node::SlotExtra, vyk_Node::SlotBase);
    EXPECT_EQ(node->GetClippingNode(), nullptr);
    EXPECT_EQ(node->GetSlot(vyk_Node::SlotBase)->getParent(), node);
    EXPECT_EQ(node->GetSlot(vyk_Node::SlotExtra)->getParent(), node);
    for (fw::Node* child : node->getChildren())
        EXPECT_EQ(dynamic_cast<fw::ClippingNode*>(child), nullptr);
}

// Removing the stencil slot takes the clipping node away; the content slot it held must come
// back under the node instead of leaving with it while the node still points at it.
TEST_F(VykNodeTest, RemovingTheStencilSlotBringsTheContentBack)
{
    node->setCliper(vyk_Node::SlotClipper, vyk_Node::SlotBase);
    vyk_Node* base = node->GetSlot(vyk_Node::SlotBase);
    fw::Node* content = fw::Node::create();
    base->addChild(content);

    node->RemoveSlot(vyk_Node::SlotClipper);
    EXPECT_EQ(node->GetClippingNode(), nullptr);
    headless.frames(2); // the autorelease pool lets the clipping node and the slot go

    EXPECT_EQ(node->GetSlot(vyk_Node::SlotBase), base);
    EXPECT_EQ(base->getParent(), node);
    EXPECT_EQ(content->getParent(), base);
    vyk_Node* newClipperSlot = node->GetSlot(vyk_Node::SlotClipper);
    EXPECT_EQ(newClipperSlot->getParent(), node) << "a fresh Clipper slot is made on next use";

    node->setCliper(vyk_Node::SlotClipper, vyk_Node::SlotBase);
    EXPECT_EQ(base->getParent(), node->GetClippingNode());
    headless.frame();
}

TEST_F(VykNodeTest, RemovingContentOrUnclippedSlots)
{
    // Base as both stencil and content.
    node->setCliper(vyk_Node::SlotBase, vyk_Node::SlotBase);
    node->RemoveSlot(vyk_Node::SlotBase);
    EXPECT_EQ(node->GetClippingNode(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);

    // Content removed, stencil stays.
    node->setCliper(vyk_Node::SlotBase, vyk_Node::SlotClipper);
    fw::ClippingNode* clipper = node->GetClippingNode();
    node->RemoveSlot(vyk_Node::SlotClipper);
    EXPECT_EQ(node->GetClippingNode(), clipper);
    EXPECT_FALSE(clipper->hasContent());

    // A slot never made and a kind outside 0..2.
    node->RemoveSlot(vyk_Node::SlotExtra);
    node->RemoveSlot(vyk_Node::SlotAll);
    headless.frames(2);
    EXPECT_EQ(node->GetSlot(vyk_Node::SlotBase), clipper->getStencil());
}

TEST_F(VykNodeTest, NoObjectOutlivesTheNodeAfterClippingAndRemoval)
{
    const std::size_t before = fw::Ref::getLiveObjectCount();
    {
        vyk_Node* host = vyk_Node::create();
        host->retain();
        scene->addChild(host);
        host->setCliper(vyk_Node::SlotClipper, vyk_Node::SlotBase);
        host->GetSlot(vyk_Node::SlotExtra);
        host->setCliper(vyk_Node::SlotBase, vyk_Node::SlotExtra);
        host->RemoveSlot(vyk_Node::SlotBase);
        headless.frame();
        host->removeFromParent();
        host->release();
    }
    headless.frames(2);
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), before);
}

TEST_F(VykNodeTest, EnclosingSlotIsHandedDownThroughEngineNodesOnly)
{
    vyk_Slot* slot = vyk_Slot::create();
    scene->addChild(slot);

    // Build a subtree first, then hang it under the slot.
    vyk_Node* top = vyk_Node::create();
    vyk_Node* inner = vyk_Node::create();
    fw::Node* plain = fw::Node::create();
    vyk_Node* belowPlain = vyk_Node::create();
    // A framework node carrying an engine tag, as a place's node may be: it counts as an
    // engine node but has no slot field of its own.
    fw::Node* taggedPlain = fw::Node::create();
    taggedPlain->setUserData(vyk_WeaponUserData::SharedTag());
    vyk_Node* belowTagged = vyk_Node::create();
    top->addChild(inner);
    top->addChild(plain);
    plain->addChild(belowPlain);
    top->addChild(taggedPlain);
    taggedPlain->addChild(belowTagged);

    slot->addChild(top, 3);
    EXPECT_EQ(top->GetEnclosingSlot(), slot);
    EXPECT_EQ(inner->GetEnclosingSlot(), slot);
    EXPECT_EQ(belowPlain->GetEnclosingSlot(), nullptr);
    EXPECT_EQ(belowTagged->GetEnclosingSlot(), slot);

    // A node added later under an engine node takes that node's enclosing slot.
    vyk_Node* late = vyk_Node::create();
    inner->addChild(late);
    EXPECT_EQ(late->GetEnclosingSlot(), slot);
    // Slots made on first use too.
    EXPECT_EQ(late->GetSlot(vyk_Node::SlotBase)->GetEnclosingSlot(), slot);
}

// A subtree far deeper than a scene may nest takes the slot down to its bottom without
// running out of stack (kept out of the running scene, whose entering recurses).
TEST_F(VykNodeTest, EnclosingSlotReachesTheBottomOfAVeryDeepSubtree)
{
    vyk_Slot* slot = vyk_Slot::create();
    slot->retain();
    vyk_Node* top = vyk_Node::create();
    {
        const fwtest::NodeChain chain(top, 100000, [](int) -> fw::Node* { return vyk_Node::create(); });
        slot->addChild(top);
        EXPECT_EQ(static_cast<vyk_Node*>(chain.bottom())->GetEnclosingSlot(), slot);
    }
    slot->release();
}

// A hand-down shortcut stops at a node that already holds the slot only while every node
// below it holds that slot too: a tree where one does not, at the start or after a node was
// hung under a tagged framework node (which hands nothing down) and the shortcut ended, is
// walked to the bottom.
TEST_F(VykNodeTest, AHandDownShortcutSkipsOnlySubtreesThatHoldTheSlotThroughout)
{
    struct Case
    {
        const char* name;
        bool unevenAtStart; // the bottom node is hung without a hand-down before the shortcut
    };
    for (const Case& c : {Case{"uneven at the start", true}, Case{"uneven after a move", false}}) {
        SCOPED_TRACE(c.name);
        vyk_Slot* slot = vyk_Slot::create();
        scene->addChild(slot);
        vyk_Node* top = vyk_Node::create();
        slot->addChild(top);
        fw::Node* tagged = fw::Node::create();
        tagged->setUserData(vyk_WeaponUserData::SharedTag());
        top->addChild(tagged);
        vyk_Node* bottom = vyk_Node::create();
        if (c.unevenAtStart) top->fw::Node::addChild(bottom);
        {
            vyk_Node::HandDownShortcut shortcut(scene);
            if (!c.unevenAtStart) {
                tagged->addChild(bottom);
                shortcut.End();
            }
            ASSERT_EQ(bottom->GetEnclosingSlot(), nullptr);
            vyk_Node::PassEnclosingSlot(top, slot);
        }
        EXPECT_EQ(bottom->GetEnclosingSlot(), slot);
        slot->removeFromParent();
    }
}

TEST_F(VykNodeTest, AddChildWithoutZUsesZeroForVykNodeAndOwnZForSlot)
{
    fw::Node* a = fw::Node::create();
    a->setLocalZOrder(7);
    node->addChild(a);
    EXPECT_EQ(a->getLocalZOrder(), 0);

    vyk_Slot* slot = vyk_Slot::create();
    fw::Node* b = fw::Node::create();
    b->setLocalZOrder(7);
    slot->addChild(b);
    EXPECT_EQ(b->getLocalZOrder(), 7);
}

TEST_F(VykNodeTest, DeferredPositionShowsOnTheThirdVisit)
{
    node->setPosition(1, 1);
    headless.frame();
    node->SetPositionDeferred(fw::Vec2(50, 60));
    headless.frame();
    EXPECT_EQ(node->getPosition(), fw::Vec2(1, 1)) << "first visit";
    headless.frame();
    EXPECT_EQ(node->getPosition(), fw::Vec2(1, 1)) << "second visit";
    headless.frame();
    EXPECT_EQ(node->getPosition(), fw::Vec2(50, 60)) << "third visit";

    // A new deferred setting in between restarts the count.
    node->SetPositionDeferred(fw::Vec2(7, 8));
    headless.frame();
    node->SetCallbackDeferred([](vyk_Node*) {});
    headless.frame();
    headless.frame();
    EXPECT_EQ(node->getPosition(), fw::Vec2(50, 60));
    headless.frame();
    EXPECT_EQ(node->getPosition(), fw::Vec2(7, 8));
}

TEST_F(VykNodeTest, IdleCounterUpdatesOnEveryVisitAndPendingVisitsDoNot)
{
    ProbeNode* probe = ProbeNode::create();
    scene->addChild(probe);
    headless.frames(3);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.0f, 0.0f}));

    probe->updates.clear();
    probe->SetPositionDeferred(fw::Vec2(2, 2));
    headless.frames(4);
    EXPECT_EQ(probe->updates.size(), 2u) << "two visits only count down";

    // An invisible node still counts its visits.
    probe->updates.clear();
    probe->setVisible(false);
    headless.frames(2);
    EXPECT_EQ(probe->updates.size(), 2u);
}

TEST_F(VykNodeTest, DeferredCallbackRunsOnceAndMayDeferAnotherOrRemoveTheNode)
{
    int calls = 0;
    vyk_Node* seen = nullptr;
    node->retain(); // the test looks at the node after it left the tree
    node->SetCallbackDeferred([&](vyk_Node* n) {
        ++calls;
        seen = n;
        // Deferring again from inside the callback keeps the new callback.
        n->SetCallbackDeferred([&](vyk_Node* again) {
            ++calls;
            again->removeFromParent();
        });
    });
    headless.frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node);
    headless.frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getParent(), nullptr);
    headless.frames(3);
    EXPECT_EQ(calls, 2);
    node->release();
}

TEST_F(VykNodeTest, CopyPositionFromASibling)
{
    fw::Node* plainSibling = fw::Node::create();
    plainSibling->setPosition(10, 20);
    scene->addChild(plainSibling);
    vyk_Node* engineSibling = vyk_Node::create();
    engineSibling->setPosition(30, 40);
    scene->addChild(engineSibling);
    fw::Node* stranger = fw::Node::create();
    stranger->setPosition(99, 99);
    plainSibling->addChild(stranger);

    EXPECT_FALSE(node->CopyPositionFrom(nullptr));
    EXPECT_FALSE(node->CopyPositionFrom(stranger));
    EXPECT_EQ(node->getPosition(), fw::Vec2(0, 0));

    EXPECT_TRUE(node->CopyPositionFrom(plainSibling));
    EXPECT_EQ(node->getPosition(), fw::Vec2(10, 20)) << "at once from a plain node";

    EXPECT_TRUE(node->CopyPositionFrom(engineSibling));
    EXPECT_EQ(node->getPosition(), fw::Vec2(10, 20)) << "deferred from an engine node";
    headless.frames(3);
    EXPECT_EQ(node->getPosition(), fw::Vec2(30, 40));
}

TEST_F(VykNodeTest, PauseNodeKeepsItsFlag)
{
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    headless.frames(2);
    const int running = ticks;
    EXPECT_GT(running, 0);

    node->PauseNode();
    EXPECT_TRUE(node->IsNodePaused());
    headless.frames(2);
    EXPECT_EQ(ticks, running);

    node->ResumeNode();
    EXPECT_FALSE(node->IsNodePaused());
    headless.frames(2);
    EXPECT_GT(ticks, running);
}

TEST_F(VykNodeTest, ViewCheckModeSetsCounterAndStates)
{
    // Each step starts from the state the previous one left; a node starts in mode 1.
    struct Step
    {
        int mode;
        int counter;
        int previous;
        int current;
    };
    const Step steps[] = {
        {0, 1, 1, 1},                 // changed to "always": one check
        {0, 0, 1, 1},                 // same mode: no check
        {-1, 1, 0, 0},                // changed to "never": one check
        {-1, 0, 0, 0}, {2, -1, 2, 0}, // tested: every draw, first check counts as a change
        {2, -1, 2, 0},                // same tested mode still checks every draw
        {1, -1, 2, 0},
    };
    ProbeNode* probe = ProbeNode::create();
    EXPECT_EQ(probe->GetViewCheckMode(), 1);
    EXPECT_EQ(probe->GetOwnerId(), -1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        probe->SetViewCheckMode(step.mode);
        EXPECT_EQ(probe->GetViewCheckMode(), step.mode);
        EXPECT_EQ(probe->viewCheckCounter(), step.counter);
        EXPECT_EQ(probe->previousInView(), step.previous);
        EXPECT_EQ(probe->currentInView(), step.current);
    }
}

TEST_F(VykNodeTest, RemovePhysicsBody)
{
    node->RemovePhysicsBody(); // none: nothing happens
    node->setPhysicsBody(fw::PhysicsBody::createBox(fw::Size(10, 10)));
    ASSERT_NE(node->getPhysicsBody(), nullptr);
    node->RemovePhysicsBody();
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(node->getComponent(fw::PhysicsBody::COMPONENT_NAME), nullptr);
}

} // namespace
