// A game pad plugged into the game program of a program test: the stand-in library
// (tests/fixtures/game_pad) preloaded into the program reads the pad's state from a file that
// this class writes. The program's own pad backend polls it as it polls a real pad.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL_gamecontroller.h>

namespace vyktest {

class StandInPad
{
public:
    // A pad whose state file lies in folder; it is unplugged until the first set().
    explicit StandInPad(const std::string& folder) : _path(folder + "/stand_in_pad") { unplug(); }
    ~StandInPad() { unplug(); }

    // What the program's environment needs to see the pad.
    std::vector<std::string> environment() const
    {
        return {"LD_PRELOAD=" + std::string(VYK_BUILD_DIR) + "/tests/libpad_stand_in.so", "VYK_STAND_IN_PAD=" + _path};
    }

    // Plugs the pad in (if it was not) with these buttons held and the left stick at leftX
    // (-32768 to 32767); the file is replaced whole, so the program never reads half a state.
    bool set(std::initializer_list<SDL_GameControllerButton> held, int leftX = 0)
    {
        unsigned long buttons = 0;
        for (SDL_GameControllerButton button : held) buttons |= 1ul << button;
        const std::string temporary = _path + ".new";
        std::FILE* file = std::fopen(temporary.c_str(), "w");
        if (!file) return false;
        std::fprintf(file, "%lu %d 0 0 0 0 0\n", buttons, leftX);
        std::fclose(file);
        return std::rename(temporary.c_str(), _path.c_str()) == 0;
    }

    void unplug() { std::filesystem::remove(_path); }

private:
    std::string _path;
};

} // namespace vyktest
