// Scene: window-sized root with a default camera, rendered once per camera and eye.
#include "framework/scene/scene.h"

#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/camera.h"

#include <new>

namespace fw {

// Builds a root node of a given size with a camera as its child, and draws the tree once per eye
// for each visible camera. The factories run the init step that creates the camera; render() then
// goes through the registered cameras, keeping the current one in Camera::_visitingCamera while
// the tree is visited and rendered. The anchor is the centre, yet the position still names the
// bottom-left corner.
Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene()
{
    // A camera retained elsewhere can outlive the scene, so its back pointer is cleared.
    for (Camera* camera : _cameras)
        camera->_registeredScene = nullptr;
    _cameras.clear();
    destroyPhysicsWorld();
}

Scene* Scene::create()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size)
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->initWithSize(size)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init()
{
    return initWithSize(Director::getInstance()->getWinSize());
}

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    // A repeated call only changes the size and keeps the existing camera.
    if (!_defaultCamera) {
        Camera* camera = Camera::create();
        if (!camera) return false;
        _defaultCamera = camera;
        addChild(camera);
    }
    return true;
}

void Scene::render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                   unsigned int multiViewCount)
{
    for (unsigned int eye = 0; eye < multiViewCount; ++eye) {
        // Cameras may be added or removed by code running inside the visit.
        const std::vector<Camera*> cameras = _cameras;
        for (Camera* camera : cameras) {
            if (!camera->isVisible()) continue;
            Mat4 view = camera->getViewMatrix();
            // The inverse eye transform applies after the camera's view; an eye projection
            // replaces the camera's own.
            if (eyeTransforms) view = eyeTransforms[eye].getInversed() * view;
            const Mat4& projection = eyeProjections ? eyeProjections[eye] : camera->getProjectionMatrix();
            Camera::_visitingCamera = camera;
            renderer->setProjection(projection * view);
            visit(renderer, Mat4::IDENTITY, 0);
            renderer->render();
            Camera::_visitingCamera = nullptr;
        }
    }
}

} // namespace fw
