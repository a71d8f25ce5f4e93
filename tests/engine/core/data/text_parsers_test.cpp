// Number, point-list and key=value readers and writers of scene and weapon data.
#include "engine/core/data/text_parsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The rule for how many numbers are found: one number sets both coordinates, two set x and y, and
// more are ignored, so "3,4,5" gives (3, 4). Text without a part gives (0, 0).
TEST(ParseVec2, Cases)
{
    const struct
    {
        const char* text;
        float x, y;
    } cases[] = {
        {"7", 7, 7},
        {"3,4", 3, 4},
        {"3,4,5", 3, 4},
        {"", 0, 0},
        {",,,", 0, 0},
        {",5", 5, 5}, // empty parts are dropped, so the lone number sets both
        {"1.5,-2.25", 1.5f, -2.25f},
        {"abc,2", 0, 2},        // text that is not a number reads as 0
        {"2px,3.5.1", 2, 3.5f}, // numbers read as far as they go
        {" 4, 6", 4, 6},
        {"1e2,-1E-1", 100, -0.1f},
        // The framework keeps 7 digits after the decimal point when it reads a number.
        {"0.123456789", 0.1234567f, 0.1234567f},
    };
    for (const auto& c : cases) {
        const fw::Vec2 v = vykutils_ParseVec2(c.text);
        // The tolerant float comparison allows a few units in the last place, which decimals such
        // as -0.1 need because a float cannot hold them exactly.
        EXPECT_FLOAT_EQ(v.x, c.x) << "'" << c.text << "'";
        EXPECT_FLOAT_EQ(v.y, c.y) << "'" << c.text << "'";
    }
}

// Here the comparison is exact: a coordinate must be the very float that fw::Value gives for the
// same text, so both readers have to round and cut digits alike.
TEST(ParseVec2, ReadsNumbersLikeValue)
{
    for (const char* text : {"12.75", "-3", "0.00000015", "9.87654321", "junk"})
        EXPECT_EQ(vykutils_ParseVec2(text).x, fw::Value(text).asFloat()) << text;
    // A number the float cannot hold is refused rather than read as infinite.
    EXPECT_EQ(vykutils_ParseVec2("1e400"), fw::Vec2(0, 0));
}

TEST(ParseVec2, VeryLongNumberText)
{
    // The number is a 1 followed by 100000 zeros, far beyond the float range, so it falls under
    // the same refusal as "1e400" and both coordinates become 0.
    const std::string digits = "1" + std::string(100000, '0');
    EXPECT_EQ(vykutils_ParseVec2(digits), fw::Vec2(0, 0));
    // The second number after the long fraction checks that the reader passes over all the digits
    // it does not keep and still finds the comma. Keeping seven of the fives gives 2.5555555.
    const std::string fraction = "2." + std::string(100000, '5') + ",3";
    const fw::Vec2 v = vykutils_ParseVec2(fraction);
    EXPECT_FLOAT_EQ(v.x, 2.5555555f);
    EXPECT_FLOAT_EQ(v.y, 3.0f);
}

// A value that is not a string is first turned into text and then follows the ParseVec2 rules, so
// the number 3 acts as a lone number and gives (3, 3). An empty value gives (0, 0).
TEST(ValueToVec2, ReadsTheValuesText)
{
    EXPECT_EQ(vykutils_ValueToVec2(fw::Value("10,20")), fw::Vec2(10, 20));
    EXPECT_EQ(vykutils_ValueToVec2(fw::Value(2.5f)), fw::Vec2(2.5f, 2.5f));
    EXPECT_EQ(vykutils_ValueToVec2(fw::Value(3)), fw::Vec2(3, 3));
    EXPECT_EQ(vykutils_ValueToVec2(fw::Value()), fw::Vec2(0, 0));
}

