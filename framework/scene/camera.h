// Camera: a node that looks at its scene. A scene makes one default 2-D camera: an
// orthographic projection of the window size with the camera at the origin, so world points
// map to the window as they are. Cameras register with the scene they are added to.
#pragma once

#include "framework/scene/node.h"

namespace fw {

class Camera : public Node
{
public:
    // A 2-D camera over the Director's window size.
    static Camera* create();
    // An orthographic camera over width x height points.
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);

    bool initOrthographic(float width, float height, float nearPlane, float farPlane);
    // The default 2-D projection over the Director's window size (identity while it is empty).
    void initDefault();

    const Mat4& getProjectionMatrix() const { return _projection; }
    // Inverse of the camera's world transform.
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const { return _projection * getViewMatrix(); }

    // The camera Scene::render is drawing with, or null outside a render.
    static Camera* getVisitingCamera() { return _visitingCamera; }

    void onEnter() override;
    void onExit() override;

protected:
    Camera();
    ~Camera() override;

private:
    friend class Scene;

    Mat4 _projection;
    Scene* _registeredScene = nullptr;
    static Camera* _visitingCamera;
};

} // namespace fw
