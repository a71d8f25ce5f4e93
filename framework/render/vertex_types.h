// Vertex layouts shared by the renderer and the nodes that feed it: a position with a byte
// colour and a texture coordinate (the layout every batched draw uses), quads of four such
// vertices, and a bare 2-D texture coordinate.
#pragma once

#include "framework/base/color.h"
#include "framework/base/vec3.h"

namespace fw {

struct Tex2F
{
    float u = 0.0f;
    float v = 0.0f;
};

struct V3F_C4B_T2F
{
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Corner order of a quad: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad
{
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must be packed: the GL attribute offsets rely on it");

} // namespace fw
