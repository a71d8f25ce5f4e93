// Button widgets of places: the widget texts as the factories receive them (kinds, image lists
// and refusals), the plain buttons the application installs (the sample level's confirm
// button, touches through the window's event queue reaching the widget proc only on ENDED),
// factories the game installs, and missing pictures.
#include "engine/gameplay/effects/button_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/effects/plain_confirm_button.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/ui/button.h"

namespace {

using vyktest::LoadedSceneTest;

constexpr uint32_t widgetProcCode = 0x50001;

// What a factory was asked for: "button" or "confirm" and the images, texture type last.
struct FactoryCall
{
    std::string kind;
    std::vector<std::string> arguments;
    bool operator==(const FactoryCall& other) const
    {
        return kind == other.kind && arguments == other.arguments;
    }
};

std::vector<FactoryCall>& factoryCalls()
{
    static std::vector<FactoryCall> calls;
    return calls;
}

// Factories that record their calls and answer an empty framework button.
vykcom_ButtonFactories recordingFactories()
{
    vykcom_ButtonFactories factories;
    factories.button = [](const std::string& a, const std::string& b, const std::string& c, int type) {
        factoryCalls().push_back({"button", {a, b, c, std::to_string(type)}});
        return static_cast<fw::ui::Widget*>(fw::ui::Button::create());
    };
    factories.confirmButton = [](const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d, int type) {
        factoryCalls().push_back({"confirm", {a, b, c, d, std::to_string(type)}});
        return static_cast<fw::ui::Widget*>(fw::ui::Button::create());
    };
    return factories;
}

// How a touch goes: ended where it began, ended away from the widget, moved away and back
// before it ended, or cancelled by the window.
enum class Gesture { Tap, ReleasedOff, SlidOffAndBack, Cancelled };

class ButtonWidgetTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        factoryCalls().clear();
    }

    // Sets a row of place through the parameter table, as scene data and procs do.
    static void setRow(vyk_ActivePlace* place, const char* row, const char* value)
    {
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value);
    }

    // The window point (pixels, y down) that the view turns into the world point.
    fw::Vec2 windowPoint(const fw::Vec2& world) const
    {
        const fw::GLView* view = headless->view();
        const fw::Rect& viewport = view->getViewPortRect();
        return fw::Vec2(world.x * view->getScaleX() + viewport.origin.x,
                        (view->getDesignResolutionSize().height - world.y) * view->getScaleY() +
                            viewport.origin.y);
    }

    // The window point at (share of width, share of height) of widget.
    fw::Vec2 pointOn(fw::ui::Widget* widget, float share) const
    {
        const fw::Size size = widget->getContentSize();
        return windowPoint(widget->convertToWorldSpace(fw::Vec2(size.width * share, size.height * share)));
    }

    // One touch on widget through the window's event queue, a frame for each step. It lands
    // at a quarter of the widget's size, or at three quarters for a confirm button: a confirm
    // button stands on the top-right corner of its outer button and covers that quarter of it.
    void touch(fw::ui::Widget* widget, Gesture gesture)
    {
        const bool confirm = dynamic_cast<vyk_PlainConfirmButton*>(widget->getParent()) != nullptr;
        const fw::Vec2 on = pointOn(widget, confirm ? 0.75f : 0.25f);
        const fw::Vec2 off = on + fw::Vec2(400, 300);
        fw::GLViewHeadless* view = headless->view();
        view->queueTouchBegin(1, on.x, on.y);
        headless->frame();
        if (gesture == Gesture::ReleasedOff || gesture == Gesture::SlidOffAndBack) {
            view->queueTouchMove(1, off.x, off.y);
            headless->frame();
        }
        const fw::Vec2 end = gesture == Gesture::ReleasedOff ? off : on;
        if (gesture == Gesture::SlidOffAndBack) {
            view->queueTouchMove(1, end.x, end.y);
            headless->frame();
        }
        if (gesture == Gesture::Cancelled)
            view->queueTouchCancel(1, end.x, end.y);
        else
            view->queueTouchEnd(1, end.x, end.y);
        headless->frame();
    }

    // The widget proc calls seen by the probe with the label, each checked for the event code.
    static std::size_t widgetProcCalls(const char* label)
    {
        const auto calls = callsLabelled(label);
        for (const auto& call : calls)
            EXPECT_EQ(call.code, widgetProcCode);
        return calls.size();
    }
};

