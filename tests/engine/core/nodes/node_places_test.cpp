// Node operations through the node's active place: removal releases a place or removes a
// plain node, enabling reaches the place of the node, body removal and motion records, kind
// filters by type, team and family, armature activity, and the player count.
#include "engine/core/nodes/node_places.h"

#include <gtest/gtest.h>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/data/kind_filter.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/autorelease_pool.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"
#include "support/headless_director.h"

namespace {

// The holder belongs to no scene, so the fixture keeps it alive itself. Places sit in a table
// shared by the whole process, which is why it is emptied both before and after each test.
class NodePlacesTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        holder = fw::Node::create();
        // A created node is only held by the autorelease pool; this reference keeps it for the
        // whole test and is given back in TearDown.
        holder->retain();
        vykcom_ClearActivePlaces(false);
    }
    void TearDown() override
    {
        // The order matters: places are cleared while the nodes they are attached to still exist,
        // then the holder goes with its children, and the pool drops its remaining references
        // last.
        vykcom_ClearActivePlaces(true);
        holder->release();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A node below the holder carrying a new place; its slot index in index.
    fw::Node* placeNode(int tag, int& index)
    {
        fw::Node* node = fw::Node::create();
        node->setTag(tag);
        holder->addChild(node);
        index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false);
        return node;
    }

    fw::Node* holder = nullptr;
};

TEST_F(NodePlacesTest, RemovalReleasesThePlaceOrRemovesThePlainNode)
{
    int index = -1;
    fw::Node* withPlace = placeNode(7, index);
    // A valid slot index starts at 0, so a negative one would mean that no place was attached.
    ASSERT_GE(index, 0);
    fw::Node* plain = fw::Node::create();
    holder->addChild(plain);

    EXPECT_TRUE(vykcom_RemoveNodeOrTag(withPlace));
    EXPECT_EQ(vykcom_GetActivePlace(index), nullptr) << "the slot is free again";
    // The holder had two children; the 1 left is the plain node, so releasing the place also took
    // its node out of the tree.
    EXPECT_EQ(holder->getChildrenCount(), 1u);

    EXPECT_TRUE(vykcom_RemoveNodeOrTag(plain));
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    // With no node there is nothing to remove, which is reported as false.
    EXPECT_FALSE(vykcom_RemoveNodeOrTag(nullptr));
}

TEST_F(NodePlacesTest, EnablingReachesTheNodesPlace)
{
    int index = -1;
    fw::Node* node = placeNode(9, index);
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    ASSERT_NE(place, nullptr);

    vykcom_SetPlaceEnabled(node, vyk_ActivePlace::EnableFlags, false);
    EXPECT_TRUE(place->IsDisabled());
    // The mask records what is disabled: after a call with false, its first word equals the flags
    // that were passed.
    EXPECT_EQ(place->enableMask[0], vyk_ActivePlace::EnableFlags);
    vykcom_SetPlaceEnabled(node, vyk_ActivePlace::EnableFlags, true);
    EXPECT_FALSE(place->IsDisabled());

    // A node without a place and no node at all change nothing.
    vykcom_SetPlaceEnabled(holder, vyk_ActivePlace::EnableFlags, false);
    vykcom_SetPlaceEnabled(nullptr, vyk_ActivePlace::EnableFlags, false);
    // The place was enabled again above, so it would show here if either call had reached it by
    // mistake.
    EXPECT_FALSE(place->IsDisabled());
}

TEST_F(NodePlacesTest, KindFilterByTypeTeamAndFamily)
{
    int wolfIndex = -1;
    fw::Node* wolf = placeNode(11, wolfIndex);
    int sheepIndex = -1;
    placeNode(12, sheepIndex);
    // The capital letter is deliberate: the filters below write red and RED, and both must match
    // this team.
    vykcom_GetActivePlace(wolfIndex)->team = "Red";
    vykcom_GetActivePlace(wolfIndex)->family = "wolf";
    vykcom_GetActivePlace(sheepIndex)->team = "blue";
    fw::Node* plain = fw::Node::create();
    holder->addChild(plain);

    // A placeIndex of -1 makes the filter ask the node's own place; any other value names the
    // place whose team is compared instead.
    struct Case
    {
        const char* filter;
        const fw::Node* node;
        int placeIndex;
        bool expected;
    };
    // The & separates alternatives: for Team=green&RED the wolf's team Red fails on green but
    // matches RED without regard to case, so the row expects true. An empty filter accepts even a
    // node without a place.
    const Case cases[] = {
        {"", plain, -1, true},
        {"AP", wolf, -1, true},
        {"AP", plain, -1, false},
        {"Char,Weapon", wolf, -1, false},
        {"AP,Team=red", wolf, -1, true},
        {"AP,Team=green&RED", wolf, -1, true},
        {"AP,Team=green", wolf, -1, false},
        {"AP,Family=wolf", wolf, -1, true},
        {"AP,Family=dog", wolf, -1, false},
        // With both names the team alone decides.
        {"AP,Team=blue,Family=wolf", wolf, -1, false},
        {"AP,Team=red,Family=dog", wolf, -1, true},
        // The team of the place named by index, not the node's own.
        {"AP,Team=red", wolf, sheepIndex, false},
        {"AP,Team=blue", wolf, sheepIndex, true},
        // No name list, or no place to ask, never matches.
        {"AP,Team", wolf, -1, false},
        {"AP,Team=red", plain, -1, false},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace adds the filter text that tells which row
        // failed.
        SCOPED_TRACE(c.filter);
        // Each row parses into a new filter, so nothing from the previous text can carry over.
        vykcom_KindFilter filter;
        vykcom_KindFilterFromText(filter, c.filter);
        EXPECT_EQ(vykcom_MatchKindFilter(c.node, &filter, c.placeIndex), c.expected);
    }
    // This filter was never filled from text, yet a null node is still refused; so is a null
    // filter with a valid node.
    vykcom_KindFilter any;
    EXPECT_FALSE(vykcom_MatchKindFilter(nullptr, &any, -1));
    EXPECT_FALSE(vykcom_MatchKindFilter(wolf, nullptr, -1));
}

