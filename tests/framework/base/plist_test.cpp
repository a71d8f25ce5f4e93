// Property lists: round trips of every writable type, the values a property list cannot
// hold, tolerant reading of real-world files, and malformed input.
#include "framework/base/plist.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "log_capture.h"

namespace fw {
namespace {

ValueMap readMap(const std::string& xml)
{
    // The name passed here is what the malformed-input test looks for in the log.
    return plist::valueMapFromXml(xml.data(), xml.size(), "test.plist");
}

std::string wrapped(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// A map nested `levels` containers deep (the outer map counts as one).
ValueMap nestedMap(int levels)
{
    ValueMap inner{{"leaf", Value(1)}};
    // The leaf map is already level 1, so three levels take two wraps.
    for (int level = 1; level < levels; ++level)
        inner = ValueMap{{"child", Value(std::move(inner))}};
    return inner;
}

TEST(PlistTest, RoundTripsNestedMapsAndArraysOfEveryWritableType)
{
    // The text entry holds the characters XML has to escape, and the spaced one checks that
    // leading, doubled and trailing spaces survive.
    const ValueMap original{
        {"text", Value("a <b> & \"c\" 'd'")},
        {"empty text", Value("")},
        {"spaced", Value("  two  spaces  ")},
        {"int", Value(42)},
        {"negative", Value(-7)},
        {"float", Value(1.5f)},
        {"double", Value(0.25)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"empty map", Value(ValueMap{})},
        {"empty list", Value(ValueVector{})},
        {"nested", Value(ValueMap{{"deeper", Value(ValueMap{{"n", Value(3)}})}})},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(3.5), Value(false),
                                   Value(ValueVector{Value("inner")}), Value(ValueMap{{"k", Value("v")}})})},
    };
    const std::string xml = plist::xmlFromValueMap(original);
    ASSERT_FALSE(xml.empty());
    const ValueMap read = readMap(xml);

