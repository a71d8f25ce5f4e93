// Node list: parsing the "Nodes" text into records, building the tree with its parallax nodes
// and layers, the layer rules and the move of a node that keeps its place on screen.
#include "engine/core/scene/node_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log_capture.h"
#include "framework/scene/parallax_node.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace {

// One list entry and the values its record must end with. The members after entry stand in the
// order of the text: the name before the colon, then the nine comma-separated fields. The cases
// are brace-initialised by position, so a member moved here would silently shift their values.
struct RecordCase
{
    const char* entry;
    const char* name;
    int placeId;
    int tag;
    int z;
    int parentTag;
    const char* parentName;
    int kind;
    // True is also the start value: an entry that ends before its seventh field leaves the side at
    // back.
    bool back;
    float ratioX;
    float ratioY;
};

TEST(NodeListParse, EntriesFillTheirRecordsAndMissingFieldsKeepTheirStartValues)
{
    // Traced for Door: its six fields give place 1, tag 101, z 2, parent tag 100, parent Ground
    // and kind 0, and the side and ratios stay at back, 0 and 0. In F the parent name is empty but
    // still takes up its position, so the 2 after it is read as the kind.
    const RecordCase cases[] = {
        {"Hills:-1,12,2,-1,Sky,3,back,0.5,0.5", "Hills", -1, 12, 2, -1, "Sky", 3, true, 0.5f, 0.5f},
        {"A:5", "A", 5, -1, 0, -1, "", 0, true, 0.0f, 0.0f},
        {"Door:1,101,2,100,Ground,0", "Door", 1, 101, 2, 100, "Ground", 0, true, 0.0f, 0.0f},
        // Eight fields: the ratio needs all nine.
        {"Near:-1,13,1,-1,Sky,3,front,0.5", "Near", -1, 13, 1, -1, "Sky", 3, false, 0.0f, 0.0f},
        // Only the exact word "back" selects the back side.
        {"F:-1,20,0,-1,,2,Back", "F", -1, 20, 0, -1, "", 2, false, 0.0f, 0.0f},
        // Numbers that are no numbers read as 0.
        {"N:x,y,z,w", "N", 0, 0, 0, 0, "", 0, true, 0.0f, 0.0f},
        // No ":" at all, and a name without fields: start values, no name.
        {"NoFields", "", -1, -1, 0, -1, "", 0, true, 0.0f, 0.0f},
        {"Empty:", "", -1, -1, 0, -1, "", 0, true, 0.0f, 0.0f},
    };
    for (const RecordCase& item : cases) {
        SCOPED_TRACE(item.entry);
        std::unique_ptr<vyk_NodeRecord[]> records;
        // Starting at -1 makes a parser that never writes the count fail the check below.
        int32_t count = -1;
        ASSERT_TRUE(vykcom_ParseNodesList(item.entry, records, count));
        // Text without a usable field still yields one record, so a bad entry is counted and not
        // dropped. This must hold before records[0] is read.
        ASSERT_EQ(count, 1);
        const vyk_NodeRecord& record = records[0];
        EXPECT_STREQ(record.name, item.name);
        EXPECT_EQ(record.placeId, item.placeId);
        EXPECT_EQ(record.tag, item.tag);
        EXPECT_EQ(record.z, item.z);
        EXPECT_EQ(record.parentTag, item.parentTag);
        EXPECT_STREQ(record.parentName, item.parentName);
        EXPECT_EQ(record.kind, item.kind);
        EXPECT_EQ(record.back != 0, item.back);
        EXPECT_FLOAT_EQ(record.ratioX, item.ratioX);
        EXPECT_FLOAT_EQ(record.ratioY, item.ratioY);
    }
}

