// Properties: a table of texts and the namespaces and pairs they read as (comments, brace
// placement, pairs without "=", parents), a table of malformed texts that must give a log
// line and no result, picking namespaces by path, and the typed getters.
#include "framework/render/properties.h"

#include "framework/base/geometry.h"
#include "framework/base/vec3.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using fw::Properties;

// The tree in one line: "name id{key=value;child{...}}", pairs before namespaces, both in
// the order the walks give them.
std::string dump(Properties* properties)
{
    // The root of a whole text has an empty name and id, so the dump of "a = 1" starts straight
    // with the brace: "{a=1}".
    std::string out = properties->getNamespace();
    if (properties->getId()[0] != '\0') out += std::string(" ") + properties->getId();
    out += "{";
    bool first = true;
    // The walk position is kept in the object, so without this a tree already partly walked would
    // be dumped without its first entries.
    properties->rewind();
    while (const char* name = properties->getNextProperty()) {
        // getString() without a name reads the pair that getNextProperty() has just stepped to.
        out += (first ? "" : ";") + std::string(name) + "=" + properties->getString();
        first = false;
    }
    while (Properties* child = properties->getNextNamespace()) {
        // Both loops share the flag, so one ";" also stands between the last pair and the first
        // child, as in "a{d=4;b c{}}". The child is only borrowed from the walk and is not deleted
        // here.
        out += (first ? "" : ";") + dump(child);
        first = false;
    }
    properties->rewind();
    return out + "}";
}

// The caller owns the result, which is null for a malformed text or a path that matches nothing.
// An empty path gives the root that holds the whole text.
std::unique_ptr<Properties> parse(const std::string& text, const std::string& path = "")
{
    return std::unique_ptr<Properties>(Properties::createNonRefCountedFromText(text, path, "test"));
}

// Comparing the whole tree as one string checks nesting, order and merging together. A dump puts
// pairs first, so "d = 4" written after the namespace "b c" still comes before it.
TEST(PropertiesTest, TextsReadAsTheirNamespacesAndPairs)
{
    const struct
    {
        const char* what;
        const char* text;
        // A pair that is overwritten keeps its first place and takes the last value: a = 1, b = 2,
        // a = 3 gives "{a=3;b=2}". Inheriting works alike: y = 5 over the parent's x = 1 and y = 2
        // gives x=1;y=5, with the parent's order kept.
        const char* tree;
    } cases[] = {
        {"empty text", "", "{}"},
        {"pair at the top", "a = 1", "{a=1}"},
        {"namespace with id, brace on the next line", "material m\n{\n  x = 2\n}", "{material m{x=2}}"},
        {"namespace without id, brace on its line", "shader {\n  y = 3\n}", "{shader{y=3}}"},
        {"nested namespaces and a closing brace after an opening one", "a {\n b c {\n }\n d = 4\n}",
         "{a{d=4;b c{}}}"},
        {"blanks around names and values are trimmed", "  name   =   two words  \t", "{name=two words}"},
        {"pair written without =", "s {\n path textures/x.png\n}", "{s{path=textures/x.png}}"},
        {"a later pair of the same name wins", "a = 1\nb = 2\na = 3", "{a=3;b=2}"},
        {"line comments", "// head\na = 1 // tail\nb = x//y", "{a=1;b=x//y}"},
        {"block comments, also over lines", "/* one */ a = 1\n/* x = 9\n y = 8 */ b = 2", "{a=1;b=2}"},
        {"Windows line ends", "m n\r\n{\r\n  k = v\r\n}\r\n", "{m n{k=v}}"},
        {"a value may hold = and :", "url = a=b:c", "{url=a=b:c}"},
        {"a word alone is not a pair", "s {\n lonely\n k = v\n}", "{s{k=v}}"},
        {"parent: pairs and namespaces copied, own pairs on top",
         "base b {\n x = 1\n y = 2\n sub {\n z = 3\n }\n}\nderived d : b {\n y = 5\n}",
         "{base b{x=1;y=2;sub{z=3}};derived d{x=1;y=5;sub{z=3}}}"},
        {"parent written after its child, id and colon without blanks", "c d:e {\n}\np e {\n q = 1\n}",
         "{c d{q=1};p e{q=1}}"},
        {"a namespace of the same name and id is merged", "a x {\n n k {\n p = 1\n q = 2\n }\n}\nb y : x {\n n k {\n q = 3\n }\n}",
         "{a x{n k{p=1;q=2}};b y{n k{p=1;q=3}}}"},
        {"two of the same name and id both merge into the inherited one",
         "a x {\n n k {\n p = 1\n }\n}\nb y : x {\n n k {\n q = 2\n }\n n k {\n p = 3\n }\n}",
         "{a x{n k{p=1}};b y{n k{p=3;q=2}}}"},
        {"a chain of parents", "a x {\n v = 1\n}\nb y : x {\n w = 2\n}\nc z : y {\n}",
         "{a x{v=1};b y{v=1;w=2};c z{v=1;w=2}}"},
        {"a nested namespace may derive from one elsewhere", "t one {\n k = 1\n}\nm {\n p : one {\n }\n}",
         "{t one{k=1};m{p{k=1}}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The caught lines are not checked here, so a row may log something and still pass as long
        // as its tree is right.
        rendertest::LogCatcher log;
        const auto properties = parse(c.text);
        // dump() dereferences the pointer, so a null result has to end the test here.
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(dump(properties.get()), c.tree);
    }
}

// Opens and closes the same number of namespaces, so the text is balanced and its depth is the
// only thing that can be refused. Two levels give four lines: two "n {" and two "}".
std::string deeplyNested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i) text += "n {\n";
    for (int i = 0; i < levels; ++i) text += "}\n";
    return text;
}

