// GameSceneTest: the game as the program launches it, without a window: a headless director,
// the application made with the game's launch callback (every hook and game proc bound), the
// sample data's r1280x800 resources and a fresh writable folder for the state and settings
// files. The game-state shell is made as the launch makes it. Message boxes are collected.
// load() loads a sample scene through the engine's loader, so the game's hooks run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/sample_resources.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/file_utils.h"
#include "game/app/game_launch.h"
#include "game/app/game_hooks.h"
#include "game/state/chest_state.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace gametest {

// A chest of the display as the state sees it, for scenes without the display.
class StandInChest : public ChestState
{
public:
    StandInChest(std::string name, std::vector<ChestItemState> items) : _name(std::move(name)), _items(std::move(items))
    {
    }
    const std::string& GetChestName() const override { return _name; }
    std::vector<ChestItemState>& Items() override { return _items; }
    int GetCurrentIndex() const override { return _current; }
    void SetCurrentIndex(int index) override { _current = index; }
    void Refresh() override { ++refreshes; }
    void ApplyCurrentItem(vyk_Character*) override { ++applied; }

    int refreshes = 0;
    int applied = 0;

private:
    std::string _name;
    std::vector<ChestItemState> _items;
    int _current = -1;
};

class GameSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from the engine's settings and empty player bindings, as a fresh
        // program does: an earlier test's launch (the game's own options, its players) or the
        // devices it joined must not decide which character a device steers here.
        vykcom_ResetOptionSettings();
        vykcom_ConkeyReset();
        namespace fs = std::filesystem;
        writable = (fs::temp_directory_path() / ("tarvel_game_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string() +
                   "/";
        fs::remove_all(writable);
        fs::create_directories(writable);
        headless = std::make_unique<fwtest::HeadlessDirector>();
        headless->view()->setPollHook([] { vykcom_RunPollCallback(); });
        StateFileName = "Tarvel.st";
        app = std::make_unique<vyk_Application>("Tarvel", GameLaunchCallback);
        vykcom_SetAppState(vykAppState_Running);
        vykcom_SetSleepTillClock([this] { return waitClock += 0.05; });
        previousBoxHandler = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + ": " + text); });
        ASSERT_TRUE(vyktest::useSampleResources());
        fw::FileUtils::getInstance()->setWritablePath(writable);
        g_Money = 0;
        g_Energy = 0.0f;
        g_TouchControls = false;
        EnsureGameStateShell();
    }

    void TearDown() override
    {
        // The silent output keeps a test's sounds live until stopped, and the music profile
        // remembers when it last started a track (a start within its minimum delay is refused
        // and tried again frames later): the next test starts with a fresh engine.
        fw::experimental::AudioEngine::end();
        g_LeftChest = nullptr;
        g_RightChest = nullptr;
        vykcom_SetPollCallback({});
        vykcom_TeardownScene(nullptr);
        ReleaseGameStateShell();
        ResetGameGlobals();
        app.reset();
        headless.reset();
        vykcom_SetCurrentScene(nullptr);
        vykcom_SetSleepTillClock({});
        platform::setMessageBoxHandler(previousBoxHandler);
        vykcom_ResetResources();
        fw::FileUtils::destroyInstance();
        std::filesystem::remove_all(writable);
    }

    // Loads a sample scene of type "rlub"; fails the test when it is not made.
    vyk_Scene* load(const char* name)
    {
        vyk_Scene* scene = vykcom_LoadScene(name, "rlub", false, nullptr, nullptr);
        EXPECT_NE(scene, nullptr) << name;
        return scene;
    }

    static vyk_ActivePlace* placeNamed(const char* name)
    {
        return vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name));
    }

    std::string writable;
    std::vector<std::string> boxes;
    std::unique_ptr<fwtest::HeadlessDirector> headless;
    std::unique_ptr<vyk_Application> app;

private:
    double waitClock = 0.0;
    platform::MessageBoxHandler previousBoxHandler;
};

// A game scene test on level A1 as the launch loads it, with its hero and the game-state shell
// at hand.
class LevelA1Test : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(load("A1"), nullptr);
        hero = vykcom_GetCharacterAt(-1);
        ASSERT_NE(hero, nullptr);
        shell = g_GameStateShell;
    }

    vyk_Character* hero = nullptr;
    GameStateShellClass* shell = nullptr;
};

} // namespace gametest
