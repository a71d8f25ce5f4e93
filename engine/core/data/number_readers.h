// Checked readers of the numbers that scene rows, proc words and data files give, as text or
// as values. The number itself is read as the framework converts text (leading blanks, a
// decimal number with an optional exponent, the rest of the text ignored; text without a
// number reads as 0). On top of that:
// - a number that is not finite (nan, inf, or beyond the float range, such as 1e39) is
//   refused: the reader answers false and leaves the caller's value as it was;
// - a number outside the field's range is held to it: integers saturate (4294967297 in an
//   int field gives its largest value), bytes and colour channels clamp to 0..255, floats
//   clamp to the field's limits.
// Every refusal and every change is logged with the field's name, so bad data is visible.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "framework/base/geometry.h"
#include "framework/base/value.h"

// Limits of a float field.
struct vykcom_FloatLimits
{
    float min = -std::numeric_limits<float>::max();
    float max = std::numeric_limits<float>::max();
};

// Limits of an int field.
struct vykcom_IntLimits
{
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
};

// Common field ranges.
constexpr vykcom_FloatLimits vykcom_AnyFloat{};
constexpr vykcom_FloatLimits vykcom_NonNegativeFloat{0.0f, std::numeric_limits<float>::max()};
constexpr vykcom_FloatLimits vykcom_UnitFloat{0.0f, 1.0f};
constexpr vykcom_IntLimits vykcom_AnyInt{};
constexpr vykcom_IntLimits vykcom_NonNegativeInt{0, std::numeric_limits<int>::max()};

// A float of the field: true with out set, or false (logged) with out unchanged.
bool vykcom_ReadFloat(const fw::Value& value, float& out, const char* field,
                      const vykcom_FloatLimits& limits = vykcom_AnyFloat);
bool vykcom_ReadFloat(const std::string& text, float& out, const char* field,
                      const vykcom_FloatLimits& limits = vykcom_AnyFloat);
// The float of the field, or fallback when it is refused.
float vykcom_FloatOr(const fw::Value& value, float fallback, const char* field,
                     const vykcom_FloatLimits& limits = vykcom_AnyFloat);
float vykcom_FloatOr(const std::string& text, float fallback, const char* field,
                     const vykcom_FloatLimits& limits = vykcom_AnyFloat);

// An int of the field, truncated toward zero and saturated to the limits: true with out set,
// or false (logged) with out unchanged when the number is not finite.
bool vykcom_ReadInt(const fw::Value& value, int& out, const char* field,
                    const vykcom_IntLimits& limits = vykcom_AnyInt);
bool vykcom_ReadInt(const std::string& text, int& out, const char* field,
                    const vykcom_IntLimits& limits = vykcom_AnyInt);
// The int of the field, or fallback when it is refused.
int vykcom_IntOr(const fw::Value& value, int fallback, const char* field,
                 const vykcom_IntLimits& limits = vykcom_AnyInt);
int vykcom_IntOr(const std::string& text, int fallback, const char* field,
                 const vykcom_IntLimits& limits = vykcom_AnyInt);

// A byte or colour channel: an int held to 0..255.
bool vykcom_ReadByte(const fw::Value& value, uint8_t& out, const char* field);
uint8_t vykcom_ByteOr(const std::string& text, uint8_t fallback, const char* field);

// A 32-bit mask: numbers from -2147483648 to 4294967295 give their low 32 bits (so -1 and
// 4294967295 both set every bit); others are refused (logged) with out unchanged.
bool vykcom_ReadBitmask(const fw::Value& value, uint32_t& out, const char* field);

// Two floats of the field written "x,y" (one number sets both, empty parts are dropped, no
// number at all gives (0, 0)): true with out set, or false (logged) with out unchanged when
// either is refused.
bool vykcom_ReadVec2(const std::string& text, fw::Vec2& out, const char* field,
                     const vykcom_FloatLimits& limits = vykcom_AnyFloat);

// The number truncated toward zero and held to the int range; NaN gives 0. For numbers the
// engine computed itself, where a plain cast would be undefined.
int vykcom_SaturatedInt(double number);

// Whether both coordinates are finite.
bool vykcom_IsFiniteVec2(const fw::Vec2& point);
