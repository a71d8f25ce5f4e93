// The menu's volume controls: the music and sound buttons show and hide their slider panels
// (the level grid takes no touches while one shows), the sliders start at the scene's volumes
// and set them at once, and the volumes reach the settings file when the scene is left and
// when the program closes, and come back in the next scene.
#include <gtest/gtest.h>

#include "engine/core/app/application.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/file_utils.h"
#include "game/app/game_hooks.h"
#include "game/app/game_procs.h"
#include "game/ui/game_ui_fixture.h"
#include "game/ui/menu_shell.h"

namespace {

class MenuVolumeTest : public gametest::GameUiTest
{
protected:
    static const MenuFormNodes& openMenu()
    {
        GameProcOpenMenu(0x50001, vykcom_GetCurrentScene(), nullptr, nullptr, 0, 0, 0, 0);
        return g_pMenuShell->GetMenuNodes();
    }

    fw::ValueMap settings() const
    {
        return fw::FileUtils::getInstance()->getValueMapFromFile(writable + "Tarvel.set");
    }

    static float valueOf(const fw::ValueMap& map, const char* key)
    {
        const auto found = map.find(key);
        return found == map.end() ? -1.0f : found->second.asFloat();
    }
};

TEST_F(MenuVolumeTest, EachVolumeButtonShowsItsOwnPanelAndTheGridWaitsMeanwhile)
{
    ASSERT_NE(load("A1"), nullptr);
    const MenuFormNodes& menu = openMenu();
    ASSERT_TRUE(menu.musicButton && menu.soundButton && menu.musicPanel && menu.soundPanel && menu.levelList);
    EXPECT_FALSE(menu.musicPanel->isVisible());
    EXPECT_FALSE(menu.soundPanel->isVisible());
    const struct
    {
        vyk_Button* button;
        bool musicShown;
        bool soundShown;
        bool gridEnabled;
    } steps[] = {
        {menu.musicButton, true, false, false},
        {menu.musicButton, false, false, true},
        {menu.soundButton, false, true, false},
        {menu.soundButton, false, false, true},
    };
    int number = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(number++);
        fingerOn(step.button).tap();
        EXPECT_EQ(menu.musicPanel->isVisible(), step.musicShown);
        EXPECT_EQ(menu.soundPanel->isVisible(), step.soundShown);
        EXPECT_EQ(menu.levelList->isEnabled(), step.gridEnabled);
    }
}

TEST_F(MenuVolumeTest, SlidersSetTheVolumesAtOnceAndTheFileKeepsThemForTheNextScene)
{
    vyk_Scene* level = load("A1");
    ASSERT_NE(level, nullptr);
    level->SetSoundVolume(0.4f);
    level->StoreMusicVolume(0.6f);
    const MenuFormNodes& menu = openMenu();
    ASSERT_TRUE(menu.musicSlider && menu.soundSlider);
    EXPECT_EQ(menu.musicSlider->getPercent(), 60) << "the sliders start at the scene's volumes";
    EXPECT_EQ(menu.soundSlider->getPercent(), 40);

    // A touch on the bar moves the ball there and sets the volume at once.
    fingerOn(menu.musicButton).tap();
    fingerOn(menu.musicSlider, 0.25f).tap();
    EXPECT_NEAR(level->GetMusicVolume(), 0.25f, 0.02f);
    fingerOn(menu.musicButton).tap();
    fingerOn(menu.soundButton).tap();
    fingerOn(menu.soundSlider, 0.75f).tap();
    EXPECT_NEAR(level->GetSoundVolume(), 0.75f, 0.02f);
    const float music = level->GetMusicVolume();
    const float sound = level->GetSoundVolume();

    // Leaving the scene writes them; the next scene reads them.
    vyk_Scene* start = load("start");
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(valueOf(settings(), "MusicVolume"), music);
    EXPECT_FLOAT_EQ(valueOf(settings(), "SoundVolume"), sound);
    EXPECT_FLOAT_EQ(start->GetMusicVolume(), music);
    EXPECT_FLOAT_EQ(start->GetSoundVolume(), sound);

    // Changed on the start scene and the program closed at once: the close writes them.
    const MenuFormNodes& startMenu = openMenu();
    ASSERT_TRUE(startMenu.musicSlider);
    EXPECT_EQ(startMenu.musicSlider->getPercent(), static_cast<int>(music * 100));
    fingerOn(startMenu.musicButton).tap();
    fingerOn(startMenu.musicSlider, 0.9f).tap();
    const float closedWith = start->GetMusicVolume();
    EXPECT_NEAR(closedWith, 0.9f, 0.02f);
    GameProcAppClose(vykEvent_AppClose, nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(valueOf(settings(), "MusicVolume"), closedWith);
    EXPECT_FLOAT_EQ(valueOf(settings(), "SoundVolume"), sound);
}

} // namespace
