// The money label and its count: the sum committed at once while the label counts to it over
// frames of a stepped clock, for a time that grows with the amount, re-aimed by later changes,
// left running by a refresh of the display, shown at once for no duration, and left behind
// safely by a scene change; the label's text format.
#include "game/ui/money_counting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ui/text_bmfont.h"
#include "game/game_scene_fixture.h"
#include "game/state/money.h"

namespace {

using gametest::GameSceneTest;

class MoneyCountingTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
    }

    // The money label of the level's display, written with g_Money as it is now.
    static fw::ui::TextBMFont* showLabel()
    {
        fw::ui::TextBMFont* label = GetMoneyLabel();
        EXPECT_NE(label, nullptr) << "the level's display has a money label";
        RefreshMoneyLabel();
        return label;
    }

    static bool counting(fw::ui::TextBMFont* label)
    {
        return label->getActionByTag(flyex_MoneyChanging::kTag) != nullptr;
    }

    // The label's text after each of count frames of dt seconds.
    std::vector<std::string> framesShow(fw::ui::TextBMFont* label, int count, float dt)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            headless->frame(dt);
            shown.push_back(label->getString());
        }
        return shown;
    }
};

TEST(MoneyText, AtLeastFourDigitsAndADollarSign)
{
    const struct
    {
        int amount;
        const char* text;
    } cases[] = {{0, "0000$"}, {7, "0007$"}, {42, "0042$"}, {1234, "1234$"}, {12345, "12345$"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.amount), c.text) << c.amount;
}

TEST_F(MoneyCountingTest, TheLabelCountsToTheSumCommittedAtOnce)
{
    g_Money = 50;
    fw::ui::TextBMFont* label = showLabel();
    EXPECT_EQ(label->getString(), "0050$");

    AnimateMoneyChange(100, 1.0f);
    EXPECT_EQ(g_Money, 150) << "committed before the count";
    EXPECT_EQ(framesShow(label, 4, 0.25f), (std::vector<std::string>{"0075$", "0100$", "0125$", "0150$"}));
    EXPECT_TRUE(counting(label));
    // The fifth frame counts past the sum and ends the count, which writes the sum.
    headless->frame(0.25f);
    EXPECT_FALSE(counting(label));
    EXPECT_EQ(label->getString(), "0150$");

    // Down the same way; a frame of no time leaves the number.
    AnimateMoneyChange(-100, 0.5f);
    EXPECT_EQ(g_Money, 50);
    EXPECT_EQ(framesShow(label, 2, 0.0f), (std::vector<std::string>{"0150$", "0150$"}));
    EXPECT_EQ(framesShow(label, 1, 0.25f), std::vector<std::string>{"0100$"});
    headless->frames(3, 0.25f);
    EXPECT_EQ(label->getString(), "0050$");
}

