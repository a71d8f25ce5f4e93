// Scene loading: the load sequence of vykcom_LoadScene and the deferral of loads asked for
// while running code must not have its scene or places torn down under it.
#include "engine/core/scene/scene_loading.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <strings.h>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/packed_data.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/movie_scene.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "platform/message_box.h"

namespace {

int deferDepth = 0;
int loadDepth = 0;

// How long a freshly loaded scene is drawn with its physics stopped before it goes on.
constexpr float kSettleSeconds = 0.2f;
// The flag value set on a scene once it has been loaded (read by the camera procs).
constexpr uint32_t kSceneFlagLoaded = 1;

// Marks a load in progress for as long as it lives.
struct LoadInProgress
{
    LoadInProgress() { ++loadDepth; }
    ~LoadInProgress() { --loadDepth; }
};

// Keeps a scene alive for as long as it lives (null is allowed).
class SceneHold
{
public:
    explicit SceneHold(vyk_Scene* scene) : _scene(scene)
    {
        if (_scene) _scene->retain();
    }
    ~SceneHold()
    {
        if (_scene) _scene->release();
    }
    SceneHold(const SceneHold&) = delete;
    SceneHold& operator=(const SceneHold&) = delete;
    vyk_Scene* get() const { return _scene; }

private:
    vyk_Scene* _scene;
};

// Restores the application state word when the load ends, however it ends; an exit asked
// for meanwhile (the word moved on from loading) is kept.
class StateWordRestore
{
public:
    StateWordRestore() : _saved(vykcom_AppState) { vykcom_SetAppState(vykAppState_Loading); }
    ~StateWordRestore()
    {
        if (vykcom_AppState == vykAppState_Loading) vykcom_SetAppState(_saved);
    }
    StateWordRestore(const StateWordRestore&) = delete;
    StateWordRestore& operator=(const StateWordRestore&) = delete;

private:
    int32_t _saved;
};

// A load must wait for the next event poll while code runs that holds places or nodes of
// the running scene: an open defer scope (proc lists, init procs), another load, a frame
// being drawn (scheduler timers, actions) or a physics step (contact callbacks).
bool mustDefer()
{
    if (deferDepth > 0 || loadDepth > 0) return true;
    if (fw::Director::getInstance()->isInFrame()) return true;
    vyk_Scene* current = vykcom_GetCurrentScene();
    fw::PhysicsWorld* world = current ? current->getPhysicsWorld() : nullptr;
    return world && world->isLocked();
}

// Where the running load puts its scene start in the poll queue: ahead of everything queued
// while it ran (by its hooks and init procs), behind what was queued before it.
std::size_t sceneStartPosition = 0;

void deferLoad(const char* name, const char* type, bool newEmpty, const fw::ValueMap* parameters,
               const char* expectedName)
{
    fw::log("Load scene %s.%s deferred to the next event poll", name, type);
    const std::string nameCopy = name;
    const std::string typeCopy = type;
    const bool hasParameters = parameters != nullptr;
    const fw::ValueMap parametersCopy = parameters ? *parameters : fw::ValueMap();
    const bool hasExpected = expectedName != nullptr;
    const std::string expectedCopy = expectedName ? expectedName : "";
    std::function<void()> load = [=]() {
        vykcom_LoadScene(nameCopy.c_str(), typeCopy.c_str(), newEmpty, hasParameters ? &parametersCopy : nullptr,
                         hasExpected ? expectedCopy.c_str() : nullptr);
    };
    vykcom_SetPollCallback(std::move(load));
}

// Calls a scene hook when the registry holds it with a function.
void callSceneHook(const char* name, vyk_Scene* argument, const fw::ValueMap* params, intptr_t extra0,
                   intptr_t extra1)
{
    const vyk_ActiveProcEntry* entry = vykcom_FindProc(name);
    if (!entry || !entry->handler) return;
    vykcom_CallProcRecord(vykEvent_SceneLoad, entry, argument, nullptr, params, extra0, extra1, 0, 0, 0, 0);
}

bool isSupportedType(const char* type)
{
    return type && (::strcasecmp(type, "rlub") == 0 || ::strcasecmp(type, "rlu") == 0);
}

bool isPackedType(const std::string& type)
{
    return ::strcasecmp(type.c_str(), "rlub") == 0;
}

// Splits a full path into folder (with "/" separators) and file name, and the file name into
// base name and extension.
void splitScenePath(const std::string& fullPath, std::string& folder, std::string& baseName)
{
    const std::size_t slash = fullPath.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
    const std::string fileName = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    for (char& c : folder)
        if (c == '\\') c = '/';
}

// Makes the scene with its input layer, which becomes the scene's world layer; null when
// either could not be made.
vyk_Scene* createSceneAndLayer(const std::string& name, const fw::ValueMap* parameters, vyk_MLayer*& layer)
{
    vyk_Scene* scene = nullptr;
    layer = nullptr;
    vykcom_CreateSceneAndLayer(&layer, &scene, name, parameters ? *parameters : fw::ValueMap());
    if (!scene || !layer) return nullptr;
    scene->SetWorldLayer(layer);
    return scene;
}

// Replaces the director's scene by scene (runs it when none runs), then draws one frame
// when asked. Movies playing over the game scene end first, so that scene replaces the game
// scene under them.
void runOnDirector(vyk_Scene* scene, bool drawNow)
{
    fw::Director* director = fw::Director::getInstance();
    vyk_MovieScene_Armature::EndMoviesForNewScene();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    if (drawNow) director->drawScene();
}

// A hook that asked for the exit has shut the application down: the game's objects are gone,
// so the load must not call the game again.
bool shutDownMeanwhile(const std::string& fileName)
{
    if (!vykcom_IsShutDown()) return false;
    fw::log("Load scene %s stopped: the application shut down", fileName.c_str());
    return true;
}

// The scene file's content into the scene map; the "Nodes" text into the node tree.
void readSceneFile(vyk_Scene* scene, const std::string& fullPath, bool packed)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (!files->isFileExist(fullPath)) return;
    fw::ValueMap& sceneMap = scene->GetSceneMap();
    if (packed) {
        sceneMap.clear();
        const fw::Data data = files->getDataFromFile(fullPath);
        if (!vykutils_DataToValueMap(data, sceneMap)) fw::log("Error data in binary scene file %s", fullPath.c_str());
    } else {
        sceneMap = files->getValueMapFromFile(fullPath);
    }
    const auto nodes = sceneMap.find("Nodes");
    if (nodes == sceneMap.end()) {
        fw::log("Scene %s don't have nodes.", fullPath.c_str());
        return;
    }
    scene->InitNodesList(nodes->second.asString());
    scene->HandleNodeList();
    scene->FreeNodesList();
}

