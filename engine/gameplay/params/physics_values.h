// The numbers that the physics rows accept: finite and within a size that the physics world
// can take without its masses and moments running out of range. A row that meets another
// number logs it and refuses the value.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/base/value.h"

// Largest coordinate, size, distance or setting a physics row takes.
constexpr float vykcom_PhysicsValueLimit = 1000000.0f;

inline bool vykcom_IsPhysicsNumber(float value)
{
    return std::isfinite(value) && std::fabs(value) <= vykcom_PhysicsValueLimit;
}

inline bool vykcom_IsPhysicsPoint(const fw::Vec2& point)
{
    return vykcom_IsPhysicsNumber(point.x) && vykcom_IsPhysicsNumber(point.y);
}

// The value as a number of the physics rows; false (logged with the place and the key) when
// it is not one.
bool vykcom_ReadPhysicsNumber(const char* placeName, const char* key, const fw::Value& value, float& out);

// The points of "x,y;x,y;..."; false (logged with the place and the key) when one of them is
// not a point of the physics rows.
bool vykcom_ReadPhysicsPoints(const char* placeName, const char* key, const std::string& text,
                              std::vector<fw::Vec2>& points);
