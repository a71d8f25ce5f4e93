// Scene loading: the sample scenes' node trees and places, the order of the parameter passes
// and of the hooks, the deferred start and deferred loads, memory across many loads, the
// adjust file's path and bad scene data.
#include "engine/core/scene/scene_loading.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/packed_data.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/node_list.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/proc_hook.h"
#include "engine/sample_resources.h"
#include "framework/actions/action_instants.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "framework/base/ref.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/parallax_node.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace {

namespace fs = std::filesystem;

// ---- Recording procs -------------------------------------------------------------------------

std::vector<std::string> events;

// Hook words are plain integers, so the file name arrives as the address of a std::string. A zero
// word becomes "(none)" instead of being dereferenced, and the event then differs visibly from the
// expected text.
std::string fileNameWord(intptr_t word)
{
    return word ? *reinterpret_cast<const std::string*>(word) : std::string("(none)");
}

// Writes one line such as "beforecene start.rlub 1 none". The old scene is only tested for null,
// giving "old" or "none". A wrong event code adds " bad code", so a single string comparison in
// the test covers the name, the word, the argument and the code. The spelling "beforecene" is the
// name the tests register the hook under, so both must change together.
int32_t recordBeforeScene(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0,
                          intptr_t extra1, intptr_t, intptr_t)
{
    events.push_back("beforecene " + fileNameWord(extra0) + " " + std::to_string(extra1) +
                     (argument ? " old" : " none") + (code == vykEvent_SceneLoad ? "" : " bad code"));
    return 0;
}

// Works like recordBeforeScene, but here the argument is the new scene itself. The adjust map is
// looked at while the hook runs, because afterwards the test could no longer tell whether it was
// filled before or after the hook.
int32_t recordBeforeLoad(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0,
                         intptr_t extra1, intptr_t, intptr_t)
{
    auto* scene = static_cast<vyk_Scene*>(argument);
    // The adjust file is read before this hook and applied after it.
    const bool adjustRead = scene && scene->GetAdjustMap().count("SceneName") == 1;
    events.push_back("scenebeforeload " + fileNameWord(extra0) + " " + std::to_string(extra1) +
                     (adjustRead ? " adjust read" : " no adjust") + (code == vykEvent_SceneLoad ? "" : " bad code"));
    return 0;
}

// The first extra word must be the place's own base node. Deviations are added as suffixes, so a
// correct call leaves exactly "InitProc 0" for slot 0, and a call without a place shows as
// "InitProc -1".
int32_t recordPlaceInit(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t extra0, intptr_t,
                        intptr_t, intptr_t)
{
    const bool baseNodeGiven = place && reinterpret_cast<fw::Node*>(extra0) == place->baseNode;
    events.push_back("InitProc " + std::to_string(place ? place->index : -1) + (code == 159 ? "" : " bad code") +
                     (baseNodeGiven ? "" : " no base node"));
    return 0;
}

// The argument is compared with the scene that is current when the proc runs, not when it was
// queued. A start left over from a scene that has since been replaced would therefore show as "
// other scene".
int32_t recordSceneInit(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                        intptr_t, intptr_t)
{
    events.push_back(std::string("scene InitProc") + (argument == vykcom_GetCurrentScene() ? "" : " other scene") +
                     (code == vykEvent_SceneInit ? "" : " bad code"));
    return 0;
}

// "sceneloaded" gives every place and the scene an init proc that records itself, so the
// test sees when the loader runs them.
int32_t recordSceneLoaded(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap* params, intptr_t,
                          intptr_t, intptr_t, intptr_t)
{
    auto* scene = static_cast<vyk_Scene*>(argument);
    // The scene's parameter map comes as the call's map; an empty one reaches a proc as none.
    const bool mapGiven = params ? params->count("mode") == 1 : scene && scene->GetParameterMap().empty();
    // The expected event is the bare word "sceneloaded", so the hook must find a scene, the right
    // code and the director already running that scene. Each condition that fails leaves its own
    // suffix.
    events.push_back(std::string("sceneloaded") + (scene && mapGiven ? "" : " no scene or map") +
                     (code == vykEvent_SceneLoad ? "" : " bad code") +
                     (fw::Director::getInstance()->getRunningScene() == scene ? "" : " not running"));
    // The handlers have to be set inside this hook: the places exist by now, and the loader runs
    // their init procs only after it. Unused slots give null and are skipped.
    for (int index = 0; index < vykcom_ActivePlaceSlotCount; ++index)
        if (vyk_ActivePlace* place = vykcom_GetActivePlace(index)) place->initProc.handler = recordPlaceInit;
    if (scene) scene->GetInitProc().handler = recordSceneInit;
    return 0;
}

// "InitProc n" for every place of the running scene from slot first on, in slot order.
std::vector<std::string> placeInitEvents(int first)
{
    // Reads the place table at the moment of the call, so it must be called after the load and
    // before another scene replaces the places. The sample scenes hold more places than the trees
    // below list, which is why the expected events are derived instead of written out.
    std::vector<std::string> inits;
    for (int index = first; index < vykcom_ActivePlaceSlotCount; ++index)
        if (vykcom_GetActivePlace(index)) inits.push_back("InitProc " + std::to_string(index));
    return inits;
}

// A place init proc that asks for another scene while the loader runs the init procs.
int32_t loadLevelFromInit(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    // Records its own event before asking for the load, so the order in events is "InitProc 0" and
    // then the outcome. A load that has to wait returns null, which is what the second event tells
    // apart.
    recordPlaceInit(code, argument, place, params, extra0, extra1, extra2, extra3);
    const bool loadedNow = vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr) != nullptr;
    events.push_back(loadedNow ? "level1 loaded inside init" : "level1 deferred");
    return 0;
}

// Only slot 0 asks for another scene; the later slots just record themselves. If the nested load
// cleared the places at once, the events of the slots after 0 would be missing.
int32_t setLoadingInit(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    if (vyk_ActivePlace* place = vykcom_GetActivePlace(0)) place->initProc.handler = loadLevelFromInit;
    for (int index = 1; index < vykcom_ActivePlaceSlotCount; ++index)
        if (vyk_ActivePlace* place = vykcom_GetActivePlace(index)) place->initProc.handler = recordPlaceInit;
    return 0;
}

