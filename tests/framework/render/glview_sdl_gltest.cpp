// The SDL window: SDL events pushed into its queue come out of pollEvents() as framework
// events (touch 0 from the left button, keys without auto-repeat, text only while the IME
// keyboard is open), window events update size and close flag, and programs built under an
// earlier window's context are rebuilt under this one.
#include "framework/base/autorelease_pool.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_custom.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_custom.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/touch.h"
#include "framework/window/glview_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds hand-made SDL events to a real 400 x 300 window and compares what the listeners record.
// The fixture opens the window, gives it to the Director with a 200 x 150 design size, so that one
// design point is two pixels, and empties the SDL queue. A test then registers listeners, queues
// events with the push helpers and calls pollEvents(), during which the callbacks run. Each helper
// stamps its event with the view's window id. The full-screen test stands outside the fixture and
// opens its own window.
class GLViewSDLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Director is a singleton that may be left from an earlier test; dropping it first
        // gives this test a fresh dispatcher.
        fw::Director::destroyInstance();
        view = fw::GLViewSDL::createWithRect("glview_sdl_gltest", fw::Rect(0, 0, 400, 300));
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        view->setDesignResolutionSize(200, 150, fw::ResolutionPolicy::SHOW_ALL);
        fw::Director::getInstance()->setOpenGLView(view);
        dispatcher = fw::Director::getInstance()->getEventDispatcher();
        // Drop whatever the window system queued while the window opened.
        SDL_PumpEvents();
        // SDL_FlushEvents() removes just what is already in the queue, so the pump has to run
        // first to bring in events the system still holds. A leftover motion or focus event could
        // otherwise reach the test's first pollEvents().
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        // The Director goes first, then the pool, which may hold the last references to the view
        // and the listeners.
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void pushMouseButton(Uint32 type, Uint8 button, int x, int y)
    {
        // Zeroed so that the fields not set here have a defined value. SDL_PushEvent() copies the
        // event, so a local variable is enough.
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(view->getWindow());
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // The event carries no button state, so a move counts as a drag because a left press came
    // before it in the queue.
    void pushMotion(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(view->getWindow());
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    void pushKey(Uint32 type, SDL_Keycode key, bool repeat)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(view->getWindow());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    // data1 and data2 are the new width and height for a size change; the focus and close events
    // leave them at 0.
    void pushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(view->getWindow());
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    fw::GLViewSDL* view = nullptr;
    fw::EventDispatcher* dispatcher = nullptr;
};

// One pollEvents() handles seven queued events in order. Comparing the whole list also catches
// callbacks that must not come: the motion before the press, the right button and the motion after
// the release leave no entry. The drag to pixel x 120 is design x 120 / 2 = 60.
TEST_F(GLViewSDLTest, LeftButtonIsTouchZeroInDesignPoints)
{
    std::vector<std::string> seen;
    auto* listener = fw::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](fw::Touch* touch, fw::Event*) {
        seen.push_back("began " + std::to_string(touch->getID()) + " " +
                       std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                       std::to_string(static_cast<int>(touch->getLocation().y)));
        return true;
    };
    listener->onTouchMoved = [&](fw::Touch* touch, fw::Event*) {
        seen.push_back("moved " + std::to_string(static_cast<int>(touch->getLocation().x)));
    };
    listener->onTouchEnded = [&](fw::Touch*, fw::Event*) { seen.push_back("ended"); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // The window is twice the design size: pixel (100, 50) is design point (50, 150 - 25).
    pushMotion(10, 10); // no button held: no touch
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 50);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    pushMotion(120, 50);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50);
    pushMotion(140, 50);
    view->pollEvents();

    const std::vector<std::string> expected = {"began 0 50,125", "moved 60", "ended"};
    EXPECT_EQ(seen, expected);
}

