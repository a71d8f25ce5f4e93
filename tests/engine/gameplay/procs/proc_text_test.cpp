// Proc-call text, proc references and macro expansion.
#include "engine/gameplay/procs/proc_text.h"
#include "engine/gameplay/procs/proc_test_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using vyktest::bare;
using vyktest::noResourceSet;

// The map as an ordered key -> text map, so whole results compare in one expectation.
std::map<std::string, std::string> texts(const fw::ValueMap& map)
{
    // Values are compared as text, so a number and the string holding its digits look alike here;
    // a test that cares about the stored type must check getType() itself.
    std::map<std::string, std::string> out;
    for (const auto& entry : map)
        out[entry.first] = entry.second.asString();
    return out;
}

TEST(ParseProcCall, Cases)
{
    const struct
    {
        // Rows trace the parser's rules. " A = 5 " in braces gives key "a " and value "5 ": spaces
        // are dropped before a key or value but kept after it, and names and keys become lower
        // case while values keep theirs.
        const char* text;
        bool parsed;
        const char* name;
        // The whole expected map, so a surplus key fails a row just as a missing one does.
        std::map<std::string, std::string> params;
    } cases[] = {
        {"place:{#show}", true, "place", {{"#show", bare}}},
        {":{#hide=x}", true, ":", {{"#hide", "x"}}},
        {":", false, "", {}},
        {":#hide=x", false, "", {}}, // no "}" ends a segment
        {"Name:{ A = 5 }", true, "name", {{"a ", "5 "}}},
        {"p:{a=1}{a=2}{b=3", true, "p", {{"a", "2"}}}, // text after the last "}" is ignored
        {"MyProc", true, "myproc", {}},
        {"MyProc:", true, "myproc", {}},
        {"Test:{PassProc=Open}{Key=MixedCase}", true, "test", {{"passproc", "Open"}, {"key", "MixedCase"}}},
        {"p:{a=b=c}", true, "p", {{"a", "b=c"}}},
        {"p:{}", true, "p", {{"", bare}}},
        {":{}", true, ":", {{"", bare}}},
        {"p:{\r\n\t{ {Key=\t{v}", true, "p", {{"key", "v"}}},
        {"p:x=1}", true, "p", {{"x", "1"}}},
        {"p:{x=1}:{y=2}", true, "p", {{"x", "1"}, {":{y", "2"}}}, // only the first ":" splits
        {" Spaced :{x=1}", true, " spaced ", {{"x", "1"}}},       // the name is not trimmed
        {"", false, "", {}},
        {" \t\r\n", false, "", {}},
    };
    for (const auto& c : cases) {
        std::string name = "old";
        // The stale entry shows whether the call empties the map before it fills it.
        fw::ValueMap params{{"stale", fw::Value(1)}};
        EXPECT_EQ(vykcom_ParseProcCall(c.text, &name, &params), c.parsed) << "'" << c.text << "'";
        if (c.parsed) {
            EXPECT_EQ(name, c.name) << "'" << c.text << "'";
        }
        // Checked for refused texts too: their expected map is empty, so a refusal must also
        // remove the stale entry. The name is compared only after a success.
        EXPECT_EQ(texts(params), c.params) << "'" << c.text << "'";
    }
}

TEST(ParseProcCall, MissingArgumentsAndLength)
{
    std::string name;
    fw::ValueMap params{{"stale", fw::Value(1)}};
    // A null text is refused like an empty one, and the map is still emptied.
    EXPECT_FALSE(vykcom_ParseProcCall(nullptr, &name, &params));
    EXPECT_TRUE(params.empty());
    EXPECT_FALSE(vykcom_ParseProcCall("p:{a=1}", nullptr, &params));

    std::string longest = "p:{k=";
    // The five characters of "p:{k=" and the closing "}" leave 65535 - 6 = 65529 for the value,
    // which makes the text exactly as long as the limit allows.
    longest += std::string(vykcom_MaxProcCallLength - longest.size() - 1, 'v') + "}";
    ASSERT_EQ(longest.size(), 65535u);
    ASSERT_TRUE(vykcom_ParseProcCall(longest.c_str(), &name, &params));
    EXPECT_EQ(params.at("k").asString().size(), 65535u - 6);
    // Text after the last "}" is otherwise ignored, so the added space can cause a refusal only
    // through the length, now 65536.
    const std::string tooLong = longest + " ";
    EXPECT_FALSE(vykcom_ParseProcCall(tooLong.c_str(), &name, &params));
    // The map still held "k" from the accepted call, so this shows that the length refusal empties
    // it as well.
    EXPECT_TRUE(params.empty());
}

TEST(ParseProcCall, NameDoesNotDependOnReadingParameters)
{
    std::string name;
    // The map may be null, unlike the name pointer, whose absence makes the call fail in the test
    // above.
    EXPECT_TRUE(vykcom_ParseProcCall(":{#hide}", &name, nullptr));
    EXPECT_EQ(name, ":");
    EXPECT_TRUE(vykcom_ParseProcCall("Door:{a=1}", &name, nullptr));
    EXPECT_EQ(name, "door");
}

TEST(IsTrue, BareKeyMarkerIsTheFirstCharacter)
{
    EXPECT_TRUE(vykcom_IsTrue(bare));
    // The hex escape ends at "r", which is no hex digit. A word starting with a to f would be
    // drawn into the escape and change the first character.
    EXPECT_TRUE(vykcom_IsTrue("\x01rest"));
    EXPECT_FALSE(vykcom_IsTrue(""));
    // Ordinary text does not count as true, not even "1"; a key has to be written without "=" to
    // carry the marker.
    EXPECT_FALSE(vykcom_IsTrue("1"));
    // The cast gives the null the type const char*, so the overload for C strings is the one
    // tested.
    EXPECT_FALSE(vykcom_IsTrue(static_cast<const char*>(nullptr)));
}

