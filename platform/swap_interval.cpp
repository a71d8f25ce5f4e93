// Vertical sync through SDL's swap interval.
#include "platform/swap_interval.h"

#include <SDL.h>

namespace platform {

bool setSwapInterval(int interval)
{
    if (!SDL_GL_GetCurrentContext()) return false;
    // SDL answers 0 on success, -1 when the driver cannot change the interval.
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int getSwapInterval()
{
    if (!SDL_GL_GetCurrentContext()) return 0;
    return SDL_GL_GetSwapInterval();
}

} // namespace platform
