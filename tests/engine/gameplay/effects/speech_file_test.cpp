// The speech file: its lines become registry entries that lookups find without regard to case,
// with their variants and randomizer counters; bad lines are logged with their number and
// skipped; a new load replaces the old entries; the sample game's file loads cleanly and names
// sounds that the sample data holds.
#include "engine/gameplay/effects/speech_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gameplay/effects/speech_registry.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"

namespace {

// Feeds speech text to the loader and reads the result back through the registry, a linked list
// shared by the whole process. A line has the form name = variants @ counters, where bars separate
// variants and commas separate the items inside them. The loader returns how many lines became
// entries and logs those it refuses, so most tests hold a LogCapture over the load. Lookups and
// picks then work on the entries, which stay until the next load or a clear.
class SpeechFileTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early, so its entries do not reach the next one.
    void TearDown() override { vykcom_ClearSpeeches(); }

    // Each variant is itself a list: sound, animation, stop flag. The at call throws on a missing
    // index, which fails the test instead of reading past the end.
    static const fw::ValueVector& variant(const vykcom_SpeechEntry* entry, std::size_t index)
    {
        return entry->randomizer.list.at(index).asValueVector();
    }

    // The names of the registry's entries, head first.
    static std::vector<std::string> registryNames()
    {
        std::vector<std::string> names;
        for (const vykcom_SpeechEntry* entry = vykcom_SpeechListHead(); entry; entry = entry->next)
            names.push_back(entry->randomizer.name);
        return names;
    }
};

TEST_F(SpeechFileTest, LinesBecomeEntriesWithTheirVariantsAndCounters)
{
    // Mixes what the loader has to put up with: a comment, a blank line, stray spaces, a carriage
    // return at a line end and a flag in capitals.
    const std::string text =
        "# the keeper's lines\n"
        "\n"
        "  Keeper Hello = sounds/hello.mp3 , talk , 1 | sounds/welcome.mp3,,FALSE  @ 30, 0, 1\r\n"
        "hum = hum.mp3\n"
        "quiet = , idle\n";
    fw::LogCapture log;
    // Three of the five lines count. The comment and the blank line are passed over without a log
    // message.
    EXPECT_EQ(vykcom_LoadSpeechText(text, "lines"), 3);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(registryNames(), (std::vector<std::string>{"Keeper Hello", "hum", "quiet"}));

    const vykcom_SpeechEntry* hello = vykcom_FindSpeech("KEEPER hello");
    ASSERT_NE(hello, nullptr);
    ASSERT_EQ(hello->randomizer.list.size(), 2u);
    EXPECT_EQ(variant(hello, 0),
              (fw::ValueVector{fw::Value("sounds/hello.mp3"), fw::Value("talk"), fw::Value(true)}));
    // The empty middle item is kept as an empty string, since the flag after it must stay in third
    // place.
    EXPECT_EQ(variant(hello, 1),
              (fw::ValueVector{fw::Value("sounds/welcome.mp3"), fw::Value(""), fw::Value(false)}));
    EXPECT_EQ(hello->randomizer.memory, 30);
    EXPECT_EQ(hello->randomizer.cold, 0);
    EXPECT_EQ(hello->randomizer.hot, 1);

    // Items left out stay out, so the player keeps its defaults; without counters every pick
    // is fresh and draws from the whole list.
    const vykcom_SpeechEntry* hum = vykcom_FindSpeech("HUM");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(variant(hum, 0), fw::ValueVector{fw::Value("hum.mp3")});
    EXPECT_EQ(hum->randomizer.memory, 0);
    EXPECT_EQ(hum->randomizer.cold, 0);
    EXPECT_EQ(hum->randomizer.hot, 0);
    // The starting values tell a written result from an untouched one: the empty sound replaces
    // "before", while the line gives no flag, so stopAtEnd remains true.
    std::string sound = "before";
    std::string animation = "before";
    bool stopAtEnd = true;
    vykcom_GetSpeechParams(*vykcom_FindSpeech("quiet"), sound, animation, stopAtEnd);
    EXPECT_EQ(sound, "") << "an empty sound makes a line that stops the speech";
    EXPECT_EQ(animation, "idle");
    EXPECT_TRUE(stopAtEnd);
    // The whole name has to match; the first word of "Keeper Hello" is not enough.
    EXPECT_EQ(vykcom_FindSpeech("keeper"), nullptr);
}

