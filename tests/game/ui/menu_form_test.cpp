// The game's menu as the program builds it: opened and closed from a running and from a
// paused level (the pause state put back as it was), the pause key and buttons idle while it
// is open, a screen change building it again for the new size without touching its pause
// state; on the start scene it has no replay button and its exit ends the program; a missing
// picture leaves its control out and is named once, and a menu without its background can
// still be closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/app/resources.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/scene/layer_color.h"
#include "game/app/game_procs.h"
#include "game/state/game_values.h"
#include "game/ui/game_ui_fixture.h"
#include "game/ui/menu_shell.h"

namespace {

using Touch = fw::ui::Widget::TouchEventType;

// Most tests begin with enterLevel(), which fills nodes; the start scene test works without it.
// Menu nodes are not kept here but fetched from g_pMenuShell where they are needed, because a
// screen change replaces the form.
class MenuFormTest : public gametest::GameUiTest
{
protected:
    // A fatal failure inside the base SetUp returns only from that function, so it has to be asked
    // for here before going on. The flag is set again for every test, so a test may clear it for
    // itself.
    void SetUp() override
    {
        GameUiTest::SetUp();
        if (HasFatalFailure()) return;
        g_TouchControls = true; // the pause button shows with the touch controls
    }

    // Loads A1 afresh and runs one frame before it takes the display nodes. Tests that loop over
    // cases call it once per case, so each case starts from a newly loaded level with matching
    // pointers in nodes.
    void enterLevel()
    {
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
        nodes = g_pMenuShell->GetDisplayNodes();
        ASSERT_NE(nodes.pauseButton, nullptr);
        ASSERT_NE(nodes.playButton, nullptr);
        ASSERT_NE(nodes.menuButton, nullptr);
    }

    // The "openmenu" proc, as a place's button calls it.
    static void openMenuProc()
    {
        // The proc works as a toggle: called while the menu is open, it closes it.
        GameProcOpenMenu(0x50001, vykcom_GetCurrentScene(), nullptr, nullptr, 0, 0, 0, 0);
    }

    // The ESCAPE key through the key sockets the game bound.
    void pressEscape()
    {
        // Press and release are both delivered before the single frame, so one call stands for one
        // complete key stroke.
        const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
        vykcom_ConkeyInput(keyboard, 0x2000000 | 6, true, 1.0f);
        vykcom_ConkeyInput(keyboard, 0x2000000 | 6, false, 1.0f);
        headless->frame();
    }

    // The engine is handed only the view, so the view must already have its new frame size and
    // design resolution when vykcom_ScreenResize runs. The frame afterwards lets the change play
    // out before a test looks.
    void resize(float width, float height)
    {
        headless->view()->setFrameSize(width, height);
        headless->view()->updateDesignResolutionSize();
        vykcom_ScreenResize(headless->view());
        headless->frame();
    }

    // An open menu must hang in the current scene's top layer at the menu's own z order; a form
    // that merely exists is not enough. The null check comes first because the rest reads through
    // the form.
    static bool menuOnScreen()
    {
        const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
        return menu.form && menu.form->getParent() == vykcom_GetCurrentScene()->GetTopLayer() &&
               menu.form->getLocalZOrder() == MenuShellClass::kMenuZ;
    }