    ValueMap expected = original;
    expected["float"] = Value(1.5); // real always reads back as DOUBLE
    EXPECT_EQ(Value(read), Value(expected)) << xml;
    // The type is checked on its own, for a map entry and for a list element, because callers see
    // which type a real was read as.
    EXPECT_EQ(read.at("float").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(read.at("list").asValueVector().at(2).getType(), Value::Type::DOUBLE);
}

TEST(PlistTest, WrittenRealsKeepSevenDecimals)
{
    const ValueMap read =
        readMap(plist::xmlFromValueMap({{"d", Value(0.123456789)}, {"f", Value(2.0f / 3.0f)}}));
    // The double is cut after seven decimals: 0.123456789 gives 0.1234567, where rounding would
    // give 0.1234568. The float nearest to 2/3 is about 0.66666669 and still comes back as
    // 0.6666667, so the two types do not lose digits in the same way.
    EXPECT_DOUBLE_EQ(read.at("d").asDouble(), 0.1234567);
    EXPECT_DOUBLE_EQ(read.at("f").asDouble(), 0.6666667);
}

TEST(PlistTest, ValuesWithoutPropertyListFormAreLeftOutWithTheirKey)
{
    LogCapture log;
    const ValueMap original{
        {"byte", Value(static_cast<unsigned char>(3))},
        {"unsigned", Value(3u)},
        {"none", Value()},
        {"int keys", Value(ValueMapIntKey{{1, Value(1)}})},
        {"kept", Value(5)},
        {"list", Value(ValueVector{Value(3u), Value(6)})},
    };
    const std::string xml = plist::xmlFromValueMap(original);
    // Five values are reported: byte, unsigned, none, int keys and the unsigned 3 inside the list.
    // The list itself stays and closes the gap, so only 6 remains in it.
    EXPECT_EQ(log.count("cannot appear in property list"), 5u);
    EXPECT_EQ(xml.find("<key>byte</key>"), std::string::npos) << "a key without a value is left in the file";
    EXPECT_EQ(xml.find("<key>none</key>"), std::string::npos);

    const ValueMap expected{{"kept", Value(5)}, {"list", Value(ValueVector{Value(6)})}};
    EXPECT_EQ(Value(readMap(xml)), Value(expected));
}

TEST(PlistTest, ReadsWhatOtherWritersProduce)
{
    struct ReadCase
    {
        const char* label;
        std::string xml;
        ValueMap expected;
    };
    // A skipped value takes its key with it: after the date and data entries, "n" still gets 1.
    // Integers stop at the first non-digit, so 12abc gives 12, clamp to the int range and read as
    // 0 when blank. Reals lose mantissa digits after the seventh decimal but keep the exponent, so
    // 1.1920928955078125e-07 becomes 1.1920928e-07.
    const std::vector<ReadCase> cases = {
        {"doctype written as an empty element",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"plist.dtd\"/>\n"
         "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>",
         {{"a", Value(1)}}},
        {"dict without plist wrapper", "<dict><key>a</key><string>x</string></dict>", {{"a", Value("x")}}},
        {"key without value is skipped",
         wrapped("<dict><key>lost</key><key>b</key><integer>2</integer><key>tail</key></dict>"),
         {{"b", Value(2)}}},
        {"date and data are skipped",
         wrapped("<dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>bin</key><data>AAEC</data>"
                 "<key>n</key><integer>1</integer></dict>"),
         {{"n", Value(1)}}},
        {"value without key is skipped",
         wrapped("<dict><integer>9</integer><key>k</key><true/></dict>"),
         {{"k", Value(true)}}},
        {"numbers follow atoi and the 7-decimal rule",
         wrapped("<dict><key>i</key><integer>12abc</integer><key>r</key><real>1.123456789</real>"
                 "<key>big</key><integer>99999999999</integer><key>small</key><integer>-99999999999</integer>"
                 "<key>blank</key><integer></integer></dict>"),
         {{"i", Value(12)},
          {"r", Value(1.1234567)},
          {"big", Value(INT_MAX)},
          {"small", Value(INT_MIN)},
          {"blank", Value(0)}}},
        {"reals keep their exponent",
         wrapped(
             "<dict><key>eps</key><real>1.1920928955078125e-07</real><key>e</key><real>2e3</real></dict>"),
         {{"eps", Value(1.1920928e-07)}, {"e", Value(2000.0)}}},
        {"entities and CDATA",
         wrapped("<dict><key>&lt;k&gt;</key><string><![CDATA[<raw> & text]]></string></dict>"),
         {{"<k>", Value("<raw> & text")}}},
        {"empty string element", wrapped("<dict><key>e</key><string/></dict>"), {{"e", Value("")}}},
    };
    for (const ReadCase& c : cases) {
        // All cases share one expectation, so the label is what identifies the failing one.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Value(readMap(c.xml)), Value(c.expected));
    }
}

TEST(PlistTest, MalformedInputGivesAnEmptyMapAndALogLine)
{
    // Ten thousand dicts are opened and none closed. A reader that recursed without a limit could
    // run out of stack here instead of returning an empty map.
    std::string deepXml;
    for (int i = 0; i < 10000; ++i)
        deepXml += "<dict><key>k</key>";
    // Unlike the input above, this one is well formed: every dict is closed and the innermost
    // holds a value. Only the depth limit can reject it, at maxDepth + 1 levels.
    std::string justTooDeep;
    for (int i = 0; i < plist::maxDepth + 1; ++i)
        justTooDeep += "<dict><key>k</key>";
    justTooDeep += "<true/>";
    for (int i = 0; i < plist::maxDepth + 1; ++i)
        justTooDeep += "</dict>";

    // The truncated case keeps 60 characters: 38 of XML declaration, 1 newline and 21 of opening
    // plist tag. The dict is cut off entirely and the plist element stays unclosed.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not xml", "hello"},
        {"truncated", wrapped("<dict><key>a</key><integer>1</integer>").substr(0, 60)},
        {"root is an array", wrapped("<array><integer>1</integer></array>")},
        {"root is a string", wrapped("<string>x</string>")},
        {"plist without content", wrapped("")},
        {"unclosed deep nesting", deepXml},
        {"nesting one level too deep", wrapped(justTooDeep)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A new capture for each case, so a line logged for an earlier input cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_TRUE(readMap(c.second).empty());
        EXPECT_GE(log.count("test.plist"), 1u);
    }
    LogCapture log;
    // A null pointer with length 0 is accepted as empty input and reported under the given source
    // name.
    EXPECT_TRUE(plist::valueMapFromXml(nullptr, 0, "null input").empty());
    EXPECT_EQ(log.count("null input"), 1u);
}

TEST(PlistTest, DeepestNestingThatIsWrittenReadsBack)
{
    // The limit is inclusive and must agree on both sides: whatever the writer accepts at maxDepth
    // the reader has to accept too. One level more yields an empty string and one log line, not a
    // partial document.
    const ValueMap deepest = nestedMap(plist::maxDepth);
    const std::string xml = plist::xmlFromValueMap(deepest);
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(Value(readMap(xml)), Value(deepest));

    LogCapture log;
    EXPECT_EQ(plist::xmlFromValueMap(nestedMap(plist::maxDepth + 1)), "");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PlistTest, ReadsArraysAtTheRoot)
{
    // The date has no Value form and is left out, so three elements in the file become two in the
    // result.
    const std::string xml =
        wrapped("<array><integer>1</integer><array><string>x</string></array><date>d</date></array>");
    const ValueVector read = plist::valueVectorFromXml(xml.data(), xml.size(), "list.plist");
    EXPECT_EQ(Value(read), Value(ValueVector{Value(1), Value(ValueVector{Value("x")})}));

    LogCapture log;
    // Even an empty dict is the wrong root for the array reader, so the result is empty and one
    // line is logged.
    const std::string dict = wrapped("<dict/>");
    EXPECT_TRUE(plist::valueVectorFromXml(dict.data(), dict.size(), "list.plist").empty());
    EXPECT_EQ(log.count("list.plist"), 1u);
}

} // namespace
} // namespace fw