// ---- Widget texts ------------------------------------------------------------------------------

struct TextCase
{
    const char* text;
    std::vector<FactoryCall> calls; // what the factories were asked for
    const char* message;            // a line logged, or ""
};

TEST_F(ButtonWidgetTest, WidgetTextsReachTheFactoriesInOrder)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(quit, nullptr);
    vykcom_SetButtonFactories(recordingFactories());
    const TextCase cases[] = {
        {"BUTTON@a.png", {{"button", {"a.png", "", "", "0"}}}, ""},
        {"button@a.png;b.png;c.png;d.png", {{"button", {"a.png", "b.png", "c.png", "0"}}}, ""},
        {"Button@;;a.png;;b.png", {{"button", {"a.png", "b.png", "", "0"}}}, ""},
        {"BUTTON", {}, "Button quit need at least 1 image: BUTTON"},
        {"BUTTON@;;", {}, "Button quit need at least 1 image: BUTTON@;;"},
        {"BUTTONCONFBTN@ok.png;a.png", {{"confirm", {"ok.png", "a.png", "", "", "0"}}}, ""},
        {"buttonconfbtn@ok.png;a.png;b.png;c.png;x.png",
         {{"confirm", {"ok.png", "a.png", "b.png", "c.png", "0"}}},
         ""},
        {"BUTTONCONFBTN@a.png", {}, "ButtonConfBtn quit need at least 2 image: BUTTONCONFBTN@a.png"},
        {"SLIDER@a.png", {}, ""},
        {"@a.png;b.png", {}, ""},
        {"", {}, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        factoryCalls().clear();
        fw::LogCapture log;
        fw::ui::Widget* widget = vykcom_CreateButtonWidget(c.text, quit);
        EXPECT_EQ(factoryCalls(), c.calls);
        EXPECT_EQ(widget != nullptr, !c.calls.empty());
        if (*c.message != '\0')
            EXPECT_EQ(log.count(c.message), 1u);
        else
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST_F(ButtonWidgetTest, TheGameReplacesTheFactoriesItGivesAndTheApplicationInstallsPlainOnes)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(dynamic_cast<vyk_PlainConfirmButton*>(quit->widget), nullptr) << "installed at launch";

    vykcom_ButtonFactories onlyPlain = recordingFactories();
    onlyPlain.confirmButton = nullptr;
    vykcom_SetButtonFactories(onlyPlain);
    setRow(quit, "Widget", "BUTTON@ui/button.png");
    EXPECT_EQ(factoryCalls().size(), 1u);
    setRow(quit, "Widget", "BUTTONCONFBTN@ui/button_pressed.png;ui/button.png");
    EXPECT_EQ(factoryCalls().size(), 1u);
    EXPECT_NE(dynamic_cast<vyk_PlainConfirmButton*>(quit->widget), nullptr)
        << "an empty member keeps the installed";

    // A new application installs the plain factories again.
    app.reset();
    app = std::make_unique<vyk_Application>("again", nullptr);
    fw::ui::Widget* plain = vykcom_CreateButton("ui/button.png", "", "", 0);
    EXPECT_NE(dynamic_cast<fw::ui::Button*>(plain), nullptr);
    EXPECT_EQ(factoryCalls().size(), 1u);
}

// ---- The plain confirm button on the sample level ----------------------------------------------

TEST_F(ButtonWidgetTest, SampleLevelQuitButtonEndsTheProgramOnceConfirmed)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(quit, nullptr);
    auto* button = dynamic_cast<vyk_PlainConfirmButton*>(quit->widget);
    ASSERT_NE(button, nullptr);
    fw::ui::Button* confirm = button->GetConfirmButton();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(confirm->getPosition(),
              fw::Vec2(button->getNormalTextureSize().width, button->getNormalTextureSize().height));

    // The button stays put on the screen while the level's opening pan moves the camera.
    const fw::Vec2 onScreen = button->convertToWorldSpace(fw::Vec2());
    const fw::Node* world = vykcom_GetCurrentScene()->GetWorldLayer();
    const fw::Vec2 worldBefore = world->convertToWorldSpace(fw::Vec2());
    headless->frames(30);
    ASSERT_NE(world->convertToWorldSpace(fw::Vec2()), worldBefore) << "the camera moved";
    EXPECT_EQ(button->convertToWorldSpace(fw::Vec2()), onScreen);

    touch(button, Gesture::Tap);
    ASSERT_TRUE(confirm->isVisible());
    EXPECT_EQ(vykcom_AppState, vykAppState_Running) << "the outer tap only shows the confirm";
    touch(confirm, Gesture::Tap);
    EXPECT_EQ(vykcom_AppState, vykAppState_ExitRequested);
}

