// The developer console on the headless view: ten scripted touches of the code open it, a
// typed line runs as an option string, an empty line closes it; the recogniser's resets and
// dividing lines; the console without a delegate; a scene change; the box it makes.
#include "engine/core/app/dev_console.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/ui/scale9_sprite.h"
#include "framework/window/glview_sdl.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace {

using fw::EventKeyboard;

// Design points (y up) of a 960 x 640 screen, one per quarter.
const fw::Vec2 kUpperLeft(240, 480);   // "a"
const fw::Vec2 kUpperRight(720, 480);  // "b"
const fw::Vec2 kLowerRight(720, 160);  // "c"
const fw::Vec2 kLowerLeft(240, 160);   // starts over
const fw::Vec2 kConsoleBox(480, 480);  // the middle of the open console

fw::Vec2 pointOf(char letter)
{
    return letter == 'a' ? kUpperLeft : letter == 'b' ? kUpperRight : kLowerRight;
}

class DevConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vykcom_ResetDevConsole();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        oldSink = fw::setLogSink([this](const std::string& line) { log.push_back(line); });
        oldBox = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + "|" + text); });
        commands = std::make_unique<Cvykcom_Commands>();
        ASSERT_EQ(vykcom_CreateSceneAndLayer(&layer, &scene, "console", fw::ValueMap{}), 0);
        headless.director()->runWithScene(scene);
        headless.frame();
        // The first scene exists before the screen metrics: its box was made without a size.
        ASSERT_TRUE(vykcom_SelectResolution(vykcom_FindResolution("r960x640")));
        vykcom_ScreenResize();
        ASSERT_FLOAT_EQ(vykcom_Screen().screenHalf.width, 480.0f);
    }

    void TearDown() override
    {
        vykcom_SetCurrentScene(nullptr);
        commands.reset();
        vykcom_ResetDevConsole();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        fw::setLogSink(oldSink);
        platform::setMessageBoxHandler(oldBox);
    }

    // A whole touch ending at a design point, delivered through the view.
    void touch(const fw::Vec2& point)
    {
        headless.view()->queueTouchBegin(1, point.x, 640.0f - point.y);
        headless.view()->queueTouchEnd(1, point.x, 640.0f - point.y);
        headless.frame();
    }
    void touchCode(const char* letters)
    {
        for (const char* letter = letters; *letter; ++letter)
            touch(pointOf(*letter));
    }
    void type(const char* text) { headless.typeText(text); }
    void press(EventKeyboard::KeyCode key) { headless.pressKey(key); }
    // Taps the console, replaces its line by text and confirms it.
    void enterLine(const char* text)
    {
        touch(kConsoleBox);
        ASSERT_TRUE(box()->isEditing());
        while (*box()->getText())
            press(EventKeyboard::KeyCode::KEY_BACKSPACE);
        type(text);
        press(EventKeyboard::KeyCode::KEY_ENTER);
    }
    fw::ui::EditBox* box() const { return vykcom_ConsoleCommandEdit(); }
    bool logged(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line) return true;
        return false;
    }

    fwtest::HeadlessDirector headless;
    std::unique_ptr<Cvykcom_Commands> commands;
    vyk_MLayer* layer = nullptr;
    vyk_Scene* scene = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    fw::LogSink oldSink;
    platform::MessageBoxHandler oldBox;
};

TEST_F(DevConsoleTest, TheCodeOpensTheConsoleALineRunsAndAnEmptyLineClosesIt)
{
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getParent(), layer);
    EXPECT_FALSE(box()->isVisible());

    const std::string code = vykcom_ConsoleAccessCode;
    touchCode(code.substr(0, 9).c_str());
    EXPECT_FALSE(vykcom_IsConsoleOpen());
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), code.substr(0, 9).c_str());
    EXPECT_TRUE(logged("PassCode:" + code.substr(0, 9)));
    touchCode(code.substr(9).c_str());
    ASSERT_TRUE(vykcom_IsConsoleOpen());
    EXPECT_TRUE(box()->isVisible());
    EXPECT_STREQ(box()->getText(), "INFOSYS");
    // Laid out from the screen of this moment: centred at three quarters of the height.
    EXPECT_EQ(box()->getPosition(), fw::Vec2(480, 480));
    EXPECT_FLOAT_EQ(box()->getContentSize().width, 480.0f);
    EXPECT_FLOAT_EQ(box()->getContentSize().height, 32.0f);

    // Confirming the default line shows the system information.
    touch(kConsoleBox);
    ASSERT_TRUE(box()->isEditing());
    EXPECT_TRUE(headless.view()->isIMEKeyboardOpen());
    press(EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_TRUE(logged("Handle command INFOSYS"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("System|VYK v.:1.2.517", 0), 0u) << boxes[0];
    EXPECT_TRUE(vykcom_IsConsoleOpen()) << "the console stays open with its line";
    EXPECT_TRUE(box()->isVisible());
    EXPECT_STREQ(box()->getText(), "INFOSYS");
    EXPECT_FALSE(headless.view()->isIMEKeyboardOpen());

    // A typed line runs through the option string (upper-cased there).
    enterLine("@exlog");
    EXPECT_TRUE(logged("Handle command @exlog"));
    EXPECT_TRUE(logged("Extended log on"));
    EXPECT_TRUE(vykcom_Settings().messageFlags & vykcom_MessageExtLog);
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), code.c_str()) << "touches on the open console leave the code";

    enterLine("");
    EXPECT_FALSE(vykcom_IsConsoleOpen());
    EXPECT_FALSE(box()->isVisible());

    // The first touch after closing starts over; then the code opens the console again.
    touch(kUpperRight);
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), "");
    touchCode(vykcom_ConsoleAccessCode);
    EXPECT_TRUE(vykcom_IsConsoleOpen());
}

