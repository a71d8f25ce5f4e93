// Shared by the scene fuzz targets: a director with a headless view and an application made
// once per run with the game's launch callback, so that scene data reaches the game's hooks,
// procs and buttons as in the program, and two ways to run an input in a scene:
//  - buildAndPrepare builds a whole scene from a "Nodes" text and an adjust map, prepares it with
//    both parameter passes and tears it down again, for the targets whose input is the scene;
//  - PlaceStage keeps one scene, made and prepared once, and per input builds, prepares and
//    releases only the nodes and places of the input, for the targets whose input is a place's
//    row. The scene's own make-up (its layers, camera, physics world and scene rows) is then
//    not redone for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/node_list.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "framework/window/glview_headless.h"
#include "game/app/game_launch.h"
#include "platform/message_box.h"

namespace scenefuzz {

inline void setUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fw::setLogSink([](const std::string&) {});
    platform::setMessageBoxHandler([](const std::string&, const std::string&) {});
    fw::GLViewHeadless* view = fw::GLViewHeadless::createWithRect("fuzz", fw::Rect(0.0f, 0.0f, 960.0f, 640.0f));
    view->setDesignResolutionSize(960.0f, 640.0f, fw::ResolutionPolicy::SHOW_ALL);
    fw::Director::getInstance()->setOpenGLView(view);
    static std::unique_ptr<vyk_Application> application =
        std::make_unique<vyk_Application>("fuzz", GameLaunchCallback);
    vykcom_SetAppState(vykAppState_Running);
}

// Scene preparation runs as a scene load runs it, in the loading state: rows that refresh
// other rows while the game runs (the anchors re-apply the touch area, body, sprite and
// armature) leave them alone then. What runs on the prepared scene runs in the running state.
class LoadingState
{
public:
    LoadingState() { vykcom_SetAppState(vykAppState_Loading); }
    ~LoadingState() { vykcom_SetAppState(vykAppState_Running); }
    LoadingState(const LoadingState&) = delete;
    LoadingState& operator=(const LoadingState&) = delete;
};

// A scene with its world layer and root slot, as a scene load makes them, each held once more
// by the fuzz harness.
struct HeldScene
{
    vyk_Scene* scene = nullptr;
    vyk_MLayer* layer = nullptr;
};

inline HeldScene makeScene()
{
    setUpOnce();
    HeldScene held;
    vykcom_CreateSceneAndLayer(&held.layer, &held.scene, "fuzz", fw::ValueMap());
    if (held.scene) held.scene->SetWorldLayer(held.layer);
    if (!held.scene || !vykcom_CreateSceneRoot(held.scene, "/fuzz/scenes", "fuzz")) std::abort();
    held.scene->retain();
    held.layer->retain();
    return held;
}

// Tears the scene down as the next scene load would and lets go of it. The scene and its world
// layer must be freed by the teardown, or the run aborts.
inline void dropScene(const HeldScene& held)
{
    vykcom_TeardownScene(held.scene);
    // As the director does with a scene it replaced: whatever still runs actions or timers on
    // the scene's nodes (the camera's follow action on the world layer) lets go of them.
    held.scene->cleanup();
    vykcom_SetCurrentScene(nullptr);
    vykcom_ApplySearchPaths();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    if (held.scene->getReferenceCount() != 1) std::abort();
    held.scene->release();
    if (held.layer->getReferenceCount() != 1) std::abort();
    held.layer->release();
    // A frame after the scene is gone, as the program runs one: the scheduler drops the entries
    // of the released nodes, so that an input leaves the heap as it found it (and the leak
    // check, which runs whenever an input ends with more blocks than it began with, stays idle).
    fw::Director::getInstance()->getScheduler()->update(0.0f);
    // The place table is as a fresh run has it: no slot holds a place, a reservation or a name.
    if (vykcom_ActivePlaceSlotBound() != 0) std::abort();
}

