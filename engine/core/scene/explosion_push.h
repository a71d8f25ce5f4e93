// The push that an explosion gives to the bodies in a rectangle (the scene's
// PushBodiesInRect runs it for every shape there): dynamic bodies of the asked kinds get a
// velocity change away from the origin, weakened for bodies related to the source and for
// heavier bodies; characters outside the source's team take the damage.
//
// Bullets met by the push are handed to the bullet push handler, which the weapons code
// installs; without one a bullet is pushed like any other body.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/base/geometry.h"

namespace fw {
class Node;
class PhysicsShape;
class PhysicsWorld;
} // namespace fw

// One explosion's push.
struct vykcom_ExplosionPush
{
    fw::Node* source = nullptr; // what exploded; bodies related to it take relatedFactor
    float damage = 0.0f;        // added to a character's health after its own adjustment
    float strength = 0.0f;
    float relatedFactor = 0.0f;
    fw::Vec2 bias;          // added to the direction away from the origin
    uint32_t typeMask = 0;  // node type flags of the bodies pushed
    bool hasOrigin = false; // without an origin only the bias pushes
    fw::Vec2 origin;
    std::string team; // characters of this team (any case) take no damage; "" none
};

// The push of one shape, for PushBodiesInRect with a vykcom_ExplosionPush as user data. Always
// true: the query goes on. A body of mass 0 or less is not pushed.
bool vykcom_ExplosionPushShape(fw::PhysicsWorld& world, fw::PhysicsShape& shape, void* push);

// How the push treats a bullet: answers true when the bullet's owner and the source are
// related (it is then pushed with the related factor); otherwise it runs the bullet's contact
// with the source (collide true, the push's damage) and answers false.
using vykcom_BulletPushHandler = std::function<bool(fw::Node* bullet, fw::Node* source, float damage)>;
void vykcom_SetBulletPushHandler(vykcom_BulletPushHandler handler);
