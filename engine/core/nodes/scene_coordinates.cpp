// Scene coordinates: conversions between screen, scene and node positions.
#include "engine/core/nodes/scene_coordinates.h"

#include <cassert>

#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"

// Converts points between screen and scene by subtracting or adding the world layer's position,
// and uses the same relation to test visibility and scroll the view. With the world layer at
// (-100, 0), screen point (50, 20) is scene point (150, 20). The forms that take layers do the
// arithmetic; the shorter overloads look up the current scene on each call and pass its layers on,
// so no layer pointer is kept between calls. The view size counter is the only state held here.
fw::Vec2 vykcom_WorldToScene(const fw::Vec2& point, const fw::Node* worldLayer)
{
    assert(worldLayer &&
           "vykcom_WorldToScene: needs the scene's world layer; use the checked form without a scene");
    return point - worldLayer->getPosition();
}

fw::Vec2 vykcom_WorldToSceneChecked(const fw::Vec2& point, const fw::Node* worldLayer)
{
    return worldLayer ? point - worldLayer->getPosition() : point;
}

// Inverse of the checked subtraction for the same layer position.
fw::Vec2 vykcom_WorldToSceneAdd(const fw::Vec2& point, const fw::Node* worldLayer)
{
    return worldLayer ? point + worldLayer->getPosition() : point;
}

// Adds plain positions, so scale and rotation along the chain have no effect. For a node at (5, 5)
// under a parent at (10, 0) with anchor offset (2, 3), the sum is (15, 5) without anchors and (17,
// 8) with them.
fw::Vec2 vykcom_SumPositionToAncestor(const fw::Node* node, const fw::Node* stop, bool withAnchors)
{
    fw::Vec2 sum;
    for (const fw::Node* up = node; up && up != stop; up = up->getParent()) {
        sum += up->getPosition();
        // The starting node's own anchor is left out; only those of its parents count.
        if (withAnchors && up != node) sum += up->getAnchorPointInPoints();
    }
    return sum;
}

fw::Vec2 vykcom_NodeWorldPosition(const fw::Node* node, const vykcom_SceneLayers& layers)
{
    if (!node || !layers.inputLayer) return fw::Vec2();
    return vykcom_SumPositionToAncestor(node, layers.inputLayer, true);
}

fw::Vec2 vykcom_NodeToScenePosition(const fw::Node* node, bool bySum, const fw::Vec2& offset,
                                    const vykcom_SceneLayers& layers)
{
    // Both layers are required even for the sum, which reads only the input layer. The early
    // result also leaves out offset.
    if (!node || !layers.inputLayer || !layers.worldLayer) return fw::Vec2();
    if (bySum) return vykcom_SumPositionToAncestor(node, layers.inputLayer, false) + offset;
    const fw::Vec2 screen = layers.inputLayer->convertToWorldSpace(node->getPosition());
    return vykcom_WorldToScene(screen, layers.worldLayer) + offset;
}

fw::Vec2 vykcom_NodeToScenePositionAR(const fw::Node* node, bool bySum, const fw::Vec2& offset,
                                      const vykcom_SceneLayers& layers)
{
    if (!node || !layers.inputLayer || !layers.worldLayer) return fw::Vec2();
    if (bySum) return vykcom_SumPositionToAncestor(node, layers.inputLayer, true) + offset;
    fw::Vec2 screen = node->getPosition();
    // A parentless node's position is taken as a screen point already.
    if (const fw::Node* parent = node->getParent()) screen = parent->convertToWorldSpaceAR(screen);
    return vykcom_WorldToScene(screen, layers.worldLayer) + offset;
}

bool vykcom_IsRectVisible(const fw::Vec2& origin, const fw::Size& size, const fw::Vec2& anchor,
                          const fw::Rect& viewRect)
{
    // The floor of 1 gives an empty node an area to intersect: origin (10, 10), size 0 and anchor
    // 0.5 test a 1 by 1 rectangle at (9.5, 9.5).
    const float width = size.width > 0.0f ? size.width : 1.0f;
    const float height = size.height > 0.0f ? size.height : 1.0f;
    const fw::Rect rect(origin.x - anchor.x * width, origin.y - anchor.y * height, width, height);
    return rect.intersectsRect(viewRect);
}

fw::GLView* vykcom_GetGLView()
{
    return fw::Director::getInstance()->getOpenGLView();
}

