// Node search: the walk's order, skipping and stopping, its user-data copies, the finders by
// name and tag, the largest tag, node existence and the relations between nodes.
#include "engine/core/nodes/node_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/scene/node.h"
#include "tests/support/headless_director.h"
#include "tests/support/node_chain.h"

namespace {

// root
//  +- a   "a" tag 1
//  |   +- a1  "x" tag 5
//  |   +- a2  "y" tag 7
//  +- b   "x" tag 3
//      +- b1  "z" tag 9
class NodeSearchTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        root = make("root", 100);
        root->retain();
        a = make("a", 1);
        a1 = make("x", 5);
        a2 = make("y", 7);
        b = make("x", 3);
        b1 = make("z", 9);
        root->addChild(a);
        a->addChild(a1);
        a->addChild(a2);
        root->addChild(b);
        b->addChild(b1);
    }
    void TearDown() override { root->release(); }

    static fw::Node* make(const char* name, int tag)
    {
        fw::Node* node = fw::Node::create();
        node->setName(name);
        node->setTag(tag);
        return node;
    }

    fw::Node *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr;
};

// Records the tags visited; the key names a tag whose node answers `extra`.
int record(fw::Node* node, void*, void* out, intptr_t key, intptr_t extra)
{
    static_cast<std::vector<int>*>(out)->push_back(node->getTag());
    return node->getTag() == key ? static_cast<int>(extra) : vykcom_WalkContinue;
}

