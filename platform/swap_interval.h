// Vertical sync: the swap interval of the OpenGL context current on the calling thread, set
// through SDL. It stands in for the swap-interval extension function a desktop driver offers.
#pragma once

namespace platform {

// Makes each buffer swap wait for this many vertical blanks (0 off, 1 vertical sync). False
// when no OpenGL context is current or the driver refuses the interval.
bool setSwapInterval(int interval);

// The interval in force on the current context; 0 without one.
int getSwapInterval();

} // namespace platform