TEST(ParseColor, Cases)
{
    const struct
    {
        const char* text;
        fw::Color4F expected;
    } cases[] = {
        {"0.5", {0.5f, 1, 1, 1}},
        {"0", {0, 1, 1, 1}},
        {"0.1,0.2,0.3,0.4", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"0.1,0.2,0.3,0.4,0.9", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"0.1,,0.3", {0.1f, 0.3f, 1, 1}},
        {"", {1, 1, 1, 1}},
        {",,,,", {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_ParseColor(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ParsePointList, Cases)
{
    // The list starts with a point in it, which shows that the call replaces the contents instead
    // of appending to them.
    std::vector<fw::Vec2> points{{9, 9}};
    EXPECT_EQ(vykcom_ParsePointList("10,20;;30,40", points), 2u);
    EXPECT_EQ(points, (std::vector<fw::Vec2>{{10, 20}, {30, 40}}));

    // Each point follows the ParseVec2 rules, so "5" becomes (5, 5). The semicolon at the end adds
    // no point.
    EXPECT_EQ(vykcom_ParsePointList("5;1,2;", points), 2u);
    EXPECT_EQ(points, (std::vector<fw::Vec2>{{5, 5}, {1, 2}}));

    for (const char* empty : {"", ";", ";;;"}) {
        // The list is refilled for each text, so it can only end up empty if the call itself
        // cleared it, even when there was no point to read.
        points.assign(3, fw::Vec2(1, 1));
        EXPECT_EQ(vykcom_ParsePointList(empty, points), 0u) << "'" << empty << "'";
        EXPECT_TRUE(points.empty()) << "'" << empty << "'";
    }
}

TEST(ParsePointList, HugeCount)
{
    std::string text;
    // The last x is 199999, which a float holds exactly because it is below 2^24, so the exact
    // comparison with the last point is sound.
    const std::size_t count = 200000;
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(i) + ",1;";
    std::vector<fw::Vec2> points;
    // The count is asserted, not just expected, because back() on an empty list would be
    // undefined.
    ASSERT_EQ(vykcom_ParsePointList(text, points), count);
    EXPECT_EQ(points.back(), fw::Vec2(static_cast<float>(count - 1), 1));
}

TEST(FloatPairsToText, RoundsAndEndsEachPairWithSemicolon)
{
    // Each coordinate is rounded to the nearest whole number: 10.4 to 10, 20.6 to 21 and -3.2 to
    // -3.
    const std::vector<fw::Vec2> points{{10.4f, 20.6f}, {-3.2f, 0}};
    EXPECT_EQ(vykcom_FloatPairsToText(points.data(), points.size()), "10,21;-3,0;");
    // A null pointer is accepted when the count is zero and gives empty text.
    EXPECT_EQ(vykcom_FloatPairsToText(nullptr, 0), "");

    std::vector<fw::Vec2> read;
    // Writing loses the fractions, so the text reads back to the rounded points and not to the
    // ones it was made from.
    vykcom_ParsePointList(vykcom_FloatPairsToText(points.data(), points.size()), read);
    EXPECT_EQ(read, (std::vector<fw::Vec2>{{10, 21}, {-3, 0}}));
}

TEST(FloatPairsToText, HugeNumbersAreWrittenWhole)
{
    // The largest float is about 3.4e38, which no built-in integer type of 64 bits can hold, so
    // the writer must not round by way of one.
    const float big = std::numeric_limits<float>::max();
    const fw::Vec2 pair(big, -big);
    const std::string text = vykcom_FloatPairsToText(&pair, 1);
    // 39 digits each, a minus sign, "," and ";".
    EXPECT_EQ(text.size(), 39u + 1 + 39 + 2);
    std::vector<fw::Vec2> read;
    // All the digits are written, so the text reads back to exactly the same float, still just
    // inside the range the reader accepts.
    vykcom_ParsePointList(text, read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], pair);
}

// Looks up a key without adding it, so the size checks stay true. A missing key gives "<missing>",
// which keeps it apart from a key whose value is empty text.
std::string text(const fw::ValueMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? "<missing>" : found->second.asString();
}

TEST(ParseKeyValueList, ItemsKeysAndValues)
{
    fw::ValueMap map;
    // The first flag says whether entries already in the map are kept, the second whether keys are
    // lower-cased. An item without "=" and one with nothing after it both get an empty value.
    vykcom_ParseKeyValueList("a=1;b;c=", map, false, false);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(text(map, "a"), "1");
    EXPECT_EQ(text(map, "b"), "");
    EXPECT_EQ(text(map, "c"), "");
    // The type is checked as well because text() cannot tell a string "1" from a number that
    // prints as 1.
    EXPECT_EQ(map["a"].getType(), fw::Value::Type::STRING);
    EXPECT_EQ(map["b"].getType(), fw::Value::Type::STRING);
}

TEST(ParseKeyValueList, Cases)
{
    // Lower-casing touches the key alone, so "Value" keeps its capital, and spaces around a value
    // are kept too. An item that starts with "=" is stored under the empty key.
    const struct
    {
        const char* text;
        bool lowerCaseKeys;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"Key=Value", false, {{"Key", "Value"}}},
        {"Key=Value", true, {{"key", "Value"}}},
        {"x=1;x=2", false, {{"x", "2"}}}, // later items win
        {";;a=1;;", false, {{"a", "1"}}},
        {"", false, {}},
        {";;;", false, {}},
        // The value is the second "="-separated part; further parts are dropped.
        {"a=b=c;eq==;e2==x", false, {{"a", "b"}, {"eq", ""}, {"e2", ""}}},
        {"=orphan", false, {{"", "orphan"}}},
        {"speed= 3 ", false, {{"speed", " 3 "}}},
    };
    for (const auto& c : cases) {
        fw::ValueMap map;
        vykcom_ParseKeyValueList(c.text, map, false, c.lowerCaseKeys);
        // The size check catches entries that should not be there, such as one made from an empty
        // item; the loop after it checks just the expected keys.
        EXPECT_EQ(map.size(), c.expected.size()) << "'" << c.text << "'";
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(text(map, key), value) << "'" << c.text << "' key '" << key << "'";
    }
}

TEST(ParseKeyValueList, KeepsOrClearsTheMap)
{
    fw::ValueMap map;
    map["old"] = fw::Value(1);
    map["shared"] = fw::Value("old");
    // With the keep flag set, a key in the text overwrites its old value and keys not in the text
    // stay.
    vykcom_ParseKeyValueList("shared=new", map, true, false);
    EXPECT_EQ(text(map, "old"), "1");
    EXPECT_EQ(text(map, "shared"), "new");

    // Without the keep flag both earlier entries are gone, and the single new one is left.
    vykcom_ParseKeyValueList("fresh=1", map, false, false);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(text(map, "fresh"), "1");
}

TEST(SplitNameAndParams, Cases)
{
    std::string name;
    fw::ValueMap map;
    map["kept"] = fw::Value("yes");
    // The map is added to, not cleared, and the keys are lower-cased although the call has no flag
    // for either.
    vykcom_SplitNameAndParams("Explode:Power=5;Radius=2", name, map, ":");
    EXPECT_EQ(name, "Explode");
    EXPECT_EQ(text(map, "power"), "5");
    EXPECT_EQ(text(map, "radius"), "2");
    EXPECT_EQ(text(map, "kept"), "yes");

    map.clear();
    // The last argument is a set of separator characters, not one string. The text is cut once, at
    // the first of them, here the space, so the colon stays in the key "b:c".
    vykcom_SplitNameAndParams("a b:c=1", name, map, ": ");
    EXPECT_EQ(name, "a");
    EXPECT_EQ(text(map, "b:c"), "1");

    // Without a separator the whole text is both the name and the list.
    map.clear();
    vykcom_SplitNameAndParams("Solo=1", name, map, ":");
    EXPECT_EQ(name, "Solo=1");
    EXPECT_EQ(text(map, "solo"), "1");

    map.clear();
    // The name still holds "Solo=1" from the call before, so an empty name shows that the call
    // wrote it.
    vykcom_SplitNameAndParams(":", name, map, ":");
    EXPECT_EQ(name, "");
    EXPECT_TRUE(map.empty());
}

TEST(LowerCaseValueMap, KeysAndStringValues)
{
    const fw::ValueMap source{
        {"Name", fw::Value("HeroName")},
        {"SPEED", fw::Value(2.5f)},
        {"inner", fw::Value(fw::ValueMap{{"Deep", fw::Value("X")}})},
    };
    fw::ValueMap lowered = source;
    // The flag says whether string values keep their case; the keys are lower-cased either way.
    vykcom_LowerCaseValueMap(lowered, false);
    EXPECT_EQ(lowered.size(), 3u);
    EXPECT_EQ(text(lowered, "name"), "heroname");
    EXPECT_EQ(lowered["speed"], fw::Value(2.5f));
    // Other values, maps among them, stay as they were.
    EXPECT_EQ(lowered["inner"], source.at("inner"));

    fw::ValueMap kept = source;
    vykcom_LowerCaseValueMap(kept, true);
    EXPECT_EQ(text(kept, "name"), "HeroName");
    // The entry moves to its new key, and the old spelling does not stay beside it.
    EXPECT_EQ(kept.count("Name"), 0u);
}

TEST(LowerCaseValueMap, AlreadyLowerKeyWinsAClash)
{
    // All three keys become "size" when lower-cased, so one value has to be chosen. The entry that
    // was spelled that way from the start keeps its place.
    fw::ValueMap map{{"Size", fw::Value("upper")}, {"size", fw::Value("lower")}, {"SIZE", fw::Value("all")}};
    vykcom_LowerCaseValueMap(map, true);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(text(map, "size"), "lower");
}

TEST(GetVec2Param, WritesOneOrTwoNumbers)
{
    std::string out;
    // Two numbers that differ by 0.000005 count as equal and are written once, while a difference
    // of 0.0001 is enough to write both. The expected text is built with fw::Value, so the test
    // does not depend on the number format.
    vykcom_GetVec2Param(3, 3.000005f, out, true);
    EXPECT_EQ(out, fw::Value(3.0f).asString());
    vykcom_GetVec2Param(3, 3.0001f, out, true);
    EXPECT_EQ(out, fw::Value(3.0f).asString() + "," + fw::Value(3.0001f).asString());
    // With the last argument false both numbers are written even when they are equal.
    vykcom_GetVec2Param(2, 2, out, false);
    EXPECT_EQ(out, fw::Value(2.0f).asString() + "," + fw::Value(2.0f).asString());
    // The written text reads back to the same vector.
    vykcom_GetVec2Param(1.25f, -4.5f, out, true);
    EXPECT_EQ(vykutils_ParseVec2(out), fw::Vec2(1.25f, -4.5f));
    // The pair is written as a single 7, which works because ParseVec2 gives a lone number to both
    // coordinates.
    vykcom_GetVec2Param(7, 7, out, true);
    EXPECT_EQ(vykutils_ParseVec2(out), fw::Vec2(7, 7));
}

} // namespace
