// Readers and writers of the engine's text values.
#include "engine/core/data/text_parsers.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <deque>

#include "engine/core/data/number_readers.h"
#include "framework/base/log.h"

namespace {

std::string lowerCased(std::string text)
{
    // Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
    // negative values, which a plain char above 127 may have.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isLowerCase(const std::string& text)
{
    for (char c : text)
        if (std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

fw::Vec2 vykutils_ParseVec2(const std::string& text)
{
    fw::Vec2 result(0.0f, 0.0f);
    vykcom_ReadVec2(text, result, "point");
    return result;
}

fw::Vec2 vykutils_ValueToVec2(const fw::Value& value)
{
    return vykutils_ParseVec2(value.asString());
}

fw::Color4F vykcom_ParseColor(const std::string& text)
{
    std::deque<std::string> parts;
    // Empty parts are dropped before channels are assigned, so later ones move up: "0.5,,1" sets
    // red to 0.5 and green to 1, leaving blue and alpha at 1.
    vykutils_SplitString(text, ",", parts, true);
    fw::Color4F color(1.0f, 1.0f, 1.0f, 1.0f);
    float* channels[] = {&color.r, &color.g, &color.b, &color.a};
    for (std::size_t i = 0; i < parts.size() && i < 4; ++i)
        vykcom_ReadFloat(parts[i], *channels[i], "colour");
    return color;
}

std::size_t vykcom_ParsePointList(const std::string& text, std::vector<fw::Vec2>& points)
{
    std::deque<std::string> items;
    vykutils_SplitString(text, ";", items, true);
    points.clear();
    points.reserve(items.size());
    // Every item that is not empty adds a point, even one without a number, so the count matches
    // the items: "1,2;;3,4;" gives 2.
    for (const std::string& item : items)
        points.push_back(vykutils_ParseVec2(item));
    return points.size();
}

std::string vykcom_FloatPairsToText(const fw::Vec2* pairs, std::size_t count)
{
    assert((pairs != nullptr || count == 0) && "vykcom_FloatPairsToText: pass points for a non-zero count");
    std::string text;
    // The points (1.6, -2.2) and (3, 4) become "2,-2;3,4;". The closing ";" adds no point when
    // vykcom_ParsePointList reads the text back.
    for (std::size_t i = 0; i < count; ++i)
        text += fw::StringUtils::format("%.0f,%.0f;", pairs[i].x, pairs[i].y);
    return text;
}

void vykcom_ParseKeyValueList(const std::string& text, fw::ValueMap& map, bool keepExisting,
                              bool lowerCaseKeys)
{
    if (!keepExisting) map.clear();
    std::deque<std::string> items;
    vykutils_SplitString(text, ";", items, true);
    for (const std::string& item : items) {
        const std::string::size_type equals = item.find('=');
        // Without "=" the position is npos and substr takes the whole item. Blanks are not
        // trimmed, so "a=1; b=2" has a second key that starts with a blank.
        std::string key = item.substr(0, equals);
        // The value is the part between the first "=" and the next one: "a=b=c" gives "b".
        std::string value;
        if (equals != std::string::npos) {
            const std::string::size_type next = item.find('=', equals + 1);
            value =
                item.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
        }
        // Lowered before it is stored, so "A=1;a=2" leaves one entry, "a" with "2".
        if (lowerCaseKeys) key = lowerCased(std::move(key));
        map[key] = fw::Value(std::move(value));
    }
}

void vykcom_SplitNameAndParams(const std::string& text, std::string& name, fw::ValueMap& map,
                               const std::string& separators)
{
    // Each character of separators counts by itself, not the string as a whole. With ":" the text
    // "Foo:X=1" gives the name "Foo" and the entry "x" = "1".
    const std::string::size_type separator = text.find_first_of(separators);
    if (separator == std::string::npos) {
        name = text;
        // A bare "Foo" therefore also adds the key "foo" with an empty text, and entries already
        // in the map are kept.
        vykcom_ParseKeyValueList(text, map, true, true);
        return;
    }
    name = text.substr(0, separator);
    vykcom_ParseKeyValueList(text.substr(separator + 1), map, true, true);
}

void vykcom_LowerCaseValueMap(fw::ValueMap& map, bool keepStringCase)
{
    fw::ValueMap lowered;
    lowered.reserve(map.size());
    // Only this level is handled; maps and vectors held as values keep their case.
    for (auto& entry : map) {
        fw::Value& value = entry.second;
        if (!keepStringCase && value.getType() == fw::Value::Type::STRING)
            value = lowerCased(value.asString());
        const bool alreadyLower = isLowerCase(entry.first);
        auto placed = lowered.try_emplace(lowerCased(entry.first), std::move(value));
        // try_emplace leaves the value unmoved when the key is already there, so it can still be
        // moved here. With "Key" and "key" the value of "key" wins in either order; with "KEY" and
        // "Key" the one met first stays.
        if (!placed.second && alreadyLower) placed.first->second = std::move(value);
    }
    map.swap(lowered);
}

void vykcom_GetVec2Param(float x, float y, std::string& text, bool compareEqual)
{
    text = fw::Value(x).asString();
    // One number is enough, because vykutils_ParseVec2 reads a single number into both x and y.
    if (compareEqual && std::fabs(x - y) <= 0.00001f) return;
    text += ",";
    text += fw::Value(y).asString();
}
