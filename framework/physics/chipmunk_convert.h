// Conversions between the framework's geometry types and Chipmunk's, and the 2-D affine
// transform the physics code uses to carry node transforms (private to framework/physics).
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/mat4.h"

#include <chipmunk/chipmunk.h>

namespace fw {

class Node;

namespace physics_detail {

inline cpVect toCp(const Vec2& v)
{
    return cpv(static_cast<cpFloat>(v.x), static_cast<cpFloat>(v.y));
}
inline Vec2 toVec2(const cpVect& v)
{
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine fromMat4(const Mat4& m) { return Affine{m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
    // this applied after other.
    Affine operator*(const Affine& o) const
    {
        return Affine{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                      b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Vec2 applyVector(const Vec2& v) const { return Vec2(a * v.x + c * v.y, b * v.x + d * v.y); }
    float determinant() const { return a * d - b * c; }
    // The inverse, or the identity when the transform is singular.
    Affine inverse() const
    {
        const float det = determinant();
        if (det == 0.0f) return Affine{};
        const float inv = 1.0f / det;
        Affine r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    bool operator==(const Affine& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const Affine& o) const { return !(*this == o); }
};

// The node's transform into the space of its tree's root (the scene), root excluded.
Affine transformToRoot(const Node* node);

} // namespace physics_detail
} // namespace fw
