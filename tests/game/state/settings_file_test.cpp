// The settings file through scene loads: the volumes of a scene are written when it is left
// and read into every scene entered; values outside 0..1 are clamped, a file that is no value
// map is ignored, and with no scene nothing is written.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/base/file_utils.h"
#include "game/game_scene_fixture.h"

namespace {

using gametest::GameSceneTest;

class SettingsFileTest : public GameSceneTest
{
protected:
    std::string path() const { return writable + "Tarvel.set"; }
    void writeText(const std::string& text)
    {
        std::ofstream out(path());
        out << text;
    }
};

TEST_F(SettingsFileTest, AVolumeSetInOneSceneReachesTheNextOnes)
{
    vyk_Scene* start = load("start");
    ASSERT_NE(start, nullptr);
    const float defaultSound = start->GetSoundVolume();
    EXPECT_FALSE(fw::FileUtils::getInstance()->isFileExist(path())) << "no file: the defaults stay";
    start->SetSoundVolume(0.25f);
    start->StoreMusicVolume(0.75f);

    vyk_Scene* level = load("A1");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(level->GetMusicVolume(), 0.75f);
    vyk_Scene* back = load("start");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->GetSoundVolume(), 0.25f) << "the start scene reads the file too";
    EXPECT_NE(defaultSound, 0.25f);
}

TEST_F(SettingsFileTest, BadFilesAndValuesAreIgnoredOrClamped)
{
    // The scene's own volumes, read with no settings file.
    vyk_Scene* plain = load("A2");
    ASSERT_NE(plain, nullptr);
    const float defaultSound = plain->GetSoundVolume();
    const float defaultMusic = plain->GetMusicVolume();
    vykcom_TeardownScene(nullptr);
    vykcom_SetCurrentScene(nullptr);
    constexpr float kDefault = -1.0f;
    const struct
    {
        const char* name;
        const char* text;
        float sound;
        float music;
    } cases[] = {
        {"only music", "<plist><dict><key>MusicVolume</key><real>0.3</real></dict></plist>", kDefault, 0.3f},
        {"out of range",
         "<plist><dict><key>SoundVolume</key><real>-2</real><key>MusicVolume</key><real>7</real></dict></plist>", 0.0f,
         1.0f},
        {"wrong types",
         "<plist><dict><key>SoundVolume</key><string>loud</string><key>MusicVolume</key><array/></dict></plist>",
         kDefault, kDefault},
        {"no value map", "SoundVolume=0.3\nMusicVolume=0.2", kDefault, kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(c.text);
        vyk_Scene* scene = load("A2");
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->GetSoundVolume(), c.sound == kDefault ? defaultSound : c.sound);
        EXPECT_FLOAT_EQ(scene->GetMusicVolume(), c.music == kDefault ? defaultMusic : c.music);
        vykcom_TeardownScene(nullptr);
        vykcom_SetCurrentScene(nullptr);
        std::remove(path().c_str());
    }
    // A refused value would read as 0 (a text or a list) or as the numbers of the text that is
    // no value map: the defaults tell them apart.
    for (float wrong : {0.0f, 0.3f, 0.2f}) {
        EXPECT_NE(defaultSound, wrong);
        EXPECT_NE(defaultMusic, wrong);
    }
}

TEST_F(SettingsFileTest, ClosingWithoutASceneWritesNothing)
{
    vykcom_SetCurrentScene(nullptr);
    GameStateShellClass::SaveSettings();
    EXPECT_FALSE(fw::FileUtils::getInstance()->isFileExist(path()));
}

} // namespace
