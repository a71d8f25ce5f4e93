// GameUiTest: the game launched as the program launches it (the application's launch runs the
// game's hooks, so the interface sounds are named and the menu shell made) and its first
// scene loaded, with the silent audio output recording every sound started. Helpers tap
// widgets through the window's event queue and read the sounds played since the last look.
#pragma once

#include <string>
#include <vector>

#include "framework/audio/audio_engine.h"
#include "framework/runtime/director.h"
#include "game/game_scene_fixture.h"
#include "game/ui/menu_shell.h"
#include "support/window_touches.h"

namespace gametest {

class GameUiTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        const char* name = nullptr;
        const char* type = nullptr;
        ASSERT_TRUE(vykcom_ApplicationLaunch(&name, &type, nullptr));
        vykcom_SetAppState(vykAppState_Running);
        ASSERT_NE(name, nullptr);
        firstScene = name;
        ASSERT_NE(load(name), nullptr);
        headless->frame();
        soundsPlayed();
    }

    void TearDown() override
    {
        fw::experimental::AudioEngine::stopAll();
        GameSceneTest::TearDown();
        ReleaseMenuShell();
    }

    // The files of the sounds started since the last call, in order.
    static std::vector<std::string> soundsPlayed()
    {
        std::vector<std::string> files;
        for (const auto& sound : fw::experimental::AudioEngine::takeSilentlyPlayed())
            files.push_back(sound.filePath);
        return files;
    }

    fwtest::Finger fingerOn(const fw::Node* node, float share = 0.5f)
    {
        return fwtest::Finger(*headless, fwtest::windowPointOn(headless->view(), node, share));
    }

    // Adds node to the current scene's top layer, as the display and the menu put theirs.
    static void addToScreen(fw::Node* node, int z = 12) { vykcom_GetCurrentScene()->AddToTopLayer(node, z); }

    std::string firstScene;
};

// The three interface sounds the launch names.
inline const std::string kPressSound = "sounds/uibtn_dn.mp3";
inline const std::string kReleaseSound = "sounds/uibtn_up.mp3";
inline const std::string kCancelSound = "sounds/uibtn_cl.mp3";

} // namespace gametest