// The speed of the scene's physics world when the hook runs.
std::vector<float> hookWorldSpeeds;

int32_t recordWorldSpeed(uint32_t, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                         intptr_t, intptr_t)
{
    auto* scene = static_cast<vyk_Scene*>(argument);
    // -1 marks a missing scene or physics world, so it cannot be mistaken for 0, the speed of a
    // stopped world.
    hookWorldSpeeds.push_back(scene && scene->getPhysicsWorld() ? scene->getPhysicsWorld()->getSpeed()
                                                                : -1.0f);
    return 0;
}

// ---- Counting parameter handlers ---------------------------------------------------------------

// Each call is recorded with its key and the table and pass of its row.
struct ParamCall
{
    int stage; // 0 scene rows pass 1, 1 place rows pass 1, 2 scene rows pass 2, 3 place rows pass 2
    std::string key;
};
// Shared by the four instances of countingHandler, so the order of calls across both tables and
// both passes is kept in one list. SetUp empties it for each test.
std::vector<ParamCall> paramCalls;

// A handler is not told which table or pass it serves, so the stage is fixed at compile time and
// each stage gets a function of its own. The value goes back unchanged, and the row's own handler
// does not run while this one stands in for it.
template <int Stage>
fw::Value countingHandler(const char* key, fw::Value value, fw::Value, fw::Node*, int, int, fw::ValueMap*, int)
{
    paramCalls.push_back({Stage, key});
    return value;
}

// Puts the counting handlers on every row of both tables for one test.
class CountingHandlers
{
public:
    // Has to be constructed before the load to be observed. Scene rows get stages 0 and 2, place
    // rows 1 and 3, so the numbers rise in the order in which the loader is expected to work.
    CountingHandlers()
    {
        install(vykcom_SceneParams(), vykcom_SceneParamCount, _scene, countingHandler<0>, countingHandler<2>);
        install(vykcom_ActivePlaceParams(), vykcom_ActivePlaceParamCount, _place, countingHandler<1>,
                countingHandler<3>);
    }
    // The tables are shared by the whole process, so the saved handlers must go back, or later
    // tests would load scenes with rows that only count. As this is a destructor, it also happens
    // when an ASSERT leaves the test early.
    ~CountingHandlers()
    {
        for (int row = 0; row < vykcom_SceneParamCount; ++row)
            vykcom_SceneParams()[row].handler = _scene[row];
        for (int row = 0; row < vykcom_ActivePlaceParamCount; ++row)
            vykcom_ActivePlaceParams()[row].handler = _place[row];
    }

private:
    static void install(vyk_ParamDesc* table, int count, std::vector<vyk_ParamHandler>& saved,
                        vyk_ParamHandler first, vyk_ParamHandler second)
    {
        for (int row = 0; row < count; ++row) {
            saved.push_back(table[row].handler);
            // The first-pass bit decides, whatever other bits the mask holds. The stage therefore
            // names the pass correctly only for rows that belong to a single pass; a row in both
            // would report its first stage twice.
            table[row].handler = (table[row].passMask & vykParamPass_First) ? first : second;
        }
    }
    // Filled by install in row order, so the position in the vector is the row number. The
    // destructor depends on that.
    std::vector<vyk_ParamHandler> _scene;
    std::vector<vyk_ParamHandler> _place;
};

// Every key of the rows of table in pass, in the order the pass driver visits them, with the
// prefix put before each row name.
std::vector<std::string> expectedKeys(const vyk_ParamDesc* table, int count, uint32_t pass, const std::string& prefix)
{
    std::vector<std::string> keys;
    for (int row = 0; row < count; ++row) {
        if (!(table[row].passMask & pass)) continue;
        const std::string pattern = prefix + table[row].name;
        // Both limits are inclusive: a row with maxI 1 and maxJ 2 gives 2 x 3 = 6 keys, with j
        // running fastest, and a row with both at 0 still gives one key.
        for (int i = 0; i <= table[row].maxI; ++i)
            for (int j = 0; j <= table[row].maxJ; ++j) {
                char key[vykcom_ParamKeySize];
                // The key text comes from the engine's own formatter, so the comparison covers
                // which keys are visited and in what order, not how a key is spelled.
                vykcom_FormatParamKey(pattern.c_str(), i, j, key, sizeof key);
                keys.push_back(key);
            }
    }
    return keys;
}

// An empty prefix matches every key of the stage. A node's prefix includes the underscore, so
// "100_" does not pick up keys that start with "1000_".
std::vector<std::string> keysOfStage(int stage, const std::string& prefix)
{
    std::vector<std::string> keys;
    for (const ParamCall& call : paramCalls)
        if (call.stage == stage && call.key.compare(0, prefix.size(), prefix) == 0) keys.push_back(call.key);
    return keys;
}

// ---- Node tree expectations ---------------------------------------------------------------------

struct ExpectedNode
{
    const char* name;
    int tag;
    int z;
    // Otherwise compared with the tag of the node found above it. The nodes at the top of the
    // scene's main tree have 0 here, as their parent carries tag 0.
    int parentTag; // -1: the world layer
    float ratioX;  // parallax layers only
    float ratioY;
    int place; // -1: none
};

