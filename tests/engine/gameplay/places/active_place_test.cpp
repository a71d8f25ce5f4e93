// The active place record: the values of a cleared record, clearing after use, enabling and
// showing parts of a place, the target binding, the touch rectangle and the visible-key test.
#include "engine/gameplay/places/active_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/point_array.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"
#include "tests/support/headless_director.h"

namespace {

// One recorded call. The marker is the "m" entry of the params that came with it, which tells
// apart procs that share the same handler.
struct ProcCall
{
    uint32_t code;
    vyk_ActivePlace* place;
    std::string marker;
};
std::vector<ProcCall> procCalls;

int32_t recordingProc(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t, intptr_t,
                      intptr_t, intptr_t)
{
    // The params may be null or lack the key, and at() would throw for a missing one; both cases
    // give an empty marker.
    std::string marker = params && params->count("m") ? params->at("m").asString() : "";
    procCalls.push_back({code, place, marker});
    return 1;
}

class ActivePlaceTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        procCalls.clear();
        vykcom_ClearActivePlaces(false);
    }
    void TearDown() override
    {
        vykcom_SetPlaceSceneSource(nullptr);
        vykcom_ClearActivePlaces(true);
    }

    // A place on a new engine node with tag, kept alive by holder.
    vyk_ActivePlace* attach(int tag, fw::Node* parent)
    {
        vyk_Node* node = vyk_Node::create();
        node->setTag(tag);
        parent->addChild(node);
        return vykcom_GetActivePlace(
            vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false));
    }

    // Created with the fixture and released in its destructor, which runs after TearDown, so the
    // nodes still exist while TearDown clears the table.
    fw::Node* holder = [] {
        fw::Node* node = fw::Node::create();
        node->retain();
        return node;
    }();
    ~ActivePlaceTest() override { holder->release(); }
};

// Lists the values of a free record, for a slot as it comes and for one cleared after use. A field
// added to the record with a cleared value of its own belongs here too.
void expectClearedValues(const vyk_ActivePlace& place, float globalScale)
{
    EXPECT_EQ(0u, place.flags);
    EXPECT_EQ(0u, place.liveMarker);
    EXPECT_EQ(-1, place.index);
    EXPECT_EQ("", place.idText);
    EXPECT_EQ(-1, place.parentIndex);
    EXPECT_EQ(-1, place.nodeTag);
    EXPECT_EQ(nullptr, place.baseNode);
    EXPECT_FALSE(place.InUse());
    EXPECT_STREQ("", place.name);
    EXPECT_STREQ("", place.font);
    EXPECT_FLOAT_EQ(100.0f, place.durability);
    EXPECT_FLOAT_EQ(100.0f, place.initialDurability);
    EXPECT_FLOAT_EQ(100.0f, place.previousDurability);
    EXPECT_EQ(1u, place.physics.category);
    EXPECT_EQ(1u, place.physics.contactTest);
    EXPECT_EQ(1u, place.physics.collision);
    EXPECT_FLOAT_EQ(3000.0f, place.physics.velocityLimit);
    EXPECT_FLOAT_EQ(0.1f, place.physics.material.density);
    EXPECT_FLOAT_EQ(0.5f, place.physics.material.restitution);
    EXPECT_FLOAT_EQ(0.5f, place.physics.material.friction);
    EXPECT_EQ(1u, place.touchMode);
    EXPECT_EQ(0, place.usedCounter.value);
    EXPECT_EQ(1, place.usedCounter.step);
    EXPECT_EQ(1, place.usedCounter.maximum);
    EXPECT_EQ(0, place.usedCounter.minimum);
    EXPECT_EQ(0, place.usedCounter.previous);
    EXPECT_FLOAT_EQ(1.0f, place.followInterval);
    EXPECT_FLOAT_EQ(1.0f, place.rayCastInterval);
    EXPECT_EQ(1, place.rayCastsEnabled);
    EXPECT_FLOAT_EQ(1.0f, place.radar.interval);
    EXPECT_EQ(1, place.radar.enabled);
    EXPECT_FLOAT_EQ(1.0f, place.schedulerTimerMin);
    EXPECT_FLOAT_EQ(10.0f, place.schedulerTimerMax);
    EXPECT_EQ(-1, place.schedulerCallsCount);
    for (const vyk_ActivePlaceWay& way : place.ways)
        EXPECT_EQ(-1, way.targetTag);
    EXPECT_EQ(-1, place.lastThreshold);
    EXPECT_EQ(vyk_ActivePlace::InvalidAudioId, place.soundId);
    EXPECT_EQ(vyk_ActivePlace::InvalidAudioId, place.speech.GetAudioId());
    // The speech refers back to the very record it is part of, so copying another blank record
    // over this one would leave the wrong owner.
    EXPECT_EQ(&place, place.speech.GetOwner());
    EXPECT_FLOAT_EQ(1.0f, place.volumeFactor);
    EXPECT_FLOAT_EQ(1.0f, place.colorFactor);
    EXPECT_FLOAT_EQ(0.5f, place.scale.nearFactor);
    EXPECT_FLOAT_EQ(1.0f, place.scale.farFactor);
    // The scaled pair follows the scale in force at the time: 0.5 and 1 for a scale of 1, 1 and 2
    // for a scale of 2.
    EXPECT_FLOAT_EQ(0.5f * globalScale, place.scale.scaledNear);
    EXPECT_FLOAT_EQ(globalScale, place.scale.scaledFar);
    EXPECT_EQ(0, place.contactCount);
    EXPECT_EQ(nullptr, place.GetTarget());
    EXPECT_EQ(nullptr, place.trajectory);
    for (const vyk_PlaceProc& proc : place.touchProcs) {
        EXPECT_EQ(nullptr, proc.handler);
        EXPECT_TRUE(proc.params.empty());
    }
    EXPECT_EQ(nullptr, place.initProc.handler);
    EXPECT_TRUE(place.swapList.empty());
    EXPECT_TRUE(place.scratchMap.empty());
}

} // namespace

