// Fuzz target of a scene's adjust map: the input is an adjust file, packed value-map data when
// it starts with the packed magic and a framework value-map file otherwise. It becomes the
// adjust map of a small scene with places (one a child of another, one plain node) and the
// scene is prepared: both parameter passes over the scene and place rows, with every value of
// whatever type the file gave. Any input must be applied without a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/application_state.h"
#include "engine/core/input_layer.h"
#include "engine/core/packed_data.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loading.h"
#include "engine/core/vyk_scene.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/plist.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_headless.h"

namespace {

constexpr const char* kNodes = "Back:-1,10,0,-1,,2,back;Sky:-1,11,0,-1,Back,3,back,0.5,0.5;"
                               "Ground:0,100,0,-1,,0;Door:1,101,1,100,Ground,0;Sign:2,102,2,-1,,0;"
                               "Plain:-1,103,3,-1,,0";

// The director with a headless view and an application, made once for the whole run.
void setUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fw::setLogSink([](const std::string&) {});
    fw::GLViewHeadless* view = fw::GLViewHeadless::createWithRect("fuzz", fw::Rect(0.0f, 0.0f, 960.0f, 640.0f));
    view->setDesignResolutionSize(960.0f, 640.0f, fw::ResolutionPolicy::SHOW_ALL);
    fw::Director::getInstance()->setOpenGLView(view);
    static std::unique_ptr<vyk_Application> application = std::make_unique<vyk_Application>("fuzz", nullptr);
    vykcom_SetAppState(vykAppState_Running);
}

bool isPacked(const uint8_t* bytes, size_t size)
{
    const std::size_t magic = std::strlen(vyk_PackedMagic);
    return size >= magic && std::memcmp(bytes, vyk_PackedMagic, magic) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    setUpOnce();
    fw::ValueMap adjust;
    if (isPacked(bytes, size)) {
        fw::Data data;
        data.copy(bytes, size);
        vykutils_DataToValueMap(data, adjust);
    } else {
        adjust = fw::plist::valueMapFromXml(reinterpret_cast<const char*>(bytes), size, "fuzz input");
    }

    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = nullptr;
    vykcom_CreateSceneAndLayer(&layer, &scene, "fuzz", fw::ValueMap());
    if (!scene || !vykcom_CreateSceneRoot(scene, "/fuzz/scenes", "fuzz")) std::abort();
    scene->InitNodesList(kNodes);
    scene->HandleNodeList();
    scene->FreeNodesList();
    scene->GetAdjustMap() = std::move(adjust);
    if (!vykcom_PrepareScene(scene, layer, "")) std::abort();

    // The next input starts from no scene, no places and the engine's own search paths.
    vykcom_TeardownScene(scene);
    vykcom_SetCurrentScene(nullptr);
    vykcom_ApplySearchPaths();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