TEST_F(GLViewSDLTest, KeysAndTextInput)
{
    std::vector<std::string> seen;
    auto* keys = fw::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](fw::EventKeyboard::KeyCode code, fw::Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(code)));
    };
    keys->onKeyReleased = [&](fw::EventKeyboard::KeyCode code, fw::Event*) {
        seen.push_back("up " + std::to_string(static_cast<int>(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    auto* text =
        fw::EventListenerCustom::create(fw::GLViewSDL::EVENT_TEXT_INPUT, [&](fw::EventCustom* event) {
            // The user data is read as a zero-terminated string and copied at once, so the record
            // does not depend on the event's lifetime.
            seen.push_back(std::string("text ") + static_cast<const char*>(event->getUserData()));
        });
    dispatcher->addEventListenerWithFixedPriority(text, 1);

    auto pushText = [this](const char* typed) {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(view->getWindow());
        // The text field is a fixed array; SDL_strlcpy() cuts longer text to fit and writes the
        // final zero.
        SDL_strlcpy(event.text.text, typed, sizeof(event.text.text));
        SDL_PushEvent(&event);
    };
    pushKey(SDL_KEYDOWN, SDLK_a, false);
    pushKey(SDL_KEYDOWN, SDLK_a, true); // auto-repeat: dropped
    pushKey(SDL_KEYUP, SDLK_a, false);
    pushText("ignored"); // the IME keyboard is closed
    // This poll must run before the keyboard opens, or the text pushed above would be handled with
    // the keyboard already open.
    view->pollEvents();
    view->setIMEKeyboardState(true);
    pushText("h\xC3\xA9");
    view->pollEvents();
    view->setIMEKeyboardState(false);

    // 124 is the framework key code expected for SDLK_a. The typed text ends in a two-byte UTF-8
    // character, which has to arrive unchanged.
    const std::vector<std::string> expected = {"down 124", "up 124", "text h\xC3\xA9"};
    EXPECT_EQ(seen, expected);
}

TEST_F(GLViewSDLTest, WindowEventsUpdateSizeAndCloseFlag)
{
    // Nothing resizes the real window, so the frame size has to come from the event's data. With
    // the design size still 200 x 150 the scale becomes 800 / 200 = 4.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    view->pollEvents();
    EXPECT_EQ(view->getFrameSize(), fw::Size(800, 600));
    EXPECT_FLOAT_EQ(view->getScaleX(), 4.0f);
    EXPECT_FALSE(view->isFocused());
    EXPECT_FALSE(view->windowShouldClose());

    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    view->pollEvents();
    EXPECT_TRUE(view->windowShouldClose());
}

// A plain TEST, because the fixture would open its 400 x 300 window first. This view is not given
// to the Director, so clearing the pool is the cleanup.
TEST(GLViewSDLFullScreenTest, FullScreenTakesTheDesktopSize)
{
    fw::GLViewSDL* view = fw::GLViewSDL::createWithFullScreen("full");
    ASSERT_NE(view, nullptr);
    SDL_DisplayMode mode;
    // The mode is filled in just when the call returns 0, so a failure has to stop the test before
    // its size is used.
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_EQ(view->getFrameSize(), fw::Size(static_cast<float>(mode.w), static_cast<float>(mode.h)));
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(GLViewSDLTest, ProgramsFromAnEarlierContextAreRebuilt)
{
    fw::GLProgram* program =
        fw::GLProgramCache::getInstance()->getGLProgram(fw::GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(program, nullptr);
    program->use();
    ASSERT_TRUE(program->isLinked());
    const unsigned int generation = fw::GL::getContextGeneration();

    // A second window replaces the first one's context.
    fw::Director::destroyInstance();
    // From here on the fixture's view and dispatcher must not be used. The program is still
    // reachable because the program cache keeps it.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    fw::GLViewSDL* second = fw::GLViewSDL::createWithRect("second", fw::Rect(0, 0, 64, 64));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fw::GL::getContextGeneration(), generation + 1);
    // The same program object is used again. Its old GL name belonged to the first context, so
    // use() has to build it anew in this one.
    program->use();
    EXPECT_TRUE(program->isLinked());
    GLint current = 0;
    // Asks GL itself and not the state cache, which could still remember a program of the first
    // context. glIsProgram() then confirms that the name exists in the current context.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->getProgram());
    EXPECT_TRUE(glIsProgram(program->getProgram()));
}

} // namespace
