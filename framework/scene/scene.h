// Scene: the root of a node tree that the Director runs. It takes the window size, owns a
// default 2-D camera (its first child) and renders itself once per camera. A scene made with
// physics owns a physics world, stepped by the Director every frame.
#pragma once

#include "framework/scene/node.h"

#include <vector>

namespace fw {

class Camera;
class PhysicsWorld;

class Scene : public Node
{
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    ~Scene() override;

    bool init() override;
    virtual bool initWithSize(const Size& size);

    // ---- Physics (defined with the physics world) ----------------------------------------------
    static Scene* createWithPhysics();
    bool initWithPhysics();
    PhysicsWorld* getPhysicsWorld() const;
    // Steps the physics world by dt; a scene without a world does nothing.
    void stepPhysics(float dt);

    // Cameras of this scene in the order they were added; the default camera first.
    const std::vector<Camera*>& getCameras() const { return _cameras; }
    Camera* getDefaultCamera() const { return _defaultCamera; }

    // Visits the tree once per camera and eye and hands the commands to the renderer.
    // eyeTransforms / eyeProjections may be null (identity / the camera's projection).
    virtual void render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                        unsigned int multiViewCount);

    Scene* getScene() const override { return const_cast<Scene*>(this); }

protected:
    Scene();

    PhysicsWorld* _physicsWorld = nullptr;

private:
    friend class Camera;
    void destroyPhysicsWorld();

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
};

} // namespace fw
