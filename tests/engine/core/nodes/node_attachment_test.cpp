// Hanging a node on a holder in a loaded scene: the holder's transform of a point, with and
// without the receiving parent's scene position, and the move of the node into the parent at
// the origin or where it stood; a record without holder or reference moves nothing.
#include "engine/core/nodes/node_attachment.h"

#include <gtest/gtest.h>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/scene/node.h"

namespace {

using vyktest::LoadedSceneTest;

// Positions here pass through float transforms, so they are compared within this margin instead of
// exactly.
constexpr float tolerance = 1e-3f;

// The holder and the receiver are separate children of the root layer: one gives the transform and
// z order, the other becomes the new parent. Their positions differ, so mixing them up would
// change the results.
class NodeAttachmentTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("touches");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the scene
        // and nodes without checking them again.
        ASSERT_NE(scene, nullptr);
        fw::Node* root = scene->GetRootLayer();
        // The holder stands for a bone: at (100, 50), twice the size, a z order of its own.
        holder = fw::Node::create();
        holder->setPosition(fw::Vec2(100, 50));
        holder->setScale(2.0f);
        holder->setLocalZOrder(7);
        root->addChild(holder);
        receiver = fw::Node::create();
        receiver->setPosition(fw::Vec2(30, 20));
        root->addChild(receiver);
        oldParent = fw::Node::create();
        oldParent->setPosition(fw::Vec2(300, 200));
        root->addChild(oldParent);
        // The head starts at (10, 10) under a parent at (300, 200), which is (310, 210) in the
        // root layer. Its anchor (0, 0) differs from the one expected after attaching, so the
        // change is visible.
        head = fw::Node::create();
        head->setPosition(fw::Vec2(10, 10));
        head->setAnchorPoint(fw::Vec2(0, 0));
        oldParent->addChild(head);

        attachment.holder = holder;
        // Any non-null address will do here, as these tests only tell a set reference from a
        // missing one.
        attachment.reference = &bone;
        attachment.parent = receiver;
    }

    static void expectNear(const fw::Vec2& got, const fw::Vec2& want)
    {
        EXPECT_NEAR(got.x, want.x, tolerance);
        EXPECT_NEAR(got.y, want.y, tolerance);
    }

    // The node pointers own nothing; the nodes live as long as the parents they were added to.
    vyk_Scene* scene = nullptr;
    fw::Node* holder = nullptr;
    fw::Node* receiver = nullptr;
    fw::Node* oldParent = nullptr;
    fw::Node* head = nullptr;
    int bone = 0;
    vykcom_NodeAttachment attachment;
};

TEST_F(NodeAttachmentTest, TheHoldersTransformPlacesAPoint)
{
    // With scale 2 and position (100, 50), the point (5, -3) becomes (110, 44) in the holder's
    // parent. The second form adds the receiver's scene position to the world point.
    const fw::Vec2 world = holder->convertToWorldSpace(fw::Vec2(5, -3));
    expectNear(vykcom_NodeTransformPoint(attachment, fw::Vec2(5, -3)), world);
    expectNear(vykcom_NodeTransformPointAR(attachment, fw::Vec2(5, -3)),
               world + vykcom_NodeToScenePositionAR(receiver, false, fw::Vec2()));
}

TEST_F(NodeAttachmentTest, TheNodeMovesIntoTheParentAtTheOriginOrWhereItStood)
{
    // This extra reference keeps the head alive while it has no parent between the two
    // attachments; the release at the end balances it.
    head->retain();
    const unsigned int references = head->getReferenceCount();
    // The scene position must be measured before attaching, which resets position and anchor.
    const fw::Vec2 standing = vykcom_NodeToScenePositionAR(head, false, fw::Vec2());
    ASSERT_TRUE(vykcom_AttachNodeToHolder(head, attachment));
    EXPECT_EQ(attachment.previousParent, oldParent);
    EXPECT_EQ(attachment.attached, head);
    EXPECT_EQ(head->getParent(), receiver);
    EXPECT_EQ(head->getReferenceCount(), references) << "the new parent holds what the old one held";
    // The z order is taken over from the holder, not from the receiver that becomes the parent.
    EXPECT_EQ(head->getLocalZOrder(), 7);
    EXPECT_EQ(head->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_EQ(head->getPosition(), fw::Vec2());

    vykcom_NodeAttachment keeping = attachment;
    keeping.keepPosition = true;
    head->removeFromParent();
    oldParent->addChild(head);
    // The first attachment changed position and anchor, so both are put back; only then does the
    // position measured at the start hold again.
    head->setPosition(fw::Vec2(10, 10));
    head->setAnchorPoint(fw::Vec2(0, 0));
    ASSERT_TRUE(vykcom_AttachNodeToHolder(head, keeping));
    // The kept position is expressed relative to the holder's transformed origin, hence the
    // subtraction.
    expectNear(head->getPosition(), standing - vykcom_NodeTransformPointAR(keeping, fw::Vec2()));
    head->release();
}

TEST_F(NodeAttachmentTest, AnIncompleteRecordMovesNothing)
{
    // Each record is a copy of the complete one with a single field cleared, so a refusal can only
    // come from that field.
    vykcom_NodeAttachment noHolder = attachment;
    noHolder.holder = nullptr;
    vykcom_NodeAttachment noReference = attachment;
    noReference.reference = nullptr;
    vykcom_NodeAttachment noParent = attachment;
    noParent.parent = nullptr;
    for (vykcom_NodeAttachment* record : {&noHolder, &noReference, &noParent}) {
        EXPECT_FALSE(vykcom_AttachNodeToHolder(head, *record));
        // The attached node is written on success only, so a refused record still holds null.
        EXPECT_EQ(record->attached, nullptr);
    }
    EXPECT_FALSE(vykcom_AttachNodeToHolder(nullptr, attachment));
    EXPECT_EQ(head->getParent(), oldParent);
    // Without a holder there is no transform to apply and the point comes back unchanged.
    expectNear(vykcom_NodeTransformPoint(noHolder, fw::Vec2(4, 5)), fw::Vec2(4, 5));
}

} // namespace
