// The program skeletons with two-colour tint draw with: the vertex carries a light colour
// (a_color, premultiplied) and a dark colour (a_color2, premultiplied by the same alpha), and
// each texel's straight colour t becomes t * light + (1 - t) * dark.
#pragma once

namespace fw {

class GLProgram;

namespace spine {

// Name of the dark-colour attribute.
extern const char* const TWO_COLOR_ATTRIBUTE;

// One program for the process (built from its sources once a GL context exists).
GLProgram* getTwoColorProgram();

} // namespace spine
} // namespace fw
