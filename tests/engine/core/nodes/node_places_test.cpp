// Node operations through the node's active place: removal releases a place or removes a
// plain node, enabling reaches the place of the node, and the player count.
#include "engine/core/nodes/node_places.h"

#include <gtest/gtest.h>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/scene/node.h"
#include "support/headless_director.h"

namespace {

class NodePlacesTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        holder = fw::Node::create();
        holder->retain();
        vykcom_ClearActivePlaces(false);
    }
    void TearDown() override
    {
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
    ASSERT_GE(index, 0);
    fw::Node* plain = fw::Node::create();
    holder->addChild(plain);

    EXPECT_TRUE(vykcom_RemoveNodeOrTag(withPlace));
    EXPECT_EQ(vykcom_GetActivePlace(index), nullptr) << "the slot is free again";
    EXPECT_EQ(holder->getChildrenCount(), 1u);

    EXPECT_TRUE(vykcom_RemoveNodeOrTag(plain));
    EXPECT_EQ(holder->getChildrenCount(), 0u);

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
    EXPECT_EQ(place->enableMask[0], vyk_ActivePlace::EnableFlags);
    vykcom_SetPlaceEnabled(node, vyk_ActivePlace::EnableFlags, true);
    EXPECT_FALSE(place->IsDisabled());

    // A node without a place and no node at all change nothing.
    vykcom_SetPlaceEnabled(holder, vyk_ActivePlace::EnableFlags, false);
    vykcom_SetPlaceEnabled(nullptr, vyk_ActivePlace::EnableFlags, false);
    EXPECT_FALSE(place->IsDisabled());
}

TEST(PlayerCount, LocalPlayersPlusTheFirstIndex)
{
    vykcom_ResetOptionSettings();
    vykcom_Settings().localPlayers = 2;
    vykcom_Settings().firstPlayerOffset = 5;
    EXPECT_EQ(vykcom_GetPlayerCount(), 7);
    vykcom_ResetOptionSettings();
}

} // namespace
