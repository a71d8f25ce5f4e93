// A stop request while a message box is up, seen from outside the program: once the stop has
// come, no new box process starts (SDL turns to its next way of showing a box as soon as the
// first one is ended) and none outlives the program. The program is a child process that
// shows a box on a display whose server accepts connections and never answers, so the process
// SDL forks to draw the box waits there; the desktop's dialog program is stood in by a script
// that records each start.
#include "platform/console.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// An X display ":N" served by a socket in the abstract namespace, where the X client library
// looks first. It takes connections and never answers them.
class SilentDisplay
{
public:
    SilentDisplay()
    {
        for (int number = 3900; number < 4000 && _listener < 0; ++number) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            path.copy(address.sun_path + 1, sizeof address.sun_path - 2);
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0) {
                _listener = fd;
                _name = ":" + std::to_string(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        for (int fd : _clients)
            ::close(fd);
        if (_listener >= 0) ::close(_listener);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    const std::string& name() const { return _name; }

    // True once a client connected within seconds; the connection is kept open.
    bool awaitClient(int seconds)
    {
        pollfd wait{_listener, POLLIN, 0};
        if (::poll(&wait, 1, seconds * 1000) != 1) return false;
        const int client = ::accept(_listener, nullptr, nullptr);
        if (client < 0) return false;
        _clients.push_back(client);
        return true;
    }

private:
    int _listener = -1;
    std::string _name;
    std::vector<int> _clients;
};

// The living processes whose parent is this one.
std::vector<pid_t> livingChildren()
{
    std::vector<pid_t> found;
    DIR* processes = ::opendir("/proc");
    if (!processes) return found;
    while (const dirent* entry = ::readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(text.substr(nameEnd + 1));
        char state = 0;
        long parent = 0;
        if (fields >> state >> parent && parent == ::getpid() && state != 'Z') found.push_back(pid);
    }
    ::closedir(processes);
    return found;
}

// The exit status of pid, or -1 when it has not ended within seconds.
int awaitExit(pid_t pid, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MessageBoxStop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A box process the program leaves behind becomes a child of the test, where it is seen.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        folder = ::testing::TempDir() + "box_stop_" + std::to_string(::getpid());
        ::mkdir(folder.c_str(), 0700);
        starts = folder + "/starts";
        std::remove(starts.c_str());
        const std::string dialog = folder + "/zenity";
        std::ofstream(dialog) << "#!/bin/sh\necho $$ >> \"$VYK_TEST_BOX_PIDS\"\nexec /bin/sleep 600\n";
        ::chmod(dialog.c_str(), 0700);
    }

    void TearDown() override
    {
        for (pid_t left : livingChildren()) {
            ::kill(left, SIGKILL);
            ::waitpid(left, nullptr, 0);
        }
        std::remove(starts.c_str());
        std::remove((folder + "/zenity").c_str());
        ::rmdir(folder.c_str());
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // Starts the program: it shows a box on display, after a stop request when stopFirst, and
    // ends once showMessageBox returned: 0 when its close handler ran, 3 when not.
    pid_t startProgram(const std::string& display, bool stopFirst) const
    {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("PATH", folder.c_str(), 1);
        ::setenv("VYK_TEST_BOX_PIDS", starts.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        static bool handled = false;
        platform::setConsoleCloseHandler([](int) { handled = true; });
        if (stopFirst) platform::requestConsoleClose();
        platform::showMessageBox("The level could not be loaded.", "Stop test");
        ::_exit(handled ? 0 : 3);
    }

    std::string dialogStarts() const
    {
        std::ifstream file(starts);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    std::string folder;
    std::string starts;
};

TEST_F(MessageBoxStop, NoBoxProcessStartsAfterTheStopAndNoneOutlivesTheProgram)
{
    SilentDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no abstract socket for a display could be made";
    const pid_t program = startProgram(display.name(), false);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(display.awaitClient(30)) << "SDL's box process never reached the display";
    EXPECT_EQ(dialogStarts(), "") << "the dialog program started while SDL's own box was up";

    ASSERT_EQ(::kill(program, SIGTERM), 0);
    EXPECT_EQ(awaitExit(program, 30), 0) << "the program did not end after the stop";
    EXPECT_EQ(dialogStarts(), "") << "a dialog program was started after the stop";
    EXPECT_EQ(livingChildren(), std::vector<pid_t>()) << "a box process outlived the program";
}

TEST_F(MessageBoxStop, AStopBeforeTheBoxShowsNoBoxAndRunsTheCloseHandler)
{
    SilentDisplay display;
    ASSERT_FALSE(display.name().empty());
    const pid_t program = startProgram(display.name(), true);
    ASSERT_GT(program, 0);
    EXPECT_EQ(awaitExit(program, 30), 0) << "the close handler did not run, or the program hung on the box";
    EXPECT_FALSE(display.awaitClient(0)) << "a box was started although the stop came first";
    EXPECT_EQ(dialogStarts(), "");
    EXPECT_EQ(livingChildren(), std::vector<pid_t>());
}

} // namespace
