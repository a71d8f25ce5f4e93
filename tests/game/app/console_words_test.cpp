// The game's console words through the option string, as the command line and the developer
// console give them: with a hero in a level and on the start scene without one.
#include "game/app/console_words.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/core/app/option_string.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/log_capture.h"
#include "framework/ui/text_bmfont.h"
#include "game/hero/tv_character.h"
#include "game/game_scene_fixture.h"
#include "game/ui/money_counting.h"

namespace {

using gametest::GameSceneTest;

// Feeds words to the engine's option handling and then reads the state they change: the money and
// energy globals, the hero's lives and defence, the shell's artefact record, the state file name
// and the touch switch. That state lives on from one word to the next, so most table rows build on
// the rows before them and cannot be reordered freely. Tests that need a hero load A1 first.
class ConsoleWordsTest : public GameSceneTest
{
protected:
    // The word run through the engine's option handling, which offers it to the game first.
    static void run(const char* word) { vykcom_HandleCommand(word, nullptr, nullptr, "Tarvel"); }
};

TEST_F(ConsoleWordsTest, GiftsWithAHero)
{
    ASSERT_NE(load("A1"), nullptr);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);

    // The display counts a gift of money up: 100 over 1.5 s.
    fw::ui::TextBMFont* label = GetMoneyLabel();
    ASSERT_NE(label, nullptr);
    run("@GIVEMONEY");
    EXPECT_EQ(g_Money, 100);
    // A third of the 1.5 s has passed: 100 * 0.5 / 1.5 = 33.3, shown without its fraction as
    // 0033$.
    headless->frame(0.5f);
    EXPECT_EQ(label->getString(), "0033$");
    headless->frames(3, 0.5f);
    EXPECT_EQ(label->getString(), "0100$");
    // The table below expects its money column to start from zero.
    g_Money = 0;

    // Bombs add up over the rows (100, 250, 400, then 397 after -3), while lives are set to the
    // value and stop at 0. Text that is no number counts as 0. Money adds up too, held between 0
    // and INT_MAX: 100 + 2147483647 stays at INT_MAX.
    const struct
    {
        const char* word;
        // Set before each word because the result depends on it: 150 lifts an energy of 40 to 150
        // but leaves one of 100 alone.
        float energyBefore;
        int lives;
        float energy;
        int bombs;
        int money;
    } cases[] = {
        {"@GIVEALL", 40.0f, 100, 100.0f, 100, 0},
        {"@GIVEALL=150", 40.0f, 150, 150.0f, 250, 0},
        {"@GIVEALL=150", 100.0f, 150, 100.0f, 400, 0},
        {"@GIVEALL=-3", 40.0f, 0, 0.0f, 397, 0},
        {"@GIVEALL=abc", 40.0f, 0, 0.0f, 397, 0},
        {"@GIVEMONEY", 0.0f, -1, -1.0f, 397, 100},
        {"@GIVEMONEY=2147483647", 0.0f, -1, -1.0f, 397, INT_MAX},
        {"@GIVEMONEY=-99999999999", 0.0f, -1, -1.0f, 397, 0},
        {"@GIVEMONEY=", 0.0f, -1, -1.0f, 397, 100}, // nothing after "=": the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        g_Energy = c.energyBefore;
        run(c.word);
        // A negative expectation marks a value that the row does not check.
        if (c.lives >= 0) {
            EXPECT_EQ(hero->Life().count, c.lives);
        }
        if (c.energy >= 0.0f) {
            EXPECT_FLOAT_EQ(g_Energy, c.energy);
        }
        EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, c.bombs);
        EXPECT_EQ(g_Money, c.money);
    }

    vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero);
    ASSERT_NE(tvHero, nullptr);
    // The defence is the given percentage over 50, so 25 gives 0.5; the bare word gives 2.0. Each
    // word replaces the last value.
    const struct
    {
        const char* word;
        float defence;
    } defences[] = {
        {"@GIVEDEFENSE=50", 1.0f},
        {"@GIVEDEFENSE", 2.0f},
        {"@GIVEDEFENSE=25", 0.5f},
        {"@GIVEDEFENSE=0", 0.0f},
    };
    for (const auto& c : defences) {
        SCOPED_TRACE(c.word);
        run(c.word);
        EXPECT_FLOAT_EQ(tvHero->GetDefence(), c.defence);
    }
}

TEST_F(ConsoleWordsTest, WithoutAHeroOnlyCountsChangeAndTheWordsWorkBeforeTheShellExists)
{
    ReleaseGameStateShell();
    run("@GIVEALL=7");
    ASSERT_NE(g_GameStateShell, nullptr) << "the word made the shell";
    EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, 7);
    run("@GIVEMONEY=3");
    EXPECT_EQ(g_Money, 3);
    // One word of each key letter stands in an option string: the last one given.
    run("@GIVEALL=5@GIVEMONEY=4");
    // GIVEALL=5 was dropped, so the count stays 7, while GIVEMONEY=4 raised the money from 3 to 7.
    EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, 7);
    EXPECT_EQ(g_Money, 7);
    run("@GIVEDEFENSE=100");
    EXPECT_EQ(vykcom_GetCharacterAt(-1), nullptr);
    EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, 7) << "without a hero the word changes nothing";
    EXPECT_EQ(g_Money, 7);
    EXPECT_FLOAT_EQ(g_Energy, 0.0f);
}

TEST_F(ConsoleWordsTest, StateWordsAndTouchControls)
{
    // A folder of the writable folder is no file either.
    std::filesystem::create_directory(writable + "SAVES");
    // An accepted name is stored in upper case, so "saves" meets the SAVES folder made above. A
    // refused word keeps the name of the first row, and the bare word keeps it without a refusal.
    const struct
    {
        const char* word;
        const char* fileName;
        bool refused;
    } names[] = {
        {"@STATESETFILE=save.st", "SAVE.ST", false},
        {"@STATESETFILE", "SAVE.ST", false},
        {"@STATESETFILE=", "SAVE.ST", true},
        {"@STATESETFILE=.", "SAVE.ST", true},
        {"@STATESETFILE=..", "SAVE.ST", true},
        {"@STATESETFILE=saves", "SAVE.ST", true},
        {"@STATESETFILE=../up.st", "SAVE.ST", true},
        {"@STATESETFILE=dir/in.st", "SAVE.ST", true},
        {"@STATESETFILE=dir\\in.st", "SAVE.ST", true},
        {"@STATESETFILE=other.st", "OTHER.ST", false},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.word);
        fw::LogCapture log;
        run(c.word);
        EXPECT_EQ(StateFileName, c.fileName);
        EXPECT_EQ(log.contains("STATESETFILE refused"), c.refused);
    }
    StateFileName = "Tarvel.st";

    boxes.clear();
    run("@STATEPATH");
    EXPECT_EQ(boxes, std::vector<std::string>{"State path:: " + writable});

    EXPECT_FALSE(g_TouchControls);
    // A near miss must not switch the controls on, whereas the TOUTCH spelling below is accepted.
    run("@TOUCHCTRX");
    EXPECT_FALSE(g_TouchControls);
    run("@TOUTCHCTRL");
    EXPECT_TRUE(g_TouchControls);
    // Switched off again so that the lower-case word has to turn it on by itself.
    g_TouchControls = false;
    run("@touchctrl");
    EXPECT_TRUE(g_TouchControls);
    // The hook also has to return 0 when it is called with no word at all.
    EXPECT_EQ(GameProcExCommand(0x1000f, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
}

} // namespace
