// The scene's input layer: set-up, touches, mouse, the engine tick and manual physics
// stepping.
#include "engine/core/input/input_layer.h"

#include <cmath>
#include <utility>

#include "engine/core/app/dev_console.h"
#include "engine/core/data/counters.h"
#include "engine/core/input/game_pads.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/controller.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_controller.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/runtime/event_listener_mouse.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/event_mouse.h"
#include "framework/runtime/scheduler.h"
#include "framework/runtime/touch.h"

namespace {

// Builds the layer through which input enters a scene, and runs the engine's periodic work from
// it. init looks up the input procs and registers the listeners: touches and scrolling call those
// procs, keys and pads go to vykcom_ConkeyInput, and mouse buttons set the input mask. The
// handlers work on the scene that is current when they run, while the layer's own scene field
// serves the position callbacks. Tick drives pads, key sockets, timed procs and the music fade;
// update steps the physics by hand. vykcom_CreateSceneAndLayer joins a new scene and layer.
const char* const kTickKey = "vykMLayerTick";

// Framework ids start at 0 for the polled pads, so slot 0 becomes pad device 1 and slot 3 becomes
// device 4.
vyk_DeviceKey padDevice(const fw::Controller* controller)
{
    return vykcom_MakeDeviceKey(static_cast<uint32_t>(controller->getDeviceId() + 1), vykDeviceKind_Pad);
}

vykcom_TouchDispatcher& touchDispatcher()
{
    // Built on first use, so it can be installed at any point of start-up; it is empty until then.
    static vykcom_TouchDispatcher dispatcher;
    return dispatcher;
}

// Keeps a node alive for a scope: procs called from a handler may draw frames that replace
// the scene the layer belongs to.
class RetainScope
{
public:
    // The reference must not be null; the handlers test the scene before they make a scope.
    explicit RetainScope(fw::Ref* ref) : _ref(ref) { _ref->retain(); }
    ~RetainScope() { _ref->release(); }
    // A copy would release the node a second time without having retained it.
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;

private:
    fw::Ref* _ref;
};

// Calls one of the layer's procs with the touch event code; the handler reads the point, the
// continue flag and the delta through the extra words.
void callInputProc(const vyk_ActiveProcEntry* proc, vyk_Scene* scene, const fw::Vec2* point, bool* continueFlag,
                   const fw::Vec2* delta)
{
    // The extra words are addresses of the caller's locals, so a proc must not keep them after it
    // returns. The delta is null except for moves.
    vykcom_CallProcRecord(vykInputLayer_TouchEventCode, proc, scene, nullptr, nullptr,
                          reinterpret_cast<intptr_t>(point), reinterpret_cast<intptr_t>(continueFlag),
                          reinterpret_cast<intptr_t>(delta), 0, 0, 0);
}

} // namespace

vykcom_TouchDispatcher vykcom_SetTouchDispatcher(vykcom_TouchDispatcher dispatcher)
{
    // Handing back the previous dispatcher lets a caller put it back later.
    return std::exchange(touchDispatcher(), std::move(dispatcher));
}

// Accepts every point as it stands. Callers preset their flag to true, and a null flag is allowed.
void vykutils_TouchFilter(const fw::Vec2& /*point*/, bool* accept)
{
    if (accept) *accept = true;
}

// ---- Making ------------------------------------------------------------------------------------

vyk_MLayer* vyk_MLayer::create()
{
    auto* layer = new vyk_MLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets a layer it does not own and must retain it or add it to a parent to keep it.
    layer->autorelease();
    return layer;
}

vyk_MLayer::~vyk_MLayer() = default;

