// vyk_Scene: the knobs of the physics world (gravity, speed factor, speed override), pausing
// and resuming the scene, and the query of the bodies in a rectangle.
#include <cmath>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/physics/physics_world.h"

namespace {

// Speeds at or below this count as stopped.
constexpr float SpeedEpsilon = 0.00001f;

} // namespace

fw::Vec2 vyk_Scene::GetGravity() const
{
    fw::PhysicsWorld* world = getPhysicsWorld();
    return world ? world->getGravity() : fw::Vec2();
}

void vyk_Scene::SetGravity(const fw::Vec2& gravity)
{
    if (fw::PhysicsWorld* world = getPhysicsWorld()) world->setGravity(gravity);
}

// Also tidies the world: a positive speed below SpeedEpsilon is written back as a true 0, so this
// getter can change physics state.
float vyk_Scene::GetPhysicsSpeed() const
{
    fw::PhysicsWorld* world = getPhysicsWorld();
    if (world == nullptr) return 0.0f;
    const float speed = world->getSpeed();
    if (speed > 0.0f && speed < SpeedEpsilon) {
        world->setSpeed(0.0f);
        return 0.0f;
    }
    return speed;
}

void vyk_Scene::SetPhysicsSpeedFactor(float factor)
{
    // A negative factor is stored as 0, but the check below then leaves the world's speed as it
    // is.
    _physicsSpeedFactor = factor < SpeedEpsilon ? 0.0f : factor;
    fw::PhysicsWorld* world = getPhysicsWorld();
    if (vykcom_SceneAppRunning() && world && factor >= 0.0f) world->setSpeed(factor);
}

// Sets or ends the speed override and returns whether physics ran before. Zero ends the override
// and goes to the base speed, a positive value is used as the speed, and a negative one is kept as
// an override while the world runs at the base.
bool vyk_Scene::SetPhysicsSpeed(bool useFactor, float speed)
{
    fw::PhysicsWorld* world = getPhysicsWorld();
    if (world == nullptr) return false;
    // Under an override the stored factor answers instead of the world, so a scene already stopped
    // by one still reports running if its factor is 1.
    const float inForce = std::fabs(_speedOverride) > SpeedEpsilon ? _physicsSpeedFactor : world->getSpeed();
    const bool wasRunning = inForce > SpeedEpsilon;
    const float base = useFactor ? _physicsSpeedFactor : 0.0f;
    _speedOverride = speed;
    if (speed == 0.0f) {
        _speedOverride = 0.0f;
        if (base >= 0.0f) world->setSpeed(base);
    } else if (speed > 0.0f) {
        world->setSpeed(speed);
    } else if (base >= 0.0f) {
        world->setSpeed(base);
    }
    return wasRunning;
}

bool vyk_Scene::PauseScene()
{
    _paused = 1;
    if (_rootLayer) _rootLayer->pause();
    return SetPhysicsSpeed(false, PauseSpeedOverride);
}

void vyk_Scene::ResumeScene()
{
    _paused = 0;
    if (_rootLayer) _rootLayer->resume();
    // Taken by reference: the flag holds physics stopped through one resume and is then cleared,
    // so the next resume starts it.
    bool& keepStopped = vykcom_Settings().physicsPausedByCommand;
    if (!keepStopped) SetPhysicsSpeed(true, 0.0f);
    keepStopped = false;
}

void vyk_Scene::PushBodiesInRect(const std::function<bool(fw::PhysicsWorld&, fw::PhysicsShape&, void*)>& function,
                                 const fw::Vec2& centre, const fw::Size& size, void* userData)
{
    fw::PhysicsWorld* world = getPhysicsWorld();
    if (world == nullptr || !function) return;
    // The centre is given in the world layer's coordinates: (100, 50) with the layer at (-40, 0)
    // becomes (60, 50), and a 20 by 10 query starts at (50, 45).
    const fw::Vec2 middle = centre + GetWorldLayerPosition();
    const fw::Rect rect(middle.x - size.width * 0.5f, middle.y - size.height * 0.5f, size.width, size.height);
    world->queryRect(function, rect, userData);
}