// The adjust file's content into the adjust map; without the file every parameter keeps its
// default.
void readAdjustFile(vyk_Scene* scene, const std::string& adjustPath, bool packed)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    fw::ValueMap& adjustMap = scene->GetAdjustMap();
    if (!files->isFileExist(adjustPath)) {
        fw::log("No Adjust file for scene %s", scene->GetSceneFileName().c_str());
        return;
    }
    if (packed) {
        adjustMap.clear();
        const fw::Data data = files->getDataFromFile(adjustPath);
        if (!vykutils_DataToValueMap(data, adjustMap)) fw::log("Error data in binary adj file %s", adjustPath.c_str());
    } else {
        adjustMap = files->getValueMapFromFile(adjustPath);
    }
}

// Ends the director when name differs from the expected one.
void checkExpectedName(const std::string& name, const char* expectedName, const std::string& source)
{
    if (::strcasecmp(name.c_str(), expectedName) == 0) return;
    fw::log("Data error in file:%s", source.c_str());
    fw::Director::getInstance()->end();
}

// Holds the new scene until the next event poll, then updates the design resolution and runs
// the scene's init proc. The start runs before the work that the load's hooks and init procs
// queued (a load asked for meanwhile follows it in the same poll). A scene that another load
// replaced before its start ran is not started: the places are the other scene's by then.
void scheduleSceneStart(vyk_Scene* scene)
{
    scene->retain();
    auto release = [](vyk_Scene* held) { held->release(); };
    std::shared_ptr<vyk_Scene> holder(scene, release);
    vykcom_InsertPollCallback(sceneStartPosition, [holder]() {
        vyk_Scene* started = holder.get();
        if (started != vykcom_GetCurrentScene()) return;
        vykcom_UpdateDesignResolutionLambda();
        if (started->GetInitProc().handler) {
            vykcom_SceneLoadDeferScope scope;
            started->RunInitProc();
        }
    });
}

