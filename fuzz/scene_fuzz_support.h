// Shared by the scene fuzz targets: a director with a headless view and an application made
// once per run, and one scene built from a "Nodes" text and an adjust map, prepared with both
// parameter passes and torn down again so the next input starts from nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "framework/window/glview_headless.h"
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
    static std::unique_ptr<vyk_Application> application = std::make_unique<vyk_Application>("fuzz", nullptr);
    vykcom_SetAppState(vykAppState_Running);
}

// Builds the tree of nodes, prepares the scene with adjust, runs whilePrepared on it when
// given, then tears it all down. Nothing of one input may live on into the next, where a crash
// it caused could not be reproduced from that input alone: the scene and its world layer must
// be freed by the teardown, or the run aborts.
inline void buildAndPrepare(const std::string& nodes, fw::ValueMap adjust,
                            const std::function<void(vyk_Scene*)>& whilePrepared = {})
{
    setUpOnce();
    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = nullptr;
    vykcom_CreateSceneAndLayer(&layer, &scene, "fuzz", fw::ValueMap());
    if (scene) scene->SetWorldLayer(layer);
    if (!scene || !vykcom_CreateSceneRoot(scene, "/fuzz/scenes", "fuzz")) std::abort();
    scene->retain();
    layer->retain();
    scene->InitNodesList(nodes);
    scene->HandleNodeList();
    scene->FreeNodesList();
    scene->GetAdjustMap() = std::move(adjust);
    if (!vykcom_PrepareScene(scene, layer, "")) std::abort();
    if (whilePrepared) whilePrepared(scene);

    vykcom_TeardownScene(scene);
    // As the director does with a scene it replaced: whatever still runs actions or timers on
    // the scene's nodes (the camera's follow action on the world layer) lets go of them.
    scene->cleanup();
    vykcom_SetCurrentScene(nullptr);
    vykcom_ApplySearchPaths();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    if (scene->getReferenceCount() != 1) std::abort();
    scene->release();
    if (layer->getReferenceCount() != 1) std::abort();
    layer->release();
    // A frame after the scene is gone, as the program runs one: the scheduler drops the entries
    // of the released nodes, so that an input leaves the heap as it found it (and the leak
    // check, which runs whenever an input ends with more blocks than it began with, stays idle).
    fw::Director::getInstance()->getScheduler()->update(0.0f);
    // The place table is as a fresh run has it: no slot holds a place, a reservation or a name.
    if (vykcom_ActivePlaceSlotBound() != 0) std::abort();
}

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
