// Vec3 and Vec4: small 3-D and homogeneous vector value types used by Mat4 and 3-D positions.
#pragma once

#include "framework/base/geometry.h"

#include <cmath>

namespace fw {

// Holds three- and four-component float vectors whose arithmetic works component by component and
// hands back new values, except for set, normalize and the compound operators, which change the
// object in place. Vec3 carries the geometry, while Vec4 only stores and compares its four
// numbers. Equality is exact float comparison without a tolerance, so two results that differ by
// rounding count as different.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    constexpr Vec3(const Vec2& v, float zz) : x(v.x), y(v.y), z(zz) {}

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;

    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of the operands matters: UNIT_X.cross(UNIT_Y) gives (0, 0, 1), and swapping the
    // two flips the sign.
    Vec3 cross(const Vec3& o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    // Normalising a zero vector leaves it zero.
    void normalize()
    {
        const float n = length();
        // Anything shorter than MATH_EPSILON is left as it is, so a caller can't assume length 1
        // afterwards. Otherwise (3, 0, 4) has n = 5 and becomes (0.6, 0, 0.8).
        if (n < MATH_EPSILON) return;
        x /= n;
        y /= n;
        z /= n;
    }
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vec4& o) const { return !(*this == o); }
};

// The constants are defined out here because Vec3 is still incomplete inside its own body; inline
// lets each source file that includes the header share one object.
inline const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
inline const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
inline const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
inline const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
inline const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

} // namespace fw
