// Value conversions: every type read through every as* accessor, against the framework's
// conversion rules (atoi/strtoul/7-digit atof for strings, "0"/"false" as the only false
// strings, fixed decimals for FLOAT/DOUBLE text, truncation of floats).
#include "framework/base/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <climits>
#include <string>
#include <vector>

namespace fw {
namespace {

// Pins down how Value converts, copies and moves. A row from conversionCases pairs one Value with
// its type and the results expected from seven accessors; the loop in the first test reads the
// Value through them, so a new conversion case needs only a new row. The other tests cover the
// numbers behind Type, container access on a wrong type, deep copies, utils::atof and the
// truncation of numbers that don't fit an integer.
struct ConversionCase
{
    const char* label;
    Value value;
    Value::Type type;
    unsigned char asByte;
    int asInt;
    unsigned int asUnsigned;
    float asFloat;
    double asDouble;
    bool asBool;
    std::string asString;
};

std::vector<ConversionCase> conversionCases()
{
    using T = Value::Type;
    // A byte's text is the character with that code, so 65 gives A. Byte 0 needs std::string(1,
    // '\0'), because a plain literal would end at the NUL. Floats print 7 decimals and doubles 16,
    // enough to show that 9.99 is not exact in binary.
    return {
        {"none", Value(), T::NONE, 0, 0, 0u, 0.0f, 0.0, false, ""},
        {"byte 1", Value(static_cast<unsigned char>(1)), T::BYTE, 1, 1, 1u, 1.0f, 1.0, true, "\x01"},
        {"byte 65", Value(static_cast<unsigned char>(65)), T::BYTE, 65, 65, 65u, 65.0f, 65.0, true, "A"},
        {"byte 0", Value(static_cast<unsigned char>(0)), T::BYTE, 0, 0, 0u, 0.0f, 0.0, false,
         std::string(1, '\0')},
        {"int -3", Value(-3), T::INTEGER, 253, -3, 4294967293u, -3.0f, -3.0, true, "-3"},
        {"int 0", Value(0), T::INTEGER, 0, 0, 0u, 0.0f, 0.0, false, "0"},
        {"unsigned max", Value(UINT_MAX), T::UNSIGNED, 255, -1, UINT_MAX, 4294967296.0f, 4294967295.0, true,
         "4294967295"},
        {"float 5", Value(5.0f), T::FLOAT, 5, 5, 5u, 5.0f, 5.0, true, "5.0000000"},
        {"float 2.75 truncates", Value(2.75f), T::FLOAT, 2, 2, 2u, 2.75f, 2.75, true, "2.7500000"},
        {"float -2.75 truncates to zero", Value(-2.75f), T::FLOAT, 254, -2, 4294967294u, -2.75f, -2.75, true,
         "-2.7500000"},
        {"float 0", Value(0.0f), T::FLOAT, 0, 0, 0u, 0.0f, 0.0, false, "0.0000000"},
        {"double 0.1", Value(0.1), T::DOUBLE, 0, 0, 0u, 0.1f, 0.1, true, "0.1000000000000000"},
        {"double 9.99", Value(9.99), T::DOUBLE, 9, 9, 9u, 9.99f, 9.99, true, "9.9900000000000002"},
        {"bool true", Value(true), T::BOOLEAN, 1, 1, 1u, 1.0f, 1.0, true, "true"},
        {"bool false", Value(false), T::BOOLEAN, 0, 0, 0u, 0.0f, 0.0, false, "false"},
        {"string 2.5", Value("2.5"), T::STRING, 2, 2, 2u, 2.5f, 2.5, true, "2.5"},
        {"string 5x", Value("5x"), T::STRING, 5, 5, 5u, 5.0f, 5.0, true, "5x"},
        {"string empty", Value(""), T::STRING, 0, 0, 0u, 0.0f, 0.0, true, ""},
        {"string 0", Value("0"), T::STRING, 0, 0, 0u, 0.0f, 0.0, false, "0"},
        {"string false", Value("false"), T::STRING, 0, 0, 0u, 0.0f, 0.0, false, "false"},
        {"string False", Value("False"), T::STRING, 0, 0, 0u, 0.0f, 0.0, true, "False"},
        {"string no", Value("no"), T::STRING, 0, 0, 0u, 0.0f, 0.0, true, "no"},
        {"string -1", Value("-1"), T::STRING, 255, -1, UINT_MAX, -1.0f, -1.0, true, "-1"},
        {"string cut to 7 decimals", Value("1.123456789"), T::STRING, 1, 1, 1u, static_cast<float>(1.1234567),
         1.1234567, true, "1.123456789"},
        {"vector", Value(ValueVector{Value(1)}), T::VECTOR, 0, 0, 0u, 0.0f, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), T::MAP, 0, 0, 0u, 0.0f, 0.0, false, ""},
        {"int key map", Value(ValueMapIntKey{{1, Value(1)}}), T::INT_KEY_MAP, 0, 0, 0u, 0.0f, 0.0, false, ""},
    };
}

TEST(ValueTest, ConvertsEveryTypeThroughEveryAccessor)
{
    for (const ConversionCase& c : conversionCases()) {
        // Names the row in a failure message, which would otherwise show only the two values.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.getType(), c.type);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asUnsignedInt(), c.asUnsigned);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
        // Containers read as zero, false and empty text, much like NONE, yet only NONE counts as
        // null.
        EXPECT_EQ(c.value.isNull(), c.type == Value::Type::NONE);
    }
}

TEST(ValueTest, TypeNumbersAreStable)
{
    using T = Value::Type;
    // Reordering the enumerators or inserting one between them shifts the numbers and fails here.
    const std::vector<std::pair<T, int>> numbers = {
        {T::NONE, 0},   {T::BYTE, 1},   {T::INTEGER, 2},      {T::UNSIGNED, 3},
        {T::FLOAT, 4},  {T::DOUBLE, 5}, {T::BOOLEAN, 6},      {T::STRING, 7},
        {T::VECTOR, 8}, {T::MAP, 9},    {T::INT_KEY_MAP, 10},
    };
    for (const auto& entry : numbers)
        EXPECT_EQ(static_cast<int>(entry.first), entry.second);
}

TEST(ValueTest, ContainerAccessorsNeverFailOnOtherTypes)
{
    // On a const Value a mismatched container accessor yields an empty container, since it can't
    // change the value.
    const Value text("x");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asIntKeyMap().empty());