TEST(NodeListParse, CountsPiecesCutsLongNamesAndLogsBadEntries)
{
    // The capture has to exist before the parse whose message is counted further down.
    fw::LogCapture log;
    std::unique_ptr<vyk_NodeRecord[]> records;
    int32_t count = 0;
    // Seventy characters test the cut only while NameSize - 1 is below 70. With a larger NameSize,
    // substr would return the whole name and the checks would pass with nothing cut.
    const std::string longName(70, 'n');
    ASSERT_TRUE(vykcom_ParseNodesList(longName + ":1,2,3,4," + longName + ";broken;B:2", records, count));
    ASSERT_EQ(count, 3);
    // One place of NameSize is kept for the terminating zero, hence the - 1.
    EXPECT_EQ(std::string(records[0].name), longName.substr(0, vyk_NodeRecord::NameSize - 1));
    EXPECT_EQ(std::string(records[0].parentName), longName.substr(0, vyk_NodeRecord::NameSize - 1));
    EXPECT_EQ(log.count("Nodes list initialization error - param broken not correct"), 1u);
    // The broken middle piece keeps its slot, so B is found at index 2 and not at 1.
    EXPECT_STREQ(records[2].name, "B");

    // records and count still hold the three entries from above. Empty text counts as success, and
    // it must overwrite both: the count becomes 0 and the old array is let go.
    ASSERT_TRUE(vykcom_ParseNodesList("", records, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records, nullptr);
}

// A scene with its input layer as world layer and an empty "Root", made as the loader makes it.
class NodeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first, since the scene and its layer are created while it exists
        // and in its running state.
        app = std::make_unique<vyk_Application>("NodeListTest", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        // Message boxes are collected as "title: text" instead of being shown. The handler that
        // was set before is kept so that TearDown can put it back.
        previousBoxHandler = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + ": " + text); });
        vyk_MLayer* layer = nullptr;
        vykcom_CreateSceneAndLayer(&layer, &scene, "nodes", fw::ValueMap());
        ASSERT_NE(scene, nullptr);
        // The fixture holds its own reference, so the scene pointer stays valid through the
        // teardown calls until TearDown releases it.
        scene->retain();
        // Both build and byTag start from the world layer, so it must be set before a test uses
        // them.
        scene->SetWorldLayer(layer);
        ASSERT_NE(vykcom_CreateSceneRoot(scene, "/nodes/scenes", "nodes"), nullptr);
    }

    // GoogleTest runs this even after a fatal failure in SetUp, which is why scene may still be
    // null here. The scene is torn down and released before the application goes. The box handler
    // is restored because the lambda captures this fixture and must not outlive it.
    void TearDown() override
    {
        vykcom_TeardownScene(nullptr);
        vykcom_SetCurrentScene(nullptr);
        if (scene) scene->release();
        app.reset();
        platform::setMessageBoxHandler(previousBoxHandler);
    }

    // Runs the whole life of a list: parse the text, make and link the nodes, free the records.
    // The nodes stay in the tree after the records are gone, so tests look them up afterwards.
    fw::Node* build(const std::string& nodes)
    {
        scene->InitNodesList(nodes);
        scene->HandleNodeList();
        scene->FreeNodesList();
        return scene->GetWorldLayer();
    }

    // Searches from the world layer, so it reaches nodes below the root as well as layers below
    // the parallax nodes. The result is null when no node has the tag.
    fw::Node* byTag(int tag) { return vykcom_FindChildByTag(scene->GetWorldLayer(), tag); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    fwtest::HeadlessDirector headless;
    std::unique_ptr<vyk_Application> app;
    vyk_Scene* scene = nullptr;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previousBoxHandler;
};

