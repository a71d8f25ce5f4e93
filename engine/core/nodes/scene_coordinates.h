// Scene coordinates: screen (GL) points are those of touches; the scene's world layer is
// moved by the camera, so a scene point is a screen point minus the world layer's position.
// Node positions are also summed up a chain of parents, optionally with the parents' anchor
// offsets, and converted through the scene's input layer. The conversions take the layers
// they need explicitly: a null layer stands for "no scene" and gives the neutral value.
// Also the Director's view and scheduler.
#pragma once

#include "framework/base/geometry.h"

namespace fw {
class GLView;
class Node;
class Scheduler;
} // namespace fw

// The two layers of a scene that the conversions use.
struct vykcom_SceneLayers
{
    const fw::Node* inputLayer = nullptr; // node positions are summed up to it
    const fw::Node* worldLayer = nullptr; // moved by the camera
};

// point minus the world layer's position; worldLayer must be set.
fw::Vec2 vykcom_WorldToScene(const fw::Vec2& point, const fw::Node* worldLayer);
// The same, or point unchanged without a world layer.
fw::Vec2 vykcom_WorldToSceneChecked(const fw::Vec2& point, const fw::Node* worldLayer);
// point plus the world layer's position, or point unchanged without a world layer.
fw::Vec2 vykcom_WorldToSceneAdd(const fw::Vec2& point, const fw::Node* worldLayer);

// Sum of the positions of node and of its parents up to stop (not included); withAnchors
// adds each parent's anchor point in points. When the chain ends before stop, the sum so far.
fw::Vec2 vykcom_SumPositionToAncestor(const fw::Node* node, const fw::Node* stop, bool withAnchors);
// The sum up to the input layer with anchors; (0, 0) without an input layer or node.
fw::Vec2 vykcom_NodeWorldPosition(const fw::Node* node, const vykcom_SceneLayers& layers);
// The scene position of node plus offset. By sum: the sum up to the input layer. Otherwise the
// node's position through the input layer's convertToWorldSpace, then vykcom_WorldToScene.
// (0, 0) without both layers or without node.
fw::Vec2 vykcom_NodeToScenePosition(const fw::Node* node, bool bySum, const fw::Vec2& offset,
                                    const vykcom_SceneLayers& layers);
// As above, anchor-relative. By sum: the sum with anchors up to the input layer. Otherwise the
// node's position through its parent's convertToWorldSpaceAR (as it is without a parent),
// then vykcom_WorldToScene. (0, 0) without both layers or without node.
fw::Vec2 vykcom_NodeToScenePositionAR(const fw::Node* node, bool bySum, const fw::Vec2& offset,
                                      const vykcom_SceneLayers& layers);

// True when the rectangle at origin - anchor * size intersects viewRect; a size of 0 or less
// counts as 1 on that axis.
bool vykcom_IsRectVisible(const fw::Vec2& origin, const fw::Size& size, const fw::Vec2& anchor,
                          const fw::Rect& viewRect);

// The Director's OpenGL view and scheduler (null while it has none).
fw::GLView* vykcom_GetGLView();
fw::Scheduler* vykcom_GetScheduler();

// ---- The same on a scene, or on the current scene ----------------------------------------------
class vyk_Scene;

// The input and world layer of scene; both null without a scene.
vykcom_SceneLayers vykcom_CurrentSceneLayers(const vyk_Scene* scene);
// The layers of the current scene.
vykcom_SceneLayers vykcom_CurrentSceneLayers();

// The forms above on the current scene; without one they give the neutral value (the point
// unchanged for the world conversions, (0, 0) for node positions, false for visibility).
fw::Vec2 vykcom_WorldToScene(const fw::Vec2& point);
fw::Vec2 vykcom_WorldToSceneChecked(const fw::Vec2& point);
fw::Vec2 vykcom_WorldToSceneAdd(const fw::Vec2& point);
fw::Vec2 vykcom_NodeWorldPosition(const fw::Node* node);
fw::Vec2 vykcom_NodeToScenePosition(const fw::Node* node, bool bySum, const fw::Vec2& offset);
fw::Vec2 vykcom_NodeToScenePositionAR(const fw::Node* node, bool bySum, const fw::Vec2& offset);
// Tested against the current scene's view rectangle.
bool vykcom_IsRectVisible(const fw::Vec2& origin, const fw::Size& size, const fw::Vec2& anchor);
// How often the size of the visible scene has changed. What a node's view check found before a
// change may no longer hold, even for a node that has not moved since.
unsigned vykcom_ViewSizeChanges();
void vykcom_NoteViewSizeChange();

// With a current scene: when asked, stops the camera follower (manual camera); then the world
// layer's position becomes -point.
void vykcom_ScrollWorldTo(const fw::Vec2& point, bool stopFollowing);
// vykcom_ScrollWorldTo with the node's world position.
void vykcom_MoveNodeToScene(const fw::Node* node, bool stopFollowing);
// With a current scene: when asked, stops the camera follower; then scrolls the world layer so
// that the node's anchor stands at the centre of the visible area (the point the view rectangle
// is centred on), as near as the scene's bounds allow: a view that would reach past them is
// held inside them, and the node then stands off the centre. Nothing without a node.
void vykcom_CentreViewOnNode(const fw::Node* node, bool stopFollowing);
// The current scene's paused flag; false without a scene.
bool vykcom_SceneIsPaused();
