// The physics half of Scene: making, stepping and destroying the scene's PhysicsWorld.
#include "framework/physics/physics_world.h"
#include "framework/scene/scene.h"

#include <new>

namespace fw {

// Creates a scene together with its PhysicsWorld, passes frame time to that world and deletes it
// on teardown. The factory autoreleases the scene only once both init steps succeed.
Scene* Scene::createWithPhysics()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init() && scene->initWithPhysics()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::initWithPhysics()
{
    if (!_physicsWorld) _physicsWorld = new (std::nothrow) PhysicsWorld(this);
    return _physicsWorld != nullptr;
}

PhysicsWorld* Scene::getPhysicsWorld() const
{
    return _physicsWorld;
}

void Scene::stepPhysics(float dt)
{
    if (_physicsWorld) _physicsWorld->update(dt);
}

void Scene::destroyPhysicsWorld()
{
    PhysicsWorld* world = _physicsWorld;
    // Cleared before the delete, so getPhysicsWorld() returns null while the world is being
    // destroyed.
    _physicsWorld = nullptr;
    delete world;
}

} // namespace fw