fw::Scheduler* vykcom_GetScheduler()
{
    return fw::Director::getInstance()->getScheduler();
}

// ---- The same on a scene, or on the current scene ----------------------------------------------

vykcom_SceneLayers vykcom_CurrentSceneLayers(const vyk_Scene* scene)
{
    vykcom_SceneLayers layers;
    if (scene == nullptr) return layers;
    layers.inputLayer = scene->GetInputLayer();
    layers.worldLayer = scene->GetWorldLayer();
    return layers;
}

vykcom_SceneLayers vykcom_CurrentSceneLayers()
{
    return vykcom_CurrentSceneLayers(vykcom_GetCurrentScene());
}

fw::Vec2 vykcom_WorldToScene(const fw::Vec2& point)
{
    // Goes through the checked form, so a missing scene returns the point instead of reaching the
    // assert.
    return vykcom_WorldToSceneChecked(point);
}

fw::Vec2 vykcom_WorldToSceneChecked(const fw::Vec2& point)
{
    return vykcom_WorldToSceneChecked(point, vykcom_CurrentSceneLayers().worldLayer);
}

fw::Vec2 vykcom_WorldToSceneAdd(const fw::Vec2& point)
{
    return vykcom_WorldToSceneAdd(point, vykcom_CurrentSceneLayers().worldLayer);
}

fw::Vec2 vykcom_NodeWorldPosition(const fw::Node* node)
{
    return vykcom_NodeWorldPosition(node, vykcom_CurrentSceneLayers());
}

fw::Vec2 vykcom_NodeToScenePosition(const fw::Node* node, bool bySum, const fw::Vec2& offset)
{
    return vykcom_NodeToScenePosition(node, bySum, offset, vykcom_CurrentSceneLayers());
}

fw::Vec2 vykcom_NodeToScenePositionAR(const fw::Node* node, bool bySum, const fw::Vec2& offset)
{
    return vykcom_NodeToScenePositionAR(node, bySum, offset, vykcom_CurrentSceneLayers());
}

namespace {
// Only ever incremented; being unsigned, it wraps to 0 instead of overflowing. A new vyk_Node
// starts from the current count.
unsigned g_viewSizeChanges = 0;
} // namespace

unsigned vykcom_ViewSizeChanges() { return g_viewSizeChanges; }

void vykcom_NoteViewSizeChange() { ++g_viewSizeChanges; }

bool vykcom_IsRectVisible(const fw::Vec2& origin, const fw::Size& size, const fw::Vec2& anchor)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return false;
    return vykcom_IsRectVisible(origin, size, anchor, scene->GetViewRect());
}

void vykcom_ScrollWorldTo(const fw::Vec2& point, bool stopFollowing)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return;
    if (stopFollowing) scene->SetManualCamera();
    // Negated because the layer moves against the view: for point (300, 200) the layer goes to
    // (-300, -200), which puts that scene point at screen (0, 0).
    scene->SetWorldLayerPosition(-point);
}

void vykcom_MoveNodeToScene(const fw::Node* node, bool stopFollowing)
{
    // With a scene but a null node the position is (0, 0), so the world layer still scrolls, to
    // its origin.
    vykcom_ScrollWorldTo(vykcom_NodeWorldPosition(node), stopFollowing);
}

void vykcom_CentreViewOnNode(const fw::Node* node, bool stopFollowing)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || node == nullptr) return;
    if (stopFollowing) scene->SetManualCamera();
    fw::Vec2 at = vykcom_NodeToScenePositionAR(node, false, fw::Vec2(), vykcom_CurrentSceneLayers(scene));
    if (scene->HasBounds()) {
        // ClampToBounds takes a full view size, hence the doubling.
        const fw::Vec2 halfView = scene->GetHalfViewSize();
        at = scene->ClampToBounds(at, fw::Size(halfView.x * 2.0f, halfView.y * 2.0f));
    }
    const fw::Size& visible = vykcom_Screen().visibleSize;
    // With a visible size of 800 by 600 and the target at (1000, 500), the layer goes to (-600,
    // -200), and the target shows at (400, 300), the centre.
    scene->SetWorldLayerPosition(fw::Vec2(visible.width * 0.5f, visible.height * 0.5f) - at);
}

bool vykcom_SceneIsPaused()
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    return scene != nullptr && scene->IsPaused();
}
