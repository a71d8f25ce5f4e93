// Message boxes of the game program, on an X server of the test's own so that each of the two
// ways SDL shows a box runs: where the server has no fonts for it, SDL starts the desktop's
// dialog program (stood in by tests/fixtures/message_box, built as "zenity"); where it has
// them, SDL draws the box itself in a process it forks. Either way a stop signal while a box
// is up ends the program promptly, and no box process and no box window outlive it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "game/program_run.h"

namespace {

using namespace vyktest;

// An Xvfb server started by the test, with the system's X fonts or with none but the server's
// own two.
class OwnXServer
{
public:
    explicit OwnXServer(bool withFonts)
    {
        int channel[2];
        if (::pipe(channel) != 0) return;
        std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(channel[1]), "-nolisten", "tcp",
                                           "-screen", "0", "1280x800x24"};
        if (!withFonts) arguments.insert(arguments.end(), {"-fp", "built-ins"});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            ::close(channel[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(channel[1]);
        // The server writes its display number once it listens.
        std::string number;
        pollfd wait{channel[0], POLLIN, 0};
        char c = 0;
        while (_pid > 0 && ::poll(&wait, 1, 30000) == 1 && ::read(channel[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(channel[0]);
        if (!number.empty()) _display = ":" + number;
    }

    ~OwnXServer()
    {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }

    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& display() const { return _display; }
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// The titles of the windows on screen other than the program's own.
std::vector<std::string> boxTitles(Display* display, pid_t program)
{
    const Window programWindow = windowOf(display, program);
    std::vector<std::string> titles;
    for (Window window : topLevelWindows(display)) {
        XWindowAttributes attributes;
        if (window != programWindow && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            titles.push_back(titleOf(display, window));
    }
    return titles;
}

// The living processes whose parent is this one, other than those named.
std::vector<pid_t> childProcessesExcept(const std::vector<pid_t>& known)
{
    std::vector<pid_t> found;
    DIR* processes = ::opendir("/proc");
    if (!processes) return found;
    while (const dirent* entry = ::readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0 || std::find(known.begin(), known.end(), pid) != known.end()) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (name) state parent ...": the name may hold blanks and brackets.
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

enum class BoxWay
{
    DialogProgram, // no X fonts: SDL starts the dialog program
    DrawnBySdl,    // X fonts: SDL draws the box in a forked process
};

class ProgramWithBoxes : public ::testing::TestWithParam<BoxWay>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        // A box process the program leaves behind becomes a child of the test, where it is seen.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        pidFile = ::testing::TempDir() + "tarvel_boxes_" + std::to_string(::getpid());
        std::remove(pidFile.c_str());
        server = std::make_unique<OwnXServer>(GetParam() == BoxWay::DrawnBySdl);
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        display = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display, nullptr);
        if (GetParam() == BoxWay::DrawnBySdl) {
            // The font SDL's own box asks for.
            int count = 0;
            char** fonts = XListFonts(display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", 1, &count);
            if (fonts) XFreeFontNames(fonts);
            if (count == 0) GTEST_SKIP() << "the X server has no fonts here (tools/install-deps.sh installs them)";
        }
    }

    void TearDown() override
    {
        // What the program failed to end is ended here.
        for (pid_t left : childProcessesExcept({server ? server->pid() : -1})) {
            ::kill(left, SIGKILL);
            ::waitpid(left, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
        display = nullptr;
        server.reset();
        std::remove(pidFile.c_str());
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    std::vector<std::string> environment() const
    {
        // The dialog program is found only where the box should come through it.
        const std::string path = GetParam() == BoxWay::DialogProgram ? std::string(VYK_BUILD_DIR) + "/tests/dialog_stand_in"
                                                                     : ::testing::TempDir();
        return {"DISPLAY=" + server->display(), "PATH=" + path, "VYK_TEST_BOX_PIDS=" + pidFile};
    }

    bool dialogProgramRan() const
    {
        std::ifstream pids(pidFile);
        long pid = 0;
        return static_cast<bool>(pids >> pid);
    }

    std::unique_ptr<OwnXServer> server;
    Display* display = nullptr;
    std::string pidFile;
};

TEST_P(ProgramWithBoxes, StopSignalWhileABoxIsUpEndsTheProgramAndTheBox)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::string title;
        int status;
        bool launched; // the application was made before the box
    } cases[] = {
        {{"@F1280x720"}, "Application close", 1, false}, // the refusal of a command line without "@f"
        {{"@f1280x720", "@Z"}, "", 0, true},               // a bad zoom, titled by its empty value
        {{"@f1280x720", "@INFOSYS"}, "System", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        ProgramRun run(c.arguments, true, environment());
        const std::vector<std::string> box{c.title};
        ASSERT_TRUE(pollFor(kStartSeconds, [&] { return boxTitles(display, run.pid()) == box; }))
            << "no box on screen\n" << run.log();
        EXPECT_EQ(dialogProgramRan(), GetParam() == BoxWay::DialogProgram);
        // The log reaches its file before the box waits, the box's own line last.
        EXPECT_EQ(linesStartingWith(run.log(), "[" + c.title + "] ").size(), 1u) << run.log();

        ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
        EXPECT_EQ(run.waitForExit(10.0), c.status) << "the program did not end within 10 s";
        // A box the stop signalled may take a moment to go after the program ended.
        EXPECT_TRUE(pollFor(2.0, [&] { return childProcessesExcept({server->pid()}).empty(); }))
            << "a box process is left";
        EXPECT_TRUE(pollFor(2.0, [&] { return topLevelWindows(display).empty(); })) << "a window is left";

        const std::string log = run.log();
        EXPECT_TRUE(linesStartingWith(log, "Tarvel: hook applaunch").empty()) << "the launch went on";
        EXPECT_TRUE(linesStartingWith(log, "Load scene").empty()) << "a scene was loaded after the stop";
        if (c.launched) {
            EXPECT_EQ(linesStartingWith(log, "Application shutdown").size(), 1u) << log;
        }
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, ProgramWithBoxes, ::testing::Values(BoxWay::DialogProgram, BoxWay::DrawnBySdl),
                         [](const ::testing::TestParamInfo<BoxWay>& info) {
                             return info.param == BoxWay::DialogProgram ? "ThroughTheDialogProgram"
                                                                        : "DrawnBySdl";
                         });

} // namespace