// Fails only when the base layer does. A missing view is just logged, and Tick then leaves the
// pads unpolled.
bool vyk_MLayer::init()
{
    tickAccumulator = 0.0f;
    glView = nullptr;
    moved = false;
    if (!fw::Layer::init()) return false;

    fw::Director* director = fw::Director::getInstance();
    glView = vykcom_GetGLView();
    if (!glView) fw::log("MLayer Init: GLImpl is 0!");

    // The procs are looked up once here, and the handlers use these stored records from then on.
    touchBegProc = vykcom_FindProc("TouchBeg");
    touchMoveProc = vykcom_FindProc("TouchMove");
    touchEndProc = vykcom_FindProc("TouchEnd");
    mouseScrollProc = vykcom_FindProc("MouseScroll");

    fw::EventDispatcher* dispatcher = director->getEventDispatcher();

    auto* touchListener = fw::EventListenerTouchOneByOne::create();
    // These callbacks capture this, so they may run only while the layer is alive.
    touchListener->onTouchBegan = [this](fw::Touch* touch, fw::Event* event) { return onTouchBegan(touch, event); };
    touchListener->onTouchMoved = [this](fw::Touch* touch, fw::Event* event) { onTouchMoved(touch, event); };
    touchListener->onTouchEnded = [this](fw::Touch* touch, fw::Event* event) { onTouchEnded(touch, event); };
    touchListener->onTouchCancelled = [this](fw::Touch* touch, fw::Event* event) {
        onTouchCancelled(touch, event);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);

    auto* mouseListener = fw::EventListenerMouse::create();
    mouseListener->onMouseDown = [this](fw::EventMouse* event) { onMouseDown(event); };
    mouseListener->onMouseUp = [this](fw::EventMouse* event) { onMouseUp(event); };
    mouseListener->onMouseMove = [](fw::EventMouse*) {};
    mouseListener->onMouseScroll = [this](fw::EventMouse* event) { onMouseScroll(event); };
    dispatcher->addEventListenerWithSceneGraphPriority(mouseListener, this);

    // The framework keyboard is device 0 of the keyboard kind.
    auto* keyboardListener = fw::EventListenerKeyboard::create();
    // The keyboard bit keeps key codes apart from pad keys of the same number.
    keyboardListener->onKeyPressed = [](fw::EventKeyboard::KeyCode key, fw::Event*) {
        vykcom_ConkeyInput(vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard),
                           static_cast<uint32_t>(key) | vykConkey_KeyboardBit, true, 1.0f);
    };
    keyboardListener->onKeyReleased = [](fw::EventKeyboard::KeyCode key, fw::Event*) {
        // The value stays 1 on release too; the pressed flag alone marks the key as up.
        vykcom_ConkeyInput(vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard),
                           static_cast<uint32_t>(key) | vykConkey_KeyboardBit, false, 1.0f);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);

    // Pads are numbered from 1 in the engine; axes go out unpressed, judged by their value.
    auto* controllerListener = fw::EventListenerController::create();
    controllerListener->onConnected = [](fw::Controller* controller, fw::Event*) {
        fw::log("Game controller connected id:%d", controller->getDeviceId() + 1);
    };
    controllerListener->onDisconnected = [](fw::Controller* controller, fw::Event*) {
        fw::log("Game controller disconnected id:%d", controller->getDeviceId() + 1);
    };
    controllerListener->onKeyDown = [](fw::Controller* controller, int key, fw::Event*) {
        vykcom_ConkeyInput(padDevice(controller), static_cast<uint32_t>(key) | vykConkey_PadBit, true, 1.0f);
    };
    controllerListener->onKeyUp = [](fw::Controller* controller, int key, fw::Event*) {
        vykcom_ConkeyInput(padDevice(controller), static_cast<uint32_t>(key) | vykConkey_PadBit, false, 1.0f);
    };
    controllerListener->onAxisEvent = [](fw::Controller* controller, int key, fw::Event*) {
        // The callback receives only the axis key, so the value is read from the controller's
        // stored key status.
        vykcom_ConkeyInput(padDevice(controller), static_cast<uint32_t>(key) | vykConkey_PadBit, false,
                           controller->getKeyStatus(key).value);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(controllerListener, this);

    // Two timers run side by side: this one calls Tick at its own interval, and scheduleUpdate
    // below calls update once a frame.
    director->getScheduler()->schedule([this](float interval) { Tick(interval); }, this,
                                       vykInputLayer_TickInterval, fw::CC_REPEAT_FOREVER, 0.0f, false, kTickKey);
    scheduleUpdate();
    return true;
}

// ---- Node overrides ----------------------------------------------------------------------------

void vyk_MLayer::setPosition(const fw::Vec2& position)
{
    fw::Node::setPosition(position);
    // The callback runs after the move, so it can already read the new position from the layer. A
    // 2D move reports a z of 0, and nothing is reported while the layer has no scene.
    if (scene && scene->PositionChangedCallback()) scene->PositionChangedCallback()(fw::Vec3(position, 0.0f));
}

void vyk_MLayer::setPosition3D(const fw::Vec3& position)
{
    fw::Node::setPosition3D(position);
    if (scene && scene->PositionChangedCallback()) scene->PositionChangedCallback()(position);
}

void vyk_MLayer::onEnter()
{
    // Discovery runs only between onEnter and onExit, so the two calls must stay paired.
    fw::Controller::startDiscoveryController();
    fw::Layer::onEnter();
}

