// Reading the numbers and point lists of the physics rows, refusing what the world cannot take.
#include "engine/gameplay/params/physics_values.h"

#include <deque>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/string_utils.h"

namespace {

// Builds the label the readers log with: place "door" and key "w" give "door w". A null name or
// key counts as empty text, since a std::string must not be built from a null pointer.
std::string fieldName(const char* placeName, const char* key)
{
    return std::string(placeName ? placeName : "") + " " + (key ? key : "");
}

} // namespace

bool vykcom_ReadPhysicsNumber(const char* placeName, const char* key, const fw::Value& value, float& out,
                              const vykcom_FloatLimits& limits)
{
    return vykcom_ReadFloat(value, out, fieldName(placeName, key).c_str(), limits);
}

bool vykcom_ReadPhysicsVec2(const char* placeName, const char* key, const std::string& text, fw::Vec2& out,
                            const vykcom_FloatLimits& limits)
{
    return vykcom_ReadVec2(text, out, fieldName(placeName, key).c_str(), limits);
}

bool vykcom_ReadPhysicsPoints(const char* placeName, const char* key, const std::string& text,
                              std::vector<fw::Vec2>& points)
{
    std::deque<std::string> items;
    // Empty items are dropped, so "1,2;;3,4;" gives two points, and an empty text gives none and
    // still succeeds.
    vykutils_SplitString(text, ";", items, true);
    const std::string field = fieldName(placeName, key);
    points.clear();
    for (const std::string& item : items) {
        fw::Vec2 point;
        if (!vykcom_ReadVec2(item, point, field.c_str(), vykcom_PhysicsCoordinate)) {
            vykutils_Log("Wrong point in %s %s %s", placeName, key ? key : "", text.c_str());
            // Points read before the wrong one stay in the list, so a caller must test the result
            // before using it.
            return false;
        }
        points.push_back(point);
    }
    return true;
}
