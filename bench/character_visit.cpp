// One frame's visit of 200 characters, each a place's character with an idle animation, a
// pose armature (a stand-in that only answers; the skeleton's own cost is measured by the
// skeleton benchmark) and recovery, beside the visit of 200 plain engine nodes under the same
// root (the reference). The characters are made by the real scene preparation from adjust
// rows, as a level makes them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_headless.h"

namespace {

// Both node lists hold this many entries and both benchmarks report this many items per pass, so
// their per-item rates compare directly.
constexpr int kCount = 200;

// A pose armature that plays nothing.
class StandInArmature : public vyk_PoseArmature
{
public:
    // The armature holds its own reference to the node, matched by the release in the destructor,
    // so the pointer GetNode hands out stays valid as long as the armature lives.
    StandInArmature() : _node(fw::Node::create()) { _node->retain(); }
    ~StandInArmature() override { _node->release(); }
    fw::Node* GetNode() const override { return _node; }
    bool PlayAnimation(const std::string&, int, float, bool idle, bool, int) override
    {
        // An idle request is refused while something plays, but any other request is accepted and
        // leaves the flag set. As IsAnimationComplete stays false, only ClearTracks lets a later
        // idle request succeed again.
        if (idle && _playing) return false;
        _playing = true;
        return true;
    }
    bool IsPlaying() const override { return _playing; }
    bool IsAnimationComplete() const override { return false; }
    void ClearTracks() override { _playing = false; }
    void MixAllAnimations() override {}
    bool SetSkin(const std::string&, bool) override { return true; }
    void ApplyAnchorPoint(const fw::Vec2&) override {}
    void ClearEventCallbacks() override {}

private:
    fw::Node* _node;
    bool _playing = false;
};

// A prepared scene with kCount character places and kCount plain engine nodes.
struct Level
{
    vyk_Scene* scene = nullptr;
    std::vector<fw::Node*> characters;
    std::vector<fw::Node*> plain;
};

Level& level()
{
    // The lambda runs once, on the first call, and both benchmarks then share the same level.
    // Whichever runs first builds it, so either can also be run alone.
    static Level made = [] {
        Level result;
        // The last argument 0 keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fw::setLogSink([](const std::string&) {});
        fw::GLViewHeadless* view =
            fw::GLViewHeadless::createWithRect("bench", fw::Rect(0.0f, 0.0f, 960.0f, 640.0f));
        fw::Director::getInstance()->setOpenGLView(view);
        // Static, so that the application outlives this lambda; a plain local would be destroyed
        // on return, before the first visit.
        static std::unique_ptr<vyk_Application> application =
            std::make_unique<vyk_Application>("bench", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        // Installed before the scene is prepared, so that it is in place when the characters are
        // made. It ignores the pose name, so the "standin" given below selects nothing in it.
        vykcom_SetPoseArmatureFactory(
            [](vyk_ActivePlace*, const std::string&) { return std::make_unique<StandInArmature>(); });

        vyk_MLayer* layer = nullptr;
        vykcom_CreateSceneAndLayer(&layer, &result.scene, "bench", fw::ValueMap());
        result.scene->SetWorldLayer(layer);
        vykcom_CreateSceneRoot(result.scene, "/bench/scenes", "bench");
        std::string nodes;
        fw::ValueMap& adjust = result.scene->GetAdjustMap();
        for (int i = 0; i < kCount; ++i) {
            const std::string tag = std::to_string(1000 + i);
            // For i = 7 this appends "C7:7,1007,7,-1,,0;", and the adjust keys below start with
            // the same tag, as in "1007_Name".
            nodes += "C" + std::to_string(i) + ":" + std::to_string(i) + "," + tag + "," + std::to_string(i) +
                     ",-1,,0;";
            adjust[tag + "_Name"] = fw::Value("c" + std::to_string(i));
            adjust[tag + "_Character"] = fw::Value(true);
            adjust[tag + "_Pose_0"] = fw::Value("standin");
            adjust[tag + "_HealthRecovery"] = fw::Value("0.5,0.5");
            // Places stand 4 apart, from x = 0 to x = 796, inside the 960 wide view.
            adjust[tag + "_NodePlace_X"] = fw::Value(i * 4);
        }
        // The adjust rows are complete before the node list is handled, and the list is freed only
        // after that.
        result.scene->InitNodesList(nodes);
        result.scene->HandleNodeList();
        result.scene->FreeNodesList();
        vykcom_PrepareScene(result.scene, layer, "");
        // The lookup uses the lower-case name from the adjust row, "c7", not the "C7" of the node
        // list.
        for (int i = 0; i < kCount; ++i) {
            vyk_ActivePlace* place =
                vykcom_GetActivePlace(vykcom_FindActivePlaceByName(("c" + std::to_string(i)).c_str()));
            // A missing character stops the program, as a shorter list would make the reported
            // rate wrong.
            if (place == nullptr || place->character == nullptr) std::abort();
            place->character->SetIdleAnimation("idle");
            result.characters.push_back(place->character);
            fw::Node* node = vyk_Node::create();
            // The list holds bare pointers, so this reference keeps the node alive for the runs.
            node->retain();
            // Each plain node takes its character's position, so that place makes no difference
            // between the two measurements.
            node->setPosition(place->character->getPosition());
            result.plain.push_back(node);
        }
        return result;
    }();
    return made;
}

// One visit of each node, as its parent's visit makes it, then the renderer's frame.
void visitAll(const std::vector<fw::Node*>& nodes, fw::Renderer* renderer)
{
    // Every node gets the identity as its parent transform and no parent flags, whatever its real
    // parent.
    for (fw::Node* node : nodes)
        node->visit(renderer, fw::Mat4::IDENTITY, 0);
    renderer->render();
}

void BM_CharacterVisit(benchmark::State& state)
{
    // The level is fetched before the timed loop, so building it is not measured.
    const std::vector<fw::Node*>& nodes = level().characters;
    fw::Renderer* renderer = fw::Director::getInstance()->getRenderer();
    for (auto _ : state)
        visitAll(nodes, renderer);
    // One iteration visits the whole list: 1000 iterations count as 200000 items.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CharacterVisit);

void BM_Reference_PlainEngineNodeVisit(benchmark::State& state)
{
    const std::vector<fw::Node*>& nodes = level().plain;
    fw::Renderer* renderer = fw::Director::getInstance()->getRenderer();
    for (auto _ : state)
        visitAll(nodes, renderer);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Reference_PlainEngineNodeVisit);

} // namespace

BENCHMARK_MAIN();