TEST_F(SpeechFileTest, BadLinesAreLoggedWithTheirNumberAndSkipped)
{
    struct Case
    {
        std::string line;
        std::string message;
    };
    // HUM clashes with the hum line loaded before it because names are compared without regard to
    // case. The last row gives its length, 13, since a string built from the bare literal would
    // end at the NUL and become the valid line "nul = a".
    const Case cases[] = {
        {"no equals sign", "no \"=\" after the name"},
        {" = a.wav", "no name"},
        {"blank =   ", "no variant"},
        {"only counters = @ 3", "no variant"},
        {"long = a.wav,talk,1,extra", "a variant of more than three items"},
        {"flag = a.wav,talk,yes", "a stop flag that is not 1, 0, true or false"},
        {"counters = a.wav @ 1,0,0,4", "more than three counters"},
        {"gap = a.wav @ 1,,0", "an empty counter"},
        {"huge = a.wav @ nan", "a counter that is not a number"},
        {"HUM = twice.wav", "the speech HUM is named twice"},
        {std::string("nul = a\0b.wav", 13), "a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fw::LogCapture log;
        // The bad line is number 2 between two good ones, so a result of 2 shows that loading goes
        // on after it.
        EXPECT_EQ(vykcom_LoadSpeechText("hum = hum.mp3\n" + c.line + "\nlast = last.wav", "test.spc"), 2);
        EXPECT_TRUE(log.contains("Speech file test.spc line 2: " + c.message + ", line skipped"))
            << log.lines().size();
        EXPECT_EQ(registryNames(), (std::vector<std::string>{"hum", "last"}));
        EXPECT_EQ(variant(vykcom_FindSpeech("hum"), 0).at(0).asString(), "hum.mp3")
            << "the first line stands";
    }
}

TEST_F(SpeechFileTest, CountersOutsideTheListAreHeldToItAndLogged)
{
    fw::LogCapture log;
    ASSERT_EQ(vykcom_LoadSpeechText("two = a.wav | b.wav @ -5, 7, -1", "test.spc"), 1);
    const vykcom_SpeechEntry* two = vykcom_FindSpeech("two");
    ASSERT_NE(two, nullptr);
    // With two variants, memory -5 is raised to 0, cold 7 is lowered to 1, one less than the
    // list's size, and hot -1 is raised to 0.
    EXPECT_EQ(two->randomizer.memory, 0);
    EXPECT_EQ(two->randomizer.cold, 1);
    EXPECT_EQ(two->randomizer.hot, 0);
    EXPECT_EQ(log.count("speech"), 3u) << "each field held is logged";
    // A pick stays inside the list and the randomizer finds nothing to complain about.
    log.clear();
    std::string sound;
    std::string animation;
    bool stopAtEnd = false;
    // The sound is checked after the last pick only, but the log check covers all ten.
    for (int pick = 0; pick < 10; ++pick)
        vykcom_GetSpeechParams(*vykcom_FindSpeech("two"), sound, animation, stopAtEnd);
    EXPECT_TRUE(sound == "a.wav" || sound == "b.wav") << sound;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SpeechFileTest, ALoadReplacesTheEntriesOfTheLastAndLeavesOthersLinked)
{
    // This entry lives on the stack and is linked by hand, so it must be off the list before the
    // test returns.
    vykcom_SpeechEntry linkedByOthers;
    linkedByOthers.randomizer.name = "other";
    linkedByOthers.next = vykcom_SpeechListHead();
    vykcom_SpeechListHead() = &linkedByOthers;

    ASSERT_EQ(vykcom_LoadSpeechText("old = old.wav\nboth = old.wav", "first"), 2);
    ASSERT_EQ(vykcom_LoadSpeechText("both = new.wav", "second"), 1);
    // The name "old" went with the first load, "both" has the second load's sound, and the entry
    // the loader did not make is still linked behind.
    EXPECT_EQ(registryNames(), (std::vector<std::string>{"both", "other"}));
    EXPECT_EQ(variant(vykcom_FindSpeech("both"), 0).at(0).asString(), "new.wav");

    // A file that is not there leaves no speech of the file behind.
    EXPECT_FALSE(vykcom_LoadSpeechFile("no_such_speech_file.spc"));
    EXPECT_EQ(registryNames(), std::vector<std::string>{"other"});
    // Puts back the head saved in next, which unlinks the stack entry before it goes out of scope.
    vykcom_SpeechListHead() = linkedByOthers.next;
}

TEST_F(SpeechFileTest, TheSampleFileLoadsCleanlyAndNamesSoundsOfTheSampleData)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::string(VYK_DATA_DIR) + "/");
    files->setSearchPaths({"lang"});
    fw::LogCapture log;
    ASSERT_TRUE(vykcom_LoadSpeechFile(vykcom_SpeechFileName));
    EXPECT_TRUE(log.lines().empty());
    // An empty list would let the loop below pass without checking a single sound.
    ASSERT_NE(vykcom_SpeechListHead(), nullptr);
    for (const vykcom_SpeechEntry* entry = vykcom_SpeechListHead(); entry; entry = entry->next) {
        SCOPED_TRACE(entry->randomizer.name);
        for (const fw::Value& each : entry->randomizer.list) {
            const std::string sound = each.asValueVector().at(0).asString();
            EXPECT_TRUE(files->isFileExist(sound)) << sound;
        }
    }
    // Discards the shared instance along with the root and search path set here, so later tests do
    // not inherit them.
    fw::FileUtils::destroyInstance();
}

} // namespace