TEST_F(MoneyCountingTest, TheCountTakesLongerForLargerAmounts)
{
    // Frames of 0.07 s: a count of d seconds ends in the first frame that takes it past d.
    const struct
    {
        int amount;
        float seconds;
        int frames;
    } cases[] = {
        {1, 0.0f, 1},   {2, 0.0f, 1},   {3, 0.0f, 3},   {5, 0.0f, 3},    {6, 0.0f, 8},    {10, 0.0f, 8},
        {11, 0.0f, 15}, {20, 0.0f, 15}, {21, 0.0f, 22}, {500, 0.0f, 22}, {-100, 0.0f, 1}, // a payment: the
                                                                                          // amount is
                                                                                          // compared signed
        {100, 0.2f, 3}, // a time given replaces the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        SCOPED_TRACE(c.seconds);
        g_Money = 1000;
        fw::ui::TextBMFont* label = showLabel();
        AnimateMoneyChange(c.amount, c.seconds);
        const std::string sum = FormatMoney(g_Money);
        int frames = 0;
        while (counting(label) && frames < 40) {
            headless->frame(0.07f);
            ++frames;
            if (frames == 1 && c.frames > 1) {
                EXPECT_NE(label->getString(), sum) << "counted, not shown at once";
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(label->getString(), sum);
    }
}

TEST_F(MoneyCountingTest, ARefreshOfTheDisplayLetsACountGoOn)
{
    g_Money = 0;
    fw::ui::TextBMFont* label = showLabel();
    AnimateMoneyChange(100, 1.0f);
    headless->frames(2, 0.25f);
    EXPECT_EQ(label->getString(), "0050$");
    // What pause, resume, a shot and the artefact buttons call.
    g_GameStateShell->UpdateHud();
    EXPECT_TRUE(counting(label));
    EXPECT_EQ(label->getString(), "0050$");
    EXPECT_EQ(framesShow(label, 2, 0.25f), (std::vector<std::string>{"0075$", "0100$"}));

    // A sum set under the count (as the state read sets it) turns the count to it, in the time
    // it has left.
    AnimateMoneyChange(100, 1.0f);
    headless->frames(2, 0.25f);
    g_Money = 300;
    g_GameStateShell->UpdateHud();
    EXPECT_EQ(framesShow(label, 2, 0.25f), (std::vector<std::string>{"0225$", "0300$"}));
    headless->frame(0.25f);
    EXPECT_FALSE(counting(label));
    EXPECT_EQ(label->getString(), "0300$");
}

TEST_F(MoneyCountingTest, AChangeDuringACountReAimsIt)
{
    g_Money = 0;
    fw::ui::TextBMFont* label = showLabel();

    // Two quick pickups: the second turns the count to the new sum from where it stands.
    AnimateMoneyChange(100, 1.0f);
    EXPECT_EQ(framesShow(label, 2, 0.25f), (std::vector<std::string>{"0025$", "0050$"}));
    AnimateMoneyChange(50, 1.0f);
    EXPECT_EQ(g_Money, 150);
    EXPECT_EQ(framesShow(label, 4, 0.25f), (std::vector<std::string>{"0075$", "0100$", "0125$", "0150$"}));
    headless->frame(0.25f);
    EXPECT_FALSE(counting(label));
    EXPECT_EQ(label->getString(), "0150$");

    // A payment while counting up: counted down from where the label stands.
    AnimateMoneyChange(100, 1.0f);
    headless->frames(2, 0.25f);
    EXPECT_EQ(label->getString(), "0200$");
    AnimateMoneyChange(-130, 0.5f);
    EXPECT_EQ(g_Money, 120);
    EXPECT_EQ(framesShow(label, 2, 0.25f), (std::vector<std::string>{"0160$", "0120$"}));
    headless->frame(0.25f);
    EXPECT_EQ(label->getString(), "0120$");

    // A small change does not hurry a long count.
    AnimateMoneyChange(1, 0.0f);
    EXPECT_EQ(g_Money, 121);
    AnimateMoneyChange(100, 1.0f);
    headless->frame(0.25f);
    EXPECT_EQ(label->getString(), "0145$");
    AnimateMoneyChange(3, 0.0f);
    EXPECT_EQ(framesShow(label, 3, 0.25f), (std::vector<std::string>{"0171$", "0197$", "0223$"}));
    headless->frame(0.25f);
    EXPECT_EQ(label->getString(), "0224$");

    // A change of no duration ends a count and shows the sum at once.
    for (float none : {-1.0f, std::nanf("")}) {
        AnimateMoneyChange(40, 1.0f);
        headless->frame(0.25f);
        AnimateMoneyChange(-10, none);
        EXPECT_FALSE(counting(label)) << none;
        EXPECT_EQ(label->getString(), FormatMoney(g_Money)) << none;
    }
    EXPECT_EQ(g_Money, 284);
}

TEST_F(MoneyCountingTest, ASceneChangeDuringACountKeepsTheSumAndForgetsTheLabel)
{
    g_Money = 10;
    fw::ui::TextBMFont* label = showLabel();
    label->retain(); // looked at after its scene is gone
    AnimateMoneyChange(500, 2.0f);
    headless->frame(0.25f);
    EXPECT_TRUE(counting(label));

    ASSERT_NE(load("start"), nullptr);
    EXPECT_EQ(GetMoneyLabel(), nullptr) << "the start scene has no display";
    EXPECT_FALSE(counting(label)) << "the count died with its scene";
    headless->frames(10, 0.25f);
    EXPECT_EQ(g_Money, 510);
    label->release();

    // No label: changes are still committed.
    AnimateMoneyChange(-20, 1.0f);
    EXPECT_EQ(g_Money, 490);
}

} // namespace