TEST_F(ActivePlaceTest, AFreeRecordHoldsTheClearedValuesAndAnswersTypeFour)
{
    // No test in this group attaches a place at this slot, so the values are those of a record
    // that is merely free.
    const vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(2499);
    ASSERT_NE(nullptr, place);
    expectClearedValues(*place, 1.0f);
    EXPECT_EQ(vyk_NodeType::ActivePlace, place->GetType(nullptr));
}

TEST_F(ActivePlaceTest, ClearingAUsedPlaceRestoresEveryValue)
{
    vyk_ActivePlace* place = attach(5, holder);
    ASSERT_NE(nullptr, place);
    // Saved now, because the record's own index is -1 after the clear.
    const int index = place->index;
    // The values set from here on differ from the cleared ones; an equal value would let a
    // forgotten field pass unnoticed.
    place->flags = 1;
    vykcom_SetActivePlaceName(index, "Door");
    place->durability = 3.0f;
    place->physics.category = 8;
    place->touchMode = 4;
    place->usedCounter = {5, 2, 9, 1, 4};
    place->schedulerCallsCount = 3;
    place->ways[4].targetTag = 12;
    place->lastThreshold = 2;
    place->contactCount = 7;
    place->touchProcs[2].handler = recordingProc;
    place->touchProcs[2].params["m"] = fw::Value("x");
    place->swapList.emplace_back(3);
    place->trajectory = fw::PointArray::create(4);
    // The record holds a reference of its own, so the array does not depend on the autorelease
    // pool.
    place->trajectory->retain();
    place->scratchMap["k"] = fw::Value(1);

    // Rescaling before the clear shows that the cleared record takes the current scale and not 1.
    // The scale outlives the test, so the last line sets it back.
    vykcom_RescaleActivePlaces(2.0f);
    vykcom_ClearActivePlaceSlot(index);
    expectClearedValues(*vykcom_GetActivePlaceRecord(index), 2.0f);
    vykcom_RescaleActivePlaces(1.0f);
}