    // The display's buttons as of the last enterLevel(). resize() does not refresh them, so the
    // tests also rely on these buttons outliving a screen change.
    MenuShellNodes nodes;
};

// Each case is a list of steps with the full state expected after each one, so a wrong state is
// caught at the step that causes it and not only at the end.
TEST_F(MenuFormTest, PauseAndMenuStatesFollowEachStep)
{
    enum class Step { PauseButton, MenuButton, CloseButton, OpenMenuProc, Escape, Resize };
    // Two fields serve for more than one check: paused also decides the expected animation
    // interval, and playShown the pause button's visibility, which must be the opposite.
    // buttonsEnabled holds for the pause and play buttons alike.
    struct State
    {
        bool menu;
        bool paused;
        bool curtain;
        bool playShown;
        bool buttonsEnabled;
    };
    const State running{false, false, false, false, true};
    const State pausedGame{false, true, true, true, true};
    // The scene is paused here although the player did not pause it, so there is no curtain and no
    // play button. Those two are what tells this state from menuOverPaused, and closing the menu
    // must lead to running from here but to pausedGame from there.
    const State menuOverRunning{true, true, false, false, false};
    const State menuOverPaused{true, true, true, true, false};
    const struct
    {
        const char* name;
        std::vector<std::pair<Step, State>> steps;
    } cases[] = {
        {"opened from a running level by the proc, closed by its button",
         {{Step::OpenMenuProc, menuOverRunning}, {Step::CloseButton, running}}},
        {"opened from a paused level, closed: still paused",
         {{Step::PauseButton, pausedGame},
          {Step::MenuButton, menuOverPaused},
          {Step::CloseButton, pausedGame}}},
        {"opened twice: the second opening closes",
         {{Step::PauseButton, pausedGame},
          {Step::MenuButton, menuOverPaused},
          {Step::OpenMenuProc, pausedGame}}},
        {"the pause key does nothing while the menu is open",
         {{Step::OpenMenuProc, menuOverRunning},
          {Step::Escape, menuOverRunning},
          {Step::CloseButton, running},
          {Step::Escape, pausedGame},
          {Step::MenuButton, menuOverPaused},
          {Step::Escape, menuOverPaused}}},
        {"a resize keeps the menu open over a running level",
         {{Step::OpenMenuProc, menuOverRunning},
          {Step::Resize, menuOverRunning},
          {Step::CloseButton, running}}},
        {"a resize keeps the menu open over a paused level",
         {{Step::PauseButton, pausedGame},
          {Step::MenuButton, menuOverPaused},
          {Step::Resize, menuOverPaused},
          {Step::CloseButton, pausedGame}}},
    };
    // A case may end with the menu still open, as the pause key one does. The next starts with the
    // proc and expects an open menu, so loading the level again must have closed the old one;
    // otherwise the proc would close it instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel();
        // Read before the first step, while the level runs, so that the paused rate is not taken
        // for the normal one.
        const float runningInterval = fw::Director::getInstance()->getAnimationInterval();
        int number = 0;
        float width = 1280.0f;
        for (const auto& [step, expected] : c.steps) {
            // The trace shows the step's index within the case, counted from 0.
            SCOPED_TRACE(number++);
            // Held, so that the old form can be looked at after it was replaced.
            const fw::RefPtr<vyk_Form> before = g_pMenuShell->GetMenuNodes().form;
            switch (step) {
            case Step::PauseButton:
                fingerOn(nodes.pauseButton).tap();
                break;
            case Step::MenuButton:
                fingerOn(nodes.menuButton).tap();
                break;
            case Step::CloseButton:
                // Fetched anew at each step: after a Resize the close button belongs to the
                // rebuilt form.
                ASSERT_TRUE(g_pMenuShell->GetMenuNodes().closeButton);
                fingerOn(g_pMenuShell->GetMenuNodes().closeButton).tap();
                break;
            case Step::OpenMenuProc:
                openMenuProc();
                break;
            case Step::Escape:
                pressEscape();
                break;
            case Step::Resize:
                // Switches between two widths so that every Resize step is a real change: the
                // first in a case goes from 1280 to 1600, a second would go back to 1280.
                width = width == 1280.0f ? 1600.0f : 1280.0f;
                resize(width, 800.0f);
                // Holding the old form also keeps its address from being reused, so different
                // pointers do mean a new form. A Resize step must follow one that opened the menu,
                // since before is read through below.
                EXPECT_NE(g_pMenuShell->GetMenuNodes().form.get(), before) << "built again";
                EXPECT_EQ(before->getParent(), nullptr) << "the old form is gone";
                break;
            }
            EXPECT_EQ(g_pMenuShell->IsMenuOpen(), expected.menu);
            if (expected.menu) {
                EXPECT_TRUE(menuOnScreen());
            }
            EXPECT_EQ(vykcom_GetCurrentScene()->IsPaused(), expected.paused);
            EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(),
                            expected.paused ? 1.0f / MenuShellClass::kPausedFrameRate : runningInterval);
            // The curtain belongs to the player's own pause; a menu opened over a running level
            // must not bring one.
            EXPECT_EQ(g_pMenuShell->GetCurtain() != nullptr, expected.curtain);
            EXPECT_EQ(nodes.playButton->isVisible(), expected.playShown);
            EXPECT_EQ(nodes.pauseButton->isVisible(), !expected.playShown);
            EXPECT_EQ(nodes.pauseButton->isEnabled(), expected.buttonsEnabled);
            EXPECT_EQ(nodes.playButton->isEnabled(), expected.buttonsEnabled);
        }
        // A case with one Resize ends at 1600, while width starts at 1280 again in the next case,
        // so the real size has to be put back to match.
        resize(1280.0f, 800.0f);
    }
}

