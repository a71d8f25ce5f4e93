// Fuzz target of the physics rows of a place: the first byte picks a row (body, joints,
// state, bit masks, collisions, rays and radar), the rest is its text, given to a dynamic
// character place jointed to a static ground and to the ground itself. The prepared scene is
// stepped for a few frames with its timers; any text must be applied without a fault and
// leave every body at a finite place.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gameplay/places/active_place_table.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Ground:0,100,0,-1,,0;Crate:1,101,1,-1,,0";

constexpr const char* kRows[] = {
    "PhysicsBodyVertexArray",
    "PhysicsBody",
    "PhysicsJoint",
    "PhysicsJointRot",
    "PhysicsDynamic",
    "PhysicsGravityEnabled",
    "PhysicsCanRotation",
    "PhysicsDamping",
    "PhysicsSpeedLimit",
    "PhysicsEnabledProc",
    "PhysicsDisabledProc",
    "PhysicsCollisionFilter",
    "PhysicsCollisionInterval",
    "PhysicsCollisionProc",
    "PhysicsCollisionBegProc",
    "PhysicsCollisionEndProc",
    "PhysicsCategoryBitmask",
    "PhysicsContactBitmask",
    "PhysicsCollisionBitmask",
    "PhysicsCollisionDir",
    "PhysicsRayCastInterval",
    "PhysicsRayCastVertexArray",
    "PhysicsRayCastProc",
    "PhysicsRadarInterval",
    "PhysicsRadarSize",
    "PhysicsRadarPos",
    "PhysicsRadarFilter",
    "PhysicsRadarProc",
    "PhysicsRadarNothingProc",
};

void stepAndCheck(vyk_Scene* scene)
{
    fw::PhysicsWorld* world = scene->getPhysicsWorld();
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    for (int frame = 0; frame < 8; ++frame) {
        scheduler->update(1.0f / 60.0f);
        if (world) world->update(1.0f / 60.0f);
    }
    if (world == nullptr) return;
    for (fw::PhysicsBody* body : world->getAllBodies()) {
        const fw::Vec2 position = body->getPosition();
        const fw::Vec2 velocity = body->getVelocity();
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(velocity.x) ||
            !std::isfinite(velocity.y))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    fw::ValueMap adjust;
    adjust["100_Name"] = fw::Value("ground");
    adjust["100_NodePlace_Y"] = fw::Value(100);
    adjust["100_Touch_W"] = fw::Value(400);
    adjust["100_Touch_H"] = fw::Value(20);
    adjust["100_PhysicsBody"] = fw::Value("Box");
    adjust["101_Name"] = fw::Value("crate");
    adjust["101_Character"] = fw::Value(true);
    adjust["101_NodePlace_Y"] = fw::Value(160);
    adjust["101_Touch_W"] = fw::Value(20);
    adjust["101_Touch_H"] = fw::Value(20);
    adjust["101_PhysicsBody"] = fw::Value("Box");
    adjust["101_PhysicsDynamic"] = fw::Value(true);
    adjust["101_PhysicsJoint"] = fw::Value("Spring;ground;0,0;0,0;50;1");
    adjust["101_PhysicsCollisionInterval"] = fw::Value(0.0f);
    adjust["101_PhysicsCollisionProc"] = fw::Value("log:{text=hit}");
    adjust["101_PhysicsRayCastInterval"] = fw::Value(0.0f);
    adjust["101_PhysicsRayCastVertexArray"] = fw::Value("0,0;300,0;0,0;0,-300");
    adjust["101_PhysicsRayCastProc"] = fw::Value("log:{text=ray}");
    adjust["101_PhysicsRadarInterval"] = fw::Value(0.0f);
    adjust["101_PhysicsRadarSize"] = fw::Value("200,200");
    adjust["101_PhysicsRadarProc"] = fw::Value("log:{text=radar}");
    scenefuzz::setPickedRow(bytes, size, kRows, adjust);
    static scenefuzz::PlaceStage* stage = new scenefuzz::PlaceStage(fw::ValueMap());
    stage->run(kNodes, adjust, stepAndCheck);
    return 0;
}