TEST_F(ActivePlaceTest, DisablingWithMaskTwoSetsOnlyTheDisabledFlag)
{
    vyk_ActivePlace* place = attach(5, holder);
    auto* node = static_cast<vyk_Node*>(place->baseNode);

    place->SetEnabled(false, vyk_ActivePlace::EnableFlags, 0, false);
    EXPECT_TRUE(place->IsDisabled());
    EXPECT_FALSE(node->IsNodePaused());
    EXPECT_TRUE(node->isVisible());
    // The mask of the parts switched is remembered in the place, here just the bit of EnableFlags.
    EXPECT_EQ(2u, place->enableMask[0]);

    // With keepMask the flag is switched but neither 2 nor 7 is stored, so the second word stays
    // 0.
    place->SetEnabled(true, vyk_ActivePlace::EnableFlags, 7, true);
    EXPECT_FALSE(place->IsDisabled());
    EXPECT_EQ(2u, place->enableMask[0]) << "keepMask leaves the remembered mask";
    EXPECT_EQ(0u, place->enableMask[1]);
}

TEST_F(ActivePlaceTest, APausedBaseNodeChangesNothingUnlessBitOneIsGiven)
{
    vyk_ActivePlace* place = attach(5, holder);
    auto* node = static_cast<vyk_Node*>(place->baseNode);
    fw::Node* sprite = fw::Node::create();
    node->addChild(sprite);
    // The place merely points to the sprite; the node keeps it alive as a child.
    place->sprite = sprite;

    place->SetEnabled(false, vyk_ActivePlace::EnableNode, 0, false);
    EXPECT_TRUE(node->IsNodePaused());
    // The node is paused and bit 1 is not in the mask, so the call returns without touching the
    // flag or the sprite.
    place->SetEnabled(false, vyk_ActivePlace::EnableFlags | vyk_ActivePlace::EnableSprite, 0, false);
    EXPECT_FALSE(place->IsDisabled());
    EXPECT_TRUE(sprite->isVisible());

    // With bit 1 the node resumes first and the other parts follow.
    place->SetEnabled(false, vyk_ActivePlace::EnableNode | vyk_ActivePlace::EnableFlags, 0, false);
    EXPECT_TRUE(place->IsDisabled());
    place->SetEnabled(true, vyk_ActivePlace::EnableNode | vyk_ActivePlace::EnableSprite, 0, false);
    EXPECT_FALSE(node->IsNodePaused());
    EXPECT_TRUE(sprite->isVisible());
    // The same sprite bit that had no effect above works now, because the node is no longer
    // paused.
    place->SetEnabled(false, vyk_ActivePlace::EnableSprite, 0, false);
    EXPECT_FALSE(sprite->isVisible());
}

TEST_F(ActivePlaceTest, ThePhysicsBitTogglesTheBodyAndCallsExactlyOneProc)
{
    vyk_ActivePlace* place = attach(5, holder);
    fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(10, 10));
    place->baseNode->setPhysicsBody(body);
    // Both procs share one handler and differ in their marker, so a call of the wrong one would
    // show even with the right code.
    place->physicsEnabledProc.handler = recordingProc;
    place->physicsEnabledProc.params["m"] = fw::Value("on");
    place->physicsDisabledProc.handler = recordingProc;
    place->physicsDisabledProc.params["m"] = fw::Value("off");

    place->SetEnabled(false, vyk_ActivePlace::EnablePhysics, 0, false);
    EXPECT_FALSE(body->isEnabled());
    ASSERT_EQ(1u, procCalls.size());
    // The proc is chosen by the new state: 129 with the params of the disabled proc, 128 with
    // those of the enabled one.
    EXPECT_EQ(129u, procCalls[0].code);
    EXPECT_EQ("off", procCalls[0].marker);
    EXPECT_EQ(place, procCalls[0].place);

    place->SetEnabled(true, vyk_ActivePlace::EnablePhysics, 0, false);
    EXPECT_TRUE(body->isEnabled());
    ASSERT_EQ(2u, procCalls.size());
    EXPECT_EQ(128u, procCalls[1].code);
    EXPECT_EQ("on", procCalls[1].marker);

    // Without a body no proc runs.
    vyk_ActivePlace* bare = attach(6, holder);
    bare->physicsDisabledProc.handler = recordingProc;
    bare->SetEnabled(false, vyk_ActivePlace::EnablePhysics, 0, false);
    EXPECT_EQ(2u, procCalls.size());
}