TEST_F(DevConsoleTest, RecogniserResetsAndIgnoresTheDividingLines)
{
    struct Step
    {
        fw::Vec2 point;
        const char* buffer; // after the touch
    };
    const std::vector<Step> steps = {
        {kUpperLeft, "a"},
        {kUpperRight, "ab"},
        {kLowerRight, "abc"},
        {fw::Vec2(480, 100), "abc"}, // on the vertical middle line
        {fw::Vec2(700, 320), "abc"}, // on the horizontal middle line
        {fw::Vec2(480, 320), "abc"}, // the centre
        {kLowerLeft, ""},            // lower left starts over, adding nothing
        {fw::Vec2(0, 0), ""},
    };
    for (const Step& step : steps) {
        vykcom_HiddenConsoleTouch(step.point);
        EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), step.buffer) << step.point.x << "," << step.point.y;
    }

    // Ten wrong letters: the eleventh touch starts over and adds nothing.
    for (int i = 0; i < 10; ++i)
        vykcom_HiddenConsoleTouch(kUpperLeft);
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), "aaaaaaaaaa");
    EXPECT_FALSE(vykcom_IsConsoleOpen());
    vykcom_HiddenConsoleTouch(kUpperRight);
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), "");

    // Nine right letters, a touch on the vertical middle line, the tenth: open.
    const std::string code = vykcom_ConsoleAccessCode;
    for (int i = 0; i < 9; ++i)
        vykcom_HiddenConsoleTouch(pointOf(code[i]));
    vykcom_HiddenConsoleTouch(fw::Vec2(480, 600));
    vykcom_HiddenConsoleTouch(pointOf(code[9]));
    EXPECT_TRUE(vykcom_IsConsoleOpen());

    // While open, touches change nothing.
    const std::size_t lines = log.size();
    vykcom_HiddenConsoleTouch(kLowerLeft);
    vykcom_HiddenConsoleTouch(kUpperLeft);
    EXPECT_STREQ(vykcom_ConsoleAccessBuffer(), code.c_str());
    EXPECT_EQ(log.size(), lines);
}

TEST_F(DevConsoleTest, ASceneChangeBringsAHiddenBoxAndClosesTheConsole)
{
    touchCode(vykcom_ConsoleAccessCode);
    ASSERT_TRUE(vykcom_IsConsoleOpen());
    fw::ui::EditBox* oldBox = box();

    vyk_MLayer* nextLayer = nullptr;
    vyk_Scene* next = nullptr;
    vykcom_SetCurrentScene(nullptr);
    ASSERT_EQ(vykcom_CreateSceneAndLayer(&nextLayer, &next, "next", fw::ValueMap{}), 0);
    headless.director()->replaceScene(next);
    headless.frames(2);
    ASSERT_NE(box(), oldBox);
    EXPECT_EQ(box()->getParent(), nextLayer);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_FALSE(vykcom_IsConsoleOpen()) << "else the console could never be shown again";
    EXPECT_FLOAT_EQ(box()->getContentSize().width, 480.0f) << "a later scene's box has its size at once";

    touch(kLowerLeft);
    touchCode(vykcom_ConsoleAccessCode);
    EXPECT_TRUE(vykcom_IsConsoleOpen());
    EXPECT_TRUE(box()->isVisible());
}

TEST_F(DevConsoleTest, WithoutTheDelegateThereIsNoBoxAndTheCodeOnlyLogs)
{
    fw::ui::EditBox* sceneBox = box();
    commands.reset();
    EXPECT_EQ(vykcom_ConsoleCommands(), nullptr);
    EXPECT_EQ(vykcom_ConsoleCommandEdit(), nullptr);
    EXPECT_EQ(sceneBox->getDelegate(), nullptr) << "the box must not call a deleted delegate";

    EXPECT_EQ(vykcom_CreateEditBox("x", fw::Vec2::ZERO, fw::Size(10, 10), 5, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(logged("Console command handler not initialized!"));
    const std::size_t children = layer->getChildrenCount();
    vykcom_CreateConsoleEditBox(layer);
    EXPECT_EQ(layer->getChildrenCount(), children);

    touchCode(vykcom_ConsoleAccessCode);
    EXPECT_TRUE(logged("vykcom_ConsoleCommandEdit==0"));
    EXPECT_FALSE(vykcom_IsConsoleOpen());
}

TEST_F(DevConsoleTest, EditBoxMakerSetsTheConsoleLook)
{
    fw::ui::EditBox* made =
        vykcom_CreateEditBox("hello", fw::Vec2(10, 20), fw::Size(300, 40), 7, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getText(), "hello");
    EXPECT_EQ(made->getMaxLength(), 7);
    EXPECT_EQ(made->getInputMode(), fw::ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(made->getReturnType(), fw::ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(made->getFontSize(), 32);
    EXPECT_EQ(made->getFontColor(), fw::Color4B(255, 0, 0, 255));
    EXPECT_EQ(made->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(made->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_EQ(made->getPosition(), fw::Vec2(10, 20));
    EXPECT_FLOAT_EQ(made->getContentSize().width, 300.0f);
    EXPECT_EQ(made->getDelegate(), commands.get());

    fw::ui::Scale9Sprite* panel = vykcom_CreateTintedScale9Sprite(fw::Size(100, 50), fw::Color3B(95, 0, 0));
    EXPECT_FLOAT_EQ(panel->getPreferredSize().width, 100.0f);
    EXPECT_FLOAT_EQ(panel->getPreferredSize().height, 50.0f);
    EXPECT_EQ(panel->getColor(), fw::Color3B(95, 0, 0));
}

} // namespace