// Depth first: a child is tested before its own subtree, and the subtree before the next sibling.
// The starting node itself is not tested, and with a repeated tag the first one met wins, so the
// expected trees need unique tags.
fw::Node* findByTag(fw::Node* node, int tag)
{
    for (fw::Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (fw::Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

// The node a node hangs under: a place hung under another place sits in that place's "Base"
// slot, which is the parent's child.
fw::Node* parentNodeOf(fw::Node* node)
{
    fw::Node* parent = node->getParent();
    // Only a node that carries a place is looked at past the slot; a plain node reports its direct
    // parent. The parent is used without a null check, so the caller has to check for it first, as
    // expectTree does.
    if (vykcom_GetActivePlaceOfNode(node) && parent->getName() == "Base") return parent->getParent();
    return parent;
}

// The ASSERT checks leave only this function, so after a failure here the calling test still runs
// on.
void expectTree(vyk_Scene* scene, const std::vector<ExpectedNode>& expected)
{
    ASSERT_NE(scene, nullptr);
    fw::Node* world = scene->GetWorldLayer();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(scene->GetRootLayer(), nullptr);
    EXPECT_EQ(scene->GetRootLayer()->getParent(), world);
    EXPECT_EQ(scene->GetRootLayer()->getName(), "Root");
    // Only the listed nodes are checked. Further nodes in the scene go unnoticed, which lets the
    // sample scenes grow without touching these trees.
    for (const ExpectedNode& entry : expected) {
        SCOPED_TRACE(entry.name);
        // The search starts at the world layer, not the root layer, because the parallax nodes
        // hang on the world beside the root.
        fw::Node* node = findByTag(world, entry.tag);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getName(), entry.name);
        EXPECT_EQ(node->getLocalZOrder(), entry.z);
        ASSERT_NE(node->getParent(), nullptr);
        if (entry.parentTag == -1)
            EXPECT_EQ(node->getParent(), world);
        else
            EXPECT_EQ(parentNodeOf(node)->getTag(), entry.parentTag);
        // For nodes of other types the two ratio columns are not looked at, so the zeros in their
        // entries carry no meaning.
        if (auto* layer = dynamic_cast<vyk_ParallaxSlot*>(node)) {
            EXPECT_FLOAT_EQ(layer->GetRatioX(), entry.ratioX);
            EXPECT_FLOAT_EQ(layer->GetRatioY(), entry.ratioY);
        }
        // The link is checked in both directions: from the node to its place, and from the slot
        // number back to the same place. A node expected to have no place must give null.
        vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(node);
        if (entry.place < 0) {
            EXPECT_EQ(place, nullptr);
        } else {
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->index, entry.place);
            EXPECT_EQ(vykcom_GetActivePlace(entry.place), place);
        }
    }
}

// Each entry is found by its tag, so their order does not matter. Door is place 1 with parent tag
// 100: it really sits in Ground's "Base" slot, which parentNodeOf steps over.
const std::vector<ExpectedNode> startTree = {
    {"BACK PARALLAX", 10, -1, -1, 0, 0, -1}, {"Sky", 11, 0, 10, 0.1f, 0.1f, -1},
    {"Hills", 12, 1, 10, 0.5f, 0.5f, -1},    {"FRONT PARALLAX", 20, 1, -1, 0, 0, -1},
    {"Grass", 21, 0, 20, 1.5f, 1.0f, -1},    {"Ground", 100, 0, 0, 0, 0, 0},
    {"Door", 101, 0, 100, 0, 0, 1},          {"Sign", 102, 1, 0, 0, 0, 2},
    {"Marker", 103, 3, 0, 0, 0, -1},
};

// The place tags 200 to 202 differ from the 100 to 102 of startTree, so a place left over from one
// scene cannot pass for one of the other.
const std::vector<ExpectedNode> levelTree = {
    {"BACK PARALLAX", 10, -1, -1, 0, 0, -1}, {"Clouds", 11, 0, 10, 0.2f, 0.1f, -1},
    {"Trees", 12, 1, 10, 0.6f, 0.8f, -1},    {"FRONT PARALLAX", 20, 1, -1, 0, 0, -1},
    {"Bushes", 21, 0, 20, 1.2f, 1.0f, -1},   {"Floor", 200, 0, 0, 0, 0, 0},
    {"Crate", 201, 0, 200, 0, 0, 1},         {"Exit", 202, 2, 0, 0, 0, 2},
};

// Anything that is not a vector gives an empty list, so a value of the wrong type shows up as a
// failed comparison in the test.
std::vector<int> intsOf(const fw::Value& value)
{
    std::vector<int> result;
    if (value.getType() != fw::Value::Type::VECTOR) return result;
    for (const fw::Value& item : value.asValueVector())
        result.push_back(item.asInt());
    return result;
}

// ---- Fixture -----------------------------------------------------------------------------------

class SceneLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        paramCalls.clear();
        headless = std::make_unique<fwtest::HeadlessDirector>();
        // Lets each event poll of the headless view run the queued callbacks. A scene's start and
        // deferred loads wait in that queue, so without this hook headless->frame() would never
        // carry them out.
        headless->view()->setPollHook([] { vykcom_RunPollCallback(); });
        app = std::make_unique<vyk_Application>("SceneLoadingTest", nullptr);
        // The loading tests compare the state with Running after a load or a refused request, so
        // each test has to begin in it.
        vykcom_SetAppState(vykAppState_Running);
        // The settle wait after each load draws a few frames of a scripted clock.
        vykcom_SetSleepTillClock([this] { return waitClock += 0.05; });
        // Message boxes end up in a list instead of waiting for someone to close them, which would
        // hang an unattended run. The handler found here is kept and put back by TearDown.
        previousBoxHandler = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + ": " + text); });

        ASSERT_TRUE(vyktest::useSampleResources());
    }

    // The scene is taken down while the application and the director still exist, then these two
    // go, and the global settings follow last. The clock and the box handler set in SetUp capture
    // the fixture, so they must be replaced before it is destroyed.
    void TearDown() override
    {
        vykcom_SetPollCallback({});
        vykcom_TeardownScene(nullptr);
        app.reset();
        headless.reset();
        vykcom_SetCurrentScene(nullptr);
        vykcom_SetSleepTillClock({});
        platform::setMessageBoxHandler(previousBoxHandler);
        vykcom_ResetResources();
        fw::FileUtils::destroyInstance();
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // A folder of scene files made by the test: <scratch>/scenes and <scratch>/r1280x800.
    std::string scratchFolder()
    {
        // The folder is made on the first call and reused by later calls in the same test; an
        // empty string means that there is nothing for TearDown to delete.
        if (scratch.empty()) {
            scratch = (fs::temp_directory_path() /
                       ("scene_loading_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .string();
            fs::create_directories(scratch + "/scenes");
            fs::create_directories(scratch + "/r1280x800");
            // Only the scenes folder goes on the search path. The adjust files are found through
            // the path derived from it, where <scratch>/scenes becomes <scratch>/r1280x800.
            vykcom_AddSearchPath((scratch + "/scenes").c_str());
        }
        return scratch;
    }

    static void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // An empty vector may have no storage at all: fwrite must not be handed its null data.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    static std::vector<unsigned char> packed(const fw::ValueMap& map)
    {
        fw::Data data;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form. The bytes are copied out, so they outlive the local data object.
        EXPECT_TRUE(vykutils_ValueMapToData(&map, data, true, false));
        return std::vector<unsigned char>(data.getBytes(), data.getBytes() + data.getSize());
    }

    std::unique_ptr<fwtest::HeadlessDirector> headless;
    std::unique_ptr<vyk_Application> app;
    // Moves on by 0.05 at each reading, so 20 readings pass for one second. The waiting time
    // depends on how often the clock is read and not on real time.
    double waitClock = 0.0;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previousBoxHandler;
    std::string scratch;
};

// ---- The sample scenes --------------------------------------------------------------------------

TEST_F(SceneLoadingTest, SampleScenesBuildTheirNodeTreesAndPlaces)
{
    struct Sample
    {
        const char* name;
        const char* type;
        const std::vector<ExpectedNode>* tree;
        std::vector<int> tags;
        std::vector<int> parentPlaces;
        std::vector<int> parentTags;
    };
    // One sample is packed and one plain, so both file forms are covered. The second place sits in
    // the "Base" slot of the first, and as a slot has neither tag nor place, both of its parent
    // entries are -1; the others hang on a parent with tag 0.
    const Sample samples[] = {
        {"start", "rlub", &startTree, {100, 101, 102}, {-1, -1, -1}, {0, -1, 0}},
        {"level1", "rlu", &levelTree, {200, 201, 202}, {-1, -1, -1}, {0, -1, 0}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        vyk_Scene* scene = vykcom_LoadScene(sample.name, sample.type, false, nullptr, nullptr);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(vykcom_GetCurrentScene(), scene);
        EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), scene);
        EXPECT_EQ(scene->GetSceneFileName(), sample.name);
        EXPECT_EQ(vykcom_AppState, vykAppState_Running);
        expectTree(scene, *sample.tree);
        // Exactly the places of the scene's index are in use.
        fw::ValueMap& adjust = scene->GetAdjustMap();
        const std::vector<int> tags = intsOf(adjust["Index"]);
        int inUse = 0;
        for (int index = 0; index < vykcom_ActivePlaceSlotCount; ++index)
            inUse += vykcom_GetActivePlace(index) ? 1 : 0;
        // Compared with the number of tags in the index instead of a fixed 3, since a sample scene
        // may hold more places than its tree lists. A place left over from the scene loaded before
        // would make the count too high.
        EXPECT_EQ(inUse, static_cast<int>(tags.size()));
        // The child place was hung into its parent place's "Base" slot after pass 1.
        fw::Node* child = vykcom_GetActivePlace(1)->baseNode;
        EXPECT_EQ(child->getParent()->getName(), "Base");
        EXPECT_EQ(child->getParent()->getParent(), vykcom_GetActivePlace(0)->baseNode);
        EXPECT_EQ(vykcom_GetActivePlace(1)->layer, scene->GetRootLayer());
        // Preparation wrote the places' tags and parents back into the adjust map: a slot
        // carries neither place nor tag. The first places are those of the tree above.
        const auto firstOf = [&sample](const std::vector<int>& all) {
            // The smaller size keeps the range inside a list that is too short; such a list is
            // returned whole and then fails the comparison.
            return std::vector<int>(all.begin(), all.begin() + std::min(all.size(), sample.tags.size()));
        };
        EXPECT_EQ(firstOf(tags), sample.tags);
        EXPECT_EQ(firstOf(intsOf(adjust["ParentAPIndex"])), sample.parentPlaces);
        EXPECT_EQ(firstOf(intsOf(adjust["ParentTagIndex"])), sample.parentTags);
        EXPECT_EQ(adjust["SceneName"].asString(), sample.name);
        // This frame's poll runs the scene's queued start before the next sample replaces the
        // scene.
        headless->frame();
    }
}

TEST_F(SceneLoadingTest, BothPassesApplySceneRowsThenPlaceRowsInOrder)
{
    // Must stand before the load and live until the end of the test, so the counting covers both
    // passes.
    CountingHandlers counting;
    ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);

    // Stages never go back: scene rows of pass 1, place rows of pass 1, then the same in pass 2.
    ASSERT_FALSE(paramCalls.empty());
    // Neighbours are compared: stages 0, 0, 1, 2, 3 pass, while 0, 2, 1 fails at the last step.
    // Equal stages are fine, as each stage makes many calls.
    for (std::size_t index = 1; index < paramCalls.size(); ++index)
        ASSERT_LE(paramCalls[index - 1].stage, paramCalls[index].stage) << paramCalls[index].key;

    const vyk_ParamDesc* sceneRows = vykcom_SceneParams();
    const vyk_ParamDesc* placeRows = vykcom_ActivePlaceParams();
    EXPECT_EQ(keysOfStage(0, ""), expectedKeys(sceneRows, vykcom_SceneParamCount, vykParamPass_First, "Scene_"));
    EXPECT_EQ(keysOfStage(2, ""), expectedKeys(sceneRows, vykcom_SceneParamCount, vykParamPass_Second, "Scene_"));
    // Every row, every index pair, in row order, for each place. The node list's nodes without
    // a place are engine nodes (type 0), which the place pass leaves out.
    const struct
    {
        std::string prefix;
        bool hasPlace;
    } nodes[] = {{"100_", true}, {"101_", true}, {"102_", true}, {"103_", false}};
    for (int stage : {1, 3}) {
        const uint32_t pass = stage == 1 ? vykParamPass_First : vykParamPass_Second;
        for (const auto& node : nodes) {
            SCOPED_TRACE(node.prefix + " stage " + std::to_string(stage));
            const std::vector<std::string> expected =
                node.hasPlace ? expectedKeys(placeRows, vykcom_ActivePlaceParamCount, pass, node.prefix)
                              : std::vector<std::string>{};
            // The whole lists are compared, so a key that is missing, repeated or out of order
            // fails, and node 103, which has no place, must have none at all.
            EXPECT_EQ(keysOfStage(stage, node.prefix), expected);
        }
    }
    // Ground (100) is walked before its child Door (101), which comes before Sign (102).
    const auto firstOf = [](const std::string& prefix) {
        // Returns the position of the first call with the prefix. A prefix that never occurs gives
        // the size of the list, which lies behind every real position.
        for (std::size_t index = 0; index < paramCalls.size(); ++index)
            if (paramCalls[index].key.compare(0, prefix.size(), prefix) == 0) return index;
        return paramCalls.size();
    };
    EXPECT_LT(firstOf("100_"), firstOf("101_"));
    EXPECT_LT(firstOf("101_"), firstOf("102_"));
}