TEST_F(ActivePlaceTest, SetVisibleReachesThePlacesInTheBaseSlot)
{
    vyk_ActivePlace* outer = attach(5, holder);
    auto* outerNode = static_cast<vyk_Node*>(outer->baseNode);
    vyk_ActivePlace* inner = attach(6, holder);
    fw::Node* innerNode = inner->baseNode;
    // Removing the node from its parent may drop the last reference to it, so it is held until the
    // slot has taken it over.
    innerNode->retain();
    innerNode->removeFromParent();
    outerNode->AddChildToSlot(innerNode, vyk_Node::SlotBase, 0);
    innerNode->release();
    fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(4, 4));
    innerNode->setPhysicsBody(body);

    outer->SetVisible(false, 1);
    EXPECT_FALSE(outerNode->isVisible());
    // isVisible tells the node's own flag, not whether its parents are shown, so the inner node
    // still counts as visible inside a hidden one.
    EXPECT_TRUE(innerNode->isVisible());

    // Bit 8 carries the change on to the places in the base slot, where it also switches off the
    // physics body.
    outer->SetVisible(false, 1 | 8);
    EXPECT_FALSE(innerNode->isVisible());
    EXPECT_FALSE(body->isEnabled());

    outer->SetContentVisible(true);
    EXPECT_TRUE(outerNode->isVisible());
}

TEST_F(ActivePlaceTest, ATargetIsBoundOnceAndClearedOnlyByTheSamePlace)
{
    vyk_ActivePlace* place = attach(5, holder);
    vyk_ActivePlace* still = attach(6, holder);
    vyk_ActivePlace* stream = attach(7, holder);
    vyk_ActivePlace* other = attach(8, holder);
    // An inner stream other than zero is what makes a place acceptable as a target.
    stream->innerStream = fw::Vec2(1, 0);
    other->innerStream = fw::Vec2(0, -2);

    place->SetTarget(still);
    EXPECT_EQ(nullptr, place->GetTarget()) << "a target without inner stream is refused";
    place->SetTarget(stream);
    EXPECT_EQ(stream, place->GetTarget());
    // While a target is bound, another one is ignored; it has to be cleared first, and only by
    // naming the bound place.
    place->SetTarget(other);
    EXPECT_EQ(stream, place->GetTarget());
    EXPECT_FALSE(place->ClearTarget(other));
    EXPECT_EQ(stream, place->GetTarget());
    EXPECT_TRUE(place->ClearTarget(stream));
    EXPECT_EQ(nullptr, place->GetTarget());
    EXPECT_FALSE(place->ClearTarget(stream));
}

TEST_F(ActivePlaceTest, AReleasedTargetIsNoTargetEvenWhenItsSlotServesANewPlace)
{
    vyk_ActivePlace* place = attach(5, holder);
    vyk_ActivePlace* stream = attach(7, holder);
    stream->innerStream = fw::Vec2(1, 0);
    place->SetTarget(stream);
    ASSERT_EQ(stream, place->GetTarget());

    // Read before the release, which resets the index in the record.
    const int slot = stream->index;
    vykcom_ReleaseActivePlace(slot);
    EXPECT_EQ(nullptr, place->GetTarget());

    vyk_Node* node = vyk_Node::create();
    holder->addChild(node);
    vyk_ActivePlace* newcomer =
        vykcom_GetActivePlace(vykcom_AttachActivePlace(node, nullptr, slot, vyk_NodeType::ActivePlace, false));
    // The new place has the same address as the released target, since records do not move.
    // Comparing pointers could not tell them apart, so the binding must notice that the old place
    // has ended.
    ASSERT_NE(nullptr, newcomer);
    // Given a stream so that the null below cannot be explained by a place unfit to be a target.
    newcomer->innerStream = fw::Vec2(0, -3);
    EXPECT_EQ(nullptr, place->GetTarget()) << "the slot's new place would convey the old one's passengers";
    place->SetTarget(newcomer);
    EXPECT_EQ(newcomer, place->GetTarget()) << "a released target leaves the binding free";
}

