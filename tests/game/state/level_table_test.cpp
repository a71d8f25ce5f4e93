// The level table's lookups and the rule of progress: a level is open once the level before it
// is completed.
#include "game/state/level_table.h"

#include <gtest/gtest.h>

#include "game/state/game_state_shell.h"

namespace {

TEST(LevelTable, LookupsCompareTheBaseNameWithoutRegardToCase)
{
    const struct
    {
        const char* name;
        // Zero-based position in the table, so "a12.rlub" gives 11; -1 means no level, as for a
        // name with a folder or a second extension.
        int index;
        int flag;
    } cases[] = {
        {"A1", 0, 1},    {"a12.rlub", 11, 0},   {"A199", 198, 1},       {"A200", -1, 0},
        {"start", -1, 0}, {"scenes/A1", -1, 0}, {"A1.rlub.bak", -1, 0}, {"", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindLevelIndex(c.name), c.index);
        EXPECT_EQ(GetLevelFlag(c.name), c.flag) << "no extension is removed for the flag";
    }
    EXPECT_EQ(GetLevelEntry(0).menuIcon, "menu/iA1.png");
    // Index 199 lies just past A199 at 198; it and -1 yield an empty entry.
    EXPECT_EQ(GetLevelEntry(199).flag, 0u);
    EXPECT_TRUE(GetLevelEntry(199).sceneName.empty());
    EXPECT_TRUE(GetLevelEntry(-1).sceneName.empty());
}

TEST(LevelTable, ALevelOpensWhenTheOneBeforeItIsCompleted)
{
    StateFileName = "Tarvel.st";
    GameStateShellClass* shell = EnsureGameStateShell();
    const struct
    {
        const char* name;
        // Added to the level's index: A2 with -1 asks about 0, still uncompleted. A1 with -1 and
        // "start" with 0 both reach -1, which counts as open, while -2 and 200 do not.
        int offset;
        bool open;
    } fresh[] = {
        {"A1", -1, true}, {"A2", -1, false}, {"A1", 0, false}, {"start", 0, true}, {"start", -1, false}, {"A199", 2, false},
    };
    for (const auto& c : fresh) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.offset));
        EXPECT_EQ(shell->IsLevelOpened(c.name, c.offset), c.open);
    }
    shell->SetLevelOpened("a1.rlub", true);
    EXPECT_TRUE(shell->IsLevelOpened("A2", -1));
    EXPECT_EQ(shell->GetStateMap()["0_opened"].getType(), fw::Value::Type::BOOLEAN);
    shell->SetLevelOpened("start", true);
    // The single key is "0_opened", so the lookups above added none either.
    EXPECT_EQ(shell->GetStateMap().size(), 1u) << "a scene that is no level has no key";
    // A text under the key is no completion.
    shell->GetStateMap()["1_opened"] = fw::Value("true");
    // A3 has index 2, so offset -1 reads "1_opened", where only a boolean counts.
    EXPECT_FALSE(shell->IsLevelOpened("A3", -1));
    ReleaseGameStateShell();
}

} // namespace
