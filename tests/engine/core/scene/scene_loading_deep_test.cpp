// Scene loads of deep trees, made by the test as scene and adjust files: a chain of places,
// each the parent of the next, and a chain of plain nodes far deeper than a scene may nest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/node_list.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "framework/scene/parallax_node.h"

namespace {

namespace fs = std::filesystem;

class DeepSceneLoadTest : public vyktest::LoadedSceneTest
{
protected:
    void TearDown() override
    {
        LoadedSceneTest::TearDown();
        if (!folder.empty()) fs::remove_all(folder);
    }

    // A folder of its own for the test's scene files, on the search path.
    void prepareFolder()
    {
        folder =
            (fs::temp_directory_path() /
             ("deep_scene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                .string();
        fs::create_directories(folder + "/scenes");
        fs::create_directories(folder + "/r1280x800");
        vykcom_AddSearchPath((folder + "/scenes").c_str());
    }

    // Writes the scene <name>.rlu of count nodes N0, N1, ..., node i the child of node i - 1
    // (tag 1000 + i); with places, node i carries place i, named "p<i>".
    void writeChain(const std::string& name, int count, bool places)
    {
        prepareFolder();
        std::string nodes;
        fw::ValueVector index;
        fw::ValueMap adjust{{"SceneName", fw::Value(name)}, {"Scene_SceneName", fw::Value(name)}};
        for (int i = 0; i < count; ++i) {
            const int tag = 1000 + i;
            const std::string parent =
                i == 0 ? "-1," : std::to_string(tag - 1) + ",N" + std::to_string(i - 1);
            nodes += "N" + std::to_string(i) + ":" + (places ? std::to_string(i) : "-1") + "," +
                     std::to_string(tag) + ",0," + parent + ",0;";
            if (!places) continue;
            index.emplace_back(tag);
            adjust[std::to_string(tag) + "_Name"] = fw::Value("p" + std::to_string(i));
        }
        adjust["Index"] = fw::Value(index);
        fw::FileUtils* files = fw::FileUtils::getInstance();
        ASSERT_TRUE(
            files->writeValueMapToFile({{"Nodes", fw::Value(nodes)}}, folder + "/scenes/" + name + ".rlu"));
        ASSERT_TRUE(files->writeValueMapToFile(adjust, folder + "/r1280x800/" + name + ".adj"));
    }

    // Writes the scene <name>.rlu with the node list nodes, and its adjust file naming the places
    // of tags.
    void writeScene(const std::string& name, const std::string& nodes, const std::vector<int>& tags)
    {
        prepareFolder();
        fw::ValueVector index;
        for (int tag : tags)
            index.emplace_back(tag);
        const fw::ValueMap adjust{{"SceneName", fw::Value(name)}, {"Index", fw::Value(index)}};
        fw::FileUtils* files = fw::FileUtils::getInstance();
        ASSERT_TRUE(
            files->writeValueMapToFile({{"Nodes", fw::Value(nodes)}}, folder + "/scenes/" + name + ".rlu"));
        ASSERT_TRUE(files->writeValueMapToFile(adjust, folder + "/r1280x800/" + name + ".adj"));
    }

    static int depthOf(const fw::Node* node)
    {
        int depth = 0;
        for (const fw::Node* up = node->getParent(); up; up = up->getParent())
            ++depth;
        return depth;
    }

    std::string folder;
};

// Every place of the table, each hung into the "Base" slot of the one before: over 5000 levels.
TEST_F(DeepSceneLoadTest, ChainedPlacesHangEachIntoTheBaseSlotOfTheOneBefore)
{
    writeChain("placechain", vykcom_ActivePlaceSlotCount, true);
    vyk_Scene* scene = load("placechain");
    ASSERT_NE(scene, nullptr);
    for (int i = 1; i < vykcom_ActivePlaceSlotCount; ++i) {
        const vyk_ActivePlace* place = vykcom_GetActivePlace(i);
        auto* before = dynamic_cast<vyk_Node*>(vykcom_GetActivePlace(i - 1)->baseNode);
        ASSERT_TRUE(place && before) << i;
        ASSERT_EQ(place->baseNode->getParent(), before->GetSlot(vyk_Node::SlotBase)) << i;
        ASSERT_EQ(place->parentIndex, i - 1) << i;
        ASSERT_EQ(place->layer, scene->GetRootLayer()) << i;
    }
    EXPECT_GT(depthOf(vykcom_GetActivePlace(vykcom_ActivePlaceSlotCount - 1)->baseNode), 5000);
    for (int i = 0; i < vykcom_ActivePlaceSlotCount; i += 499)
        EXPECT_EQ(static_cast<vyk_Node*>(vykcom_GetActivePlace(i)->baseNode)->GetEnclosingSlot(),
                  scene->GetRootLayer())
            << i;
    headless->frame();
}

// Places hung into the "Base" slots of their parent places carry the layer and the enclosing
// slot of the parallax layer at the top, whatever the order in which the node list hung their
// nodes: each node here is listed before the node it hangs under is hung, so right after the
// node list only the top place knows its layer. Place 5 hangs under a plain node of place 0
// and so is moved with it, not on its own.
TEST_F(DeepSceneLoadTest, PlacesHungIntoTheirParentPlacesTakeTheLayerAndSlotAtTheTop)
{
    writeScene("parented",
               "Back:-1,900,0,-1,,2,back;Far:-1,901,0,900,Back,3,back,0.5,0.5;"
               "P5:5,1005,0,1010,M;M:-1,1010,0,1000,P0;P3:3,1003,0,1000,P0;P0:0,1000,0,1002,P2;"
               "P2:2,1002,0,1001,P1;P1:1,1001,0,901,Far;P4:4,1004,0,-1,",
               {1000, 1001, 1002, 1003, 1004, 1005});
    vyk_Scene* scene = load("parented");
    ASSERT_NE(scene, nullptr);
    const fw::Node* far = vykcom_FindChildByName(scene, "Far");
    ASSERT_NE(far, nullptr);
    const struct
    {
        int place;
        int parent;
        const fw::Node* layer;
        const fw::Node* slot;
    } expected[] = {
        {0, 2, scene->GetParallax(true), far}, {1, -1, scene->GetParallax(true), far},
        {2, 1, scene->GetParallax(true), far}, {3, 0, scene->GetParallax(true), far},
        {4, -1, scene->GetRootLayer(), scene->GetRootLayer()}, {5, -1, scene->GetParallax(true), far},
    };
    for (const auto& want : expected) {
        const vyk_ActivePlace* place = vykcom_GetActivePlace(want.place);
        ASSERT_NE(place, nullptr) << want.place;
        EXPECT_EQ(place->parentIndex, want.parent) << want.place;
        if (want.parent >= 0) {
            EXPECT_EQ(place->baseNode->getParent(),
                      static_cast<vyk_Node*>(vykcom_GetActivePlace(want.parent)->baseNode)->GetSlot(vyk_Node::SlotBase))
                << want.place;
        }
        EXPECT_EQ(place->layer, want.layer) << want.place;
        EXPECT_EQ(static_cast<vyk_Node*>(place->baseNode)->GetEnclosingSlot(), want.slot) << want.place;
    }
}

// Re-parenting takes a place one level down, into the "Base" slot of its parent place: a place
// whose nodes already reach the deepest level stays where the node list hung it (logged),
// while a place beside it with a shallow subtree is moved, however deep the deepest node of
// the scene.
TEST_F(DeepSceneLoadTest, APlaceWhoseNodesWouldPassTheDeepestLevelIsNotReparented)
{
    writeChain("probe", 1, false);
    const int rootDepth = depthOf(load("probe")->GetRootLayer());
    // Place 0 under the root, place 1 under it and a plain chain below place 1 to the deepest
    // level; place 2 under the root, place 3 under it with one plain node below.
    std::string nodes = "P0:0,1000,0,-1,;P1:1,1001,0,1000,P0;P2:2,1002,0,-1,;P3:3,1003,0,1002,P2;Z:-1,1004,0,1003,P3";
    const int chainLength = vykcom_MaxNodeDepth - rootDepth - 2;
    for (int i = 0; i < chainLength; ++i)
        nodes += ";C" + std::to_string(i) + ":-1," + std::to_string(2000 + i) + ",0," +
                 (i == 0 ? std::string("1001") : std::to_string(2000 + i - 1)) + ",";
    writeScene("nearlimit", nodes, {1000, 1001, 1002, 1003});
    fw::LogCapture log;
    vyk_Scene* scene = load("nearlimit");
    ASSERT_NE(scene, nullptr);
    const fw::Node* bottom = vykcom_FindChildByName(scene->GetRootLayer(), "C" + std::to_string(chainLength - 1));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(depthOf(bottom), vykcom_MaxNodeDepth);
    const auto placeNode = [](int index) { return static_cast<vyk_Node*>(vykcom_GetActivePlace(index)->baseNode); };
    EXPECT_EQ(placeNode(1)->getParent(), placeNode(0));
    EXPECT_EQ(log.count("Node P1 would hang deeper than 5120 levels"), 1u);
    EXPECT_EQ(placeNode(3)->getParent(), placeNode(2)->GetSlot(vyk_Node::SlotBase));
}

// Within a batch of moves, a node hung under a framework node carrying an engine tag is
// handed nothing down; the slot handed down later from above still reaches it.
TEST_F(DeepSceneLoadTest, ABatchOfMovesHandsTheSlotPastANodeHungUnderATaggedFrameworkNode)
{
    writeChain("small", 2, false);
    vyk_Scene* scene = load("small");
    ASSERT_NE(scene, nullptr);
    fw::Node* top = vykcom_FindChildByName(scene->GetRootLayer(), "N0");
    ASSERT_NE(top, nullptr);
    fw::Node* tagged = fw::Node::create();
    tagged->setUserData(vyk_WeaponUserData::SharedTag());
    top->addChild(tagged);
    vyk_Node* other = vyk_Node::create();
    scene->GetRootLayer()->addChild(other);
    vyk_Slot* away = vyk_Slot::create();
    away->retain();
    vyk_Node* moved = vyk_Node::create();
    away->addChild(moved);
    {
        const vyk_Scene::MoveBatch batch(*scene);
        ASSERT_TRUE(scene->MoveNodeToLayer(moved, tagged, false));
        EXPECT_EQ(moved->GetEnclosingSlot(), away);
        ASSERT_TRUE(scene->MoveNodeToLayer(top, other, false));
    }
    EXPECT_EQ(moved->GetEnclosingSlot(), scene->GetRootLayer());
    away->release();
}

// 100,000 plain nodes, each asked to hang under the one before: chains are built up to the
// deepest level a scene allows, the node that would go deeper stays under the root (logged)
// and starts the next chain. The scene is drawn and replaced without running out of stack.
TEST_F(DeepSceneLoadTest, NodesNestedPastTheDeepestLevelStayWhereTheyAre)
{
    constexpr int count = 100000;
    writeChain("nodechain", count, false);
    fw::LogCapture log;
    vyk_Scene* scene = load("nodechain");
    ASSERT_NE(scene, nullptr);
    const int rootDepth = depthOf(scene->GetRootLayer());
    // The root's first child N0 is one level below the root; a chain holds the levels below.
    const int chainLength = vykcom_MaxNodeDepth - rootDepth;
    EXPECT_EQ(log.count("would hang deeper than 5120 levels"),
              static_cast<std::size_t>((count - 1) / chainLength));
    const fw::Node* deepest =
        vykcom_FindChildByName(scene->GetRootLayer(), "N" + std::to_string(chainLength - 1));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(depthOf(deepest), vykcom_MaxNodeDepth);
    const fw::Node* nextStart =
        vykcom_FindChildByName(scene->GetRootLayer(), "N" + std::to_string(chainLength));
    ASSERT_NE(nextStart, nullptr);
    EXPECT_EQ(nextStart->getParent(), scene->GetRootLayer());
    EXPECT_EQ(vykcom_FindChildByName(scene->GetRootLayer(), "N99999")->getParent()->getName(), "N99998");

    headless->frames(3, 1.0f / 60.0f);
    ASSERT_NE(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
    headless->frames(3, 1.0f / 60.0f);
}

} // namespace