// Builds the tree of nodes, prepares the scene with adjust, runs whilePrepared on it when
// given, then tears it all down. Nothing of one input may live on into the next, where a crash
// it caused could not be reproduced from that input alone.
inline void buildAndPrepare(const std::string& nodes, fw::ValueMap adjust,
                            const std::function<void(vyk_Scene*)>& whilePrepared = {})
{
    const HeldScene held = makeScene();
    held.scene->InitNodesList(nodes);
    held.scene->HandleNodeList();
    held.scene->FreeNodesList();
    held.scene->GetAdjustMap() = std::move(adjust);
    {
        const LoadingState loading;
        if (!vykcom_PrepareScene(held.scene, held.layer, "")) std::abort();
    }
    if (whilePrepared) whilePrepared(held.scene);
    dropScene(held);
}

// One scene for a whole run, made and prepared once with the given scene rows and no places,
// into whose root layer each input's nodes are built. Per input, the nodes of the "Nodes" text
// are made with their places, the place rows of the input go into the adjust map over the
// prepared scene's own keys, and the place pass runs both passes over the root layer's nodes,
// as scene preparation runs it over every node (the scene's other nodes are the framework's
// own layers and camera, to which only "Name" and "Material" apply). Afterwards the places are
// released, the remaining nodes removed and the camera put back, and the run aborts unless the
// scene is then as the first preparation left it in everything an input can reach.
// A fuzz target makes its stage on the heap and keeps it to the end of the process: a stage
// torn down by the exit handlers would log after the log's thread storage is gone.
class PlaceStage
{
public:
    explicit PlaceStage(fw::ValueMap sceneRows)
    {
        const HeldScene held = makeScene();
        _scene = held.scene;
        _layer = held.layer;
        _scene->GetAdjustMap() = std::move(sceneRows);
        {
            const LoadingState loading;
            if (!vykcom_PrepareScene(_scene, _layer, "")) std::abort();
        }
        _preparedMap = _scene->GetAdjustMap();
        _cleanFollower = _scene->GetDefaultFollowerParams();
        _cleanLastTarget = _scene->GetLastTargetPosition();
        _clean = fingerprint();
    }

    ~PlaceStage() { dropScene({_scene, _layer}); }

    PlaceStage(const PlaceStage&) = delete;
    PlaceStage& operator=(const PlaceStage&) = delete;

    // Builds nodes with placeRows over the prepared scene, runs whilePrepared when given, then
    // puts the scene back as it was.
    void run(const std::string& nodes, const fw::ValueMap& placeRows,
             const std::function<void(vyk_Scene*)>& whilePrepared = {})
    {
        // A scene built meanwhile by buildAndPrepare left no scene current.
        vykcom_SetCurrentScene(_scene);
        fw::ValueMap& adjust = _scene->GetAdjustMap();
        adjust = _preparedMap;
        for (const auto& [key, value] : placeRows)
            adjust[key] = value;
        {
            const LoadingState loading;
            _scene->InitNodesList(nodes);
            _scene->HandleNodeList();
            _scene->FreeNodesList();
            vykcom_ClearGGList();
            const auto isSceneStructure = [this](const fw::Node* node) {
                const int32_t kind = _scene->GetNodeLayerKind(node);
                return kind == vykLayerKind_Root || kind == vykLayerKind_Parallax ||
                       kind == vykLayerKind_ParallaxLayer;
            };
            for (uint32_t pass : {vykParamPass_First, vykParamPass_Second}) {
                vykcom_HandlePlaceParamPass(pass, _scene->GetRootLayer(), &adjust, isSceneStructure);
                if (pass == vykParamPass_First) vykcom_ReparentActivePlaces();
            }
            vykcom_UpdateSceneIndexKeys(_scene);
        }
        if (whilePrepared) whilePrepared(_scene);
        reset();
    }

private:
    // What an input can change of the scene outside its own nodes: the nodes below the scene
    // and its layers, the camera (the world layer's place, scale and turn, the follower), the
    // scene's flags, pause, speeds, touch procs and bounds, and the physics world.
    struct Fingerprint
    {
        std::size_t sceneChildren, layerChildren, rootChildren, bodies, joints;
        float layerX, layerY, layerScaleX, layerScaleY, layerRotation;
        uint32_t flags;
        bool paused, touchProcs;
        float viewScale, boundLeft, boundBottom, boundRight, boundTop;
        int32_t cameraTargetMode, manualStepping;
        float followerTimer, speedFactor, speedOverride;
        float gravityX, gravityY, physicsSpeed;

