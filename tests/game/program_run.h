// ProgramRun: the game program as a user starts it, tarvel_release run in the sample data
// folder with its standard output and error in one log file that the test reads back; the
// helpers of the program tests that look at its log, find its window, close it and click in it
// with xdotool; and ProgramUserFolderTest, a fixture whose runs share a fresh user folder.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace vyktest {

constexpr double kStartSeconds = 120.0; // software GL on a loaded machine starts slowly
constexpr double kEndSeconds = 30.0;

// One run of the program, its standard output and error going to one log file.
class ProgramRun
{
public:
    // extraEnvironment holds "NAME=value" entries that replace the test's own; program, when
    // not empty, names another build of the program than this build tree's.
    ProgramRun(const std::vector<std::string>& arguments, bool withDisplay,
               const std::vector<std::string>& extraEnvironment = {}, const std::string& program = {})
    {
        _logPath = ::testing::TempDir() + "tarvel_run_" + std::to_string(::getpid()) + "_" +
                   std::to_string(counter++) + ".log";
        std::vector<std::string> argv{program.empty() ? std::string(VYK_BUILD_DIR) + "/game/tarvel_release" : program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (text.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
            if (replacedBy(extraEnvironment, text)) continue;
            if (!withDisplay && (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0))
                continue;
            env.push_back(text);
        }
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        if (!withDisplay) env.push_back("SDL_VIDEODRIVER=dummy");
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());

        // Everything the child needs is made before the fork.
        std::vector<char*> argPointers = pointersTo(argv);
        std::vector<char*> envPointers = pointersTo(env);
        const int log = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        _pid = ::fork();
        if (_pid == 0) {
            if (log < 0 || ::chdir(VYK_DATA_DIR) != 0) ::_exit(126);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::execve(argPointers[0], argPointers.data(), envPointers.data());
            ::_exit(127);
        }
        if (log >= 0) ::close(log);
    }

