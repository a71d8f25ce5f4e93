// Reading the numbers and point lists of the physics rows, refusing what the world cannot take.
#include "engine/gameplay/params/physics_values.h"

#include "engine/core/app/engine_log.h"
#include "engine/core/data/text_parsers.h"

bool vykcom_ReadPhysicsNumber(const char* placeName, const char* key, const fw::Value& value, float& out)
{
    out = value.asFloat();
    if (vykcom_IsPhysicsNumber(out)) return true;
    vykutils_Log("Wrong value %s of %s %s", value.asString().c_str(), placeName, key ? key : "");
    return false;
}

bool vykcom_ReadPhysicsPoints(const char* placeName, const char* key, const std::string& text,
                              std::vector<fw::Vec2>& points)
{
    vykcom_ParsePointList(text, points);
    for (const fw::Vec2& point : points) {
        if (!vykcom_IsPhysicsPoint(point)) {
            vykutils_Log("Wrong point in %s %s %s", placeName, key ? key : "", text.c_str());
            return false;
        }
    }
    return true;
}