TEST_F(SceneLoadingTest, HooksAndInitProcsRunInOrderAndTheSceneInitAtTheNextPoll)
{
    vyktest::ProcHook before("beforecene", recordBeforeScene);
    vyktest::ProcHook beforeLoad("scenebeforeload", recordBeforeLoad);
    vyktest::ProcHook loaded("sceneloaded", recordSceneLoaded);

    ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    // The first hook says "none" because no scene came before this one. Both file hooks get the
    // name together with its type.
    std::vector<std::string> firstLoad = {"beforecene start.rlub 1 none", "scenebeforeload start.rlub 1 adjust read",
                                          "sceneloaded"};
    // Taken after the load because the helper reads the table of the scene now loaded. The check
    // for more than one entry makes sure that there is an order to compare.
    const std::vector<std::string> inits = placeInitEvents(0);
    ASSERT_GT(inits.size(), 1u);
    firstLoad.insert(firstLoad.end(), inits.begin(), inits.end());
    EXPECT_EQ(events, firstLoad);
    // The scene's own init proc is still waiting at this point: it is not among the events, but a
    // callback is queued.
    EXPECT_TRUE(vykcom_HasPollCallback());

    headless->frame();
    ASSERT_EQ(events.size(), firstLoad.size() + 1);
    EXPECT_EQ(events.back(), "scene InitProc");
    headless->frame();
    EXPECT_EQ(events.size(), firstLoad.size() + 1) << "the scene's init proc runs once";

    // The next load hands the old scene to "beforecene"; an empty scene says -1.
    events.clear();
    ASSERT_NE(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "beforecene level1.rlu 1 old");
    events.clear();
    ASSERT_NE(vykcom_LoadScene("", "rlu", true, nullptr, nullptr), nullptr);
    // The whole list is compared, so the empty load must reach neither "scenebeforeload" nor
    // "sceneloaded", although both hooks are still in place.
    EXPECT_EQ(events, std::vector<std::string>{"beforecene .rlu -1 old"});
}

