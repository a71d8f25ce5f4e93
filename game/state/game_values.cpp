// The running game's values.
#include "game/state/game_values.h"

// Keeps the run's shared values as plain globals, with one setter that bounds the energy.
int g_Money = 0;
float g_Energy = 0.0f;
bool g_TouchControls = false;
int g_RespawnPlaceIndex = -1;

bool SetEnergy(float value)
{
    const float energy = value > 0.0f ? value : 0.0f;
    // From 80, a value of 130 is stored whole; from 100 it gives 100 and false.
    if (energy > 100.0f && g_Energy >= 100.0f) {
        g_Energy = 100.0f;
        return false;
    }
    g_Energy = energy;
    return true;
}
