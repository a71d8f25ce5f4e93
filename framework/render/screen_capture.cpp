// Screen capture: glReadPixels of the viewport, flipped to top-first rows, saved as PNG.
#include "framework/render/screen_capture.h"

#include "framework/base/log.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/image.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

namespace fw {
namespace utils {

// Pixels pass through two CPU buffers of equal size, one in GL's bottom-first row order and one in
// the file's top-first order; both early returns come before either is allocated.
bool captureScreen(const std::string& filename)
{
    if (!GL::isContextReady()) {
        log("captureScreen: no GL context to read %s from", filename.c_str());
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    if (width <= 0 || height <= 0) {
        log("captureScreen: empty viewport");
        return false;
    }
    // Four bytes per RGBA pixel, widened before multiplying so that the buffer size is not
    // computed in int.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    // GL's row 0 is the bottom one: with height 3, output rows 0, 1, 2 come from rows 2, 1, 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes,
                    &topDown[static_cast<std::size_t>(row) * rowBytes]);
    }
    // The window's alpha channel is blending residue, not transparency.
    for (std::size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255;
    return Image::savePixelsToPNG(filename, topDown.data(), width, height);
}

} // namespace utils
} // namespace fw
