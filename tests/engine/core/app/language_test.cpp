// Loading language files and looking texts up by key.
#include "engine/core/app/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/log.h"

namespace {

// Loads language files from the fixture folder and checks what a lookup returns afterwards.
// vykcom_LoadLanguageFile fills one process-wide map that vykcom_GetStringParam reads, and a key
// without a text comes back as itself. A failed load shows as an empty map and a logged line, so
// the fixture captures the log. The map is cleared before and after a test, and the file utilities
// are destroyed at the end to drop the search path set here.
class LanguageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fw::FileUtils::getInstance()->setSearchPaths({std::string(VYK_FIXTURES_DIR) + "/lang"});
        vykcom_LanguageMap().clear();
        _oldSink = fw::setLogSink([this](const std::string& line) { _log.push_back(line); });
    }

    void TearDown() override
    {
        fw::setLogSink(_oldSink);
        vykcom_LanguageMap().clear();
        fw::FileUtils::destroyInstance();
    }

    bool logged(const std::string& line) const
    {
        for (const std::string& entry : _log)
            if (entry.find(line) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> _log;
    fw::LogSink _oldSink;
};

TEST_F(LanguageFile, LoadsKeysAndLooksThemUp)
{
    vykcom_LoadLanguageFile("eng");
    EXPECT_STREQ(vykcom_LanguageFileName(), "eng.lng");
    EXPECT_EQ(vykcom_GetStringParam("title"), "The Long Road");
    EXPECT_EQ(vykcom_GetStringParam("start"), "Start game");
    EXPECT_EQ(vykcom_GetStringParam("lives"), "3");
    EXPECT_EQ(vykcom_GetStringParam("blank"), "") << "an empty text is a text";
    EXPECT_EQ(vykcom_GetStringParam("missing_key"), "missing_key");
    EXPECT_EQ(vykcom_GetStringParam("Title"), "Title") << "keys are compared with case";
    EXPECT_FALSE(logged("Can't load language file"));
}

TEST_F(LanguageFile, KeyWithoutValueGivesTheKey)
{
    vykcom_LoadLanguageFile("eng");
    // A null Value is not an empty text: blank above gives an empty string, while this entry falls
    // back to its key.
    vykcom_LanguageMap()["nothing"] = fw::Value();
    EXPECT_EQ(vykcom_GetStringParam("nothing"), "nothing");
}

TEST_F(LanguageFile, SecondLanguageReplacesTheFirstWhole)
{
    vykcom_LoadLanguageFile("eng");
    vykcom_LoadLanguageFile("deu");
    EXPECT_EQ(vykcom_GetStringParam("start"), "Spiel starten");
    // The title exists in eng but not in deu; getting the key back, with one entry in the map,
    // shows that loading replaces the map and does not merge into it.
    EXPECT_EQ(vykcom_GetStringParam("title"), "title");
    EXPECT_EQ(vykcom_LanguageMap().size(), 1u);
}

TEST_F(LanguageFile, UpperCaseNameFindsTheFile)
{
    vykcom_LoadLanguageFile("ENG");
    EXPECT_STREQ(vykcom_LanguageFileName(), "ENG.lng");
    EXPECT_EQ(vykcom_GetStringParam("title"), "The Long Road");
}

TEST_F(LanguageFile, FilesThatGiveNoTextsEmptyTheMapAndAreLogged)
{
    for (const char* name : {"nosuchlanguage", "empty", "broken"}) {
        // A good load first makes the empty map below the result of the failed load, not of a map
        // that was empty from the start.
        vykcom_LoadLanguageFile("eng");
        _log.clear();
        vykcom_LoadLanguageFile(name);
        const std::string fileName = std::string(name) + ".lng";
        EXPECT_TRUE(vykcom_LanguageMap().empty()) << name;
        EXPECT_TRUE(logged("Can't load language file:" + fileName)) << name;
        EXPECT_EQ(vykcom_GetStringParam("title"), "title") << name;
    }
}

TEST_F(LanguageFile, LongNameIsCutToItsField)
{
    // 16 letters and ".lng" make 20 characters; the field keeps 19, so the file (which
    // exists under its full name) is not found.
    vykcom_LoadLanguageFile("abcdefghijklmnop");
    EXPECT_STREQ(vykcom_LanguageFileName(), "abcdefghijklmnop.ln");
    EXPECT_TRUE(vykcom_LanguageMap().empty());
    EXPECT_TRUE(logged("Can't load language file:abcdefghijklmnop.ln"));

    // A very long name must be cut in the same way; 19 characters remain, so nothing of the
    // extension is left.
    const std::string huge(100000, 'x');
    vykcom_LoadLanguageFile(huge.c_str());
    EXPECT_EQ(std::string(vykcom_LanguageFileName()), huge.substr(0, 19));
}

} // namespace
