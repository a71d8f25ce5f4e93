// Checked readers of the numbers of scene rows, proc words and data files.
#include "engine/core/data/number_readers.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/data/string_utils.h"
#include "framework/base/log.h"

namespace {

// The number as the framework reads text; doubles keep nan, inf and numbers past the float
// range so that the checks below see them.
double numberOf(const std::string& text)
{
    return fw::utils::atof(text.c_str());
}

// Together with the text overload, this lets readFloat and readInt be written once for both kinds
// of source; textOf is paired the same way for their messages.
double numberOf(const fw::Value& value)
{
    return value.asDouble();
}

std::string textOf(const std::string& text)
{
    return text;
}

std::string textOf(const fw::Value& value)
{
    return value.asString();
}

// A null field is logged as "number", since passing null to a %s format is undefined.
const char* nameOf(const char* field)
{
    return field != nullptr ? field : "number";
}

template <typename Source>
bool readFloat(const Source& source, float& out, const char* field, const vykcom_FloatLimits& limits)
{
    const double number = numberOf(source);
    // The test runs on the double because casting one beyond the float range is undefined: 1e39 is
    // finite here yet must be stopped before the cast below.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        fw::log("Number %s of %s refused", textOf(source).c_str(), nameOf(field));
        return false;
    }
    const float read = static_cast<float>(number);
    const float held = read < limits.min ? limits.min : read > limits.max ? limits.max : read;
    // The comparison is with the narrowed float, so rounding alone, as with 0.1, is not logged,
    // while 1.5 held to 1 is.
    if (held != read) fw::log("Number %s of %s held to %g", textOf(source).c_str(), nameOf(field), held);
    out = held;
    return true;
}

template <typename Source>
bool readInt(const Source& source, int& out, const char* field, const vykcom_IntLimits& limits)
{
    const double number = numberOf(source);
    // Only nan and inf are refused here; a huge finite number such as 1e39 goes on and is
    // saturated.
    if (!std::isfinite(number)) {
        fw::log("Number %s of %s refused", textOf(source).c_str(), nameOf(field));
        return false;
    }
    const double whole = std::trunc(number);
    // Saturating first makes the conversion defined, then the clamp applies the field's range:
    // with byteLimits, 4294967297 becomes 2147483647 and then 255. std::clamp needs min not above
    // max.
    const int held = std::clamp(vykcom_SaturatedInt(whole), limits.min, limits.max);
    // Compared with the truncated number, so dropping a fraction (2.7 read as 2) is not logged.
    if (held != whole) fw::log("Number %s of %s held to %d", textOf(source).c_str(), nameOf(field), held);
    out = held;
    return true;
}

constexpr vykcom_IntLimits byteLimits{0, 255};

} // namespace

bool vykcom_ReadFloat(const fw::Value& value, float& out, const char* field, const vykcom_FloatLimits& limits)
{
    return readFloat(value, out, field, limits);
}

bool vykcom_ReadFloat(const std::string& text, float& out, const char* field,
                      const vykcom_FloatLimits& limits)
{
    return readFloat(text, out, field, limits);
}

float vykcom_FloatOr(const fw::Value& value, float fallback, const char* field,
                     const vykcom_FloatLimits& limits)
{
    // The result can be ignored: a refusal leaves fallback untouched, and it is then returned as
    // given, without being held to limits.
    readFloat(value, fallback, field, limits);
    return fallback;
}

float vykcom_FloatOr(const std::string& text, float fallback, const char* field,
                     const vykcom_FloatLimits& limits)
{
    readFloat(text, fallback, field, limits);
    return fallback;
}

bool vykcom_ReadInt(const fw::Value& value, int& out, const char* field, const vykcom_IntLimits& limits)
{
    return readInt(value, out, field, limits);
}

bool vykcom_ReadInt(const std::string& text, int& out, const char* field, const vykcom_IntLimits& limits)
{
    return readInt(text, out, field, limits);
}

int vykcom_IntOr(const fw::Value& value, int fallback, const char* field, const vykcom_IntLimits& limits)
{
    readInt(value, fallback, field, limits);
    return fallback;
}

int vykcom_IntOr(const std::string& text, int fallback, const char* field, const vykcom_IntLimits& limits)
{
    readInt(text, fallback, field, limits);
    return fallback;
}

bool vykcom_ReadByte(const fw::Value& value, uint8_t& out, const char* field)
{
    // The int in between lets readInt clamp before the narrowing, so 300 gives 255 rather than
    // wrapping to 44.
    int number = 0;
    if (!readInt(value, number, field, byteLimits)) return false;
    out = static_cast<uint8_t>(number);
    return true;
}

uint8_t vykcom_ByteOr(const std::string& text, uint8_t fallback, const char* field)
{
    int number = fallback;
    readInt(text, number, field, byteLimits);
    return static_cast<uint8_t>(number);
}

bool vykcom_ReadBitmask(const fw::Value& value, uint32_t& out, const char* field)
{
    const double whole = std::trunc(numberOf(value));
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(whole >= -2147483648.0 && whole <= 4294967295.0)) {
        fw::log("Number %s of %s refused", value.asString().c_str(), nameOf(field));
        return false;
    }
    // Casting a negative double straight to unsigned is undefined; int64_t holds the whole
    // accepted range, and its conversion wraps modulo 2^32, so -1 gives 0xFFFFFFFF.
    out = static_cast<uint32_t>(static_cast<int64_t>(whole));
    return true;
}

bool vykcom_ReadVec2(const std::string& text, fw::Vec2& out, const char* field,
                     const vykcom_FloatLimits& limits)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, ",", parts, true);
    // Filled separately so that a refused second part cannot leave out half changed.
    fw::Vec2 read(0.0f, 0.0f);
    if (!parts.empty()) {
        if (!readFloat(parts[0], read.x, field, limits)) return false;
        // Copies the x already held to limits: "5" gives (5, 5), while "5,7" then overwrites y.
        // Parts after the second are ignored.
        read.y = read.x;
        if (parts.size() > 1 && !readFloat(parts[1], read.y, field, limits)) return false;
    }
    out = read;
    return true;
}

int vykcom_SaturatedInt(double number)
{
    // Must come first: NaN would pass both comparisons below as false and reach the undefined
    // cast.
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

bool vykcom_IsFiniteVec2(const fw::Vec2& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}