// A "sceneloaded" hook that records like recordSceneLoaded and queues work for the next poll.
int32_t queueFromSceneLoaded(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                             intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    recordSceneLoaded(code, argument, place, params, extra0, extra1, extra2, extra3);
    // Queued while the load is still going on, yet expected to run after the scene's init proc.
    // Several callbacks can wait at once; a later one does not replace those before it.
    vykcom_SetPollCallback([] { events.push_back("queued in sceneloaded"); });
    return 0;
}

TEST_F(SceneLoadingTest, WorkQueuedDuringTheLoadAndInTheFirstFrameRunsAfterTheScenesStart)
{
    vyktest::ProcHook loaded("sceneloaded", queueFromSceneLoaded);
    ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    events.clear();

    // Work queued by an action of the first frame after the load, before that frame's poll.
    vykcom_GetCurrentScene()->runAction(
        fw::CallFunc::create([] { vykcom_SetPollCallback([] { events.push_back("queued in the first frame"); }); }));
    headless->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"scene InitProc", "queued in sceneloaded",
                                                "queued in the first frame"}));

    // A load run from the queue queues the next scene's start and its own hook's work, which
    // wait for the next poll: one poll runs what was queued before it.
    events.clear();
    vykcom_SetPollCallback([] { vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr); });
    headless->frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), "scene InitProc"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "queued in sceneloaded"), 0);
    // The load that ran in the last poll has left its "sceneloaded" and place events behind.
    // Without clearing them the exact comparison after the next frame would fail.
    events.clear();
    headless->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"scene InitProc", "queued in sceneloaded"}));
}

TEST_F(SceneLoadingTest, EmptySceneRunsWithoutPlacesAndKeepsItsParameters)
{
    fw::ValueMap parameters{{"mode", fw::Value("test")}};
    // A load of a named scene ends in the Running state; an empty scene has to leave whatever
    // state it finds.
    const int32_t stateBefore = vykcom_AppState;
    vyk_Scene* scene = vykcom_LoadScene("", "rlu", true, &parameters, nullptr);
    ASSERT_NE(scene, nullptr);
    // With no scene running the director starts the new one at its next frame.
    headless->frame();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(vykcom_AppState, stateBefore);
    ASSERT_NE(scene->GetRootLayer(), nullptr);
    EXPECT_TRUE(scene->GetRootLayer()->getChildren().empty());
    EXPECT_EQ(scene->GetParameterMap()["mode"].asString(), "test");
    for (int index = 0; index < vykcom_ActivePlaceSlotCount; ++index)
        ASSERT_EQ(vykcom_GetActivePlace(index), nullptr);
}

