// 2-D geometry value types: Vec2 (points and vectors), Size and Rect, and small helpers.
// Vec2::getAngle is counter-clockwise radians; node rotations elsewhere are clockwise degrees.
#pragma once

#include <cmath>

namespace fw {

// Provides small value types for points, sizes and rectangles, with their arithmetic inline. A
// rectangle is built from a Vec2 and a Size, and its edges are computed from them on demand. Two
// tolerances are in play: MATH_EPSILON is the length below which a vector is not normalised, and
// FLT_EPSILON_F is the limit for the equals() methods. The == operators compare exactly.
constexpr float MATH_EPSILON = 0.000001f;
constexpr float FLT_EPSILON_F = 1.192092896e-07f;

inline float clampf(float value, float low, float high)
{
    // A NaN value fails both comparisons and is returned unchanged.
    return value < low ? low : (value > high ? high : value);
}
inline float degreesToRadians(float degrees) { return degrees * 0.01745329252f; }
inline float radiansToDegrees(float radians) { return radians * 57.29577951f; }

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    // The tolerance is absolute. For values of magnitude 1 and above, neighbouring floats are at
    // least this far apart, so there the test amounts to exact equality; fuzzyEquals() takes a
    // wider margin.
    bool equals(const Vec2& o) const { return std::fabs(x - o.x) < FLT_EPSILON_F && std::fabs(y - o.y) < FLT_EPSILON_F; }
    bool fuzzyEquals(const Vec2& o, float variance) const
    {
        // Checks each axis separately with the limits included, so the accepted area is a square
        // around this point, not a circle.
        return x - variance <= o.x && o.x <= x + variance && y - variance <= o.y && o.y <= y + variance;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths with each other or with a
    // squared limit.
    float lengthSquared() const { return x * x + y * y; }
    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float getDistance(const Vec2& o) const { return distance(o); }
    float getDistanceSq(const Vec2& o) const { return distanceSquared(o); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1.
    // Parallel vectors give 0.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Normalising a zero vector leaves it zero.
    void normalize()
    {
        const float n = length();
        // This covers very short vectors as well as zero; they keep their length, so the result is
        // not guaranteed to have length 1.
        if (n < MATH_EPSILON) return;
        x /= n;
        y /= n;
    }
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    void negate()
    {
        x = -x;
        y = -y;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }
    // Counter-clockwise angle of this vector, in radians.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to o, in radians.
    float getAngle(const Vec2& o) const
    {
        const Vec2 a = getNormalized();
        const Vec2 b = o.getNormalized();
        // The cross product is proportional to the sine and the dot product to the cosine, so
        // atan2() gives a signed result between -pi and pi. From (1, 0) to (0, 1) it is +pi/2, the
        // other way round -pi/2.
        const float angle = std::atan2(a.cross(b), a.dot(b));
        return std::fabs(angle) < FLT_EPSILON_F ? 0.0f : angle;
    }
    // Rotates counter-clockwise by angle radians around point.
    void rotate(const Vec2& point, float angle)
    {
        const float s = std::sin(angle), c = std::cos(angle);
        // Both offsets are stored first, because x is overwritten before y is computed. Rotating
        // (3, 1) by pi/2 around (1, 1) gives offsets (2, 0) and a result of about (1, 3).
        const float dx = x - point.x, dy = y - point.y;
        x = dx * c - dy * s + point.x;
        y = dx * s + dy * c + point.y;
    }
    // Complex multiplication: rotates this vector by the angle of other and scales by its length.
    Vec2 rotate(const Vec2& other) const { return Vec2(x * other.x - y * other.y, x * other.y + y * other.x); }
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const
    {
        Vec2 v(*this);
        v.rotate(pivot, angle);
        return v;
    }
    // A quarter turn counter-clockwise, (1, 0) to (0, 1); getRPerp() turns clockwise, to (0, -1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    Vec2 getMidpoint(const Vec2& o) const { return Vec2((x + o.x) * 0.5f, (y + o.y) * 0.5f); }
    // From (0, 0) to (10, 20), alpha 0.25 gives (2.5, 5). Alpha is not clamped, so values outside
    // 0 to 1 go beyond the end points.
    Vec2 lerp(const Vec2& o, float alpha) const { return *this * (1.0f - alpha) + o * alpha; }
    // Gives a vector of length 1, the reverse of getAngle() for a single vector.
    static Vec2 forAngle(float angle) { return Vec2(std::cos(angle), std::sin(angle)); }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // Orders by x and then y, which suits sorted containers but says nothing about length.
    bool operator<(const Vec2& o) const { return x < o.x || (x == o.x && y < o.y); }
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    static const Size ZERO;

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const Size& o) const
    {
        return std::fabs(width - o.width) < FLT_EPSILON_F && std::fabs(height - o.height) < FLT_EPSILON_F;
    }
    // This direction is implicit, so a Size can be passed where a Vec2 is expected; the way back
    // needs an explicit Size(v).
    operator Vec2() const { return Vec2(width, height); }
    Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
    Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// The origin is the corner with the smallest coordinates only while width and height are not
// negative. Nothing here normalises a negative size, and the tests below rely on min <= max.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    static const Rect ZERO;

    void setRect(float x, float y, float w, float h)
    {
        origin.set(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const Rect& o) const { return origin.equals(o.origin) && size.equals(o.size); }
    bool containsPoint(const Vec2& p) const
    {
        // All four edges belong to the rectangle, so a point on the border between two adjoining
        // rectangles is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const
    {
        // Two rectangles miss each other only if one ends before the other begins on some axis.
        // Spans 0 to 10 and 10 to 20 share an edge and therefore intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool intersectsCircle(const Vec2& center, float radius) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // The union is complete before it is assigned, so r may be this same rectangle.
    void merge(const Rect& r) { *this = unionWithRect(r); }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace fw