    ~ProgramRun()
    {
        if (_pid > 0 && !_exited) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        std::remove(_logPath.c_str());
    }

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return _pid; }
    const std::string& logPath() const { return _logPath; }

    // True while the program has not ended.
    bool running()
    {
        if (!_exited && ::waitpid(_pid, &_status, WNOHANG) == _pid) _exited = true;
        return !_exited;
    }

    std::string log() const
    {
        std::ifstream file(_logPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // True once the log holds line as a whole line; false when the program ended or the time
    // ran out first.
    bool waitForLine(const std::string& line, double seconds)
    {
        return waitUntil(seconds, [&] { return hasLine(log(), line); });
    }

    // The exit status, or -1 when the program did not end in time (it is then killed) or was
    // ended by a signal.
    int waitForExit(double seconds)
    {
        waitUntil(seconds, [] { return false; });
        if (!_exited) return -1;
        return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
    }

    static bool hasLine(const std::string& text, const std::string& line)
    {
        std::istringstream lines(text);
        for (std::string each; std::getline(lines, each);)
            if (each == line) return true;
        return false;
    }

private:
    static bool replacedBy(const std::vector<std::string>& entries, const std::string& entry)
    {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& each : entries)
            if (each.rfind(name, 0) == 0) return true;
        return false;
    }

    static std::vector<char*> pointersTo(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    template <typename Done> bool waitUntil(double seconds, Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            if (!_exited && ::waitpid(_pid, &_status, WNOHANG) == _pid) _exited = true;
            if (_exited) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

    static inline int counter = 0;
    std::string _logPath;
    pid_t _pid = -1;
    bool _exited = false;
    int _status = 0;
};

// The lines of the log that begin with prefix, in order.
inline std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// Windows of other processes come and go while a test looks at them: one destroyed between
// being listed and being asked about draws a BadWindow (or, for its picture, BadDrawable)
// error, which Xlib's default handler answers by ending the test program. Such a question
// fails instead, as the Xlib call's result tells; every other error goes to the handler that
// was installed before.
inline XErrorHandler& handlerBeforeVanishedWindows()
{
    static XErrorHandler previous = nullptr;
    return previous;
}

inline int ignoreVanishedWindow(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    XErrorHandler previous = handlerBeforeVanishedWindows();
    return previous ? previous(display, error) : 0;
}

// Installs ignoreVanishedWindow once for the test program; the window helpers below call it
// before they list windows.
inline void tolerateVanishedWindows()
{
    static const bool installed = [] {
        handlerBeforeVanishedWindows() = XSetErrorHandler(ignoreVanishedWindow);
        return true;
    }();
    (void)installed;
}

// The top-level window to which the program with the process id gave its id, or 0.
inline Window windowOf(Display* display, pid_t pid)
{
    tolerateVanishedWindows();
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window found = 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// The top-level windows of the display.
inline std::vector<Window> topLevelWindows(Display* display)
{
    tolerateVanishedWindows();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        windows.assign(children, children + count);
    if (children) XFree(children);
    return windows;
}

// The title of a window, "" when it has none.
inline std::string titleOf(Display* display, Window window)
{
    XTextProperty name{};
    std::string title;
    if (XGetWMName(display, window, &name) && name.value) title.assign(reinterpret_cast<char*>(name.value), name.nitems);
    if (name.value) XFree(name.value);
    return title;
}

// Asks a window to close as a window manager does (WM_DELETE_WINDOW).
inline bool askToClose(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &event) != 0;
}

// Asks the program's window to close as a window manager does. False when the program has no
// window.
inline bool closeWindowOf(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool sent = false;
    if (const Window window = windowOf(display, pid)) sent = askToClose(display, window);
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

// Closes the shown top-level window titled title as a user closes a message box. False when
// no such window is shown.
inline bool closeWindowTitled(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool sent = false;
    for (Window window : topLevelWindows(display)) {
        XWindowAttributes attributes;
        if (!sent && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
            titleOf(display, window) == title)
            sent = askToClose(display, window);
    }
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

// The window point (pixels) of a design point, in the 1280 x 720 window of "@f1280x720", which
// shows the 1280 x 800 design points at 0.9 from x = 64.
inline std::pair<int, int> windowPointOf(float x, float y)
{
    return {static_cast<int>(64 + x * 0.9f), static_cast<int>(720 - y * 0.9f)};
}

// The pixels of a width x height piece of the program's window whose top left corner is at
// (left, top), one 0xRRGGBB word each, row by row; empty when the window or its picture
// cannot be had.
inline std::vector<unsigned long> pixelsOf(pid_t pid, int left, int top, int width, int height)
{
    std::vector<unsigned long> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XWindowAttributes attributes;
    const Window window = windowOf(display, pid);
    if (window && XGetWindowAttributes(display, window, &attributes) && left >= 0 && top >= 0 &&
        attributes.height >= top + height && attributes.width >= left + width) {
        if (XImage* image = XGetImage(display, window, left, top, width, height, AllPlanes, ZPixmap)) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels.push_back(XGetPixel(image, x, y) & 0xffffffUL);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}

// Whether xdotool, the tool the program tests click with as a user's pointer would, is
// installed.
inline bool haveXdotool()
{
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// A left click with xdotool at the design point (x, y) of the program's window: the pointer
// moves there and rests, then the button goes down and, a moment later, up. False when the
// program has no window or xdotool failed.
inline bool xdotoolClick(pid_t pid, float x, float y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = windowOf(display, pid);
    XCloseDisplay(display);
    if (!window) return false;
    const auto [windowX, windowY] = windowPointOf(x, y);
    const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " +
                                std::to_string(windowX) + " " + std::to_string(windowY) +
                                " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1";
    return std::system(command.c_str()) == 0;
}

// A left click at the design point {x, y} of the program's window (see xdotoolClick).
inline bool click(ProgramRun& run, const float (&point)[2])
{
    return xdotoolClick(run.pid(), point[0], point[1]);
}

// Asks done every 100 ms until it answers true or the seconds have passed; its last answer.
template <typename Done> bool pollFor(double seconds, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return done();
}

// Closes the program's window as a user does and expects it to end cleanly.
inline void closeAndExpectACleanEnd(ProgramRun& run)
{
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return closeWindowOf(run.pid()); })) << "the window was not found";
    EXPECT_EQ(run.waitForExit(kEndSeconds), 0) << run.log();
}

// A fresh user folder (XDG_DATA_HOME) for the runs of one test, removed at its end; the test
// is skipped without xdotool.
class ProgramUserFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
        home = ::testing::TempDir() + "tarvel_home_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/Tarvel");
    }
    void TearDown() override
    {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    // The program in a 1280 x 720 window, once its start scene runs; extraEnvironment holds
    // further "NAME=value" entries for it.
    std::unique_ptr<ProgramRun> launch(std::vector<std::string> extraEnvironment = {})
    {
        extraEnvironment.push_back("XDG_DATA_HOME=" + home);
        auto run = std::make_unique<ProgramRun>(std::vector<std::string>{"@f1280x720"}, true, extraEnvironment);
        EXPECT_TRUE(run->waitForLine("text=start scene in r1280x800", kStartSeconds)) << run->log();
        return run;
    }

    std::string stateFile() const { return home + "/Tarvel/Tarvel.st"; }
    std::string settingsFile() const { return home + "/Tarvel/Tarvel.set"; }

    std::string home;
};

} // namespace vyktest
