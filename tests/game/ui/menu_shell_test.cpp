// The menu shell made by the launch: pause and resume through the buttons of a level's display
// (the frame rate and the scene paused, the pause group shown, the curtain drawn), only on
// ENDED, the give-up button that costs one life, and the display's nodes forgotten at a scene
// change.
#include "game/ui/menu_shell.h"

#include <gtest/gtest.h>

#include "engine/core/app/application.h"
#include "engine/core/scene/movie_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "framework/scene/layer_color.h"
#include "game/app/game_hooks.h"
#include "game/ui/game_ui_fixture.h"

namespace {

using gametest::GameUiTest;
using Touch = fw::ui::Widget::TouchEventType;

// Every test starts in a running A1 with the touch controls on, and works either by tapping the
// display's buttons or by calling the shell's handlers directly with a null sender.
class MenuShellTest : public GameUiTest
{
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so without this return
        // the body would go on with a launch that failed.
        if (HasFatalFailure()) return;
        ASSERT_NE(g_pMenuShell, nullptr) << "made by the launch";
        g_TouchControls = true; // the pause button shows with the touch controls
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
        nodes = g_pMenuShell->GetDisplayNodes();
        // The casts give the braced list one element type, which the loop needs to deduce it.
        // Checking the pointers here lets the tests use them without checks of their own.
        for (fw::Node* node :
             {nodes.hudLayer, static_cast<fw::Node*>(nodes.pauseButton),
              static_cast<fw::Node*>(nodes.playButton), static_cast<fw::Node*>(nodes.menuButton),
              static_cast<fw::Node*>(nodes.giveUpButton), static_cast<fw::Node*>(nodes.keyboardGuideButton),
              static_cast<fw::Node*>(nodes.padGuideButton)})
            ASSERT_NE(node, nullptr) << "the level's display hands its buttons to the shell";
    }

    // True only when the whole group has switched: one of the five buttons still hidden, or the
    // pause button still showing, makes it false.
    bool pauseGroupShown() const
    {
        bool all = true;
        for (fw::Node* node : {nodes.playButton, nodes.menuButton, nodes.giveUpButton,
                               nodes.keyboardGuideButton, nodes.padGuideButton})
            all = all && node->isVisible();
        return all && !nodes.pauseButton->isVisible();
    }

    // A copy taken in SetUp, not a view into the shell. After a scene change it still holds A1's
    // pointers, which may then be compared but not followed.
    MenuShellNodes nodes;
};

TEST_F(MenuShellTest, PauseAndPlayButtonsPauseAndResumeTheGame)
{
    // Read before the pause, so that the resume is held to the interval that was really in use and
    // not to a fixed number.
    const float running = fw::Director::getInstance()->getAnimationInterval();
    vyk_Scene* scene = vykcom_GetCurrentScene();

    fingerOn(nodes.pauseButton).tap();
    // A paused game draws 20 frames a second, 0.05 s each.
    EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), 1.0f / 20.0f);
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_TRUE(pauseGroupShown());
    fw::LayerColor* curtain = g_pMenuShell->GetCurtain();
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getParent(), scene->GetCurtainLayer());
    EXPECT_EQ(curtain->getLocalZOrder(), MenuShellClass::kCurtainZ);
    EXPECT_EQ(curtain->getColor(), fw::Color3B(0, 0, 0));
    // 160 of 255 is about 63 percent black, so the paused level still shows through.
    EXPECT_EQ(curtain->getOpacity(), 160);

    // Paused again (the pause key): one curtain.
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    EXPECT_EQ(g_pMenuShell->GetCurtain(), curtain);
    // The pause curtain once, beside the level's game-over layer.
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 2u);

    fingerOn(nodes.playButton).tap();
    EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), running);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_TRUE(nodes.pauseButton->isVisible());
    EXPECT_FALSE(nodes.playButton->isVisible());
    EXPECT_FALSE(nodes.padGuideButton->isVisible());
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 1u) << "the game-over layer alone";
}

TEST_F(MenuShellTest, HandlersActOnlyWhenATouchEnds)
{
    // Each handler gets the other touch types in the state where acting on them would show: Pause
    // while the scene runs, Resume while it is paused.
    for (Touch type : {Touch::BEGAN, Touch::MOVED, Touch::CANCELED}) {
        g_pMenuShell->Pause(nullptr, type);
        EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    }
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    for (Touch type : {Touch::BEGAN, Touch::MOVED, Touch::CANCELED}) {
        g_pMenuShell->Resume(nullptr, type);
        EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused());
    }
    g_pMenuShell->Resume(nullptr, Touch::ENDED);
    EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
}

TEST_F(MenuShellTest, ASceneChangeForgetsTheDisplayAndTheCurtain)
{
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    ASSERT_NE(g_pMenuShell->GetCurtain(), nullptr);
    // Two kinds of change are covered: A2 has a display of its own that replaces the old nodes,
    // while the start scene hands over none, so there the nodes have to be cleared.
    ASSERT_NE(load("A2"), nullptr);
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    const MenuShellNodes& next = g_pMenuShell->GetDisplayNodes();
    EXPECT_NE(next.pauseButton, nullptr) << "the next level's display";
    EXPECT_NE(next.pauseButton, nodes.pauseButton);
    ASSERT_NE(load("start"), nullptr);
    EXPECT_EQ(g_pMenuShell->GetDisplayNodes().hudLayer, nullptr);
    EXPECT_EQ(g_pMenuShell->GetDisplayNodes().pauseButton, nullptr);
    EXPECT_EQ(g_pMenuShell->GetDisplayNodes().padGuideButton, nullptr);
    // Nothing of the old scenes is touched: resuming works on the new scene alone.
    g_pMenuShell->Resume(nullptr, Touch::ENDED);
    EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
}