// Each level holds two copies of the level below: 2^40 namespaces once resolved.
std::string doublingParents()
{
    std::string text = "ns n0 {\n p = 1\n}\n";
    for (int k = 1; k <= 40; ++k) {
        const std::string below = "n" + std::to_string(k - 1);
        // The text grows by one short block per step while the resolved tree doubles: n1 holds 2
        // namespaces, n2 holds 6, n3 holds 14. The parser has to give up on the amount copied, as
        // building the full tree would exhaust memory.
        text += "ns n" + std::to_string(k) + " {\n left : " + below + " {\n }\n right : " + below + " {\n }\n}\n";
    }
    return text;
}

// c70 derives from c69 and so on down to c0, written from the top down (a chain of 70).
std::string longParentChain()
{
    std::string text;
    // Every child stands before its parent, so when c70 is read none of its ancestors has been
    // seen yet.
    for (int k = 70; k >= 1; --k) text += "ns c" + std::to_string(k) + " : c" + std::to_string(k - 1) + " {\n}\n";
    // c0 has no parent and ends the chain, so the length is the only fault and no parent is
    // missing.
    return text + "ns c0 {\n}\n";
}

// A row passes only if parse() gives null and a log line names the reason; a silent null fails
// too.
TEST(PropertiesTest, MalformedTextsGiveALogLineAndNoResult)
{
    const struct
    {
        const char* what;
        // A std::string, because one row holds a NUL byte at which a plain C string would end, and
        // other rows are built at run time.
        std::string text;
        // Any part of a log line will do. Where a line number is given it counts from 1 and names
        // where the trouble starts: an unclosed namespace or comment is reported at its opening,
        // not at the end of the text.
        const char* logged;
    } cases[] = {
        {"unclosed namespace", "a {\n b = 1\n", "line 1: namespace \"a\" is not closed"},
        {"closing brace without a namespace", "a = 1\n}", "line 2: \"}\" closes no namespace"},
        {"opening brace without a namespace line", "{\n}", "\"{\" follows no namespace line"},
        {"namespace line with three words", "a b c {\n}", "a name and an optional id"},
        {"colon without a parent", "a b : {\n}", "one parent id"},
        {"colon with two parents", "a b : c d {\n}", "one parent id"},
        {"pair without a name", "s {\n = v\n}", "a pair has no name"},
        {"NUL byte in a name", std::string("s {\n a") + '\0' + "b = 1\n}", "line 2: the text holds a NUL byte"},
        {"unterminated block comment", "a = 1\n/* open\nb = 2", "line 2: the comment opened here is not closed"},
        {"unknown parent", "x y : missing {\n}", "the parent \"missing\" of namespace \"x y\" does not exist"},
        {"namespace deriving from itself", "a x : x {\n}", "which holds it"},
        {"namespace deriving from the one holding it", "o out {\n i in : out {\n }\n}", "which holds it"},
        {"two namespaces deriving from each other", "a x : y {\n}\nb y : x {\n}", "its own ancestor"},
        {"nesting deeper than the limit", deeplyNested(Properties::MAX_DEPTH + 1), "nested deeper than 64"},
        {"parents copying without bound", doublingParents(), "copies more than"},
        {"chain of parents longer than the limit", longParentChain(), "chain of parents longer than 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new catcher for each row, so that a line logged for an earlier row cannot satisfy this
        // one.
        rendertest::LogCatcher log;
        EXPECT_EQ(parse(c.text), nullptr);
        // The last line is shown to help with a failed match; back() on an empty vector is
        // undefined, hence the check for no lines.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "(no log line)" : log.lines.back());
    }
    // The limit itself is allowed.
    EXPECT_NE(parse(deeplyNested(Properties::MAX_DEPTH)), nullptr);
}

TEST(PropertiesTest, PathPicksANamespaceByIdsAndOutlivesTheRestOfTheFile)
{
    const std::string text = "material one {\n k = 1\n}\nmaterial two {\n k = 2\n inner deep {\n d = 4\n }\n}";
    // The test holds only the picked namespace and never the root, so the dump below shows that it
    // can be read and deleted on its own.
    const auto second = parse(text, "two");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dump(second.get()), "material two{k=2;inner deep{d=4}}");

    // Each step between slashes matches an id, not a name, one level further down. Only the
    // namespace of the last step is returned, so the pair k = 2 of "two" is not in the dump.
    const auto nested = parse(text, "two/deep");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(dump(nested.get()), "inner deep{d=4}");

    const struct
    {
        const char* path;
        // The id of the step that failed, as quoted in the log. "deep" fails because the first
        // step looks only at the top level, and "two/" fails on the empty step after the slash.
        const char* missing;
    } misses[] = {{"three", "\"three\""}, {"deep", "\"deep\""}, {"two/", "\"\""}, {"one/deep", "\"deep\""}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.path);
        rendertest::LogCatcher log;
        EXPECT_EQ(parse(text, miss.path), nullptr);
        EXPECT_TRUE(log.contains(std::string("no namespace with the id ") + miss.missing));
    }
}