TEST(ReadProcRef, Cases)
{
    const struct
    {
        fw::ValueMap map;
        // True in the rows where at least one parameter was read. "postprocparam10" is not read,
        // since the number after the prefix is a single digit, and keys with the "pass" prefix do
        // not count for "post".
        bool usable;
        // An empty or absent name becomes ":" once a parameter is there, and stays empty without
        // one. Case is kept here, as "Open" and "Flag" show, whereas vykcom_ParseProcCall lowers
        // names and keys.
        const char* procName;
        const char* placeName;
        std::map<std::string, std::string> params;
    } cases[] = {
        {{{"postproc", fw::Value("open")}}, false, "open", "", {}},
        {{{"postprocparam0", fw::Value("x=1")}}, true, ":", "", {{"x", "1"}}},
        {{{"postproc", fw::Value("Open")},
          {"postplace", fw::Value("Door")},
          {"postprocparam3", fw::Value("Flag")},
          {"postprocparam9", fw::Value("Key=a=b")}},
         true,
         "Open",
         "Door",
         {{"Flag", bare}, {"Key", "a=b"}}},
        {{{"postproc", fw::Value("open")}, {"postprocparam10", fw::Value("x=1")}}, false, "open", "", {}},
        {{{"passproc", fw::Value("open")}, {"passprocparam0", fw::Value("x=1")}}, false, "", "", {}},
        {{{"postproc", fw::Value("")}, {"postprocparam1", fw::Value("=v")}}, true, ":", "", {{"", "v"}}},
    };
    for (const auto& c : cases) {
        fw::ValueMap params{{"stale", fw::Value(1)}};
        // All three outputs start with leftovers because they are compared in the unusable rows
        // too: the function must overwrite them whatever it returns.
        std::string procName = "old", placeName = "old";
        EXPECT_EQ(vykcom_ReadProcRef("post", &c.map, params, procName, placeName), c.usable);
        EXPECT_EQ(procName, c.procName);
        EXPECT_EQ(placeName, c.placeName);
        EXPECT_EQ(texts(params), c.params);
    }
    fw::ValueMap params;
    std::string procName, placeName;
    EXPECT_FALSE(vykcom_ReadProcRef("post", nullptr, params, procName, placeName));
}

class MacroTest : public testing::Test
{
protected:
    // The macro sources outlive a test, so they are taken away here; otherwise the test that
    // expects no source would depend on the order in which the tests run.
    void TearDown() override
    {
        vykcom_SetResMacroSource(nullptr);
        vykcom_SetGGMacroSource(nullptr);
    }
};

TEST_F(MacroTest, FixedMacrosBeforeTheirSourcesExist)
{
    // Without a source %RES% reads as the placeholder text and %GG% as nothing, while "%res%"
    // stays because macro names are case-sensitive.
    std::string text = "img/%RES%/a.png;%GG%;%res%";
    EXPECT_EQ(vykcom_ExpandMacros(text, nullptr), "img/" + noResourceSet + "/a.png;;%res%");
}

TEST_F(MacroTest, FixedThenMapMacros)
{
    vykcom_SetResMacroSource([] { return std::string("r1280x720"); });
    vykcom_SetGGMacroSource([] { return std::string("hero"); });
    // The "GG" entry has no effect: the fixed macros are replaced first, so no %GG% is left when
    // the map's turn comes. The text of "wrap" contains its own macro, which would expand without
    // end if inserted text were searched again.
    const fw::ValueMap macros{
        {"n", fw::Value(3)}, {"wrap", fw::Value("[%wrap%]")}, {"GG", fw::Value("not used")}};
    const struct
    {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%RES%/%GG%/%GG%", "r1280x720/hero/hero"},
        {"a%n%b%n%", "a3b3"},
        {"%N%", "%N%"},                       // case-sensitive
        {"%wrap%%wrap%", "[%wrap%][%wrap%]"}, // searching on after the inserted text
        {"100% sure %", "100% sure %"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(vykcom_ExpandMacros(text, &macros), c.expanded) << c.text;
    }
}

TEST_F(MacroTest, CopyValueMapExpandedStoresText)
{
    vykcom_SetGGMacroSource([] { return std::string("hero"); });
    const fw::ValueMap source{
        {"#place", fw::Value("%GG%")}, {"count", fw::Value(5)}, {"on", fw::Value(true)}};
    // The target is replaced, not merged into: "stale" must be gone afterwards.
    fw::ValueMap target{{"stale", fw::Value("x")}};
    vykcom_CopyValueMapExpanded(source, target, nullptr);
    EXPECT_EQ(texts(target),
              (std::map<std::string, std::string>{{"#place", "hero"}, {"count", "5"}, {"on", "true"}}));
    // The comparison above cannot tell the number 5 from the text "5", so the types are checked
    // separately.
    for (const auto& entry : target)
        EXPECT_EQ(entry.second.getType(), fw::Value::Type::STRING) << entry.first;

    // Expanding a map into itself keeps its entries.
    vykcom_CopyValueMapExpanded(target, target, nullptr);
    // Emptying the target before reading the source would leave nothing here, as both are the same
    // map.
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(target.at("#place").asString(), "hero");
}

} // namespace
