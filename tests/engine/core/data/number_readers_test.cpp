// The checked number readers: what each kind of field makes of hostile numbers, and that every
// refusal or change is logged while the caller's value is kept.
#include "engine/core/data/number_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/data/text_parsers.h"
#include "framework/base/log.h"

namespace {

// The tests push awkward numbers through the checked readers and look at three things: the
// returned flag, the field afterwards and whether a line was logged. This class redirects the log
// into a list for the length of one test. The large table goes through a helper that starts each
// field at 7, so a refused read is recognised by the 7 that stays. Later tests cover values that
// are not text, the fallback variants and the parsers built on the readers.
class NumberReaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _oldSink = fw::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The installed sink points to this object, so it has to be replaced before the object is
    // destroyed; a later log line would otherwise write into a dead list.
    void TearDown() override { fw::setLogSink(_oldSink); }

    std::vector<std::string> logLines;

private:
    fw::LogSink _oldSink;
};

enum class Kind { Float, NonNegativeFloat, Int, Count, Byte, Point };

// Used only to label failing rows.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Float:
        return "float";
    case Kind::NonNegativeFloat:
        return "non-negative float";
    case Kind::Int:
        return "int";
    case Kind::Count:
        return "count 0..100";
    case Kind::Byte:
        return "byte";
    case Kind::Point:
        return "point";
    }
    // Reached only for a value outside the enumerators; it gives the function a result on every
    // path.
    return "";
}

// Reads text as the kind into a field that held 7 (7,7 for a point); answers whether the
// reader took it and the field afterwards (x of a point).
std::pair<bool, double> readAs(Kind kind, const std::string& text)
{
    switch (kind) {
    case Kind::Float: {
        float field = 7.0f;
        // Some kinds pass plain text and others wrap it in a Value, so both forms of argument go
        // through the same table.
        const bool ok = vykcom_ReadFloat(text, field, "f");
        return {ok, field};
    }
    case Kind::NonNegativeFloat: {
        float field = 7.0f;
        const bool ok = vykcom_ReadFloat(fw::Value(text), field, "f", vykcom_NonNegativeFloat);
        return {ok, field};
    }
    case Kind::Int: {
        int field = 7;
        const bool ok = vykcom_ReadInt(text, field, "i");
        return {ok, field};
    }
    case Kind::Count: {
        int field = 7;
        // Both limits belong to the range: text above 100 ends as 100 and text below 0 as 0.
        const bool ok = vykcom_ReadInt(fw::Value(text), field, "c", vykcom_IntLimits{0, 100});
        return {ok, field};
    }
    case Kind::Byte: {
        uint8_t field = 7;
        const bool ok = vykcom_ReadByte(fw::Value(text), field, "b");
        return {ok, field};
    }
    case Kind::Point: {
        fw::Vec2 field(7.0f, 7.0f);
        const bool ok = vykcom_ReadVec2(text, field, "p");
        // Holds for every point row: a single number fills both coordinates, so "5" gives (5, 5),
        // and a refused read such as "3,inf" leaves both at 7 without storing the 3.
        EXPECT_EQ(field.x, field.y) << text;
        return {ok, field.x};
    }
    }
    return {false, 0};
}

// The int limits are exact as doubles, so saturated results can be compared without tolerance.
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;