TEST(PropertiesTest, FilesAreFoundThroughFileUtilsWithAnOptionalPath)
{
    // Puts its folder at the front of the search paths, which is why the bare file names below are
    // found. It must live until the last lookup, as its destructor restores the paths and removes
    // the folder.
    rendertest::RenderFiles files;
    rendertest::writeText(files.path("two.material"), "material a {\n k = 1\n}\nmaterial b {\n k = 2\n}\n");

    std::unique_ptr<Properties> whole(Properties::createNonRefCounted("two.material"));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(dump(whole.get()), "{material a{k=1};material b{k=2}}");
    // The part after "#" is a path of ids inside the file: "b" picks the second material, so k
    // reads 2 and not 1.
    std::unique_ptr<Properties> picked(Properties::createNonRefCounted("two.material#b"));
    ASSERT_NE(picked, nullptr);
    EXPECT_STREQ(picked->getString("k"), "2");

    rendertest::LogCatcher log;
    EXPECT_EQ(Properties::createNonRefCounted("absent.material#b"), nullptr);
    // The message names the file alone, without the "#b" part.
    EXPECT_TRUE(log.contains("file \"absent.material\" not found"));
}

TEST(PropertiesTest, TypesAndTypedGetters)
{
    const auto properties = parse("one = 2.5\n"
                                  "two = 1, 2\n"
                                  "three = 1,2,3\n"
                                  "four = 0.5, -1, 2e1, 4\n"
                                  "matrix = 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n"
                                  "five = 1,2,3,4,5\n"
                                  "word = abc\n"
                                  "half = 1, x\n"
                                  "integer = 42\n"
                                  "yes = true\n"
                                  "no = false\n"
                                  "other = TRUE\n");
    ASSERT_NE(properties, nullptr);
    const struct
    {
        const char* name;
        // The type follows from the text of the value: 1, 2, 3, 4 or 16 comma-separated numbers
        // have a type of their own. Five numbers fit none, and in "1, x" one part is no number, so
        // both stay STRING. Only an absent name gives NONE.
        Properties::Type type;
    } types[] = {{"one", Properties::Type::NUMBER},     {"two", Properties::Type::VECTOR2},
                 {"three", Properties::Type::VECTOR3},  {"four", Properties::Type::VECTOR4},
                 {"matrix", Properties::Type::MATRIX},  {"five", Properties::Type::STRING},
                 {"word", Properties::Type::STRING},    {"half", Properties::Type::STRING},
                 {"missing", Properties::Type::NONE}};
    for (const auto& t : types) EXPECT_EQ(properties->getType(t.name), t.type) << t.name;

    EXPECT_FLOAT_EQ(properties->getFloat("one"), 2.5f);
    // The value is 2.5, so reading it as an integer loses the fraction without failing.
    EXPECT_EQ(properties->getInt("one"), 2);
    EXPECT_EQ(properties->getInt("integer"), 42);
    EXPECT_TRUE(properties->getBool("yes"));
    // The default is the opposite of the expected value, so the false can only come from the text.
    EXPECT_FALSE(properties->getBool("no", true));
    // The comparison is case-sensitive: "TRUE" is present but is not "true", so it reads as false.
    // The default applies only to a missing name, as the next check shows.
    EXPECT_FALSE(properties->getBool("other", true));
    EXPECT_TRUE(properties->getBool("missing", true));
    EXPECT_EQ(properties->getString("missing"), nullptr);
    EXPECT_STREQ(properties->getString("missing", "fallback"), "fallback");

    fw::Vec4 four;
    EXPECT_TRUE(properties->getVec4("four", &four));
    EXPECT_FLOAT_EQ(four.x, 0.5f);
    EXPECT_FLOAT_EQ(four.y, -1.0f);
    // The text is "2e1", so exponents are read, as are blanks after the commas.
    EXPECT_FLOAT_EQ(four.z, 20.0f);
    EXPECT_FLOAT_EQ(four.w, 4.0f);
    fw::Vec3 three;
    EXPECT_TRUE(properties->getVec3("three", &three));
    EXPECT_FLOAT_EQ(three.z, 3.0f);

    // A missing name gives 0 silently, while a value that is not a number gives 0 and a log line.
    // The check for no lines therefore has to come before "word" is read.
    rendertest::LogCatcher log;
    EXPECT_FLOAT_EQ(properties->getFloat("missing"), 0.0f);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FLOAT_EQ(properties->getFloat("word"), 0.0f);
    EXPECT_TRUE(log.contains("\"abc\" of \"word\" is not a number"));
    // Starts away from zero, so the check below proves that a failed read still overwrites the
    // output with zeros.
    fw::Vec2 two(7.0f, 7.0f);
    EXPECT_FALSE(properties->getVec2("three", &two));
    EXPECT_EQ(two, fw::Vec2(0.0f, 0.0f));
    EXPECT_TRUE(log.contains("is not 2 comma-separated numbers"));
}