    Value value(7);
    // On a non-const Value the accessor turns the integer into a map, so the 7 is lost and the
    // write lands in the value itself.
    value.asValueMap()["k"] = Value("v");
    EXPECT_EQ(value.getType(), Value::Type::MAP);
    EXPECT_EQ(value.asValueMap().at("k").asString(), "v");
}

TEST(ValueTest, CopiesAreDeepAndMovesEmptyTheSource)
{
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // Changes a list nested inside the map: a copy that shared inner containers would show 3 items
    // in the original too.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3.0));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(original, copy);

    Value moved = std::move(copy);
    // A moved-from Value must be NONE, which is stricter than the usual valid but unspecified
    // state.
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().at(1).asString(), "two");

    const Value& sameValue = moved;
    // Self-assignment through a reference: releasing the old content before copying would destroy
    // the very map being copied.
    moved = sameValue;
    EXPECT_EQ(moved.getType(), Value::Type::MAP);
}

TEST(ValueTest, AtofCutsToSevenDecimals)
{
    // Digits past the seventh decimal are dropped, not rounded; rounding would give 0.1234568.
    EXPECT_DOUBLE_EQ(utils::atof("0.123456789"), 0.1234567);
    EXPECT_DOUBLE_EQ(utils::atof("-3.5"), -3.5);
    EXPECT_DOUBLE_EQ(utils::atof("12"), 12.0);
    EXPECT_DOUBLE_EQ(utils::atof(""), 0.0);
    EXPECT_DOUBLE_EQ(utils::atof(nullptr), 0.0);
    const std::string longNumber = std::string(70, '1') + ".5";
    EXPECT_DOUBLE_EQ(utils::atof(longNumber.c_str()), std::atof(longNumber.c_str()))
        << "a long number must not be cut before its decimal point";
    // The exponent survives the cut of the fraction.
    EXPECT_DOUBLE_EQ(utils::atof("1.1920928955078125e-07"), 1.1920928e-07);
    EXPECT_DOUBLE_EQ(utils::atof("-2.50E+3"), -2500.0);
    // The cut applies to the digits as written, before the exponent: 3.1234567 times 100 is
    // 312.34567, whereas the finished 312.3456789 has only seven decimals and would lose nothing.
    EXPECT_DOUBLE_EQ(utils::atof("3.123456789e2 "), 312.34567);
}

TEST(ValueTest, OutOfRangeFloatsClampWhenTruncatedToIntegers)
{
    struct Case {
        double value;
        int asInt;
        unsigned int asUnsigned;
    };
    // Signed results clamp to the int limits, but values outside what the unsigned conversion
    // accepts give 0: 1e10 and -1e10 both do, while 3e9 still fits. -2.9 truncates to -2 and wraps
    // to 2^32 - 2. The lowest int is written as a subtraction because 2147483648 alone doesn't fit
    // an int.
    const Case cases[] = {
        {1e10, 2147483647, 0u},
        {-1e10, -2147483647 - 1, 0u},
        {3e9, 2147483647, 3000000000u},
        {-2.9, -2, 4294967294u},
        {std::nan(""), 0, 0u},
    };
    for (const Case& c : cases) {
        // C++ leaves casting a NaN or out-of-range floating value to an integer undefined, so the
        // accessors must sort these out before they cast.
        EXPECT_EQ(Value(c.value).asInt(), c.asInt) << c.value;
        EXPECT_EQ(Value(static_cast<float>(c.value)).asInt(), c.asInt) << c.value;
        EXPECT_EQ(Value(c.value).asUnsignedInt(), c.asUnsigned) << c.value;
    }
}

} // namespace
} // namespace fw