TEST_F(SceneLoadingTest, PlacesMoveBetweenParentPlacesKeepingTheirScenePosition)
{
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    vyk_ActivePlace* ground = vykcom_GetActivePlace(0);
    vyk_ActivePlace* door = vykcom_GetActivePlace(1);
    vyk_ActivePlace* sign = vykcom_GetActivePlace(2);
    const vykcom_SceneLayers layers = vykcom_CurrentSceneLayers(scene);
    const auto scenePosition = [&](vyk_ActivePlace* place) {
        return vykcom_NodeToScenePositionAR(place->baseNode, false, fw::Vec2(), layers);
    };
    // Read before the first move, as every later position is compared with it. The parent changes
    // three times in this test, but the place must not jump on the screen.
    const fw::Vec2 doorAt = scenePosition(door);

    // Mask 8 sends the places in the "Base" slot back to the main layer.
    ground->ResetParent(8);
    EXPECT_EQ(door->baseNode->getParent(), scene->GetRootLayer());
    EXPECT_EQ(door->parentIndex, -1);
    EXPECT_EQ(scenePosition(door), doorAt);

    ASSERT_TRUE(door->ParentTo(sign, true, true));
    // Two steps up, because the direct parent is sign's "Base" slot and only the slot's parent is
    // sign's own node.
    EXPECT_EQ(door->baseNode->getParent()->getParent(), sign->baseNode);
    EXPECT_EQ(door->parentIndex, 2);
    EXPECT_EQ(scenePosition(door), doorAt);
    EXPECT_FALSE(door->ParentTo(sign, true, true)) << "already there";

    // Mask 1 is given to the place that is to move, whereas mask 8 above was given to the parent
    // and moved what hangs in it.
    door->ResetParent(1);
    EXPECT_EQ(door->baseNode->getParent(), scene->GetRootLayer());
    EXPECT_EQ(door->layer, scene->GetRootLayer());
}

TEST_F(SceneLoadingTest, TheOptionStringReachesTheRunningSceneFileAndPhysics)
{
    std::string name;
    std::string type;
    ASSERT_TRUE(vykcom_GetOptionServices().runningSceneFile);
    EXPECT_FALSE(vykcom_GetOptionServices().runningSceneFile(name, type)) << "no scene yet";
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(vykcom_GetOptionServices().runningSceneFile(name, type));
    EXPECT_EQ(name, "start");
    EXPECT_EQ(type, "rlub");

    headless->frame();
    // The world has to be running first; otherwise the zero speed after the command would prove
    // nothing.
    ASSERT_GT(scene->getPhysicsWorld()->getSpeed(), 0.0f);
    fw::GLView* view = headless->view();
    vykcom_HandleCommand("@PHYSIC:PAUSE", &view, fw::Director::getInstance(), nullptr);
    EXPECT_EQ(scene->getPhysicsWorld()->getSpeed(), 0.0f);
    EXPECT_TRUE(vykcom_Settings().physicsPausedByCommand);
    // The settings outlive the scene and the fixture's teardown does not touch this flag, so it is
    // cleared by hand; left set, it would keep physics stopped in the scenes of later tests.
    vykcom_Settings().physicsPausedByCommand = false;
}

// The world stands still from the new scene's creation until the load ends; then it runs,
// unless the option string asked to keep physics stopped. The sample scene's bound rows each
// re-apply the physics bounds while it is prepared.
TEST_F(SceneLoadingTest, PhysicsStaysStoppedWhileTheSceneIsPrepared)
{
    vyktest::ProcHook beforeLoad("scenebeforeload", recordWorldSpeed);
    vyktest::ProcHook loaded("sceneloaded", recordWorldSpeed);
    fw::GLView* view = headless->view();
    for (bool keepStopped : {false, true}) {
        SCOPED_TRACE(keepStopped ? "after @PHYSIC:PAUSE" : "running");
        // The measured load thus replaces a running scene, and in the second round the pause
        // command has a world to act on before "start" is loaded.
        ASSERT_NE(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
        headless->frame();
        if (keepStopped) vykcom_HandleCommand("@PHYSIC:PAUSE", &view, fw::Director::getInstance(), nullptr);
        // Drops the speeds recorded by the load of level1, which runs through the same two hooks.
        // Exactly two entries are left for "start", one from each hook.
        hookWorldSpeeds.clear();
        vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(hookWorldSpeeds, (std::vector<float>{0.0f, 0.0f})) << "scenebeforeload, sceneloaded";
        headless->frame();
        // With the flag set, the load must not start the world again; without it, the world takes
        // the scene's own speed factor. The flag itself survives the load in both rounds.
        EXPECT_FLOAT_EQ(scene->getPhysicsWorld()->getSpeed(),
                        keepStopped ? 0.0f : scene->GetPhysicsSpeedFactor());
        EXPECT_EQ(vykcom_Settings().physicsPausedByCommand, keepStopped);
        vykcom_Settings().physicsPausedByCommand = false;
    }
}

// ---- Loads asked for where they must wait -------------------------------------------------------

TEST_F(SceneLoadingTest, LoadInsideADeferScopeRunsAtTheNextPoll)
{
    vyk_Scene* start = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(start, nullptr);
    headless->frame();
    {
        // While this object lives, a load is only noted: it returns null, and the old scene keeps
        // its places. Leaving the scope does not run the load either; the poll of the next frame
        // does.
        vykcom_SceneLoadDeferScope scope;
        EXPECT_TRUE(vykcom_IsSceneLoadDeferred());
        EXPECT_EQ(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
        EXPECT_EQ(vykcom_GetCurrentScene(), start);
        EXPECT_NE(vykcom_GetActivePlace(0), nullptr);
    }
    EXPECT_FALSE(vykcom_IsSceneLoadDeferred());
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), start);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

TEST_F(SceneLoadingTest, TwoLoadsAskedInOneFrameStartOnlyTheSceneThatRemains)
{
    vyktest::ProcHook loaded("sceneloaded", recordSceneLoaded);
    ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    headless->frame();
    {
        vykcom_SceneLoadDeferScope scope;
        EXPECT_EQ(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
        EXPECT_EQ(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    }
    // One poll runs both loads: level1 is replaced by start before either scene started.
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "start");
    // Both loads have run in the last poll and left their events. The start of the remaining scene
    // was queued during that poll, so it waits for the next one and is not lost here.
    events.clear();
    headless->frame();
    // Level1's init proc must not run against the places of the scene that replaced it.
    EXPECT_EQ(events, std::vector<std::string>{"scene InitProc"});
}

TEST_F(SceneLoadingTest, LoadFromAPlaceInitProcWaitsUntilEveryInitProcRan)
{
    vyktest::ProcHook loaded("sceneloaded", setLoadingInit);
    // The outer load still returns its scene, although a place asked for another one while it ran.
    vyk_Scene* start = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(start, nullptr);
    // The places were not cleared under the running init procs.
    std::vector<std::string> expected = {"InitProc 0", "level1 deferred"};
    // Level1 is still waiting, so the table holds the places of "start". Slot 0 is left out
    // because its two events are written out above.
    const std::vector<std::string> inits = placeInitEvents(1);
    expected.insert(expected.end(), inits.begin(), inits.end());
    EXPECT_EQ(events, expected);
    EXPECT_EQ(vykcom_GetCurrentScene(), start);

    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

TEST_F(SceneLoadingTest, LoadFromATimerDuringAFrameIsDeferred)
{
    vyk_Scene* start = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(start, nullptr);
    headless->frame();
    // Starts as a scene that is not null, so the null checked below can only have come from the
    // call inside the timer.
    vyk_Scene* loadedInTimer = start;
    bool timerRan = false;
    fw::Director::getInstance()->getScheduler()->schedule(
        [&](float) {
            timerRan = true;
            loadedInTimer = vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr);
        },
        this, 0.0f, 0u, 0.0f, false, "load");
    // A new timer starts counting at its first frame and fires at the next.
    headless->frame();
    headless->frame();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(loadedInTimer, nullptr);
    // The frame's event poll ran the load.
    ASSERT_NE(vykcom_GetCurrentScene(), start);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneFileName(), "level1");
}

// ---- Memory --------------------------------------------------------------------------------------

TEST_F(SceneLoadingTest, ReplacingScenesKeepsMemoryFlat)
{
    // An ASSERT in this lambda leaves only the lambda. The long loop below therefore looks at
    // HasFatalFailure itself, so that one failure is not repeated in every round.
    const auto loadPair = [this] {
        ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
        // A place timer of the old scene must go with its place.
        vyk_ActivePlace* place = vykcom_GetActivePlace(1);
        ASSERT_NE(place, nullptr);
        fw::Director::getInstance()->getScheduler()->schedule([](float) {}, place, 1.0f, false, "placeTimer");
        headless->frame();
        ASSERT_NE(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
        // The old place is gone by now; its address serves only as the key under which the timer
        // was scheduled and must not be followed.
        EXPECT_FALSE(fw::Director::getInstance()->getScheduler()->isScheduled("placeTimer", place));
        headless->frame();
        headless->frame();
    };
    // Two rounds come first, so objects that are created once and then kept are already part of
    // the count taken as the baseline.
    for (int round = 0; round < 2; ++round)
        loadPair();
    const std::size_t liveAfterWarmUp = fw::Ref::getLiveObjectCount();
    for (int round = 2; round < 100; ++round) {
        loadPair();
        if (HasFatalFailure()) return;
    }
    // 98 rounds lie between the two counts, so even a single object left behind in each round
    // would show as a difference of 98.
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), liveAfterWarmUp);
}