// The pairs are written as b, then a, so a walk in alphabetical order would fail.
TEST(PropertiesTest, WalksPairsAndNamespacesInFileOrderAndFindsNamespaces)
{
    const auto properties = parse("m {\n b = 2\n a = 1\n t first {\n s deep {\n }\n }\n t second {\n }\n}");
    ASSERT_NE(properties, nullptr);
    Properties* m = properties->getNextNamespace();
    ASSERT_NE(m, nullptr);
    // "m" is the only namespace at the top; "first" and "second" belong to it and are not part of
    // this walk.
    EXPECT_EQ(properties->getNextNamespace(), nullptr);

    EXPECT_STREQ(m->getNextProperty(), "b");
    EXPECT_STREQ(m->getString(), "2");
    EXPECT_STREQ(m->getNextProperty(), "a");
    EXPECT_EQ(m->getInt(), 1);
    EXPECT_EQ(m->getNextProperty(), nullptr);
    // Once the walk has run off the end there is no current pair, so the getter without a name
    // gives null until a rewind and a new step.
    EXPECT_EQ(m->getString(), nullptr);
    m->rewind();
    EXPECT_STREQ(m->getNextProperty(), "b");

    EXPECT_STREQ(m->getNextNamespace()->getId(), "first");
    EXPECT_STREQ(m->getNextNamespace()->getId(), "second");
    EXPECT_EQ(m->getNextNamespace(), nullptr);

    // "deep" lies three levels below the root, under m and "first", so the lookup by id searches
    // nested namespaces by default.
    EXPECT_STREQ(properties->getNamespace("deep")->getNamespace(), "s");
    // With the last argument false only direct children are searched, and the root's only child is
    // m.
    EXPECT_EQ(properties->getNamespace("deep", false, false), nullptr);
    // With the second argument true the text is matched against the name instead of the id, so "s"
    // finds the namespace whose id is "deep".
    EXPECT_STREQ(m->getNamespace("s", true)->getId(), "deep");
    EXPECT_EQ(properties->getNamespace("nothing"), nullptr);
}

} // namespace
