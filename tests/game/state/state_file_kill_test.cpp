// The state file survives a program killed while it saves: a child saves the state in a loop
// and is killed with SIGKILL at a random moment, fifty times; each time the file reads back
// whole.
#include "game/state/game_state_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"

namespace {

TEST(StateFileKill, EveryKillLeavesAWholeFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tarvel_kill_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fw::FileUtils::getInstance()->setWritablePath(folder.string());
    StateFileName = "Tarvel.st";
    GameStateShellClass* shell = EnsureGameStateShell();
    // A state of many levels, so that a save takes a while.
    for (int level = 0; level < 150; ++level)
        for (const char* name : {"money", "Art0", "lifecount", "Health", "Energy", "black_gun;bomb3"})
            shell->GetStateMap()[std::to_string(level) + "_" + name] = fw::Value(level);
    ASSERT_TRUE(shell->SaveGameState());

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 30);
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int generation = 0;; ++generation) {
                shell->GetStateMap()["generation"] = fw::Value(generation);
                shell->SaveGameState();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        ReleaseGameStateShell();
        shell = EnsureGameStateShell();
        fw::LogCapture log;
        shell->LoadGameState();
        ASSERT_FALSE(log.contains("Error load state file")) << "round " << round;
        ASSERT_GE(shell->GetStateMap().size(), 900u) << "round " << round;
    }
    ReleaseGameStateShell();
    fw::FileUtils::destroyInstance();
    fs::remove_all(folder);
}

} // namespace