TEST_F(ActivePlaceTest, TheTouchRectangleIncludesItsEdges)
{
    fw::Node* input = fw::Node::create();
    fw::Node* world = fw::Node::create();
    holder->addChild(input);
    input->addChild(world);
    // The two nodes are captured as pointers and stay alive through the holder until TearDown has
    // removed the source.
    vykcom_SetPlaceSceneSource([input, world] {
        vykcom_PlaceScene scene;
        scene.tree = input;
        scene.layers.inputLayer = input;
        scene.layers.worldLayer = world;
        return scene;
    });
    vyk_ActivePlace* place = attach(5, world);
    place->baseNode->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    place->baseNode->setPosition(fw::Vec2(100, 50));
    place->touchSize = fw::Size(20, 10);
    place->touchOffset = fw::Vec2(4, 0);
    // Origin (4 - 10, 0 - 5) from the node: x 94 .. 114, y 45 .. 55.
    const struct
    {
        float x, y;
        bool hit;
    } points[] = {
        {94, 45, true},      {114, 55, true},     {104, 50, true},     {93.9f, 50, false},
        {114.1f, 50, false}, {100, 44.9f, false}, {100, 55.1f, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(p.hit, vyk_ActivePlace::HitTest(place, fw::Vec2(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_FALSE(vyk_ActivePlace::HitTest(nullptr, fw::Vec2(100, 50)));

    place->positionOffset = fw::Vec2(1, 2);
    const fw::Vec2 world_position = vyk_ActivePlace::GetWorldPos(place);
    // The offset is added to the node's position: 100 + 1 and 50 + 2. Without a place the result
    // is the zero vector.
    EXPECT_FLOAT_EQ(101.0f, world_position.x);
    EXPECT_FLOAT_EQ(52.0f, world_position.y);
    EXPECT_EQ(fw::Vec2(), vyk_ActivePlace::GetWorldPos(nullptr));
}

TEST_F(ActivePlaceTest, PlainQueriesAndSetters)
{
    vyk_ActivePlace* place = attach(5, holder);
    EXPECT_EQ(place->index, place->GetOwnerId());
    place->baseNode->setAnchorPoint(fw::Vec2(0.25f, 1.0f));
    EXPECT_EQ(fw::Vec2(0.25f, 1.0f), place->GetAnchorPoint());
    EXPECT_FALSE(place->HasGGName());
    place->ggName = "hero";
    EXPECT_TRUE(place->HasGGName());
    // One call sets both the current and the initial durability, so the new value also becomes the
    // starting one.
    place->SetDurability(40.0f);
    EXPECT_FLOAT_EQ(40.0f, place->durability);
    EXPECT_FLOAT_EQ(40.0f, place->initialDurability);
    place->SetAnimSwapName("walk");
    EXPECT_EQ("walk", place->animSwapName);
    // Null is accepted and empties the name.
    place->SetAnimSwapName(nullptr);
    EXPECT_EQ("", place->animSwapName);
    place->SetIntervalsBlocked(true);
    EXPECT_EQ(1, place->intervalsBlocked);

    const struct
    {
        const char* text;
        bool visible;
    } keys[] = {
        {"Visible", true}, {"Visible_3", true}, {"visible", false},
        {"Visibl", false}, {"", false},         {nullptr, false},
    };
    // A key counts when it begins with "Visible", in exactly this case; "Visibl" is one letter
    // short and null is simply no key. The message swaps null for a word because a null text must
    // not be streamed.
    for (const auto& key : keys)
        EXPECT_EQ(key.visible, vykcom_IsVisibleKey(key.text)) << (key.text ? key.text : "null");
}
