// Node type tags: the flags each kind of node reports, which nodes count as engine nodes,
// the player's character flag, and the flags meeting the kind filter's masks.
#include "engine/core/nodes/node_types.h"

#include <gtest/gtest.h>

#include "engine/core/data/kind_filter.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "tests/support/headless_director.h"

namespace {

// Checks which type number and engine-node answer a node gets from the tag in its user data, and
// how a kind filter judges that number. The tests hang shared tag objects on plain framework
// nodes, so no gameplay objects are needed. A character's number also depends on a query function
// that vyk_CharUserData keeps for the whole process. A test that installs the query therefore sets
// it back to null before it ends.
class NodeTypesTest : public fwtest::HeadlessDirectorTest
{
protected:
    // A framework node carrying the given tag, as gameplay objects carry theirs.
    static fw::Node* taggedNode(vyk_NodeUserData* tag)
    {
        fw::Node* node = fw::Node::create();
        node->setUserData(tag);
        return node;
    }
};

TEST_F(NodeTypesTest, EachKindOfNodeReportsItsFlags)
{
    struct Case
    {
        const char* what;
        fw::Node* node;
        uint32_t type;
        bool engineNode;
    };
    // The number alone does not identify an engine node: null and vyk_Node both give 0, and only
    // the second answer tells them apart. The character gives a plain 8 because no query is
    // installed here.
    const Case cases[] = {
        {"null", nullptr, 0, false},
        {"plain framework node", fw::Node::create(), 1, false},
        {"vyk_Node", vyk_Node::create(), 0, true},
        {"vyk_Slot", vyk_Slot::create(), 512, false},
        {"character", taggedNode(vyk_CharUserData::SharedTag()), 8, true},
        {"weapon", taggedNode(vyk_WeaponUserData::SharedTag()), 16, true},
        {"bullet", taggedNode(vyk_BulletUserData::SharedTag()), 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vykutils_GetNodeType(c.node), c.type);
        EXPECT_EQ(vykutils_IsEngineNode(c.node), c.engineNode);
    }
}

TEST_F(NodeTypesTest, EngineNodesShareOneTagObject)
{
    vyk_Node* a = vyk_Node::create();
    vyk_Node* b = vyk_Node::create();
    // These checks compare pointers, not contents: both nodes hold the same tag object, so nothing
    // that belongs to a single node can be stored in it.
    EXPECT_EQ(a->getUserData(), b->getUserData());
    EXPECT_EQ(a->getUserData(), vyk_NodeUserData::SharedTag());
    EXPECT_EQ(vyk_Slot::create()->getUserData(), vyk_SlotUserData::SharedTag());
}

// The query takes no arguments, so the tests choose its answer through this variable. It holds no
// reference to the node.
const fw::Node* currentCharacter = nullptr;
const fw::Node* askCurrentCharacter()
{
    return currentCharacter;
}

TEST_F(NodeTypesTest, CurrentPlayersCharacterReportsTen)
{
    fw::Node* player = taggedNode(vyk_CharUserData::SharedTag());
    fw::Node* other = taggedNode(vyk_CharUserData::SharedTag());

    EXPECT_EQ(vykutils_GetNodeType(player), 8u) << "no registry asked yet";
    vyk_CharUserData::SetCurrentCharacterQuery(askCurrentCharacter);
    // The node is named after the query was installed, so the flag has to be worked out on each
    // call: 8 for a character plus 2 for the current one gives 10.
    currentCharacter = player;
    EXPECT_EQ(vykutils_GetNodeType(player), 10u);
    EXPECT_EQ(vykutils_GetNodeType(other), 8u);
    // Both nodes carry the same tag object, so the swap from 10 and 8 to 8 and 10 can only come
    // from comparing the node itself.
    currentCharacter = other;
    EXPECT_EQ(vykutils_GetNodeType(player), 8u);
    EXPECT_EQ(vykutils_GetNodeType(other), 10u);
    vyk_CharUserData::SetCurrentCharacterQuery(nullptr);
    currentCharacter = nullptr;
    EXPECT_EQ(vykutils_GetNodeType(other), 8u);
}

// The flags are bits that the kind filter tests with its masks: the player's character (10)
// answers to both "Char" (8) and "GG" (2); a weapon is not a bullet.
TEST_F(NodeTypesTest, FlagsMeetTheKindFilterMasks)
{
    fw::Node* player = taggedNode(vyk_CharUserData::SharedTag());
    currentCharacter = player;
    vyk_CharUserData::SetCurrentCharacterQuery(askCurrentCharacter);
    fw::Node* weapon = taggedNode(vyk_WeaponUserData::SharedTag());
    fw::Node* bullet = taggedNode(vyk_BulletUserData::SharedTag());

    struct Case
    {
        const char* filter;
        fw::Node* node;
        bool accepted;
    };
    const Case cases[] = {
        {"GG", player, true},     {"Char", player, true},    {"Bullet", player, false},
        {"Bullet", bullet, true}, {"Bullet", weapon, false}, {"Weapon", weapon, true},
        {"GG", weapon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        vykcom_KindFilter filter;
        vykcom_KindFilterFromText(filter, c.filter);
        EXPECT_EQ(vykcom_KindFilterAccepts(filter, vykutils_GetNodeType(c.node), nullptr, nullptr),
                  c.accepted);
    }
    vyk_CharUserData::SetCurrentCharacterQuery(nullptr);
    // A pointer left here could equal the address of a node made by a later test, which would then
    // report 10 instead of 8.
    currentCharacter = nullptr;
}

} // namespace