        auto tied() const
        {
            return std::tie(sceneChildren, layerChildren, rootChildren, bodies, joints, layerX, layerY, layerScaleX,
                            layerScaleY, layerRotation, flags, paused, touchProcs, viewScale, boundLeft, boundBottom,
                            boundRight, boundTop, cameraTargetMode, manualStepping, followerTimer, speedFactor,
                            speedOverride, gravityX, gravityY, physicsSpeed);
        }
        bool operator==(const Fingerprint& other) const { return tied() == other.tied(); }
    };

    Fingerprint fingerprint() const
    {
        const fw::PhysicsWorld* world = _scene->getPhysicsWorld();
        return Fingerprint{_scene->getChildrenCount(),
                           _layer->getChildrenCount(),
                           _scene->GetRootLayer()->getChildrenCount(),
                           world ? world->getAllBodies().size() : 0,
                           world ? world->getAllJoints().size() : 0,
                           _layer->getPositionX(),
                           _layer->getPositionY(),
                           _layer->getScaleX(),
                           _layer->getScaleY(),
                           _layer->getRotation(),
                           _scene->GetFlags(),
                           _scene->IsPaused(),
                           _scene->HasTouchProcs(),
                           _scene->GetViewScale(),
                           _scene->GetBoundLeft(),
                           _scene->GetBoundBottom(),
                           _scene->GetBoundRight(),
                           _scene->GetBoundTop(),
                           _scene->GetCameraTargetMode(),
                           _scene->GetManualStepping(),
                           _scene->GetFollowerTimer(),
                           _scene->GetPhysicsSpeedFactor(),
                           _scene->GetSpeedOverride(),
                           world ? world->getGravity().x : 0.0f,
                           world ? world->getGravity().y : 0.0f,
                           world ? world->getSpeed() : 0.0f};
    }

    // What the next scene load would start afresh, put back; then the checks that nothing else
    // of the input lives on.
    void reset()
    {
        // As a scene load does with the old scene's places: stopped, hidden, released.
        vykcom_TeardownScene(_scene);
        _scene->GetRootLayer()->removeAllChildrenWithCleanup(true);
        // The camera: the follow and camera actions on the world layer, the world layer's place,
        // scale and turn, the follower's sets (a temporary target holds a place's node) and the
        // flags the camera procs set.
        _layer->stopAllActions();
        _layer->setPosition(fw::Vec2(_clean.layerX, _clean.layerY));
        _layer->setScaleX(_clean.layerScaleX);
        _layer->setScaleY(_clean.layerScaleY);
        _layer->setRotation(_clean.layerRotation);
        _scene->GetDefaultFollowerParams() = _cleanFollower;
        _scene->GetTemporaryFollowerParams() = vyk_FollowerParams::Temporary();
        _scene->SetFollowerTimer(_clean.followerTimer);
        _scene->SetLastTargetPosition(_cleanLastTarget);
        _scene->ClearFlags(~0u);
        _scene->SetFlags(_clean.flags);
        // Nothing of the input outlives it: its adjust map and its player characters go too, so
        // that the input leaves the heap as it found it (else libFuzzer runs it again to look
        // for a leak).
        _scene->GetAdjustMap() = fw::ValueMap();
        vykcom_ClearGGList();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::Director::getInstance()->getScheduler()->update(0.0f);
        if (vykcom_ActivePlaceSlotBound() != 0) std::abort();
        if (!(fingerprint() == _clean)) std::abort();
    }

    vyk_Scene* _scene = nullptr;
    vyk_MLayer* _layer = nullptr;
    fw::ValueMap _preparedMap;
    vyk_FollowerParams _cleanFollower;
    fw::Vec2 _cleanLastTarget;
    Fingerprint _clean{};
};

// Reads an input of the row fuzz targets: its first byte picks one of rows, the rest is the
// text given to that row of both places 100 and 101 in adjust, over what adjust held there.
// The input holds at least one byte.
template <std::size_t Count>
void setPickedRow(const uint8_t* bytes, std::size_t size, const char* const (&rows)[Count], fw::ValueMap& adjust)
{
    const std::string row = rows[bytes[0] % Count];
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    adjust["100_" + row] = fw::Value(text);
    adjust["101_" + row] = fw::Value(text);
}

} // namespace scenefuzz
