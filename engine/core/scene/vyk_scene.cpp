// vyk_Scene: creation, the current-scene pointer, the overlay layers, entering and leaving,
// rendering, flags, bounds and the scene's own procs.
#include "engine/core/scene/vyk_scene.h"

#include <cassert>
#include <cmath>
#include <new>

#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/camera.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/parallax_node.h"

namespace {

// A plain pointer that owns nothing: no retain is taken here, so the scene's destructor has to
// clear it before the memory goes.
vyk_Scene* g_currentScene = nullptr;
// The engine's frame clock: the framework time of the last render (0 before the first).
double g_frameClock = 0.0;

// Overlay layer z orders inside the scene.
constexpr int CurtainLayerZ = 1;
constexpr int MiddleLayerZ = 2;
constexpr int TopLayerZ = 3;

// The bound of each frame's physics: sub-steps of at most 1/60 s, in which a body at the
// heroes' top speed of 400 points a second moves under 7 points, less than the thinnest
// platform of the sample levels; and at most 8 of them a frame, so a stalled frame moves the
// world on by 0.13 s at most.
constexpr float MaxPhysicsSubstepSeconds = 1.0f / 60.0f;
constexpr int MaxPhysicsSubstepsPerFrame = 8;

} // namespace

vyk_Scene* vykcom_GetCurrentScene()
{
    return g_currentScene;
}

double vykcom_GetRenderClock()
{
    return g_frameClock;
}

void vykcom_SetCurrentScene(vyk_Scene* scene)
{
    g_currentScene = scene;
}

// The name sits in a function-local static, so it outlives the scene whose destructor wrote it.
// The reference lets a caller clear it in place.
std::string& vykcom_LastFinishedSceneName()
{
    static std::string name;
    return name;
}

void vyk_Scene::SetCurrentScene(vyk_Scene* scene)
{
    g_currentScene = scene;
}

// Leaves no current scene behind, so the next vyk_Scene constructed makes itself current. The
// caller gets the bare pointer, with no change to its reference count.
vyk_Scene* vyk_Scene::TakeCurrentScene()
{
    vyk_Scene* scene = g_currentScene;
    g_currentScene = nullptr;
    return scene;
}

vyk_Scene::vyk_Scene()
{
    _sceneKind = KindGame;
    // A scene made while another is current does not displace it; SetCurrentScene has to switch
    // over explicitly.
    if (g_currentScene == nullptr) g_currentScene = this;
}

vyk_Scene::~vyk_Scene()
{
    // Tested first because another scene may have become current already, and that one must stay
    // in place.
    if (g_currentScene == this) g_currentScene = nullptr;
    UnscheduleContactRepeats();
    FreeNodesList();
    vykcom_LastFinishedSceneName() = _sceneName;
    if (_materialProperties) _materialProperties->release();
    if (_contactListener) {
        // The dispatcher is told to drop the listener before the scene gives up its own reference,
        // so no contact can reach a destroyed scene through it.
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_contactListener);
        _contactListener->release();
    }
}

vyk_Scene* vyk_Scene::create(const std::string& text, const fw::ValueMap* parameterMap)
{
    // Can run before the scene exists because the installed functions look up the current scene
    // only when they are called.
    vykcom_InstallSceneServices();
    auto* scene = new (std::nothrow) vyk_Scene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        // The scene is not in the autorelease pool yet, so it is deleted directly. The destructor
        // also takes back the current-scene pointer if the constructor had claimed it.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    scene->_frameDelta = 0.0;
    scene->_creationText = text;
    if (parameterMap) scene->_parameterMap = *parameterMap;
    scene->CreateLayers();
    scene->SetViewScale(1.0f);
    return scene;
}

bool vyk_Scene::init()
{
    if (!fw::Scene::init() || !initWithPhysics()) return false;
    // Has to follow initWithPhysics, which makes the world. A 0.05 s frame needs three sub-steps;
    // a 0.5 s stall would need 30 and is cut to 8.
    getPhysicsWorld()->setStepBound(MaxPhysicsSubstepSeconds, MaxPhysicsSubstepsPerFrame);
    return true;
}

// ---- Overlay layers --------------------------------------------------------------------------

void vyk_Scene::CreateLayers()
{
    if (_curtainLayer || _middleLayer || _topLayer) {
        fw::log("Curtain or Movie layers second time creating!");
        return;
    }
    _curtainLayer = fw::Layer::create();
    _middleLayer = fw::Layer::create();
    _topLayer = fw::Layer::create();
    // The layers count as one set: if one is missing, all three pointers go back to null before
    // any is added to the scene. The methods using them test for null.
    if (!_curtainLayer || !_middleLayer || !_topLayer) {
        fw::log("Scene %s: overlay layers could not be made", _sceneName.c_str());
        _curtainLayer = _middleLayer = _topLayer = nullptr;
        return;
    }
    const fw::Size& screen = vykcom_Screen().screenSize;
    _curtainLayer->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    _curtainLayer->setPosition(fw::Vec2(0.0f, 0.0f));
    addChild(_curtainLayer, CurtainLayerZ);
    // Unlike the other two layers, which sit at the origin, this one is placed at mid-screen:
    // (480, 320) on a 960 by 640 screen.
    _middleLayer->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    _middleLayer->setPosition(fw::Vec2(screen.width * 0.5f, screen.height * 0.5f));
    addChild(_middleLayer, MiddleLayerZ);
    _topLayer->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    _topLayer->setPosition(fw::Vec2(0.0f, 0.0f));
    addChild(_topLayer, TopLayerZ);
}