TEST_F(MenuFormTest, WithoutTouchControlsThePauseKeyLeavesTheOpenMenuAlone)
{
    // Without touch controls the pause button hides while the level runs; a press of the key
    // would otherwise bring it back under the menu.
    g_TouchControls = false;
    enterLevel();
    // Makes sure the button is hidden to begin with; otherwise the check after the key presses
    // would say nothing about them.
    ASSERT_FALSE(nodes.pauseButton->isVisible());
    openMenuProc();
    pressEscape();
    // The checks follow the second press, so they judge the state after both strokes and not the
    // one in between.
    pressEscape();
    EXPECT_TRUE(g_pMenuShell->IsMenuOpen());
    EXPECT_FALSE(nodes.pauseButton->isVisible());
    EXPECT_FALSE(nodes.playButton->isVisible());
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
}

TEST_F(MenuFormTest, TheFormCoversTheSceneAndPlacesItsControlsOnTheBackground)
{
    enterLevel();
    openMenuProc();
    const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
    ASSERT_TRUE(menu.form && menu.background && menu.closeButton && menu.replayButton && menu.musicButton &&
                menu.soundButton && menu.exitButton && menu.levelList);
    const fw::Size visible = fw::Director::getInstance()->getVisibleSize();
    // Four times the visible size in each direction: for a visible 1280 x 800 the form is 5120 x
    // 3200.
    EXPECT_EQ(menu.form->getContentSize(), fw::Size(visible.width * 4, visible.height * 4));
    EXPECT_EQ(menu.form->getColor(), fw::Color3B(100, 100, 100));
    EXPECT_EQ(menu.form->getOpacity(), 160);
    // The bounding box includes the node's scale, so the places below hold for a background that
    // was scaled down as well.
    const fw::Rect back = menu.background->getBoundingBox();
    EXPECT_EQ(back.getMidX(), visible.width / 2);
    EXPECT_EQ(back.getMidY(), visible.height / 2);
    EXPECT_LE(back.size.width, visible.width) << "a wide background is scaled to the visible width";
    // The close button hangs in the background's top right corner, exit in its bottom left,
    // replay, music and sound one above the other in its first column.
    EXPECT_EQ(menu.closeButton->getBoundingBox().getMaxX(), back.getMaxX());
    EXPECT_EQ(menu.closeButton->getBoundingBox().getMaxY(), back.getMaxY());
    EXPECT_EQ(menu.exitButton->getBoundingBox().origin, back.origin);
    // The background is divided into ten columns and five rows. If it were 1000 x 500, u and r
    // would both be 100, and replay, music and sound would stand 50 from its left edge and 200,
    // 300 and 400 above its bottom.
    const float u = back.size.width / 10;
    const float r = back.size.height / 5;
    EXPECT_EQ(menu.replayButton->getPosition(), fw::Vec2(back.getMinX() + u / 2, back.getMinY() + 2 * r));
    EXPECT_EQ(menu.musicButton->getPosition(), fw::Vec2(back.getMinX() + u / 2, back.getMinY() + 3 * r));
    EXPECT_EQ(menu.soundButton->getPosition(), fw::Vec2(back.getMinX() + u / 2, back.getMinY() + 4 * r));
    EXPECT_EQ(menu.levelList->getPosition(), fw::Vec2(visible.width / 2, visible.height / 2));

    // The form takes the touches meant for what lies under it: the pause button does nothing.
    fingerOn(nodes.pauseButton).tap();
    // The level was running when the menu opened, so a tap that got through to the pause button
    // would show here as a visible play button.
    EXPECT_FALSE(nodes.playButton->isVisible());
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(MenuFormTest, ABackgroundWiderThanTheViewScalesTheControlsButTheSoundPanel)
{
    enterLevel();
    // The view's shape follows the window's: a square window leaves 800 points of width.
    vykcom_SetResolutionPolicy(3, 0.0f, 0.0f);
    // The resize comes after the policy change because it is what recomputes the design
    // resolution.
    resize(800.0f, 800.0f);
    openMenuProc();
    const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
    ASSERT_TRUE(menu.background && menu.closeButton && menu.musicPanel && menu.soundPanel && menu.levelList);
    const float visibleWidth = fw::Director::getInstance()->getVisibleSize().width;
    // The content size leaves the scale out, so this is the factor that fits the background to the
    // view: a picture 1000 wide in a view of 800 gives 0.8.
    const float s = visibleWidth / menu.background->getContentSize().width;
    // With a factor of 1 the scaled controls could not be told from the sound panel, which must
    // stay unscaled, so the test stops here.
    ASSERT_LT(s, 1.0f);
    EXPECT_FLOAT_EQ(menu.background->getBoundingBox().size.width, visibleWidth);
    for (const fw::Node* scaled : {static_cast<const fw::Node*>(menu.closeButton.get()),
                                   static_cast<const fw::Node*>(menu.exitButton.get()),
                                   static_cast<const fw::Node*>(menu.musicButton.get()),
                                   static_cast<const fw::Node*>(menu.musicPanel.get()),
                                   static_cast<const fw::Node*>(menu.levelList.get())})
        EXPECT_FLOAT_EQ(scaled->getScale(), s);
    EXPECT_FLOAT_EQ(menu.soundPanel->getScale(), 1.0f);
    vykcom_SetResolutionPolicy(2, 0.0f, 0.0f);
    resize(1280.0f, 800.0f);
}

TEST_F(MenuFormTest, OnTheStartSceneTheMenuHasNoReplayAndItsExitEndsTheProgram)
{
    ASSERT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start");
    vyk_ActivePlace* menuPlace = placeNamed("menu");
    ASSERT_NE(menuPlace, nullptr);
    ASSERT_NE(menuPlace->widgetProc.handler, nullptr) << "the start scene's MENU button calls \"openmenu\"";
    // Goes through the handler and parameters stored in the place, not straight to the proc, so
    // the scene's own wiring of the button is tested too.
    vykcom_CallProcFunction(vykEvent_WidgetProc, menuPlace->widgetProc.handler, vykcom_GetCurrentScene(),
                            menuPlace, &menuPlace->widgetProc.params, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(g_pMenuShell->IsMenuOpen());
    EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused());
    const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
    EXPECT_FALSE(menu.replayButton);
    ASSERT_TRUE(menu.exitButton);

    // The exit asks first: its confirm button shows; that one ends the program.
    fingerOn(menu.exitButton).tap();
    EXPECT_EQ(vykcom_AppState, vykAppState_Running);
    // The confirm button is the exit button's inner button. The first tap must leave the program
    // running and only make this one visible.
    vyk_Button* confirm = menu.exitButton->GetInnerButton();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isVisible());
    fingerOn(confirm).tap();
    EXPECT_NE(vykcom_AppState, vykAppState_Running) << "the exit was asked for";
}

