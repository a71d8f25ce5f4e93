// Splitting, trimming, replacing and path helpers of the engine's text readers.
#include "engine/core/data/string_utils.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using Parts = std::deque<std::string>;

// The splitter appends to its output, so each call gets a fresh list and a case sees only its own
// parts.
Parts split(const std::string& text, const std::string& delimiter, bool skipEmpty)
{
    Parts parts;
    vykutils_SplitString(text, delimiter, parts, skipEmpty);
    return parts;
}

struct SplitCase
{
    const char* text;
    const char* delimiter;
    bool skipEmpty;
    Parts expected;
};

TEST(SplitString, Cases)
{
    // The rows fix how empty pieces are treated. With skipEmpty off, a leading or inner empty
    // piece is kept, but the one after the last delimiter is not, so ",,," gives three parts and
    // not four. Matching runs from the left: "a:::b" is cut at the first two colons, which leaves
    // ":b".
    const SplitCase cases[] = {
        {"a,b,c", ",", true, {"a", "b", "c"}},
        {"a,,b", ",", true, {"a", "b"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {",a", ",", false, {"", "a"}},
        // An empty remainder after the last delimiter is never a part.
        {"a,", ",", false, {"a"}},
        {"a,,", ",", false, {"a", ""}},
        {"", ",", false, {}},
        {",,,", ",", true, {}},
        {",,,", ",", false, {"", "", ""}},
        {"no delimiter", ",", true, {"no delimiter"}},
        // Multi-character delimiters and the "|" between steps of a multi-step value.
        {"a::b::c", "::", true, {"a", "b", "c"}},
        {"a:::b", "::", true, {"a", ":b"}},
        {"walk|run||jump", "|", true, {"walk", "run", "jump"}},
        // An empty delimiter cannot split; the text stays whole.
        {"abc", "", true, {"abc"}},
        {"", "", false, {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(split(c.text, c.delimiter, c.skipEmpty), c.expected)
            << "text '" << c.text << "' delimiter '" << c.delimiter << "'";
}

TEST(SplitString, AppendsToWhatTheListHolds)
{
    // The output list is not cleared, so a caller can gather parts from several texts and must
    // empty the list itself when it wants only the new ones.
    Parts parts{"kept"};
    vykutils_SplitString("x;y", ";", parts, true);
    EXPECT_EQ(parts, (Parts{"kept", "x", "y"}));
}

TEST(SplitString, ManyAndLongParts)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "ab;";
    // The text ends in a delimiter, and that must not add a part number 100001.
    EXPECT_EQ(split(text, ";", true).size(), 100000u);

    // Each word is 1048576 characters long and has to come back whole, so part length must not
    // depend on a small fixed buffer.
    const std::string longWord(1 << 20, 'x');
    const Parts parts = split(longWord + "," + longWord, ",", true);
    // The size is asserted first because the next check reads the second element.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], longWord);
}

TEST(MakeStringList, SkipsNullTexts)
{
    // A null is passed over and does not end the list: "c" still arrives after one.
    EXPECT_EQ(vykutils_MakeStringList("a", nullptr, "c", nullptr), (Parts{"a", "c"}));
    EXPECT_EQ(vykutils_MakeStringList(nullptr), Parts{});
    EXPECT_EQ(vykutils_MakeStringList("1", "2", "3", "4"), (Parts{"1", "2", "3", "4"}));
}

TEST(ParseDooParams, TrimsBlanksAndDropsEmptyPieces)
{
    Parts out{"before"};
    // Pieces are trimmed before the empty check, so the blank between two semicolons is dropped
    // just like the empty piece in ";;". What the list already held stays in front.
    vykcom_ParseDooParams("  walk ; ;run;;  jump  ;   ", ";", out, false);
    EXPECT_EQ(out, (Parts{"before", "walk", "run", "jump"}));

    Parts lines;
    // Only the ends of a piece are trimmed, so the blank inside "first line" stays.
    vykcom_ParseDooParams("first line\n  \nsecond  ", "\n", lines, true);
    EXPECT_EQ(lines, (Parts{"first line", "second"}));
}

TEST(SplitWordList, TrimsAndDropsEmptyWords)
{
    // The blanks after the last comma trim down to nothing and add no word.
    EXPECT_EQ(vykutils_SplitWordList(" char, weapon ,,  "), (Parts{"char", "weapon"}));
    EXPECT_EQ(vykutils_SplitWordList(""), Parts{});
}

TEST(TrimChar, Cases)
{
    // Only the given character is removed, and only at the two ends: "--a-b--" keeps its inner
    // dash, and blanks stay when the dash is trimmed. A text made up of that character alone
    // becomes empty.
    const struct
    {
        const char* text;
        char character;
        const char* expected;
    } cases[] = {
        {"  x  ", ' ', "x"}, {"x", ' ', "x"},         {"    ", ' ', ""},
        {"", ' ', ""},       {"--a-b--", '-', "a-b"}, {" x ", '-', " x "},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        vykcom_TrimChar(text, c.character);
        EXPECT_EQ(text, c.expected) << "'" << c.text << "'";
    }
}

TEST(ReplaceAll, Cases)
{
    // The search goes on behind the inserted text, so "aa" with "a" turned into "aa" ends at four
    // letters. An empty replacement deletes the match.
    const struct
    {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"aa", "a", "aa", "aaaa"}, // a replacement holding the searched text does not loop
        {"a.b.c", ".", "/", "a/b/c"}, {"abcabc", "bc", "", "aa"},
        {"abc", "x", "y", "abc"},     {"abc", "", "y", "abc"}, // nothing to search for
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        vykcom_ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << "'" << c.text << "' '" << c.from << "' -> '" << c.to << "'";
    }
}

TEST(SplitPathName, Cases)
{
    // The cut is at the last slash of either kind, and that slash goes to neither side. The result
    // tells whether a slash was found, not whether the folder has text: "/root" gives true with an
    // empty folder.
    const struct
    {
        const char* path;
        bool result;
        const char* folder;
        const char* name;
    } cases[] = {
        {"img/ui/button.png", true, "img/ui", "button.png"},
        {"img\\ui\\button.png", true, "img\\ui", "button.png"},
        {"img/ui\\button.png", true, "img/ui", "button.png"},
        {"button.png", false, "", "button.png"},
        {"folder/", true, "folder", ""},
        {"/root", true, "", "root"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // The old contents show that both outputs are overwritten, even when the result is false.
        std::string folder = "stale", name = "stale";
        EXPECT_EQ(vykcom_SplitPathName(c.path, folder, name), c.result) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(SplitFileExtension, Cases)
{
    // The cut is at the last dot, so "hero.skel.JSON" keeps "hero.skel" as its base, and the
    // extension comes back in lower case. A dot at either end still counts as found and leaves one
    // side empty.
    const struct
    {
        const char* fileName;
        bool result;
        const char* base;
        const char* extension;
    } cases[] = {
        {"eng.LNG", true, "eng", "lng"}, {"hero.skel.JSON", true, "hero.skel", "json"},
        {"noext", false, "noext", ""},   {"trailing.", true, "trailing", ""},
        {".hidden", true, "", "hidden"}, {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // Without a dot the extension must be emptied too, so neither output may keep this text.
        std::string base = "stale", extension = "stale";
        EXPECT_EQ(vykcom_SplitFileExtension(c.fileName, base, extension), c.result) << c.fileName;
        EXPECT_EQ(base, c.base) << c.fileName;
        EXPECT_EQ(extension, c.extension) << c.fileName;
    }
}

TEST(NormalizeSlashes, Cases)
{
    // Backslashes become forward slashes and a closing slash is added unless there is one. The
    // empty path stays empty, as a lone slash would turn it into the root.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a\\b\\c", "a/b/c/"}, {"a/b/", "a/b/"}, {"a\\", "a/"}, {"", ""}, {"\\", "/"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        vykcom_NormalizeSlashes(path);
        EXPECT_EQ(path, c.expected) << "'" << c.path << "'";
    }
}

} // namespace