struct ConfirmCase
{
    const char* name;
    std::vector<std::pair<bool, Gesture>> touches; // (on the confirm button, gesture)
    std::size_t calls;                             // widget proc calls
    bool confirmShown;                             // afterwards
};

TEST_F(ButtonWidgetTest, OnlyAnEndedTapOfTheConfirmButtonCallsTheWidgetProc)
{
    constexpr Gesture tap = Gesture::Tap, releasedOff = Gesture::ReleasedOff, cancelled = Gesture::Cancelled;
    const ConfirmCase cases[] = {
        {"outer tap shows the confirm", {{false, tap}}, 0, true},
        {"second outer tap hides it", {{false, tap}, {false, tap}}, 0, false},
        {"confirm tap", {{false, tap}, {true, tap}}, 1, true},
        {"hidden confirm takes no touch", {{true, tap}}, 0, false},
        {"outer released off", {{false, tap}, {false, releasedOff}}, 0, false},
        {"confirm released off", {{false, tap}, {true, releasedOff}}, 0, false},
        {"confirm slid off and back", {{false, tap}, {true, Gesture::SlidOffAndBack}}, 1, true},
        {"confirm cancelled", {{false, tap}, {true, cancelled}}, 0, false},
    };
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(quit, nullptr);
    setRow(quit, "WidgetProc", "paramprobe:{label=confirm}");
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        setRow(quit, "Widget", "BUTTONCONFBTN@ui/button_pressed.png;ui/button.png");
        auto* button = dynamic_cast<vyk_PlainConfirmButton*>(quit->widget);
        ASSERT_NE(button, nullptr);
        probeCalls().clear();
        for (const auto& [onConfirm, gesture] : c.touches)
            touch(onConfirm ? button->GetConfirmButton() : button, gesture);
        EXPECT_EQ(widgetProcCalls("confirm"), c.calls);
        EXPECT_EQ(button->GetConfirmButton()->isVisible(), c.confirmShown);
    }
}

TEST_F(ButtonWidgetTest, OnlyAnEndedTouchOfAPlainButtonCallsTheWidgetProc)
{
    const std::pair<Gesture, std::size_t> cases[] = {
        {Gesture::Tap, 1}, {Gesture::ReleasedOff, 0}, {Gesture::SlidOffAndBack, 1}, {Gesture::Cancelled, 0}};
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(quit, nullptr);
    setRow(quit, "Widget", "BUTTON@ui/button.png;ui/button_pressed.png");
    setRow(quit, "WidgetProc", "paramprobe:{label=plain}");
    auto* button = dynamic_cast<fw::ui::Button*>(quit->widget);
    ASSERT_NE(button, nullptr);
    for (const auto& [gesture, calls] : cases) {
        SCOPED_TRACE(static_cast<int>(gesture));
        probeCalls().clear();
        touch(button, gesture);
        EXPECT_EQ(widgetProcCalls("plain"), calls);
    }
    // Without a widget proc a tap calls nothing.
    quit->widgetProc.Clear();
    probeCalls().clear();
    touch(button, Gesture::Tap);
    EXPECT_TRUE(probeCalls().empty());
}

// ---- Missing pictures --------------------------------------------------------------------------

TEST_F(ButtonWidgetTest, MissingPicturesAreLoggedAndMakeNoButton)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* quit = placeNamed("quit");
    ASSERT_NE(quit, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"BUTTON@ui/none.png", "ui/none.png"},
        {"BUTTONCONFBTN@ui/none.png;ui/button.png", "Can't make confirm button: no picture ui/none.png"},
        {"BUTTONCONFBTN@ui/button.png;ui/gone.png", "Can't make confirm button: no picture ui/gone.png"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        fw::LogCapture log;
        setRow(quit, "Widget", text);
        EXPECT_EQ(quit->widget, nullptr);
        EXPECT_GE(log.count(message), 1u);
        EXPECT_EQ(log.count(std::string("Can't add widget:") + text), 1u);
    }
}

} // namespace