void vyk_MLayer::onEnterTransitionDidFinish()
{
    // Depth testing is off only from the end of the entering transition to the start of the
    // leaving one; onExitTransitionDidStart turns it on without regard to its earlier state.
    fw::Director::getInstance()->setDepthTest(false);
    fw::Layer::onEnterTransitionDidFinish();
}

void vyk_MLayer::onExit()
{
    fw::Controller::stopDiscoveryController();
    fw::Layer::onExit();
}

void vyk_MLayer::onExitTransitionDidStart()
{
    fw::Director::getInstance()->setDepthTest(true);
    fw::Layer::onExitTransitionDidStart();
}

// Steps the current scene's physics by a fixed amount when the scene asks for manual stepping. The
// frame time is ignored: with 3 substeps each frame advances the world by three fixed steps,
// however long the frame took.
void vyk_MLayer::update(float /*dt*/)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    if (!current || current->GetManualStepping() == 0) return;
    fw::PhysicsWorld* world = current->getPhysicsWorld();
    if (!world) return;
    const int steps = world->getSubsteps();
    for (int i = 0; i < steps; ++i)
        world->step(vykInputLayer_PhysicsSubStep);
}

// ---- Touches -----------------------------------------------------------------------------------

bool vyk_MLayer::onTouchBegan(fw::Touch* touch, fw::Event* /*event*/)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    if (!current || !touch) return true;
    RetainScope keepLayer(this);
    RetainScope keepScene(current);

    // One flag serves the whole layer, and any new touch clears it.
    moved = false;
    const fw::Vec2 location = touch->getLocation();
    bool accept = true;
    vykutils_TouchFilter(location, &accept);
    if (!accept) return true;

    // Preset to true, so a proc that never writes the flag lets the touch go on.
    bool continueFlag = true;
    callInputProc(touchBegProc, current, &location, &continueFlag, nullptr);
    if (!continueFlag) return true;

    // Stored before the dispatch, which walks this map. With one finger already down, a second one
    // therefore dispatches both points, the first again at its stored place.
    touchPoints[touch->getID()] = location;
    DispatchTouches(255, true);
    // Recorded after the dispatch, so procs run by it still see the previous begin point. It goes
    // to the scene the touch started in, even if a proc has replaced that scene.
    current->SetLastTouchBegin(location);
    return true;
}

void vyk_MLayer::DispatchTouches(uint32_t mask, bool flag)
{
    // A copy: the dispatcher runs procs, and what they do must not disturb this walk.
    const std::unordered_map<int, fw::Vec2> points = touchPoints;
    for (const auto& entry : points) {
        // Fetched again for each point, because a proc run for the last one may have changed the
        // scene. The remaining points then go to the new scene, or the walk ends if there is none.
        vyk_Scene* current = vykcom_GetCurrentScene();
        if (!current) return;
        // The dispatcher gets both the touch location and its place in the scene, worked out
        // against the world layer as it stands at this moment.
        const fw::Vec2 scenePoint = vykcom_WorldToSceneChecked(entry.second, current->GetWorldLayer());
        if (touchDispatcher()) touchDispatcher()(current, entry.second, scenePoint, mask, flag);
    }
}

void vyk_MLayer::onTouchMoved(fw::Touch* touch, fw::Event* /*event*/)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    if (!current || !touch) return;
    RetainScope keepLayer(this);
    RetainScope keepScene(current);

    const fw::Vec2 delta = touch->getDelta();
    const fw::Vec2 location = touch->getLocation();
    // Once set, the flag stays set until the next touch begins. Each axis of this single event's
    // delta is tested by itself, so a slow drag whose steps never exceed the threshold does not
    // count as a move. The stored touch points are not changed by moves.
    moved = moved || std::fabs(delta.x) > vykInputLayer_DragThreshold ||
            std::fabs(delta.y) > vykInputLayer_DragThreshold;

    bool accept = true;
    vykutils_TouchFilter(delta, &accept);
    if (!accept) return;
    bool continueFlag = true;
    callInputProc(touchMoveProc, current, &location, &continueFlag, &delta);
}

void vyk_MLayer::onTouchEnded(fw::Touch* touch, fw::Event* event)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    if (!current || !touch) return;
    RetainScope keepLayer(this);
    RetainScope keepScene(current);

    const fw::Vec2 location = touch->getLocation();
    bool continueFlag = true;
    // The end proc runs first and for any kind of event; the steps below are for touch and mouse
    // events that the proc lets through.
    callInputProc(touchEndProc, current, &location, &continueFlag, nullptr);
    if (!continueFlag || !event) return;
    if (event->getType() != fw::Event::Type::TOUCH && event->getType() != fw::Event::Type::MOUSE) return;

    vykcom_HiddenConsoleTouch(location);
    touchPoints.erase(touch->getID());
    current->SetLastTouchEnd(location);
}