TEST_F(NodeListTest, BuildsParallaxNodesLayersPlainNodesAndParentLinks)
{
    fw::LogCapture log;
    // C names D, which comes later in the list, so the parents can be looked up only once the
    // nodes have been made. NoTag and Untagged both end up with tag -1.
    build("Back:-1,10,0,-1,,2,back;Sky:-1,11,2,-1,Back,3,back,0.25,0.5;"
          "Front:-1,20,0,-1,,2,front;Grass:-1,21,0,-1,Front,3,front,1.5,1;"
          "Ground:0,100,4,-1,,0;Door:1,101,2,100,Ground,0;Lost:-1,102,1,999,Nowhere,0;"
          "NoTag:3;Untagged:-1,-1,0,100,Ground,0;C:-1,50,0,51,D,0;D:-1,51,0,50,C,0");

    fw::ParallaxNode* back = scene->GetBackParallax();
    fw::ParallaxNode* front = scene->GetFrontParallax();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->getName(), "BACK PARALLAX");
    // Both records give z 0, yet the parallax nodes get -1 and 1, which orders the back one before
    // the front one.
    EXPECT_EQ(back->getLocalZOrder(), -1);
    EXPECT_EQ(front->getName(), "FRONT PARALLAX");
    EXPECT_EQ(front->getLocalZOrder(), 1);
    EXPECT_EQ(back->getParent(), scene->GetWorldLayer());

    auto* sky = dynamic_cast<vyk_ParallaxSlot*>(byTag(11));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getParent(), back);
    EXPECT_EQ(sky->getLocalZOrder(), 2);
    // The two ratios differ, so a swap of x and y would show.
    EXPECT_FLOAT_EQ(sky->GetRatioX(), 0.25f);
    EXPECT_FLOAT_EQ(sky->GetRatioY(), 0.5f);
    EXPECT_EQ(byTag(21)->getParent(), front);

    fw::Node* ground = byTag(100);
    fw::Node* door = byTag(101);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(ground->getParent(), scene->GetRootLayer());
    EXPECT_EQ(ground->getLocalZOrder(), 4);
    EXPECT_EQ(door->getParent(), ground);
    // Places attach to their nodes; the child's place names its parent's place.
    vyk_ActivePlace* groundPlace = vykcom_GetActivePlaceOfNode(ground);
    vyk_ActivePlace* doorPlace = vykcom_GetActivePlaceOfNode(door);
    ASSERT_NE(groundPlace, nullptr);
    ASSERT_NE(doorPlace, nullptr);
    EXPECT_EQ(groundPlace->index, 0);
    EXPECT_EQ(doorPlace->index, 1);
    EXPECT_EQ(doorPlace->parentIndex, 0);

    // An unknown parent tag leaves the node under the root; an untagged record made no node.
    EXPECT_EQ(byTag(102)->getParent(), scene->GetRootLayer());
    // Untagged names an existing parent, Ground. The failed lookup is that of the record's own
    // node, because tag -1 made none.
    EXPECT_EQ(log.count("Can't found node tag -1 name Untagged when set parent"), 1u);
    // Entry NoTag asked for place 3, but with no node made there is nothing for the place to
    // attach to.
    EXPECT_EQ(vykcom_GetActivePlace(3), nullptr);
    // Two nodes naming each other as parent: the second move would close a loop and is refused.
    EXPECT_EQ(byTag(50)->getParent(), byTag(51));
    // C is hung below D first. D then keeps the place it had, under the root.
    EXPECT_EQ(byTag(51)->getParent(), scene->GetRootLayer());
    EXPECT_EQ(log.count("Node D cannot be a child of its own descendant C"), 1u);
    // Unknown parents, untagged records and loops are only logged and do not reach the user as a
    // box.
    EXPECT_TRUE(boxes.empty());
}