// Giving up takes two taps with time between them: the first turns the button's sprite and leaves
// the game paused, the second resumes it and takes the life.
TEST_F(MenuShellTest, TheGiveUpButtonResumesAndCostsOneLifeOnceConfirmed)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    const float capacity = hero->Life().capacity;
    const struct
    {
        int32_t count;
        float health;
        int32_t countAfter;
        float healthAfter;
    } cases[] = {
        {3, 40.0f, 2, capacity}, // the next life begins with full health
        {1, capacity, 0, capacity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Sets count and health afresh, so a case does not depend on what the one before it left.
        hero->SetLife(c.count, c.health, 0.0f, true);
        fingerOn(nodes.pauseButton).tap();
        fingerOn(nodes.giveUpButton).tap();
        EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused()) << "the first tap only turns the sprite";
        EXPECT_EQ(hero->Life().count, c.count);
        // 70 frames of 1/60 s are about 1.17 s, time for the sprite to turn before the confirming
        // tap.
        headless->frames(70, 1.0f / 60.0f);
        fingerOn(nodes.giveUpButton).tap();
        EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        EXPECT_TRUE(nodes.pauseButton->isVisible());
        EXPECT_EQ(hero->Life().count, c.countAfter);
        EXPECT_FLOAT_EQ(hero->Life().health, c.healthAfter);
        // A give-up at once after asks for its own confirmation: one tap costs nothing.
        fingerOn(nodes.pauseButton).tap();
        fingerOn(nodes.giveUpButton).tap();
        // Two seconds pass with no second tap: the game stays paused and the count stays as it
        // was.
        headless->frames(2 * 60, 1.0f / 60.0f);
        EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused());
        EXPECT_EQ(hero->Life().count, c.countAfter);
        // Resumes by the play button, because the next round begins with a tap on the pause
        // button, which is hidden during a pause.
        fingerOn(nodes.playButton).tap();
        // The give-up button's sprite turns back before the next case.
        headless->frames(400, 1.0f / 60.0f);
    }
    // Giving up the last life is the hero's death: without a respawn point the level starts
    // again, running.
    hero->SetLife(0, 40.0f, 0.0f, true);
    // Kept only to be compared with the scene after the restart.
    vyk_Scene* level = vykcom_GetCurrentScene();
    fingerOn(nodes.pauseButton).tap();
    fingerOn(nodes.giveUpButton).tap();
    headless->frames(70, 1.0f / 60.0f);
    fingerOn(nodes.giveUpButton).tap();
    // The restart is looked for one frame after the confirming tap.
    headless->frame();
    vyk_Scene* again = vykcom_GetCurrentScene();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, level);
    EXPECT_EQ(again->GetSceneName(), "A1");
    EXPECT_FALSE(again->IsPaused());
    // Asks the shell again, since the fixture's copy still points at the buttons of the level that
    // was replaced.
    EXPECT_TRUE(g_pMenuShell->GetDisplayNodes().pauseButton->isVisible());
}

TEST_F(MenuShellTest, TheGuideButtonsPlayTheKeyboardAndGamePadMovies)
{
    const struct
    {
        fw::ui::Widget* button;
        const char* skeleton;
        const char* animation;
    } guides[] = {
        {nodes.keyboardGuideButton, "guide/keyboard.json", "keyboard_move"},
        {nodes.padGuideButton, "guide/gamepad.json", "gamepad_move"},
    };
    // The movie runs over the paused level, so the same scene object is expected back, not a
    // freshly loaded one.
    vyk_Scene* level = vykcom_GetCurrentScene();
    for (const auto& guide : guides) {
        SCOPED_TRACE(guide.skeleton);
        fingerOn(nodes.pauseButton).tap();
        fingerOn(guide.button).tap();
        // The movie is looked up one frame after the tap that asks for it.
        headless->frame();
        vyk_MovieScene_Armature* movie = vyk_MovieScene_Armature::RunningMovie();
        ASSERT_NE(movie, nullptr);
        ASSERT_NE(movie->GetArmature(), nullptr) << "the movie's skeleton is shipped";
        // Searched for as a part of the file name, so a folder in front of it does not matter.
        EXPECT_NE(movie->GetArmature()->GetJsonFile().find(guide.skeleton), std::string::npos);
        EXPECT_EQ(movie->GetArmature()->GetCurrentAnimationName(), guide.animation);
        // The movie plays out and the paused level comes back.
        for (int i = 0; i < 600 && vyk_MovieScene_Armature::RunningMovie(); ++i)
            headless->frame(1.0f / 30.0f);
        // The wait above ends after 600 frames of 1/30 s, 20 s of movie time, so a movie that
        // never finishes fails here instead of hanging the test.
        EXPECT_EQ(vykcom_GetCurrentScene(), level);
        // Leaves the level running, so that the next guide's round can tap the pause button again.
        g_pMenuShell->Resume(nullptr, Touch::ENDED);
    }
}

TEST_F(MenuShellTest, TheCloseReleasesTheShell)
{
    // Calls the close handler directly, with the level still loaded; the shell's global pointer
    // must be null afterwards.
    EXPECT_EQ(GameProcAppClose(vykEvent_AppClose, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(g_pMenuShell, nullptr);
}

} // namespace
