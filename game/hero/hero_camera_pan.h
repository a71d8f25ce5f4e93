// Panning the level's camera while the hero looks up or down.
#pragma once

#include "framework/base/geometry.h"

class vyk_Scene;

// Moves the view of scene by delta points through its camera follower, within limits.
//
// How the pan maps onto the follower (vyk_FollowerParams of the scene):
// - the shift the pan moves is the set's scaled shift (cameraShift.size, points), which the
//   follow proc adds to the target's point for the view's goal; the temporary set is panned
//   while it has a target, else the default set. A temporary set whose time has run out (in
//   (-1, 0]) is ended first;
// - its base is the shift that the set's "ShiftCameraX/Y" fractions give (cameraShift.origin
//   times the visible size, what ScaleEdges makes of them);
// - the limits come from the set's scaled screen edges (screenEdge.size): the x shift stays
//   within +-(base x + offset.x + edge width x factors.x); the y shift within
//   -(a) - b .. a - b, a = edge height x factors.y, b = base y + offset.y;
// - the follower timer is set to 0.01 s, so the "fw" update calls the follow proc at its next
//   run even while the target stands still, and the view moves to the new goal.
// Nothing without scene.
void PanGameCamera(vyk_Scene* scene, const fw::Vec2& delta, const fw::Vec2& factors, const fw::Vec2& offset);
