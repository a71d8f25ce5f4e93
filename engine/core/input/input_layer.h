// The scene's input layer: the one node through which framework input reaches the engine.
// Touches call the named procs "TouchBeg", "TouchMove" and "TouchEnd" (each may clear a
// continue flag) and, while the flag holds, the held touch points go to the touch dispatcher;
// the mouse wheel calls "MouseScroll"; mouse buttons set the input mask; keys, pad buttons and
// pad axes go to the key sockets as engine key codes (the framework keyboard as device 0, pads
// as devices 1 to 4); pads connecting and disconnecting are logged. The layer also runs a
// 0.1 s tick (the pad poll, the key sockets' timers, the timed procs' countdown and the
// scene's music fade) and, per frame, the scene's manual physics stepping.
//
// The procs are called with the event code 21, the current scene as argument, no place and no
// parameter map; extra word 0 points to the touch location (const fw::Vec2, for "MouseScroll"
// the scroll x and y), extra word 1 to the continue flag (bool, preset to true; a proc clears
// it to stop the touch) and, for "TouchMove" only, extra word 2 to the move's delta.
//
// Depends on the scene object (vyk_scene.h), the proc registry and runner, the counters'
// countdown, the developer console and, through a seam, the touch dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/geometry.h"
#include "framework/base/value.h"
#include "framework/base/vec3.h"
#include "framework/scene/layer.h"

namespace fw {
class GLView;
class Touch;
class Event;
class EventMouse;
} // namespace fw

class vyk_Scene;

// Event code of every proc call the layer makes ("TouchBeg", "TouchMove", "TouchEnd",
// "MouseScroll"): the touch row of the active-place parameter table.
constexpr uint32_t vykInputLayer_TouchEventCode = 21;
// A touch counts as a drag once one move's delta exceeds this on either axis (points).
constexpr float vykInputLayer_DragThreshold = 3.0f;
// Interval of the layer's engine tick, in seconds.
constexpr float vykInputLayer_TickInterval = 0.1f;
// Length of one manual physics sub-step, in seconds.
constexpr float vykInputLayer_PhysicsSubStep = 1.0f / 180.0f;

class vyk_MLayer : public fw::Layer
{
public:
    // Allocates, runs init and autoreleases; null when init fails.
    static vyk_MLayer* create();
    ~vyk_MLayer() override;

    bool init() override;

    void setPosition(const fw::Vec2& position) override;
    using fw::Node::setPosition;
    void setPosition3D(const fw::Vec3& position) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // Manual physics stepping of the scene: sub-steps x 1/180 s per frame; dt is not used.
    void update(float dt) override;

    // Touch handlers of the one-by-one listener; began always claims the touch.
    bool onTouchBegan(fw::Touch* touch, fw::Event* event) override;
    void onTouchMoved(fw::Touch* touch, fw::Event* event) override;
    void onTouchEnded(fw::Touch* touch, fw::Event* event) override;
    // A cancelled touch is forgotten: it is removed from the held points and sent no more.
    void onTouchCancelled(fw::Touch* touch, fw::Event* event) override;

    // Sends every held touch point to the touch dispatcher (screen point and scene point).
    void DispatchTouches(uint32_t mask, bool flag);

    // The engine tick, run by the scheduler every 0.1 s.
    void Tick(float interval);

    // Fields of the layer. scene is set by vykcom_CreateSceneAndLayer.
    fw::GLView* glView = nullptr;
    vyk_Scene* scene = nullptr;
    std::unordered_map<int, fw::Vec2> touchPoints;
    bool moved = false;
    float tickAccumulator = 0.0f;
    vyk_ActiveProcEntry* touchBegProc = nullptr;
    vyk_ActiveProcEntry* touchMoveProc = nullptr;
    vyk_ActiveProcEntry* touchEndProc = nullptr;
    vyk_ActiveProcEntry* mouseScrollProc = nullptr;

protected:
    vyk_MLayer() = default;

private:
    void onMouseDown(fw::EventMouse* event);
    void onMouseUp(fw::EventMouse* event);
    void onMouseScroll(fw::EventMouse* event);
};

// Makes a scene with its input layer: clears the current scene, creates the scene (name,
// parameter map) and the layer (anchor (0, 0), a static empty physics body), adds the layer
// to the scene and links the two, then makes the scene's console edit box. Both out
// pointers are filled (null when creation failed). Returns 0, or -1 when the scene or the
// layer could not be made.
int32_t vykcom_CreateSceneAndLayer(vyk_MLayer** layer, vyk_Scene** scene, const std::string& name,
                                   const fw::ValueMap& params);

// The touch dispatcher that the layer hands held touch points to: scene, screen point, scene
// point, mask (the layer passes 255) and single-mode flag (the layer passes true). The place
// touch dispatch installs vykcom_DispatchTouch here; until it does, touches reach no place.
using vykcom_TouchDispatcher = std::function<void(vyk_Scene* scene, const fw::Vec2& screenPoint,
                                                  const fw::Vec2& scenePoint, uint32_t mask, bool singleMode)>;

// Replaces the touch dispatcher and returns the one installed before.
vykcom_TouchDispatcher vykcom_SetTouchDispatcher(vykcom_TouchDispatcher dispatcher);

// The touch filter asked before a touch begins or moves: it receives the point (location or
// delta) and an accept flag preset to true, and accepts every touch.
void vykutils_TouchFilter(const fw::Vec2& point, bool* accept);