TEST_F(NodeSearchTest, WalkOrderSkippingAndStopping)
{
    struct Case
    {
        const char* what;
        int tag; // node whose predicate answers `answer`
        int answer;
        int result;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"whole tree, depth first", -1, 2, 2, {1, 5, 7, 3, 9}},
        {"1 skips a's subtree, siblings go on", 1, 1, 2, {1, 3, 9}},
        {"0 at a2 ends the walk", 7, 0, 0, {1, 5, 7}},
        {"0 at the last node", 9, 0, 0, {1, 5, 7, 3, 9}},
        {"other values descend", 1, 42, 2, {1, 5, 7, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> visited;
        EXPECT_EQ(vykcom_WalkNodeTree(root, record, 0, nullptr, &visited, c.tag, c.answer), c.result);
        EXPECT_EQ(visited, c.visited);
    }
    std::vector<int> visited;
    EXPECT_EQ(vykcom_WalkNodeTree(nullptr, record, 0, nullptr, &visited, 0, 0), 2);
    EXPECT_EQ(vykcom_WalkNodeTree(a1, record, 0, nullptr, &visited, 0, 0), 2);
    EXPECT_TRUE(visited.empty());
}

struct Depth
{
    int value;
};
// Records the depth it was given and hands the next depth down to the node's subtree.
int recordDepth(fw::Node* node, void* userData, void* out, intptr_t, intptr_t)
{
    auto* depth = static_cast<Depth*>(userData);
    static_cast<std::vector<std::pair<int, int>>*>(out)->push_back({node->getTag(), depth->value});
    depth->value += 1;
    return vykcom_WalkContinue;
}

TEST_F(NodeSearchTest, EachPredicateStartsFromTheCallersData)
{
    Depth caller{10};
    std::vector<std::pair<int, int>> seen;
    vykcom_WalkNodeTree(root, recordDepth, sizeof(Depth), &caller, &seen, 0, 0);
    // Siblings see the caller's data again; a subtree sees what its parent's predicate left.
    const std::vector<std::pair<int, int>> expected = {{1, 10}, {5, 11}, {7, 11}, {3, 10}, {9, 11}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(caller.value, 10) << "the caller's block is never written";
}

// Removes every node it meets from its parent.
int removeEach(fw::Node* node, void*, void* out, intptr_t, intptr_t)
{
    static_cast<std::vector<int>*>(out)->push_back(node->getTag());
    node->removeFromParent();
    return vykcom_WalkContinue;
}

TEST_F(NodeSearchTest, PredicateMayRemoveTheNodeItIsGiven)
{
    std::vector<int> visited;
    EXPECT_EQ(vykcom_WalkNodeTree(root, removeEach, 0, nullptr, &visited, 0, 0), 2);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(visited, (std::vector<int>{1, 5, 7, 3, 9}));
}

// A tree far deeper than a scene may nest is walked to its bottom without running out of
// stack, the user data handed down the whole way.
TEST_F(NodeSearchTest, TheWalkReachesTheBottomOfAVeryDeepChain)
{
    constexpr int depth = 100000;
    const fwtest::NodeChain chain(b1, depth, [](int i) { return NodeSearchTest::make("deep", 1000 + i); });
    EXPECT_EQ(vykcom_FindChildByTag(root, 1000 + depth - 1), chain.bottom());
    EXPECT_EQ(vykcom_FindChildMaxValue(root), 1000 + depth - 1);
    EXPECT_TRUE(vykcom_NodeExists(chain.bottom(), root));
    Depth caller{0};
    std::vector<std::pair<int, int>> seen;
    vykcom_WalkNodeTree(root, recordDepth, sizeof(Depth), &caller, &seen, 0, 0);
    ASSERT_EQ(seen.size(), 5u + depth);
    // b is at depth 0, b1 at 1, the chain's first node at 2.
    EXPECT_EQ(seen.back(), std::make_pair(1000 + depth - 1, depth + 1));
}

TEST_F(NodeSearchTest, FindByNameAndTag)
{
    struct NameCase
    {
        const char* name;
        fw::Node* expected;
    };
    const NameCase names[] = {
        {"x", a1},                         // first in depth-first order, not the later b
        {"z", b1},      {"root", nullptr}, // the start node itself is not tested
        {"X", nullptr},                    // case matters
        {"", nullptr},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(vykcom_FindChildByName(root, c.name), c.expected) << c.name;
    EXPECT_EQ(vykcom_FindChildByName(b, "x"), nullptr);
    EXPECT_EQ(vykcom_FindChildByName(nullptr, "x"), nullptr);

    struct TagCase
    {
        int tag;
        fw::Node* expected;
    };
    const TagCase tags[] = {{7, a2}, {3, b}, {9, b1}, {100, nullptr}, {42, nullptr}};
    for (const TagCase& c : tags)
        EXPECT_EQ(vykcom_FindChildByTag(root, c.tag), c.expected) << c.tag;
    EXPECT_EQ(vykcom_FindChildByTag(nullptr, 7), nullptr);
}

TEST_F(NodeSearchTest, LargestTagBelowANode)
{
    EXPECT_EQ(vykcom_FindChildMaxValue(root), 9);
    EXPECT_EQ(vykcom_FindChildMaxValue(a), 7);
    EXPECT_EQ(vykcom_FindChildMaxValue(a1), 0) << "no children";
    EXPECT_EQ(vykcom_FindChildMaxValue(nullptr), 0);
    fw::Node* negatives = make("n", 50);
    negatives->addChild(make("m", -1));
    negatives->addChild(make("k", -8));
    EXPECT_EQ(vykcom_FindChildMaxValue(negatives), 0) << "starts from 0";
}

TEST_F(NodeSearchTest, NodeExistsBelowRoot)
{
    EXPECT_TRUE(vykcom_NodeExists(b1, root));
    EXPECT_TRUE(vykcom_NodeExists(a, root));
    EXPECT_FALSE(vykcom_NodeExists(root, root));
    EXPECT_FALSE(vykcom_NodeExists(b1, a));
    EXPECT_FALSE(vykcom_NodeExists(fw::Node::create(), root));
    EXPECT_FALSE(vykcom_NodeExists(nullptr, root));
    EXPECT_FALSE(vykcom_NodeExists(a, nullptr));
}

TEST_F(NodeSearchTest, Relations)
{
    struct Case
    {
        const char* what;
        fw::Node* node;
        fw::Node* ancestor;
        fw::Node* below;
        bool isAncestor;
        bool related;
    };
    const Case cases[] = {
        {"grandchild of root", b1, root, b, true, true},
        {"child", b1, b, b1, true, true},
        {"same node", a, a, nullptr, false, true},
        {"upside down", root, b1, nullptr, false, true},
        {"cousins", a1, b, nullptr, false, false},
        {"siblings", a1, a2, nullptr, false, false},
        {"null ancestor", a1, nullptr, nullptr, false, false},
        {"null node", nullptr, root, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vykcom_AncestorBelow(c.node, c.ancestor), c.below);
        EXPECT_EQ(vykcom_IsAncestor(c.node, c.ancestor), c.isAncestor);
        EXPECT_EQ(vykcom_AreRelated(c.node, c.ancestor), c.related);
        EXPECT_EQ(vykcom_AreRelated(c.ancestor, c.node), c.related);
    }
}

TEST_F(NodeSearchTest, ScaleSummedBelowTheAncestor)
{
    root->setScale(10.0f);
    b->setScale(2.0f);
    b1->setScale(0.5f, 3.0f);
    EXPECT_FLOAT_EQ(vykcom_SumScaleToAncestor(b1, root), 2.5f);
    EXPECT_FLOAT_EQ(vykcom_SumScaleToAncestor(b1, b), 0.5f);
    EXPECT_FLOAT_EQ(vykcom_SumScaleToAncestor(b1, a), 0.0f);
    EXPECT_FLOAT_EQ(vykcom_SumScaleToAncestor(b1, b1), 0.0f);
    EXPECT_FLOAT_EQ(vykcom_SumScaleToAncestor(nullptr, root), 0.0f);
}

TEST_F(NodeSearchTest, RotationSummedBelowTheAncestor)
{
    root->setRotation(90.0f);
    b->setRotation(30.0f);
    b1->setRotation(-45.0f);
    EXPECT_FLOAT_EQ(vykcom_SumRotationToAncestor(b1, root), -15.0f);
    EXPECT_FLOAT_EQ(vykcom_SumRotationToAncestor(b1, b), -45.0f);
    EXPECT_FLOAT_EQ(vykcom_SumRotationToAncestor(b1, a), 0.0f);
    EXPECT_FLOAT_EQ(vykcom_SumRotationToAncestor(b1, nullptr), 0.0f);
}

} // namespace