vyk_Scene* loadEmptyScene(const std::string& name, const std::string& fileName, vyk_Scene* oldScene,
                          const fw::ValueMap* parameters, const std::string& folder, const std::string& baseName)
{
    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = createSceneAndLayer(name, parameters, layer);
    callSceneHook("beforecene", oldScene, nullptr, reinterpret_cast<intptr_t>(&fileName), -1);
    if (!vykcom_CreateSceneRoot(scene, folder, baseName)) {
        fw::log("Cannot create new scene %s", fileName.c_str());
        return scene;
    }
    vykcom_ClearActivePlaces(true);
    runOnDirector(scene, false);
    return scene;
}

vyk_Scene* loadSceneFile(const std::string& name, const std::string& type, const std::string& fileName,
                         const std::string& fullPath, vyk_Scene* oldScene, const fw::ValueMap* parameters,
                         const char* expectedName, const std::string& folder, const std::string& baseName)
{
    StateWordRestore stateWord;
    const auto started = std::chrono::steady_clock::now();
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (!files->isFileExist(fullPath)) {
        const std::string message = fw::StringUtils::format("File not found:%s", fileName.c_str());
        fw::log("%s", message.c_str());
        platform::showMessageBox(message, "Error");
        return nullptr;
    }
    callSceneHook("beforecene", oldScene, nullptr, reinterpret_cast<intptr_t>(&fileName), 1);
    if (shutDownMeanwhile(fileName)) return nullptr;

    std::string imageFolder;
    vykcom_AddSceneSearchPaths(imageFolder, baseName);

    if (oldScene && !oldScene->SetPhysicsSpeed(false, 0.0f)) vykcom_Settings().physicsPausedByCommand = true;
    vykcom_TeardownScene(oldScene);

    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = createSceneAndLayer(name, parameters, layer);
    if (!scene) {
        fw::log("Cannot create new scene %s", fileName.c_str());
        return nullptr;
    }
    scene->SetPhysicsSpeed(false, 0.0f);
    vykcom_EngineSettings& settings = vykcom_Settings();
    const vykcom_OptionServices& options = vykcom_GetOptionServices();

    vykcom_CreateSceneRoot(scene, folder, baseName);
    fw::experimental::AudioEngine::pauseAll();
    scene->TakeMusicFrom(oldScene);

    scene->SetSceneFileType(type);
    const bool packed = isPackedType(type);
    readSceneFile(scene, fullPath, packed);
    if (!scene->GetRootLayer()) {
        fw::log("Scene %s not loaded.", fileName.c_str());
        fw::experimental::AudioEngine::resumeAll();
        return nullptr;
    }
    scene->GetRootLayer()->setAnchorPoint(fw::Vec2(0.0f, 0.0f));

    std::string adjustPath;
    vykcom_SceneAdjFile(scene, adjustPath);
    if (packed) adjustPath += "b";
    readAdjustFile(scene, adjustPath, packed);

    callSceneHook("scenebeforeload", scene, nullptr, reinterpret_cast<intptr_t>(&fileName), 1);
    if (shutDownMeanwhile(fileName)) return nullptr;
    vykcom_PrepareScene(scene, layer, imageFolder);

    if (expectedName) {
        checkExpectedName(scene->GetSceneName(), expectedName, fileName);
        const fw::Value& adjustName = scene->GetAdjustMap()["SceneName"];
        checkExpectedName(adjustName.asString(), expectedName, adjustPath);
    }

    runOnDirector(scene, true);
    if (shutDownMeanwhile(fileName)) return nullptr;
    vykcom_ScreenResize(nullptr);
    scene->SetViewScale(scene->GetViewScale());

    vykcom_RebuildCharacterList();
    if (options.rebuildKeySockets) options.rebuildKeySockets();
    callSceneHook("sceneloaded", scene, &scene->GetParameterMap(), 0, 0);
    if (shutDownMeanwhile(fileName)) return nullptr;

    if (settings.information) vykcom_LogResourcePaths();
    {
        vykcom_SceneLoadDeferScope scope;
        vykcom_CallInitProcs();
    }
    // The one line a load leaves in the log without the extended log: the scene, its places
    // and how long the load took.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    fw::log("Loaded scene %s file:%s/%s places:%d in %.2f s", scene->GetSceneName().c_str(), folder.c_str(),
            baseName.c_str(), vykcom_CountActivePlaces(), took.count());

    scene->ResumeMusic();
    vykcom_ApplyFrameRate();
    scene->SetFlags(kSceneFlagLoaded);
    if (!settings.physicsPausedByCommand) scene->SetPhysicsSpeed(true, 0.0f);

    vykcom_WaitTime(kSettleSeconds, true);
    if (settings.debug) {
        // The debug node is taken from the new scene once it runs: the one remembered before
        // belonged to the old scene, which is gone.
        settings.debugDrawLayer = options.sceneDebugDrawLayer ? options.sceneDebugDrawLayer() : nullptr;
        vykcom_SetPhysicsDebugDraw(false);
        if (settings.debugDrawLayer) settings.debugDrawLayer->setVisible(false);
    }
    scheduleSceneStart(scene);
    return scene;
}

} // namespace

