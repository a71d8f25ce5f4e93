// Angle helpers of the skeleton runtime: degrees in, radians in, and wrapping into one turn.
#pragma once

#include <cmath>

namespace fw {
namespace spine {

constexpr float PI = 3.14159265358979323846f;

inline float degToRad(float degrees)
{
    return degrees * (PI / 180.0f);
}
inline float radToDeg(float radians)
{
    return radians * (180.0f / PI);
}
inline float cosDeg(float degrees)
{
    return std::cos(degToRad(degrees));
}
inline float sinDeg(float degrees)
{
    return std::sin(degToRad(degrees));
}

// Into (-180, 180]: the shortest turn.
inline float wrapDegrees(float degrees)
{
    return degrees - 360.0f * std::ceil(degrees / 360.0f - 0.5f);
}

inline float wrapRadians(float radians)
{
    return radians - 2 * PI * std::ceil(radians / (2 * PI) - 0.5f);
}

} // namespace spine
} // namespace fw