void vyk_MLayer::onTouchCancelled(fw::Touch* touch, fw::Event* /*event*/)
{
    // A cancelled touch is only forgotten: no proc runs and the scene's last touch end stays as it
    // was.
    if (touch) touchPoints.erase(touch->getID());
}

// ---- Mouse -------------------------------------------------------------------------------------

void vyk_MLayer::onMouseDown(fw::EventMouse* event)
{
    // The mask ignores button numbers outside 0 to 7, so no check is needed here.
    vykcom_SetInputMaskBit(static_cast<int>(event->getMouseButton()), true);
}

void vyk_MLayer::onMouseUp(fw::EventMouse* event)
{
    vykcom_SetInputMaskBit(static_cast<int>(event->getMouseButton()), false);
}

void vyk_MLayer::onMouseScroll(fw::EventMouse* event)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    if (!current) return;
    RetainScope keepLayer(this);
    RetainScope keepScene(current);

    // The scroll amounts travel in the word that carries the location for touches, so a scroll
    // proc must read them as distances. The continue flag is passed for the common call shape, and
    // nothing here depends on its answer.
    const fw::Vec2 scroll(event->getScrollX(), event->getScrollY());
    bool continueFlag = true;
    callInputProc(mouseScrollProc, current, &scroll, &continueFlag, nullptr);
}

// ---- Engine tick -------------------------------------------------------------------------------

void vyk_MLayer::Tick(float interval)
{
    tickAccumulator += interval;
    // Intervals of 0.04 s add up to 0.04, 0.08 and 0.12, so the work runs on the third call. A
    // single 0.1 s interval passes as well, since the float 0.1 widens to about 0.1000000015.
    if (static_cast<double>(tickAccumulator) <= 0.1) return;
    // Pads are polled before the key sockets are updated, so this tick's pad events are already in
    // when that update runs.
    if (glView) vykcom_UpdateGameControllers(glView);
    vykcom_ConkeyUpdate(interval);
    vykcom_UpdateTimedProcs(interval);
    // Fetched after the timed procs, which may have changed the current scene.
    if (vyk_Scene* current = vykcom_GetCurrentScene()) current->UpdateMusicFade(interval);
    // The excess is dropped, not carried over: after 0.12 the count restarts at 0, not at 0.02.
    tickAccumulator = 0.0f;
}

// ---- Scene and layer ---------------------------------------------------------------------------

int32_t vykcom_CreateSceneAndLayer(vyk_MLayer** outLayer, vyk_Scene** outScene, const std::string& name,
                                   const fw::ValueMap& params)
{
    // Both outputs are cleared first, so a caller sees null after any failure. The result is 0 on
    // success and -1 when the scene or the layer could not be made.
    if (outLayer) *outLayer = nullptr;
    if (outScene) *outScene = nullptr;
    vykcom_SetCurrentScene(nullptr);

    vyk_Scene* scene = vyk_Scene::create(name, &params);
    if (!scene) {
        fw::log("CreateSceneAndLayer: the scene '%s' could not be made", name.c_str());
        return -1;
    }
    vyk_MLayer* layer = vyk_MLayer::create();
    if (!layer) {
        fw::log("CreateSceneAndLayer: the input layer of '%s' could not be made", name.c_str());
        // Making the scene may already have made it the current one; it is withdrawn only if so,
        // and another current scene is left alone.
        if (vykcom_GetCurrentScene() == scene) vykcom_SetCurrentScene(nullptr);
        return -1;
    }
    layer->setAnchorPoint(fw::Vec2::ZERO);
    fw::PhysicsBody* body = fw::PhysicsBody::create();
    layer->setPhysicsBody(body);
    // A body that is not dynamic is not moved by forces or gravity, so the layer stays where it is
    // put.
    body->setDynamic(false);
    // The layer arrives autoreleased, and becoming a child of the scene is what keeps it alive.
    scene->addChild(layer);

    if (outLayer) *outLayer = layer;
    if (outScene) *outScene = scene;
    scene->SetInputLayer(layer);
    // Set only after the layer is configured and attached, so position changes made before this
    // point reach no callback. From here scene and layer point at each other.
    layer->scene = scene;
    vykcom_CreateConsoleEditBox(layer);
    return 0;
}