TEST_F(NumberReaders, HostileNumbersForEachKindOfField)
{
    // Two outcomes have to be told apart. A refusal gives taken = false and the field keeps 7; a
    // clamped number gives taken = true with the nearest limit. Both are logged, whereas cutting
    // off a fraction or trailing text is silent.
    const struct
    {
        Kind kind;
        const char* text;
        bool taken;
        double value;
        bool logged;
    } cases[] = {
        // Not finite: refused everywhere, the field keeps 7.
        {Kind::Float, "nan", false, 7, true},
        {Kind::NonNegativeFloat, "nan", false, 7, true},
        {Kind::Int, "nan", false, 7, true},
        {Kind::Count, "nan", false, 7, true},
        {Kind::Byte, "nan", false, 7, true},
        {Kind::Point, "nan", false, 7, true},
        {Kind::Float, "inf", false, 7, true},
        {Kind::Int, "inf", false, 7, true},
        {Kind::Byte, "inf", false, 7, true},
        {Kind::Point, "3,inf", false, 7, true},
        {Kind::Float, "-inf", false, 7, true},
        {Kind::NonNegativeFloat, "-inf", false, 7, true},
        {Kind::Count, "-inf", false, 7, true},
        {Kind::Point, "-inf", false, 7, true},
        // Past the float range: no float field takes it; integers saturate.
        {Kind::Float, "1e39", false, 7, true},
        {Kind::NonNegativeFloat, "1e39", false, 7, true},
        {Kind::Point, "1e39", false, 7, true},
        {Kind::Float, "-1e39", false, 7, true},
        {Kind::Int, "1e39", true, kIntMax, true},
        {Kind::Int, "-1e39", true, kIntMin, true},
        {Kind::Count, "1e39", true, 100, true},
        {Kind::Count, "-1e39", true, 0, true},
        {Kind::Byte, "1e39", true, 255, true},
        {Kind::Byte, "-1e39", true, 0, true},
        // Past the int range: saturated, not wrapped to 1.
        {Kind::Int, "4294967297", true, kIntMax, true},
        {Kind::Count, "4294967297", true, 100, true},
        {Kind::Byte, "4294967297", true, 255, true},
        {Kind::Float, "4294967297", true, 4294967297.0f, false},
        // A colour channel of 300 is clamped, not wrapped to 44.
        {Kind::Byte, "300", true, 255, true},
        {Kind::Byte, "-1", true, 0, true},
        {Kind::Int, "300", true, 300, false},
        {Kind::Count, "300", true, 100, true},
        // Within the float range but outside the field's.
        {Kind::NonNegativeFloat, "-2", true, 0, true},
        {Kind::Float, "3e38", true, 3e38f, false},
        {Kind::Float, "-3.4e38", true, -3.4e38f, false},
        {Kind::NonNegativeFloat, "3.4e38", true, 3.4e38f, false},
        // Empty text reads as 0, as the framework converts it.
        {Kind::Float, "", true, 0, false},
        {Kind::Int, "", true, 0, false},
        {Kind::Byte, "", true, 0, false},
        {Kind::Point, "", true, 0, false},
        // Trailing junk: the number in front of it is read, as the framework reads it.
        {Kind::Float, "12.5px", true, 12.5, false},
        {Kind::Int, "12abc", true, 12, false},
        {Kind::Count, "250abc", true, 100, true},
        {Kind::Byte, "12abc", true, 12, false},
        {Kind::Point, "4q", true, 4, false},
        {Kind::Float, "junk", true, 0, false},
        // Plain numbers pass unchanged; integers truncate toward zero.
        {Kind::Float, " -2.25", true, -2.25, false},
        {Kind::Int, "-2.9", true, -2, false},
        {Kind::Int, "2147483647", true, kIntMax, false},
        {Kind::Byte, "255", true, 255, false},
        {Kind::Point, "5", true, 5, false},
    };
    for (const auto& c : cases) {
        // Without this, lines from an earlier row would make a silent read look logged.
        logLines.clear();
        const auto [taken, value] = readAs(c.kind, c.text);
        const std::string label = std::string(kindName(c.kind)) + " '" + c.text + "'";
        EXPECT_EQ(taken, c.taken) << label;
        // Values near the float limit are compared as floats, which allows for a few units of
        // rounding. All others must be equal exactly; even 4294967297 read as float is, since both
        // sides round to 4294967296.
        if (c.value == kFloatMax || std::fabs(c.value) > 1e30)
            EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value)) << label;
        else
            EXPECT_EQ(value, c.value) << label;
        // Checked in both directions: a refusal or clamp must log, and an ordinary read must not.
        EXPECT_EQ(!logLines.empty(), c.logged) << label;
    }
}

TEST_F(NumberReaders, NonFiniteValuesOfEveryTypeAreRefused)
{
    float field = 3.0f;
    // A float NaN, a double infinity and a negative float infinity, so the refusal cannot depend
    // on parsing text.
    for (const fw::Value& value : {fw::Value(std::nanf("")), fw::Value(HUGE_VAL), fw::Value(-HUGE_VALF)})
        EXPECT_FALSE(vykcom_ReadFloat(value, field, "f"));
    EXPECT_EQ(field, 3.0f);
    int whole = 4;
    EXPECT_FALSE(vykcom_ReadInt(fw::Value(std::nan("")), whole, "i"));
    // Finite but too large, so it is taken and saturated, unlike the NaN just before.
    EXPECT_TRUE(vykcom_ReadInt(fw::Value(4294967297.0), whole, "i"));
    EXPECT_EQ(whole, 2147483647);
    EXPECT_EQ(vykcom_FloatOr(fw::Value("nan"), 1.5f, "f"), 1.5f);
    EXPECT_EQ(vykcom_IntOr(std::string("inf"), -3, "i"), -3);
    // The fallback 9 is for refused input only; 300 is readable and is clamped to 255.
    EXPECT_EQ(vykcom_ByteOr("300", 9, "b"), 255);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.front().find("nan"), std::string::npos) << logLines.front();
}

TEST_F(NumberReaders, TextParsersUseTheCheckedReaders)
{
    // One bad coordinate spoils the whole vector: the result is (0, 0), not (0, 5).
    EXPECT_EQ(vykutils_ParseVec2("nan,5"), fw::Vec2(0, 0));
    EXPECT_EQ(vykutils_ParseVec2("1e39"), fw::Vec2(0, 0));
    // Colour channels are read one by one, so the good 0.5 and 0.25 survive and only the refused
    // channels end as 1.
    const fw::Color4F color = vykcom_ParseColor("0.5,inf,nan,0.25");
    EXPECT_EQ(color.r, 0.5f);
    EXPECT_EQ(color.g, 1.0f);
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(color.a, 0.25f);
    std::vector<fw::Vec2> points;
    // A refused point keeps its place in the list as (0, 0), so the points after it would not
    // shift.
    vykcom_ParsePointList("1,2;nan,3", points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], fw::Vec2(0, 0));
    // One line for each refusal: two from the vectors, two from the colour channels and one from
    // the point list.
    EXPECT_EQ(logLines.size(), 5u);
}

} // namespace