TEST_F(MenuFormTest, AMissingPictureLeavesItsControlOutAndIsNamedOnceInTheScene)
{
    namespace fs = std::filesystem;
    const fs::path pictures = fs::path(writable) / "pictures";
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // A copy, because the search paths are replaced for each case and these have to be put back.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    const struct
    {
        // The flags show which control depends on which picture. Without the background all the
        // listed controls go; without the music picture its panel and slider go too; without the
        // slider's background the panel and slider go but the button stays; without the thumb only
        // the slider is lost.
        const char* removed;
        bool background;
        bool music;
        bool musicPanel;
        bool musicSlider;
        bool exit;
        bool list;
    } cases[] = {
        {"bg", false, false, false, false, false, false},
        {"music", true, false, false, false, true, true},
        {"sliderBg", true, true, false, false, true, true},
        {"sliderThumb", true, true, true, false, true, true},
        {"toexit", true, true, true, true, false, true},
        {"exit", true, true, true, true, true, true}, // a plain exit button without its confirm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        // Loaded while the normal search paths are in force, so only the menu meets the missing
        // picture. Each case also needs a new scene, since a picture is named once per scene.
        enterLevel();
        // Clearing the folder brings back the picture the previous case removed, and fs::copy
        // without options would fail on files that already exist.
        fs::remove_all(pictures);
        fs::create_directories(pictures);
        fs::copy(fs::path(VYK_DATA_DIR) / "r1280x800" / "menu", pictures / "menu");
        fs::remove(pictures / "menu" / (std::string(c.removed) + ".png"));
        // The copy becomes the only search path, so the removed picture cannot be found in the
        // normal data folder.
        files->setSearchPaths({pictures.string()});
        boxes.clear();
        openMenuProc();
        // Put back before the first assertion, so a failure that ends the test does not leave the
        // reduced paths behind.
        files->setSearchPaths(searchPaths);
        ASSERT_TRUE(g_pMenuShell->IsMenuOpen()) << "the menu opens all the same";
        EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused());
        const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
        EXPECT_EQ(bool(menu.background), c.background);
        EXPECT_EQ(bool(menu.musicButton), c.music);
        EXPECT_EQ(bool(menu.musicPanel), c.musicPanel);
        EXPECT_EQ(bool(menu.musicSlider), c.musicSlider);
        EXPECT_EQ(bool(menu.exitButton), c.exit);
        if (menu.exitButton) {
            // The inner confirm button must be missing in the "exit" case and present in every
            // other case that has an exit button. The std::string makes this a comparison of text,
            // not of pointers.
            EXPECT_EQ(menu.exitButton->GetInnerButton() == nullptr, std::string(c.removed) == "exit");
        }
        EXPECT_EQ(bool(menu.levelList), c.list);
        // Comparing the whole list demands exactly one message: for "bg" it is "Error: Cannot load
        // menu/bg.png" and nothing about the controls left out with it.
        EXPECT_EQ(boxes,
                  std::vector<std::string>{std::string("Error: Cannot load menu/") + c.removed + ".png"});

        // Named once in the scene: not again when built for a new size or opened again.
        resize(1600.0f, 800.0f);
        // The table has no column for the close button because it must be there in every case,
        // even without the background.
        ASSERT_TRUE(g_pMenuShell->GetMenuNodes().closeButton) << "the menu can be closed";
        fingerOn(g_pMenuShell->GetMenuNodes().closeButton).tap();
        EXPECT_FALSE(g_pMenuShell->IsMenuOpen());
        EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        openMenuProc();
        // The first call opens the menu again, the second closes it, so the case ends with no menu
        // open.
        openMenuProc();
        EXPECT_EQ(boxes.size(), 1u);
        resize(1280.0f, 800.0f);
    }
}

} // namespace