fw::LayerColor* vyk_Scene::CreateCurtain(const fw::Color4B& color, int z)
{
    if (_curtainLayer == nullptr) {
        fw::log("Curtain layer not created!");
        return nullptr;
    }
    const fw::Size& screen = vykcom_Screen().screenSize;
    // On a 960 by 640 screen this makes 3840 by 2560 points from the lower left corner, so the
    // curtain still covers the screen when the overlay scale falls to 0.25.
    fw::LayerColor* curtain = fw::LayerColor::create(color, screen.width * 4.0f, screen.height * 4.0f);
    if (curtain == nullptr) return nullptr;
    curtain->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    curtain->setPosition(fw::Vec2(0.0f, 0.0f));
    _curtainLayer->addChild(curtain, z);
    return curtain;
}

void vyk_Scene::RemoveFromCurtain(fw::Node* node)
{
    if (node == nullptr) return;
    if (_curtainLayer == nullptr) {
        fw::log("Curtain layer not created!");
        return;
    }
    _curtainLayer->removeChild(node, true);
}

void vyk_Scene::AddToTopLayer(fw::Node* node, int z)
{
    if (_topLayer == nullptr) {
        fw::log("Curtain layer not created!");
        return;
    }
    if (node) _topLayer->addChild(node, z);
}

void vyk_Scene::SetOverlayScale(float scaleX, float scaleY)
{
    // Layers that could not be made are null here and are passed over.
    for (fw::Layer* layer : {_curtainLayer, _middleLayer, _topLayer}) {
        if (layer == nullptr) continue;
        layer->setScaleX(scaleX);
        layer->setScaleY(scaleY);
    }
}

bool vyk_Scene::AddNodeToLayer(fw::Node* node, fw::Node* layer, int z)
{
    // The root layer is itself null until a root has been set on the scene, hence the second test.
    if (layer == nullptr) layer = _rootLayer;
    if (layer == nullptr) return false;
    if (!CheckLayerParent(node, layer)) return false;
    // A node hangs in one place only; moving one is MoveNodeToLayer's work.
    if (node->getParent() != nullptr) {
        fw::log("Node %s has a parent already, not added to layer %s", node->getName().c_str(),
                layer->getName().c_str());
        return false;
    }
    layer->addChild(node, z);
    return true;
}

// ---- Entering, leaving, rendering ------------------------------------------------------------

void vyk_Scene::onEnter()
{
    fw::Scene::onEnter();
    const std::vector<fw::Camera*>& cameras = getCameras();
    _sceneCamera = cameras.empty() ? nullptr : cameras.front();
    if (_sceneCamera == nullptr) fw::log("Default Camera is NULL!");
    if (const vyk_ActiveProcEntry* entry = vykcom_FindProc("sceneenter"))
        vykcom_CallProcRecord(vykEvent_SceneEnter, entry, this, nullptr, &_parameterMap, 0, 0, 0, 0, 0, 0);
    // Comes after the sceneenter proc, so on the first enter the scene has no contact listener
    // while that proc runs.
    RegisterContactListener();
}

void vyk_Scene::onExit()
{
    // Runs ahead of the framework's own exit handling, so the proc still finds the scene as it was
    // while running. This mirrors onEnter, where the framework goes first.
    if (const vyk_ActiveProcEntry* entry = vykcom_FindProc("sceneexit"))
        vykcom_CallProcRecord(vykEvent_SceneExit, entry, this, nullptr, &_parameterMap, 0, 0, 0, 0, 0, 0);
    fw::Scene::onExit();
}

void vyk_Scene::render(fw::Renderer* renderer, const fw::Mat4* eyeTransforms, const fw::Mat4* eyeProjections,
                       unsigned int multiViewCount)
{
    fw::Scene::render(renderer, eyeTransforms, eyeProjections, multiViewCount);
    const double now = fw::utils::gettime();
    // Before the first render there is no previous frame to measure from.
    _frameDelta = g_frameClock > 0.0 ? now - g_frameClock : 0.0;
    // Stored only after the delta is taken. The clock is shared by all scenes, so a new scene's
    // first delta reaches back to the previous scene's last render: renders at 10.0 and 12.5 give
    // 2.5, loading time included.
    g_frameClock = now;
}

void vyk_Scene::RunInitProc()
{
    if (_initProc.handler == nullptr) return;
    // The proc gets the parameters stored with it, not the scene's parameter map that the enter
    // and exit procs receive.
    vykcom_CallProcFunction(vykEvent_SceneInit, _initProc.handler, this, nullptr, &_initProc.params, 0, 0, 0, 0,
                            0, 0);
}

// ---- Flags and small state -------------------------------------------------------------------

