// Small vector, number and path helpers of the engine: distances, angles and rotations,
// integer powers, clamping, compass directions, physics-body velocities and path joining.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/geometry.h"

namespace fw {
class Node;
class PhysicsBody;
} // namespace fw

// Length of a - b.
float vykcom_Distance(const fw::Vec2& a, const fw::Vec2& b);
// True when a and b are no further than d apart on each axis.
bool vykcom_IsWithinDistance(const fw::Vec2& a, const fw::Vec2& b, float d);
// True when n is a power of two (0 is not).
bool vykcom_IsPowerOfTwo(uint32_t n);
// atan2(y, x) in radians, in [0, 2 pi).
float vykcom_AngleOf(const fw::Vec2& vector);
// Each component whose absolute value exceeds limit becomes +limit or -limit.
fw::Vec2 vykcom_ClampVec2(const fw::Vec2& vector, float limit);

// Cosine and sine of the signed angle from a to b; the sine takes the sign of the cross
// product. A zero vector has no angle: (1, 0) is given then.
struct vykutils_CosSin
{
    float cos = 1.0f;
    float sin = 0.0f;
};
vykutils_CosSin vykutils_AngleCosSin(const fw::Vec2& a, const fw::Vec2& b);
// v rotated counter-clockwise by degrees.
fw::Vec2 vykutils_RotateByDegrees(const fw::Vec2& v, float degrees);
// (v.x cos - v.y sin, v.x sin + v.y cos).
fw::Vec2 vykutils_RotateByCosSin(const fw::Vec2& v, float cos, float sin);
// x to the power n; n must not be negative.
float vykutils_PowInt(float x, int n);
// A colour percentage as a byte: percent * 2.56 cut to an integer, kept within 0..255.
int vykcom_ColorComponentToByte(float percent);

// Velocity of the node's physics body; (0, 0) without node or body.
fw::Vec2 vykcom_GetBodyVelocity(const fw::Node* node);
// The body's velocity; (0, 0) for a null or disabled body.
fw::Vec2 vykcom_GetEnabledBodyVelocity(const fw::PhysicsBody* body);
// For an enabled body: velocity with each component clamped to the body's velocity limit.
void vykcom_SetBodyVelocityClamped(fw::PhysicsBody* body, const fw::Vec2& velocity);
// The same for the physics body of node.
void vykcom_SetPlaceVelocity(fw::Node* node, const fw::Vec2& velocity);

// Compass models of vykcom_DirectionTo.
enum : int {
    vykcom_CompassNone = -1,
    vykcom_CompassTwo = 0,  // 0 left, 1 right
    vykcom_CompassFour = 1, // 0 left, 1 right, 2 up, 3 down
};
// The direction from `from` to `to` in the given model. Without a clear direction the result
// is 1 when previous is -1, and -1 otherwise. Model -1 always gives -1; models other than
// two and four directions have no clear direction.
int vykcom_DirectionTo(const fw::Vec2& from, const fw::Vec2& to, int model, int previous);

// prefix "/" base "/" suffix, with a "/" added only where the part joined so far does not
// already end with one; a null prefix or suffix is left out with its separator.
std::string vykcom_MakePath(const char* base, const char* prefix, const char* suffix);
