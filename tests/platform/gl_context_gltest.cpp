// The GL context stand-ins on a real context (Xvfb, Mesa's software GL): the version string
// is the context's own, and the swap interval set is the one read back.
#include "platform/gl_info.h"
#include "platform/swap_interval.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>

TEST(GLContextStandIns, VersionAndSwapIntervalComeFromTheCurrentContext)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gl_context_gltest", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();

    const std::string version = platform::glVersionString();
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version[0]))) << version; // "major.minor ..."
    EXPECT_NE(version.find('.'), std::string::npos) << version;

    // A driver may refuse an interval; one it takes is the one in force afterwards.
    for (int interval : {1, 0}) {
        if (platform::setSwapInterval(interval)) {
            EXPECT_EQ(platform::getSwapInterval(), interval);
        }
    }

    SDL_GL_MakeCurrent(window, nullptr);
    EXPECT_EQ(platform::glVersionString(), "") << "no context current";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
