// The numbers that the physics rows accept: the checked number readers (number_readers.h)
// held to a size that the physics world can take without its masses and moments running out
// of range. A row that meets another number logs it and refuses or limits the value.
#pragma once

#include <string>
#include <vector>

#include "engine/core/data/number_readers.h"
#include "framework/base/geometry.h"
#include "framework/base/value.h"

// Largest coordinate, size, distance or setting a physics row takes.
constexpr float vykcom_PhysicsValueLimit = 1000000.0f;

// Settings that cannot be negative (material, border, damping, speed limits) and those that
// may have either sign (sizes given as offsets, coordinates).
constexpr vykcom_FloatLimits vykcom_PhysicsSetting{0.0f, vykcom_PhysicsValueLimit};
constexpr vykcom_FloatLimits vykcom_PhysicsCoordinate{-vykcom_PhysicsValueLimit, vykcom_PhysicsValueLimit};

// The value as a number of the physics rows, held to limits; false (logged with the place and
// the key) with out unchanged when it is not finite.
bool vykcom_ReadPhysicsNumber(const char* placeName, const char* key, const fw::Value& value, float& out,
                              const vykcom_FloatLimits& limits = vykcom_PhysicsCoordinate);

// The value's "x,y" as a point of the physics rows, held to limits; false (logged with the
// place and the key) with out unchanged when a number is not finite.
bool vykcom_ReadPhysicsVec2(const char* placeName, const char* key, const std::string& text, fw::Vec2& out,
                            const vykcom_FloatLimits& limits = vykcom_PhysicsCoordinate);

// The points of "x,y;x,y;..."; false (logged with the place and the key) when one of them is
// not a point of the physics rows.
bool vykcom_ReadPhysicsPoints(const char* placeName, const char* key, const std::string& text,
                              std::vector<fw::Vec2>& points);
