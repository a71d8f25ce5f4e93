// The game-state shell through a loaded level with its hero: the running game written into a
// level's keys and read back from them (chests included), the state file written and read,
// and hostile files and values refused or clamped.
#include "game/state/game_state_shell.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/core/data/packed_data.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/log_capture.h"
#include "game/game_scene_fixture.h"
#include "game/state/hero_state.h"
#include "game/state/level_table.h"

namespace {

using gametest::StandInChest;

// Drops the values and keeps key and type, so one comparison catches missing, extra and mistyped
// keys together.
std::map<std::string, fw::Value::Type> keyTypes(const fw::ValueMap& map)
{
    std::map<std::string, fw::Value::Type> types;
    for (const auto& entry : map)
        types[entry.first] = entry.second.getType();
    return types;
}

// Takes from this thread the right to open files whatever their permissions, which a test
// run as root holds: files then open for it as they do for a player.
class WithoutFileAccessOverride
{
public:
    // Version 3 of the capability calls fills two 32-bit words; both rights have numbers below 32,
    // so their bits lie in the first. Only the effective set is lowered: the permitted set stays,
    // without which the destructor could not raise the rights again. If either call fails,
    // _lowered stays false and the test has to check for itself that the file is closed to it.
    WithoutFileAccessOverride()
    {
        if (::syscall(SYS_capget, &_header, _saved) != 0) return;
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _lowered = ::syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~WithoutFileAccessOverride()
    {
        if (_lowered) ::syscall(SYS_capset, &_header, _saved);
    }
    // A copy's destructor would give the rights back while the original is still meant to hold
    // them down.
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

// Tests put bytes at the shell's own state file path, or entries straight into its map, then call
// the shell and compare the hero, the globals, the chests and the log.
class GameStateShellTest : public gametest::LevelA1Test
{
protected:
    void writeFile(const std::string& bytes) { writeBytes(shell->GetStateFilePath(), bytes); }

    // Replaces what the file held. The stream closes on return, so the bytes are on file before
    // the shell reads them.
    static void writeBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The bytes of a valid state file, with the same two flags writeStateFile passes. The size is
    // given explicitly because the data may hold zero bytes.
    std::string packed(const fw::ValueMap& map)
    {
        fw::Data data;
        EXPECT_TRUE(vykutils_ValueMapToData(&map, data, true, true));
        return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    }
};

// Runs in three steps: the running game goes into the map under A1's keys, the map goes through
// the file into a new shell, and entering A2 puts the values back into the hero, the globals and
// the chests.
TEST_F(GameStateShellTest, TheRunningGameRoundTripsThroughALevelsKeysAndTheFile)
{
    StandInChest left("ChestLeft", {{"black_gun", "bomb3", 4, 1}, {"black_gun", "bomb5", 0, 0}});
    StandInChest right("ChestRight", {{"firstaid30", "", 2, 0}});
    left.SetCurrentIndex(1);
    g_LeftChest = &left;
    g_RightChest = &right;
    hero->Life().health = 42.5f;
    hero->Life().count = 2;
    g_Money = 17;
    g_Energy = 33.0f;
    shell->GetArtefactRecord().count = 6;

    shell->PutGameState("A1");
    using T = fw::Value::Type;
    // The prefix is the level's index, 0 for A1. A chest item's key joins its two names with ";",
    // so firstaid30 with an empty second name ends in a bare ";". Its value is "count;spare", here
    // "4;1". The comparison is exact: a new stored key has to be added here too.
    const std::map<std::string, T> expected = {
        {"0_Health", T::FLOAT},       {"0_lifecount", T::INTEGER},         {"0_money", T::INTEGER},
        {"0_Art0", T::INTEGER},       {"0_black_gun;bomb3", T::STRING},    {"0_black_gun;bomb5", T::STRING},
        {"0_ChestLeft_cur", T::STRING}, {"0_Energy", T::FLOAT},            {"0_firstaid30;", T::STRING},
        {"0_Fireskin", T::FLOAT},     {"0_DefenseLife", T::FLOAT},         {"0_DefenseLife2", T::FLOAT},
        {"0_Electro", T::FLOAT},      {"0_SuperShield", T::FLOAT},         {"curscene", T::STRING},
    };
    EXPECT_EQ(keyTypes(shell->GetStateMap()), expected) << "the load of A1 recorded curscene";
    EXPECT_EQ(shell->GetStateMap()["0_black_gun;bomb3"].asString(), "4;1");
    EXPECT_EQ(shell->GetStateMap()["0_ChestLeft_cur"].asString(), "black_gun;bomb5");
    ASSERT_TRUE(shell->SaveGameState());

    // Another shell reads the file; entering A2 takes what was stored when A1 was left.
    ReleaseGameStateShell();
    // The new shell has to get its map from the file, and the fixture's pointer must be set again
    // because it still names the released shell.
    shell = EnsureGameStateShell();
    shell->LoadGameState();
    EXPECT_EQ(keyTypes(shell->GetStateMap()), expected);
    // Moves the values away from the stored ones, so that a load which restores nothing fails the
    // checks below.
    hero->Life().health = 1.0f;
    hero->Life().count = 9;
    g_Money = 0;
    g_Energy = 0.0f;
    shell->GetArtefactRecord().count = 0;
    left.Items()[0].count = 0;
    left.SetCurrentIndex(0);
    right.Items()[0].count = 0;
    // The second argument is added to the level's index to choose the keys: A2 is 1, and 1 - 1 = 0
    // reads the "0_" keys stored for A1.
    shell->GetGameState("A2", -1);
    EXPECT_FLOAT_EQ(hero->Life().health, 42.5f);
    EXPECT_EQ(hero->Life().count, 2);
    EXPECT_EQ(g_Money, 17);
    EXPECT_FLOAT_EQ(g_Energy, 33.0f);
    EXPECT_EQ(shell->GetArtefactRecord().count, 6);
    EXPECT_EQ(left.Items()[0].count, 4);
    EXPECT_EQ(left.Items()[0].spare, 1);
    EXPECT_EQ(left.GetCurrentIndex(), 1);
    EXPECT_EQ(left.applied, 1) << "the hero takes the restored bullet kind";
    EXPECT_EQ(right.Items()[0].count, 2);
    // Reading the state for A2 does not move curscene; it still names A1 from the file.
    std::string current;
    shell->GetCurrentScene(current);
    EXPECT_EQ(current, "A1");
}

TEST_F(GameStateShellTest, ChestValuesKeepWhatTheyDoNotName)
{
    StandInChest left("ChestLeft", {{"black_gun", "bomb3", 4, 9}, {"gun2", "bomb5", 1, 0}});
    left.SetCurrentIndex(0);
    g_LeftChest = &left;
    // A1 has index 0, so GetGameState("A1", -1) looks for keys that start with "-1_".
    fw::ValueMap& map = shell->GetStateMap();
    map["-1_black_gun;bomb3"] = fw::Value("7");          // one part: the spare counter stays
    map["-1_gun2;bomb5"] = fw::Value(5);                 // not a text: refused
    map["-1_ChestLeft_cur"] = fw::Value("nothing;here"); // no such item: the current one stays
    fw::LogCapture log;
    shell->GetGameState("A1", -1);
    EXPECT_EQ(left.Items()[0].count, 7);
    EXPECT_EQ(left.Items()[0].spare, 9);
    EXPECT_EQ(left.Items()[1].count, 1);
    EXPECT_EQ(left.GetCurrentIndex(), 0);
    EXPECT_TRUE(log.contains("Can't set cureent chest item = 0"));
}

// Each case runs the same cycle: a damaged file is loaded, the map must stay as it was, the file
// must be moved to a new name with its bytes intact, and a fresh save must load again.
TEST_F(GameStateShellTest, DamagedStateFilesAreKeptAsideAndTheGameSavesAnew)
{
    fw::ValueMap good;
    good["curscene"] = fw::Value("A2");
    const std::string whole = packed(good);
    std::string wrongMagic = whole;
    wrongMagic[0] = 'X';
    // A scrambled body with every byte flipped.
    std::string flipped = whole;
    // Starts after the 192 bytes that the "header only" case keeps, so the header stays valid and
    // the damage is found in the body. XOR with a nonzero value changes each byte it touches.
    for (std::size_t at = 192; at < flipped.size(); ++at)
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut by one byte", whole.substr(0, whole.size() - 1)},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"header only", whole.substr(0, 192)},
        {"wrong magic", wrongMagic},
        {"body flipped", flipped},
        {"text", "curscene=A2\n"},
    };
    // A copy an earlier start kept is never overwritten.
    const std::string earlierCopy = shell->GetStateFilePath() + ".damaged-1";
    writeBytes(earlierCopy, "kept before");
    // Path and expected bytes of each copy kept so far. It starts with the earlier copy, so a
    // shell that reuses that name fails the count check below.
    std::map<std::string, std::string> keptCopies{{earlierCopy, "kept before"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell->GetStateMap().clear();
        // A marker entry: a failed load must neither clear the map nor add to it.
        shell->GetStateMap()["kept"] = fw::Value(1);
        writeFile(c.bytes);
        // Emptied for each case, so that the one box counted below belongs to this load.
        boxes.clear();
        fw::LogCapture log;
        shell->LoadGameState();
        EXPECT_EQ(shell->GetStateMap().size(), 1u);
        EXPECT_EQ(shell->GetStateMap().count("kept"), 1u);
        EXPECT_TRUE(log.contains("Error load state file"));
        const std::string aside = shell->GetKeptAsidePath();
        EXPECT_EQ(keptCopies.count(aside), 0u) << aside;
        keptCopies[aside] = c.bytes;
        // The file was moved, not copied, which leaves the path free for the next save.
        EXPECT_FALSE(fw::FileUtils::getInstance()->isFileExist(shell->GetStateFilePath()));
        ASSERT_EQ(boxes.size(), 1u) << "the player is told once";
        EXPECT_NE(boxes[0].find(aside), std::string::npos) << boxes[0];
        // The game goes on saving: the next save writes a file the next start reads.
        EXPECT_TRUE(shell->SaveGameState());
        // The map still holds just the marker entry, so the file just saved loads as 1 record.
        shell->LoadGameState();
        EXPECT_TRUE(log.contains("loaded 1 records"));
        std::remove(shell->GetStateFilePath().c_str());
    }
    // Compared after all the cases have run, so that a later case overwriting an earlier copy
    // would show.
    for (const auto& [path, bytes] : keptCopies)
        EXPECT_EQ(readBytes(path), bytes) << path;
}

// Unlike a damaged file, one that cannot be opened may be perfectly good. It is therefore not
// moved aside, and saving is refused so that the player's progress is not overwritten.
TEST_F(GameStateShellTest, AStateFileThatCannotBeOpenedIsNeverReplaced)
{
    fw::ValueMap good;
    good["curscene"] = fw::Value("A2");
    const std::string whole = packed(good);
    writeFile(whole);
    const std::string path = shell->GetStateFilePath();
    std::filesystem::permissions(path, std::filesystem::perms::none);
    shell->GetStateMap().clear();
    boxes.clear();
    {
        const WithoutFileAccessOverride asAPlayer;
        // Without this check a run that kept its rights would open the file, and the checks below
        // would test an ordinary load.
        ASSERT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << "the file must be closed to the test";
        fw::LogCapture log;
        shell->LoadGameState();
        EXPECT_TRUE(log.contains("Error load state file"));
        EXPECT_TRUE(shell->GetStateMap().empty());
        // An empty path means that no file was set aside.
        EXPECT_EQ(shell->GetKeptAsidePath(), "");
        EXPECT_EQ(boxes.size(), 1u);
        // Gives the map something to save, so the refusal below comes from the failed load and not
        // from an empty map.
        shell->GetStateMap()["curscene"] = fw::Value("A1");
        EXPECT_FALSE(shell->SaveGameState());
        EXPECT_TRUE(log.contains("Error save state file"));
    }
    // Done after the guard's scope has ended, so that readBytes can open the file and show that
    // the refused save left it alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readBytes(path), whole);
}

TEST_F(GameStateShellTest, ValuesOfTheWrongTypeOrOutOfRangeAreRefusedOrClamped)
{
    // The starting values differ from the clamped results, so a kept value and a clamped one
    // cannot be confused.
    hero->Life().health = 50.0f;
    hero->Life().count = 3;
    g_Money = 12;
    g_Energy = 40.0f;
    shell->GetArtefactRecord().count = 5;
    SetHeroEffectLevel(hero, HeroEffect::Electro, 0.25f);
    fw::ValueMap& map = shell->GetStateMap();
    map["0_Health"] = fw::Value(std::nan(""));      // not finite: kept
    map["0_lifecount"] = fw::Value(-5);             // negative: 0
    map["0_money"] = fw::Value("1000");             // a text: kept
    map["0_Art0"] = fw::Value(1.0e12);              // huge: saturated
    map["0_Energy"] = fw::Value(fw::ValueMap());    // a map: kept
    map["0_Electro"] = fw::Value(7.0f);             // above 1: 1
    map["curscene"] = fw::Value(3);                 // not a text: no level
    fw::LogCapture log;
    shell->GetGameState("A2", -1);
    EXPECT_FLOAT_EQ(hero->Life().health, 50.0f);
    EXPECT_EQ(hero->Life().count, 0);
    EXPECT_EQ(g_Money, 12);
    EXPECT_EQ(shell->GetArtefactRecord().count, INT_MAX);
    EXPECT_FLOAT_EQ(g_Energy, 40.0f);
    EXPECT_FLOAT_EQ(GetHeroEffectLevel(hero, HeroEffect::Electro), 1.0f);
    // The NaN health, the text for money and the map for energy are the three values kept; the
    // bound leaves room for further refusals.
    EXPECT_GE(log.count("refused"), 3u);
    // GetCurrentScene leaves its argument untouched when curscene is not a text, so callers must
    // set it beforehand.
    std::string current = "unchanged";
    shell->GetCurrentScene(current);
    EXPECT_EQ(current, "unchanged");

    // A level index beyond the table is logged and reads nothing.
    map["201_money"] = fw::Value(99);
    // A199 has index 198, and 198 + 3 = 201. The key 201_money is in the map, so money staying at
    // 12 shows that the range check stops the read.
    shell->GetGameState("A199", 3);
    EXPECT_TRUE(log.contains("GetGameState out of scenes count 201"));
    EXPECT_EQ(g_Money, 12);
}

TEST_F(GameStateShellTest, AFailedWriteIsReportedAsAFailure)
{
    // The shell takes its path when it is created: the name is changed before the new shell is
    // made and can be put back at once, while this shell goes on using the missing folder.
    StateFileName = "missing-folder/Tarvel.st";
    ReleaseGameStateShell();
    shell = EnsureGameStateShell();
    StateFileName = "Tarvel.st";
    // With an empty map the save would return false without logging an error, and the write would
    // not be tried.
    shell->GetStateMap()["curscene"] = fw::Value("A1");
    fw::LogCapture log;
    EXPECT_FALSE(shell->SaveGameState());
    EXPECT_TRUE(log.contains("Error save state file"));
    EXPECT_FALSE(log.contains("saved"));
}

TEST_F(GameStateShellTest, NothingPlayedYetWritesNoFileAndReportsNoError)
{
    // A fresh player leaving the start scene: the map holds nothing to keep, and no file is there.
    shell->GetStateMap().clear();
    std::remove(shell->GetStateFilePath().c_str());
    fw::LogCapture log;
    // False here means there was nothing to write; the log, not the return value, tells this apart
    // from a failed write.
    EXPECT_FALSE(shell->SaveGameState());
    EXPECT_FALSE(log.contains("Error"));
    EXPECT_FALSE(fw::FileUtils::getInstance()->isFileExist(shell->GetStateFilePath()));
}

TEST_F(GameStateShellTest, CurrentSceneNamesOnlyLevels)
{
    shell->GetStateMap().erase("curscene");
    // "start" is not a level, so no key is made for it. "a3.rlub" is, and is stored without its
    // extension and in capitals, as "A3".
    shell->SetCurrentScene("start");
    EXPECT_EQ(shell->GetStateMap().count("curscene"), 0u);
    shell->SetCurrentScene("a3.rlub");
    EXPECT_EQ(shell->GetStateMap()["curscene"].asString(), "A3");
    std::string current;
    shell->GetCurrentScene(current);
    EXPECT_EQ(current, "A3");
}

} // namespace