// A parent tag held by one node names that node; held by several, it names the first of them
// in depth-first order of the tree as it stands when the child is hung.
TEST_F(NodeListTest, ParentTagsNameTheFirstNodeHoldingThemInTheTree)
{
    build("A:-1,100,0,-1,,0;B:-1,100,0,-1,,0;C:-1,101,0,100,A,0;D:-1,102,0,101,C,0");
    fw::Node* root = scene->GetRootLayer();
    // Relies on children of equal z keeping their list order; the name checks below confirm it.
    fw::Node* a = root->getChildren().at(0);
    fw::Node* b = root->getChildren().at(1);
    ASSERT_EQ(a->getName(), "A");
    ASSERT_EQ(b->getName(), "B");
    fw::Node* c = vykcom_FindChildByName(root, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getParent(), a);
    // D ends three levels below the root, by way of A and C, so parents are also found below the
    // root's direct children.
    EXPECT_EQ(vykcom_FindChildByName(root, "D")->getParent(), c);
}

TEST_F(NodeListTest, ParallaxFailuresReachTheUserAndTheRestIsBuilt)
{
    // Orphan is of kind 3 but the list has no kind 2 entry, so there is no back parallax node to
    // hold it.
    build("Orphan:-1,11,0,-1,Back,3,back,0.5,0.5;Ground:-1,100,0,-1,,0");
    // Comparing the whole vector also proves that no second box appeared.
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: HandleNodeList cannot create parallax layer:Orphan"});
    EXPECT_EQ(byTag(11), nullptr);
    ASSERT_NE(byTag(100), nullptr);
    EXPECT_EQ(byTag(100)->getParent(), scene->GetRootLayer());
}

TEST_F(NodeListTest, ParallaxNodesTakeTheNextFreeTagAndAreMadeOnce)
{
    build("Ground:-1,40,0,-1,,0");
    // Tag -1 asks for one above the highest in use: 40 + 1 = 41.
    ASSERT_TRUE(scene->CreateParallax(true, -1));
    EXPECT_EQ(scene->GetBackParallax()->getTag(), 41);
    fw::ParallaxNode* first = scene->GetBackParallax();
    // The second call reports success but makes nothing, and its tag 77 is not taken over.
    EXPECT_TRUE(scene->CreateParallax(true, 77));
    EXPECT_EQ(scene->GetBackParallax(), first);
    EXPECT_FALSE(scene->AddParallaxLayer(false, "NoFront", 0, 1.0f, 1.0f, -1));
    ASSERT_TRUE(scene->AddParallaxLayer(true, "Layer", 0, 1.0f, 1.0f, -1));
    // 42 follows 41, so neither the ignored 77 nor the failed front layer used up a tag.
    EXPECT_EQ(scene->GetBackParallax()->getChildren().back()->getTag(), 42);
}

// A tag read from the list saturates at the largest int; the nodes made after it take that tag
// too instead of running past it.
TEST_F(NodeListTest, NodesMadeBesideTheLargestTagKeepIt)
{
    build("Ground:-1,77777777777777777,0,-1,,0");
    const int largest = std::numeric_limits<int>::max();
    ASSERT_NE(byTag(largest), nullptr);
    ASSERT_TRUE(scene->CreateParallax(true, -1));
    // Adding 1 to the largest int would overflow, so the tag is repeated and is no longer unique.
    EXPECT_EQ(scene->GetBackParallax()->getTag(), largest);
    ASSERT_TRUE(scene->AddParallaxLayer(true, "Layer", 0, 1.0f, 1.0f, -1));
    EXPECT_EQ(scene->GetBackParallax()->getChildren().back()->getTag(), largest);
    vyk_Node* made = nullptr;
    scene->CreateNode("Made", 0, scene->GetRootLayer(), &made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTag(), largest);
}

