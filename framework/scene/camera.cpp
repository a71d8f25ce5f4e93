// Camera: orthographic projection and registration with the scene it belongs to.
#include "framework/scene/camera.h"

#include "framework/runtime/director.h"
#include "framework/scene/scene.h"

#include <algorithm>
#include <new>

namespace fw {

Camera* Camera::_visitingCamera = nullptr;

// Depth range of the default 2-D camera.
static constexpr float kDefaultNear = -1024.0f;
static constexpr float kDefaultFar = 1024.0f;

Camera::Camera() = default;

Camera::~Camera()
{
    // A camera destroyed while still registered takes itself out, so the scene's list keeps no
    // pointer to it.
    if (_registeredScene) {
        auto& cameras = _registeredScene->_cameras;
        cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    }
    if (_visitingCamera == this) _visitingCamera = nullptr;
}

Camera* Camera::create()
{
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    // An empty window size does not make this fail, unlike createOrthographic(): the camera is
    // returned with an identity projection.
    camera->initDefault();
    camera->autorelease();
    return camera;
}

void Camera::initDefault()
{
    const Size& size = Director::getInstance()->getWinSize();
    if (!initOrthographic(size.width, size.height, kDefaultNear, kDefaultFar)) _projection.setIdentity();
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane)
{
    auto* camera = new (std::nothrow) Camera();
    if (camera && camera->initOrthographic(width, height, nearPlane, farPlane)) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

bool Camera::initOrthographic(float width, float height, float nearPlane, float farPlane)
{
    // These values would make the projection divide by zero. They are refused before _projection
    // is written, so a failed call leaves the old matrix. With 800 x 600, the point (400, 300)
    // from the camera lands in the middle of the view.
    if (width <= 0.0f || height <= 0.0f || nearPlane == farPlane) return false;
    // The view shows [0, width] x [0, height] of the world from the camera's position.
    Mat4::createOrthographicOffCenter(0.0f, width, 0.0f, height, nearPlane, farPlane, &_projection);
    return true;
}

Mat4 Camera::getViewMatrix() const
{
    return getNodeToWorldTransform().getInversed();
}

void Camera::onEnter()
{
    Node::onEnter();
    Scene* scene = getScene();
    if (!scene || scene == _registeredScene) return;
    auto& cameras = scene->_cameras;
    // The search keeps the camera from being listed twice.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
    _registeredScene = scene;
}

void Camera::onExit()
{
    // Uses the scene remembered by onEnter(), so the camera leaves the same list it joined.
    // Clearing the pointer lets a later onEnter() register again.
    if (_registeredScene) {
        auto& cameras = _registeredScene->_cameras;
        cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
        _registeredScene = nullptr;
    }
    Node::onExit();
}

} // namespace fw