void vykcom_InstallSceneLoadServices()
{
    vykcom_OptionServices options = vykcom_GetOptionServices();
    options.runningSceneFile = [](std::string& name, std::string& type) {
        const vyk_Scene* scene = vykcom_GetCurrentScene();
        if (!scene || scene->GetSceneFileName().empty() || scene->GetSceneFileType().empty()) return false;
        name = scene->GetSceneFileName();
        type = scene->GetSceneFileType();
        return true;
    };
    options.pauseScenePhysics = [] {
        if (vyk_Scene* scene = vykcom_GetCurrentScene()) scene->SetPhysicsSpeed(false, 0.0f);
    };
    vykcom_SetOptionServices(std::move(options));
}

vykcom_SceneLoadDeferScope::vykcom_SceneLoadDeferScope()
{
    ++deferDepth;
}

vykcom_SceneLoadDeferScope::~vykcom_SceneLoadDeferScope()
{
    --deferDepth;
}

bool vykcom_IsSceneLoadDeferred()
{
    return deferDepth > 0;
}

bool vykcom_SceneLoadMustWait()
{
    return mustDefer();
}

vyk_Scene* vykcom_LoadScene(const char* name, const char* type, bool newEmpty, const fw::ValueMap* parameters,
                            const char* expectedName)
{
    if (!name) return nullptr;
    // After the shutdown no scene is made and no scene hook runs.
    if (shutDownMeanwhile(name)) return nullptr;
    if (*name) fw::log("Load scene %s", name);
    if (!isSupportedType(type)) {
        fw::log("Not support scene file: %s type: %s", name, type ? type : "(null)");
        return nullptr;
    }
    if (!vyk_Application::getInstance() || !fw::Director::getInstance()) return nullptr;
    if (mustDefer()) {
        deferLoad(name, type, newEmpty, parameters, expectedName);
        return nullptr;
    }
    LoadInProgress inProgress;
    sceneStartPosition = vykcom_PollCallbackCount();

    SceneHold oldScene(vykcom_GetCurrentScene());
    const std::string fileName = std::string(name) + "." + type;
    const std::string fullPath = fw::FileUtils::getInstance()->fullPathForFilename(fileName);
    if (fullPath.empty() && !newEmpty) {
        fw::log("Scene %s not found", fileName.c_str());
        return nullptr;
    }
    std::string folder;
    std::string baseName;
    splitScenePath(fullPath, folder, baseName);

    vyk_Scene* scene = newEmpty ? loadEmptyScene(name, fileName, oldScene.get(), parameters, folder, baseName)
                                : loadSceneFile(name, type, fileName, fullPath, oldScene.get(), parameters,
                                                expectedName, folder, baseName);
    return scene;
}