void vyk_Scene::SetManualCamera()
{
    StopFollow();
    SetFlags(FlagManualCamera);
}

// The first call returns false and later ones true, so a caller can do one-time work when it sees
// false.
bool vyk_Scene::TestAndSetOnceFlag()
{
    const bool was = _onceFlag != 0;
    _onceFlag = 1;
    return was;
}

bool vyk_Scene::HasTouchProcs() const
{
    for (const vyk_PlaceProc& proc : _touchProcs)
        if (proc.handler) return true;
    return false;
}

vyk_PlaceProc& vyk_Scene::GetTouchProc(int index)
{
    // The check disappears in builds with NDEBUG, so the caller must keep the index in range
    // itself.
    assert(index >= 0 && index < TouchProcCount && "touch proc index out of 0..4");
    return _touchProcs[index];
}

void vyk_Scene::SetMaterialProperties(fw::Ref* properties)
{
    if (properties == _materialProperties) return;
    // The new object is retained before the old one is released, in case the old one holds the
    // last reference to it. Null just drops the old one.
    if (properties) properties->retain();
    if (_materialProperties) _materialProperties->release();
    _materialProperties = properties;
}

void vyk_Scene::GetBoundsSizeAndCenter(fw::Size* size, fw::Vec2* center) const
{
    if (size == nullptr || center == nullptr) return;
    size->width = std::fabs(_boundRight - _boundLeft);
    size->height = std::fabs(_boundTop - _boundBottom);
    // The centre is counted from the left and bottom bounds: left -200 and right 600 give width
    // 800 and centre x 200.
    center->x = _boundLeft + size->width * 0.5f;
    center->y = _boundBottom + size->height * 0.5f;
}

// ---- Services for the rest of the engine -----------------------------------------------------

void vykcom_InstallSceneServices()
{
    // Neither this function nor those below capture a scene, so they stay valid when the current
    // scene is replaced or destroyed. Without a scene the result goes back as default-constructed.
    vykcom_SetPlaceSceneSource([] {
        vykcom_PlaceScene result;
        vyk_Scene* scene = vykcom_GetCurrentScene();
        if (scene == nullptr) return result;
        result.scene = scene;
        result.tree = scene;
        result.rootLayer = scene->GetRootLayer();
        result.backParallax = scene->GetBackParallax();
        result.frontParallax = scene->GetFrontParallax();
        result.layers = vykcom_CurrentSceneLayers(scene);
        return result;
    });

    // Takes the installed set out, changes one function and puts it back, so runner services
    // installed by other code survive.
    vykcom_ProcRunnerServices runner = vykcom_SetProcRunnerServices(vykcom_ProcRunnerServices());
    runner.currentScene = [] { return static_cast<void*>(vykcom_GetCurrentScene()); };
    vykcom_SetProcRunnerServices(std::move(runner));

    // Built from scratch, unlike the runner's set, so every function the screen code needs from
    // here is filled in below.
    vykcom_ScreenSceneServices screen;
    screen.currentScene = [] { return static_cast<void*>(vykcom_GetCurrentScene()); };
    screen.rescaleToScreen = [] {
        // Only the default follower set is rescaled; the temporary one keeps its values.
        if (vyk_Scene* scene = vykcom_GetCurrentScene()) scene->ScaleFollowerEdges();
    };
    screen.resizeProcParams = []() -> fw::ValueMap* {
        vyk_Scene* scene = vykcom_GetCurrentScene();
        // The pointer leads into the scene itself and must not be kept beyond the scene's life.
        return scene ? &scene->GetResizeProc().params : nullptr;
    };
    screen.runResizeProc = [](fw::Size* frameSize) {
        vyk_Scene* scene = vykcom_GetCurrentScene();
        if (scene == nullptr || scene->GetResizeProc().handler == nullptr) return;
        vyk_PlaceProc& proc = scene->GetResizeProc();
        // The frame size travels as an integer in the first argument, and the proc has to cast it
        // back to a pointer.
        vykcom_CallProcFunction(vykEvent_ScreenResize, proc.handler, scene, nullptr, &proc.params,
                                reinterpret_cast<intptr_t>(frameSize), 0, 0, 0, 0, 0);
    };
    screen.zoomChanged = [](float zoomX, float zoomY) {
        vyk_Scene* scene = vykcom_GetCurrentScene();
        if (scene == nullptr) return;
        // The world layer keeps its place about the screen centre, which leaves it unchanged.
        scene->SetCameraOffset(fw::Vec2());
        // The inverse scale cancels the zoom so that overlays keep their size on screen: zoom 2
        // gives scale 0.5. Neither zoom may be 0.
        scene->SetOverlayScale(1.0f / zoomX, 1.0f / zoomY);
    };
    vykcom_SetScreenSceneServices(std::move(screen));

    // Parameters set by name at run time go into the current scene's adjust map.
    vykcom_SetParamAdjustMapSource([]() -> fw::ValueMap* {
        // Looked up on each call, so a parameter set after a scene change lands in the new scene's
        // map; null means there is no map to write to.
        vyk_Scene* scene = vykcom_GetCurrentScene();
        return scene ? &scene->GetAdjustMap() : nullptr;
    });
}
