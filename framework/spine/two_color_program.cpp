// Sources of the two-colour tint program. Texels are premultiplied (rgb = t * a), so
// rgb * light + (a - rgb) * dark is the premultiplied form of t * light + (1 - t) * dark.
#include "framework/spine/two_color_program.h"

#include "framework/render/glprogram.h"

namespace fw {
namespace spine {

const char* const TWO_COLOR_ATTRIBUTE = "a_color2";

namespace {

const char* const VERTEX_SOURCE = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec4 a_color2;
attribute vec2 a_texCoord;
varying vec4 v_light;
varying vec4 v_dark;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_light = a_color;
    v_dark = a_color2;
    v_texCoord = a_texCoord;
}
)";

const char* const FRAGMENT_SOURCE = R"(
varying vec4 v_light;
varying vec4 v_dark;
varying vec2 v_texCoord;
void main()
{
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor.rgb = texel.rgb * v_light.rgb + (texel.a - texel.rgb) * v_dark.rgb;
    gl_FragColor.a = texel.a * v_light.a;
}
)";

} // namespace

GLProgram* getTwoColorProgram()
{
    // Kept for the life of the process; it rebuilds itself under a new context.
    static GLProgram* const program = [] {
        GLProgram* made = GLProgram::createWithByteArrays(VERTEX_SOURCE, FRAGMENT_SOURCE);
        if (made) made->retain();
        return made;
    }();
    return program;
}

} // namespace spine
} // namespace fw