// ---- Adjust file path ------------------------------------------------------------------------------

TEST_F(SceneLoadingTest, AdjustFilePathKeepsTheFolderCase)
{
    struct Case
    {
        const char* folder;
        const char* baseName;
        const char* expected;
    };
    // The last folder called "scenes", in any case, is replaced together with all that follows it,
    // so /x/scenes/old/SCENES gives /x/scenes/old/r1280x800 and the first "scenes" stays. Without
    // such a folder the resolution folder is appended, with no double slash after a trailing one.
    // Backslashes come out as slashes, and the other folders keep their case.
    const Case cases[] = {
        {"/games/Data/Scenes", "Level1", "/games/Data/r1280x800/Level1.adj"},
        {"C:\\Game\\Res\\scenes\\extra", "a", "C:/Game/Res/r1280x800/a.adj"},
        {"/x/scenes/old/SCENES", "b", "/x/scenes/old/r1280x800/b.adj"},
        {"/x/levels", "c", "/x/levels/r1280x800/c.adj"},
        {"/x/levels/", "d", "/x/levels/r1280x800/d.adj"},
    };
    vyk_Scene* scene = vyk_Scene::create("paths", nullptr);
    ASSERT_NE(scene, nullptr);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.folder);
        scene->SetSceneFileFolder(item.folder);
        scene->SetSceneFileName(item.baseName);
        std::string path;
        ASSERT_TRUE(vykcom_SceneAdjFile(scene, path));
        EXPECT_EQ(path, item.expected);
    }
    fw::LogCapture log;
    std::string path = "unchanged";
    EXPECT_FALSE(vykcom_SceneAdjFile(nullptr, path));
    scene->SetSceneFileFolder("");
    // An empty folder is refused with the same message as a null scene, hence the count of 2. Both
    // refusals have to leave the output string as it was.
    EXPECT_FALSE(vykcom_SceneAdjFile(scene, path));
    EXPECT_EQ(log.count("Scene == NULL (vykcom_SceneAdjFile)"), 2u);
    EXPECT_EQ(path, "unchanged");
}

TEST_F(SceneLoadingTest, AdjustFileMadeOnWindowsIsFoundWhateverItsCase)
{
    const std::string folder = std::string(VYK_FIXTURES_DIR) + "/scenes/Windows";
    vykcom_AddSearchPath((folder + "/Scenes").c_str());
    // The path worked out for the adjust file ends in r1280x800/Mixed.adj, which differs in case
    // from the stored name, so on a file system that tells case apart an exact lookup would miss
    // it.
    vyk_Scene* scene = vykcom_LoadScene("Mixed", "rlu", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneFileFolder(), folder + "/Scenes");
    // The adjust file is stored as R1280X800/MIXED.ADJ.
    EXPECT_EQ(scene->GetAdjustMap()["SceneName"].asString(), "mixed");
    expectTree(scene, {{"Box", 300, 0, 0, 0, 0, 0}});
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(SceneLoadingTest, RefusedRequestsChangeNothing)
{
    vyk_Scene* start = vykcom_LoadScene("start", "RLUB", false, nullptr, nullptr);
    ASSERT_NE(start, nullptr) << "the type is compared without regard to case";
    headless->frame();
    struct Case
    {
        const char* name;
        const char* type;
        const char* message;
    };
    // Covers an unknown type, a null type, a null name and a file that does not exist. The null
    // name has no message to look for, so its entry holds null and the loop skips the log check.
    const Case cases[] = {
        {"start", "txt", "Not support scene file: start type: txt"},
        {"start", nullptr, "Not support scene file: start type: (null)"},
        {nullptr, "rlub", nullptr},
        {"nosuchscene", "rlub", "Scene nosuchscene.rlub not found"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.message ? item.message : "null name");
        // A new capture for each case, so the count of 1 refers to this request alone.
        fw::LogCapture log;
        EXPECT_EQ(vykcom_LoadScene(item.name, item.type, false, nullptr, nullptr), nullptr);
        if (item.message) {
            EXPECT_EQ(log.count(item.message), 1u);
        }
        // A refusal has to come before anything is cleared: the scene, its places and the
        // application state must all be those from before the call.
        EXPECT_EQ(vykcom_GetCurrentScene(), start);
        EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), start);
        EXPECT_NE(vykcom_GetActivePlace(0), nullptr);
        EXPECT_EQ(vykcom_AppState, vykAppState_Running);
    }
}

