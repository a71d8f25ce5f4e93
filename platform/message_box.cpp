// Message boxes through SDL, or standard error when there is no display.
#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/console.h"
#include "platform/console_log.h"

namespace platform {

namespace {
bool enabled = true;

// How often the waiting thread looks for a stop request, and how long it waits for an ended
// box to return once its helper process was asked to stop, and again once it was killed.
constexpr auto kStopPollInterval = std::chrono::milliseconds(20);
constexpr auto kBoxEndGrace = std::chrono::seconds(1);

constexpr int kStopSignals[] = {SIGHUP, SIGTERM, SIGINT};

// Set once the wait for a box gives up on it. It lives in memory shared with the processes
// the box's thread forks, so that a child reads the value of the moment it starts, not the
// one its copy of the program's memory held when it was forked.
class BoxStopFlag
{
public:
    BoxStopFlag()
    {
        void* memory = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) _flag = new (memory) std::atomic<int>(0);
    }
    ~BoxStopFlag()
    {
        if (_flag) ::munmap(_flag, sizeof(std::atomic<int>));
    }
    BoxStopFlag(const BoxStopFlag&) = delete;
    BoxStopFlag& operator=(const BoxStopFlag&) = delete;

    void set()
    {
        if (_flag) _flag->store(1);
    }
    bool isSet() const { return _flag && _flag->load() != 0; }

private:
    std::atomic<int>* _flag = nullptr;
};

// The stop flag of the box the calling thread shows; null on every other thread.
thread_local const BoxStopFlag* boxStop = nullptr;

// A process forked by a box's thread (SDL draws its own box in a forked child, or starts a
// dialog program from one) would inherit the thread's blocked stop signals and the program's
// handlers, and so outlive a stop request. A child that starts after the wait gave up on the
// box ends at once: the signals sent to the box's processes may have gone out before it
// existed. Any other child gets the default reactions back.
extern "C" void resetStopSignalsInBoxChild()
{
    if (boxStop == nullptr) return;
    if (boxStop->isSet()) ::_exit(127);
    sigset_t stops;
    sigemptyset(&stops);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signal : kStopSignals) {
        sigaddset(&stops, signal);
        sigaction(signal, &defaultAction, nullptr);
    }
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

void resetStopSignalsOfBoxChildren()
{
    static const bool installed = pthread_atfork(nullptr, nullptr, resetStopSignalsInBoxChild) == 0;
    (void)installed;
}

MessageBoxHandler& customHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

bool hasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// One box shown on a thread of its own, so that the program's thread can give up waiting.
struct ShownBox
{
    std::atomic<bool> done{false};
    std::atomic<pid_t> thread{0};
    BoxStopFlag stop;
};

// Sends signal to the processes the box's thread started (the dialog program, or the child
// in which SDL draws the box), so that no box outlives the wait.
void signalBoxProcesses(pid_t thread, int signal)
{
    if (thread == 0) return;
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (long pid = 0; children >> pid;)
        if (pid > 0) ::kill(static_cast<pid_t>(pid), signal);
}

// Polls done until it holds or limit passes, running eachPoll before every look.
template <typename Predicate, typename Action>
bool waitFor(Predicate done, std::chrono::steady_clock::duration limit, Action eachPoll)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        eachPoll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(kStopPollInterval);
    }
}

// Shows the box and waits until the user closes it or a stop (a console close request) comes.
// On a stop the box is taken down where that can be done, and the close request is handled
// at once, so the program ends by its usual path instead of going on behind the box.
void showAndWait(const std::string& text, const std::string& title)
{
    // A stop that came before the box: no box is started, the close request is handled.
    if (isConsoleCloseRequested()) {
        pollConsoleClose();
        return;
    }
    resetStopSignalsOfBoxChildren();
    auto box = std::make_shared<ShownBox>();
    std::thread shower([box, text, title] {
        // Stop signals go to the waiting thread, which decides what becomes of the box.
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : kStopSignals)
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        boxStop = &box->stop;
        box->thread = static_cast<pid_t>(::syscall(SYS_gettid));
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
        boxStop = nullptr;
        box->done = true;
    });
    const auto forever = std::chrono::steady_clock::duration::max() / 2;
    waitFor([&box] { return box->done.load() || isConsoleCloseRequested(); }, forever, [] {});
    const auto boxEnded = [&box] { return box->done.load(); };
    if (!box->done) {
        // From here on no process of the box's thread may live: those that start end
        // themselves, and those that run are signalled on every poll, since SDL starts the
        // next way of showing a box as soon as one fails.
        box->stop.set();
        const auto signalEvery = [&box](int signal) {
            return [&box, signal] { signalBoxProcesses(box->thread, signal); };
        };
        if (!waitFor(boxEnded, kBoxEndGrace, signalEvery(SIGTERM)))
            waitFor(boxEnded, kBoxEndGrace, signalEvery(SIGKILL));
    }
    // A box that could not be taken down stays with its thread until the program ends.
    if (box->done)
        shower.join();
    else
        shower.detach();
    pollConsoleClose();
}

void showDefault(const std::string& text, const std::string& title)
{
    const std::string line = "[" + title + "] " + text;
    writeConsoleLine(line.data(), line.size());
    flushConsoleLog();
    if (hasDisplay()) showAndWait(text, title);
}
} // namespace

void showMessageBox(const std::string& text, const std::string& title)
{
    if (!enabled) return;
    // The lines that led to the box are on the console while it waits.
    flushConsoleLog();
    if (customHandler()) {
        customHandler()(text, title);
        return;
    }
    showDefault(text, title);
}

void setMessageBoxesEnabled(bool on)
{
    enabled = on;
}

bool areMessageBoxesEnabled()
{
    return enabled;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(customHandler());
    customHandler() = std::move(handler);
    return old;
}

} // namespace platform