TEST_F(NodeListTest, LayerKindsAndTheLayerRule)
{
    build("Back:-1,10,0,-1,,2,back;Sky:-1,11,0,-1,Back,3,back,0.5,0.5;A:-1,100,0,-1,,0;B:-1,101,0,-1,,0");
    fw::Node* parallax = scene->GetBackParallax();
    fw::Node* sky = byTag(11);
    fw::Node* a = byTag(100);
    fw::Node* b = byTag(101);
    fw::Node* root = scene->GetRootLayer();
    EXPECT_EQ(scene->GetNodeLayerKind(nullptr), vykLayerKind_None);
    EXPECT_EQ(scene->GetNodeLayerKind(parallax), vykLayerKind_Parallax);
    EXPECT_EQ(scene->GetNodeLayerKind(root), vykLayerKind_Root);
    EXPECT_EQ(scene->GetNodeLayerKind(sky), vykLayerKind_ParallaxLayer);
    EXPECT_EQ(scene->GetNodeLayerKind(a), vykLayerKind_Node);

    struct Case
    {
        fw::Node* node;
        fw::Node* parent;
        bool allowed;
    };
    // A plain node may go under another node, the root or a parallax layer, but not under itself,
    // under nothing or directly under a parallax node. A parallax layer is refused even under the
    // root, and the root cannot go under a node.
    const Case cases[] = {
        {a, b, true},         {a, root, true},      {a, sky, true},    {a, a, false},
        {a, nullptr, false},  {sky, root, false},   {root, a, false},  {a, parallax, false},
    };
    fw::LogCapture log;
    for (const Case& item : cases)
        EXPECT_EQ(scene->CheckLayerParent(item.node, item.parent), item.allowed);
    // Of the refused pairs, only Sky under the root writes this line.
    EXPECT_EQ(log.count("Node Sky can be child of Root or Parallax layers only"), 1u);
}

TEST_F(NodeListTest, MoveKeepsTheScenePositionAndTheRunningTimers)
{
    build("A:-1,100,0,-1,,0;B:-1,101,0,-1,,0");
    fw::Node* a = byTag(100);
    fw::Node* b = byTag(101);
    a->setPosition(fw::Vec2(300.0f, 200.0f));
    b->setPosition(fw::Vec2(100.0f, 50.0f));
    // The callback does nothing; only its key matters, to show that the move did not stop the
    // node's timers.
    a->schedule([](float) {}, "tick");
    // Taken once before the move, so both positions are measured against the same layers.
    const vykcom_SceneLayers layers = vykcom_CurrentSceneLayers(scene);
    const fw::Vec2 before = vykcom_NodeToScenePositionAR(a, false, fw::Vec2(), layers);

    // Traced: A at (300, 200) goes under B at (100, 50), so its new position is (300 - 100, 200 -
    // 50) = (200, 150).
    ASSERT_TRUE(scene->MoveNodeToLayer(a, b, true));
    EXPECT_EQ(a->getParent(), b);
    // The offset between the origins is kept as the new position.
    EXPECT_EQ(a->getPosition(), fw::Vec2(200.0f, 150.0f));
    EXPECT_TRUE(a->isScheduled("tick"));
    EXPECT_EQ(vykcom_NodeToScenePositionAR(a, false, fw::Vec2(), layers), before);

    // A parallax layer never moves; a refused move leaves the node where it was.
    EXPECT_FALSE(scene->MoveNodeToLayer(b, nullptr, true));
    // The refused call passed no target layer at all; b is an ordinary node and stays under the
    // root.
    EXPECT_EQ(b->getParent(), scene->GetRootLayer());
}

TEST_F(NodeListTest, CreateNodeTakesTheNextTagAndNeedsAParent)
{
    build("A:-1,100,0,-1,,0");
    vyk_Node* made = nullptr;
    scene->CreateNode("Made", 3, scene->GetRootLayer(), &made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Made");
    // The highest tag in the tree is 100, so the new node gets 101.
    EXPECT_EQ(made->getTag(), 101);
    EXPECT_EQ(made->getLocalZOrder(), 3);
    EXPECT_EQ(made->getParent(), scene->GetRootLayer());

    fw::LogCapture log;
    vyk_Node* none = nullptr;
    // Without a parent nothing is created: the out pointer stays null and the reason goes to the
    // log.
    scene->CreateNode("None", 0, nullptr, &none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.count("Cannot create node - aParent = 0"), 1u);
}

} // namespace