TEST_F(SceneLoadingTest, DamagedPackedSceneFilesAreLoggedAndLoadWhatTheyCan)
{
    const std::string folder = scratchFolder();
    fw::ValueMap scene{{"Nodes", fw::Value("Ground:0,100,0,-1,,0;Door:1,101,1,100,Ground,0")}};
    fw::ValueMap adjust{{"SceneName", fw::Value("broken")}, {"Index", fw::Value(fw::ValueVector{fw::Value(100)})}};
    const std::vector<unsigned char> good = packed(scene);
    std::vector<unsigned char> corrupt = good;
    // Only the bytes behind the header are changed, so the header still reads as valid and the
    // damage lies in the data. An XOR with a constant other than zero alters every one of these
    // bytes.
    for (std::size_t index = vyk_PackedHeaderSize; index < corrupt.size(); ++index)
        corrupt[index] = static_cast<unsigned char>(corrupt[index] ^ 0x5a);
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The cases cut the file at half its length, right behind the header and at zero bytes;
    // "corrupt" keeps the full length but has unreadable contents.
    const Case cases[] = {
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2)},
        {"headeronly", std::vector<unsigned char>(good.begin(), good.begin() + vyk_PackedHeaderSize)},
        {"corrupt", corrupt},
        {"empty", {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        writeBytes(folder + "/scenes/" + item.name + ".rlub", item.bytes);
        // The same damaged bytes serve as the adjust file, so each case must report both files,
        // once each, and still return a scene with a root layer.
        writeBytes(folder + "/r1280x800/" + item.name + ".adjb", std::vector<unsigned char>(item.bytes));
        fw::LogCapture log;
        vyk_Scene* loaded = vykcom_LoadScene(item.name, "rlub", false, nullptr, nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(log.count(std::string("Error data in binary scene file ") + folder + "/scenes/" + item.name +
                            ".rlub"),
                  1u);
        EXPECT_EQ(log.count("Error data in binary adj file"), 1u);
        ASSERT_NE(loaded->GetRootLayer(), nullptr);
        EXPECT_EQ(vykcom_AppState, vykAppState_Running);
        headless->frame();
    }
    // The same data whole loads.
    writeBytes(folder + "/scenes/whole.rlub", good);
    writeBytes(folder + "/r1280x800/whole.adjb", packed(adjust));
    vyk_Scene* whole = vykcom_LoadScene("whole", "rlub", false, nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    // The adjust file's index lists only tag 100, yet Door is expected as place 1 because its node
    // record names that place. Ground's record has -1 as its parent tag, while the node it ends up
    // under has tag 0.
    expectTree(whole, {{"Ground", 100, 0, 0, 0, 0, 0}, {"Door", 101, 0, 100, 0, 0, 1}});
}

TEST_F(SceneLoadingTest, AdjustFileWithWrongTypesFallsBackToDefaults)
{
    vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/scenes/scenes").c_str());
    fw::LogCapture log;
    vyk_Scene* scene = vykcom_LoadScene("wrongtypes", "rlu", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    // "Index" is a text there: no reservation; the node records still attach their places.
    expectTree(scene, {{"Crate", 400, 0, 0, 0, 0, 0}, {"Plain", 401, 1, 0, 0, 0, -1}});
    // The text that stood under "Index" has been replaced by a list made from the places in use:
    // Crate with tag 400. Plain has no place and so does not appear.
    EXPECT_EQ(intsOf(scene->GetAdjustMap()["Index"]), std::vector<int>{400});
    headless->frame();
}

TEST_F(SceneLoadingTest, SceneFileWithoutNodesOrAdjustFileStillRuns)
{
    const std::string folder = scratchFolder();
    // A packed file that is valid but has no "Nodes" entry, with no adjust file beside it. The two
    // messages checked below are thus about absent data, not damaged data.
    writeBytes(folder + "/scenes/bare.rlub", packed(fw::ValueMap{{"Other", fw::Value(1)}}));
    fw::LogCapture log;
    vyk_Scene* scene = vykcom_LoadScene("bare", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.count("don't have nodes."), 1u);
    EXPECT_EQ(log.count("No Adjust file for scene bare"), 1u);
    EXPECT_TRUE(scene->GetRootLayer()->getChildren().empty());
    // Every parameter took its default: the scene's name row inserted its empty default.
    EXPECT_EQ(scene->GetAdjustMap()["Scene_SceneName"].asString(), "");
}

TEST_F(SceneLoadingTest, ExpectedNameMismatchEndsTheDirector)
{
    bool ended = false;
    fw::Director::getInstance()->setEndCallback([&] { ended = true; });
    fw::LogCapture log;
    // The last argument is the scene name the caller expects to find in the data. Level1 is loaded
    // while "start" is expected, so the names differ.
    vyk_Scene* scene = vykcom_LoadScene("level1", "rlu", false, nullptr, "start");
    // The load itself goes on.
    ASSERT_NE(scene, nullptr);
    // Two reports are expected in all. One of them names the adjust file by its full path, which
    // the next check counts on its own.
    EXPECT_EQ(log.count("Data error in file:"), 2u);
    EXPECT_EQ(log.count(std::string("Data error in file:") + VYK_DATA_DIR + "/r1280x800/level1.adj"), 1u);
    headless->frame();
    EXPECT_TRUE(ended);
}

} // namespace
