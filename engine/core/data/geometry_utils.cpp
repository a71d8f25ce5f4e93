// Small vector, number and path helpers.
#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;

// The thresholds between the four compass sectors, in radians from +x.
constexpr float kRightUntil = 1.0f;
constexpr float kUpUntil = 2.1f;
constexpr float kLeftUntil = 4.2f;
constexpr float kDownUntil = 5.4f;
// The smallest sideways component that counts in the two-direction model.
constexpr float kSidewaysThreshold = 0.3f;

} // namespace

float vykcom_Distance(const fw::Vec2& a, const fw::Vec2& b)
{
    // hypot avoids the overflow that squaring very large differences by hand could cause.
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool vykcom_IsWithinDistance(const fw::Vec2& a, const fw::Vec2& b, float d)
{
    // This tests a square, not a circle: with d = 5 an offset of (5, 5) passes although its length
    // is about 7.07.
    return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d;
}

bool vykcom_IsPowerOfTwo(uint32_t n)
{
    // n & (n - 1) clears the lowest set bit, so 8 & 7 leaves 0 while 12 & 11 leaves 8. Zero would
    // pass that test too and is excluded first.
    return n != 0 && (n & (n - 1)) == 0;
}

float vykcom_AngleOf(const fw::Vec2& vector)
{
    float angle = std::atan2(vector.y, vector.x);
    // atan2 answers from -pi to pi, so the lower half plane is shifted up by a full turn: (0, -1)
    // goes from about -1.57 to 4.71.
    if (angle < 0.0f) angle += kTwoPi;
    // A tiny negative angle rounds up to exactly 2 pi in single precision.
    return angle < kTwoPi ? angle : 0.0f;
}

fw::Vec2 vykcom_ClampVec2(const fw::Vec2& vector, float limit)
{
    fw::Vec2 clamped = vector;
    // Each axis is cut on its own, so the direction can change: (30, 4) with limit 10 becomes (10,
    // 4).
    if (std::fabs(clamped.x) > limit) clamped.x = clamped.x < 0.0f ? -limit : limit;
    if (std::fabs(clamped.y) > limit) clamped.y = clamped.y < 0.0f ? -limit : limit;
    return clamped;
}

vykutils_CosSin vykutils_AngleCosSin(const fw::Vec2& a, const fw::Vec2& b)
{
    vykutils_CosSin result;
    const float lengths = std::hypot(a.x, a.y) * std::hypot(b.x, b.y);
    // Leaving here with the default (1, 0) keeps the division below from dividing by zero.
    if (lengths <= 0.0f) return result;
    // Rounding can push the quotient slightly past 1 in size, which is no valid cosine.
    result.cos = std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float sine = std::sqrt(std::max(0.0f, 1.0f - result.cos * result.cos));
    // The root gives only the size of the sine. For a = (1, 0) and b = (0, -1) the cross product
    // is -1, so the sine becomes -1.
    result.sin = a.x * b.y - a.y * b.x < 0.0f ? -sine : sine;
    return result;
}

fw::Vec2 vykutils_RotateByDegrees(const fw::Vec2& v, float degrees)
{
    const float radians = degrees * kPi / 180.0f;
    return vykutils_RotateByCosSin(v, std::cos(radians), std::sin(radians));
}

fw::Vec2 vykutils_RotateByCosSin(const fw::Vec2& v, float cos, float sin)
{
    return fw::Vec2(v.x * cos - v.y * sin, v.x * sin + v.y * cos);
}

float vykutils_PowInt(float x, int n)
{
    assert(n >= 0 && "vykutils_PowInt: the power must not be negative");
    // With asserts compiled out, a negative power ends here and gives 1.
    if (n <= 0) return 1.0f;
    if (x == 0.0f) return 0.0f;
    if (n == 1 || x == 1.0f) return x;
    // Bit 30 is the highest value bit of a positive 32-bit int. The search ends because n is at
    // least 2 here.
    int bit = 30;
    while (((n >> bit) & 1) == 0)
        --bit;
    float value = x;
    // Square and multiply over the bits below the top one. For n = 13 (binary 1101) value runs x,
    // x^3, x^6, x^13.
    for (--bit; bit >= 0; --bit) {
        value *= value;
        if ((n >> bit) & 1) value *= x;
    }
    return value;
}

int vykcom_ColorComponentToByte(float percent)
{
    const int value = vykcom_SaturatedInt(percent * 2.56f);
    // 100 percent comes to about 256, one more than a byte holds, and is cut to 255; 10 percent
    // gives 25.
    return std::clamp(value, 0, 255);
}

fw::Vec2 vykcom_GetBodyVelocity(const fw::Node* node)
{
    if (!node || !node->getPhysicsBody()) return fw::Vec2();
    return node->getPhysicsBody()->getVelocity();
}

fw::Vec2 vykcom_GetEnabledBodyVelocity(const fw::PhysicsBody* body)
{
    if (!body || !body->isEnabled()) return fw::Vec2();
    return body->getVelocity();
}

void vykcom_SetBodyVelocityClamped(fw::PhysicsBody* body, const fw::Vec2& velocity)
{
    if (!body || !body->isEnabled()) return;
    body->setVelocity(vykcom_ClampVec2(velocity, body->getVelocityLimit()));
}

void vykcom_SetPlaceVelocity(fw::Node* node, const fw::Vec2& velocity)
{
    if (node) vykcom_SetBodyVelocityClamped(node->getPhysicsBody(), velocity);
}

int vykcom_DirectionTo(const fw::Vec2& from, const fw::Vec2& to, int model, int previous)
{
    if (model == vykcom_CompassNone) return -1;
    const int unclear = previous == -1 ? 1 : -1;
    fw::Vec2 d = to - from;
    // Offsets of at most 1 on both axes keep their length, so a small step such as (0.2, 0) stays
    // under the sideways threshold, while (20, 0) becomes (1, 0) and counts as right.
    if (std::fabs(d.x) > 1.0f || std::fabs(d.y) > 1.0f) d = d.getNormalized();

    if (model == vykcom_CompassTwo) {
        if (d.x > kSidewaysThreshold) return 1;
        if (d.x < -kSidewaysThreshold) return 0;
        return unclear;
    }
    if (model == vykcom_CompassFour) {
        // No movement has the angle 0 and so reads as "right": a character standing still
        // faces right rather than keeping no pose.
        const float angle = vykcom_AngleOf(d);
        // The limits ascend, so each test needs only its upper bound: (0, 1) has angle 1.57 and
        // reads as up, (-1, 0) has 3.14 and reads as left.
        if (angle < kRightUntil) return 1;
        if (angle < kUpUntil) return 2;
        if (angle < kLeftUntil) return 0;
        if (angle < kDownUntil) return 3;
        return unclear;
    }
    return unclear;
}

std::string vykcom_MakePath(const char* base, const char* prefix, const char* suffix)
{
    std::string path;
    auto addSeparator = [&path] {
        // The empty test must come first, because back() on an empty string is undefined. An empty
        // path also gets a "/", so a suffix alone gives "/suffix".
        if (path.empty() || path.back() != '/') path += '/';
    };
    if (prefix) {
        path = prefix;
        addSeparator();
    }
    if (base) path += base;
    if (suffix) {
        addSeparator();
        path += suffix;
    }
    return path;
}