TEST_F(NodePlacesTest, RemovingABodyForgetsThePlacesMotion)
{
    vyk_Node* node = vyk_Node::create();
    holder->addChild(node);
    const int index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false);
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    ASSERT_NE(place, nullptr);
    node->setPhysicsBody(fw::PhysicsBody::createBox(fw::Size(10, 10)));
    // Every field checked later first gets a value other than its cleared one, otherwise the test
    // would pass without any clearing.
    place->jointsWord = 2;
    place->rotationJointsWord = 1;
    place->jointDesc.type = 1;
    place->jointDesc.bodyNode = node;
    place->jointDesc.point2 = fw::Vec2(3, 4);
    place->rotationJointDesc.number1 = 5.0f;

    // For this node the result is 0 although the body does go away, as the next check shows; a
    // caller can't read it as a success flag.
    EXPECT_EQ(vykcom_RemoveBodyOfNode(node), 0);
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(place->jointsWord, 0u);
    EXPECT_EQ(place->rotationJointsWord, 0u);
    // A forgotten joint record has type -1, a null body node and zero numbers, so 0 is not the
    // cleared value of the type.
    EXPECT_EQ(place->jointDesc.type, -1);
    EXPECT_EQ(place->jointDesc.bodyNode, nullptr);
    EXPECT_EQ(place->jointDesc.point2, fw::Vec2::ZERO);
    EXPECT_EQ(place->rotationJointDesc.number1, 0.0f);

    // A plain node answers its component removal, 1 also without a body; null gives 0.
    fw::Node* plain = fw::Node::create();
    holder->addChild(plain);
    plain->setPhysicsBody(fw::PhysicsBody::createBox(fw::Size(10, 10)));
    EXPECT_EQ(vykcom_RemoveBodyOfNode(plain), 1);
    EXPECT_EQ(plain->getPhysicsBody(), nullptr);
    EXPECT_EQ(vykcom_RemoveBodyOfNode(plain), 1);
    EXPECT_EQ(vykcom_RemoveBodyOfNode(nullptr), 0);
}

using NodeActivityTest = vyktest::LoadedSceneTest;

TEST_F(NodeActivityTest, AnArmatureIsActiveWhileItPlays)
{
    // The folder has to be on the search path before the load, which names the armature only as
    // probe.
    vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
    vyk_Armature* armature = vyk_Armature::Load(nullptr, nullptr, "probe", "", 1.0f, 1.0f, 1.0f, false);
    ASSERT_NE(armature, nullptr);
    // The armature is added to no parent, so the test holds its own reference until the release at
    // the end.
    armature->retain();
    EXPECT_FALSE(vykcom_IsNodeActive(armature)) << "nothing played yet";
    // The start is asserted, so a missing animation fails here and is not mistaken for a wrong
    // activity answer below.
    ASSERT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 0, 0));
    EXPECT_TRUE(vykcom_IsNodeActive(armature));
    // A one-shot animation ends by itself in the update after the one that completed it.
    armature->update(60.0f);
    // The long step of 60 completes the animation and this short one lets it end, so both updates
    // are needed before the armature counts as inactive.
    armature->update(0.01f);
    EXPECT_FALSE(vykcom_IsNodeActive(armature));
    EXPECT_FALSE(vykcom_IsNodeActive(nullptr));
    armature->release();
}

TEST(PlayerCount, LocalPlayersPlusTheFirstIndex)
{
    // This test has no fixture, so it resets the shared settings itself, before for a known start
    // and after to leave nothing behind.
    vykcom_ResetOptionSettings();
    vykcom_Settings().localPlayers = 2;
    vykcom_Settings().firstPlayerOffset = 5;
    // The count is 2 + 5 = 7; as the two values differ and neither is 0, leaving one out would
    // give another number.
    EXPECT_EQ(vykcom_GetPlayerCount(), 7);
    vykcom_ResetOptionSettings();
}

} // namespace
