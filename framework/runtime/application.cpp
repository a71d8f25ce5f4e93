// Application: the run loop, signal flag and locale queries.
#include "framework/runtime/application.h"

#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"

#include <SDL.h>

#include <cassert>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <thread>

namespace fw {

namespace {
// Drives the program from launch to shutdown: run() launches, takes the view from the Director,
// hooks the stop signals and loops over frames until the view closes, the Director is purged or a
// signal arrives. The signal handler only sets a flag, which the loop polls between frames.
// Language queries read the environment anew on each call and do not depend on the loop.
Application* s_application = nullptr;
volatile std::sig_atomic_t s_stopRequested = 0;

// Runs in signal context, where little is allowed, so it does no more than write a volatile
// sig_atomic_t.
extern "C" void onStopSignal(int)
{
    s_stopRequested = 1;
}

// Hooks SIGINT and SIGTERM for the run, unless the program handles them itself already (the
// console close handler does); restores the old dispositions when it goes.
class StopSignalHooks
{
public:
    StopSignalHooks()
    {
        for (int i = 0; i < 2; ++i) {
            struct sigaction current
            {
            };
            sigaction(kSignals[i], nullptr, &current);
            // A signal that is already handled or ignored is left alone; _installed stays false
            // for it, so the destructor does not touch it either.
            if (current.sa_handler != SIG_DFL) continue;
            struct sigaction action
            {
            };
            action.sa_handler = onStopSignal;
            sigemptyset(&action.sa_mask);
            _installed[i] = sigaction(kSignals[i], &action, &_old[i]) == 0;
        }
    }
    ~StopSignalHooks()
    {
        for (int i = 0; i < 2; ++i)
            if (_installed[i]) sigaction(kSignals[i], &_old[i], nullptr);
    }
    StopSignalHooks(const StopSignalHooks&) = delete;
    StopSignalHooks& operator=(const StopSignalHooks&) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction _old[2]{};
    bool _installed[2] = {false, false};
};

// The language part of the locale the environment names ("de_DE.UTF-8" -> "de").
std::string environmentLanguage()
{
    // The first variable that yields a two-letter code wins. "C.UTF-8" passes the comparisons but
    // is cut to "C", one letter long, so the search moves on to the next variable.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0) continue;
        std::string code(value, std::strcspn(value, "_.@"));
        if (code.size() == 2) return code;
    }
    return "en";
}

struct LanguageEntry
{
    const char* code;
    Application::LanguageType type;
};

constexpr LanguageEntry kLanguages[] = {
    {"en", Application::LanguageType::ENGLISH},   {"zh", Application::LanguageType::CHINESE},
    {"fr", Application::LanguageType::FRENCH},    {"it", Application::LanguageType::ITALIAN},
    {"de", Application::LanguageType::GERMAN},    {"es", Application::LanguageType::SPANISH},
    {"nl", Application::LanguageType::DUTCH},     {"ru", Application::LanguageType::RUSSIAN},
    {"ko", Application::LanguageType::KOREAN},    {"ja", Application::LanguageType::JAPANESE},
    {"hu", Application::LanguageType::HUNGARIAN}, {"pt", Application::LanguageType::PORTUGUESE},
    {"ar", Application::LanguageType::ARABIC},    {"nb", Application::LanguageType::NORWEGIAN},
    {"pl", Application::LanguageType::POLISH},    {"tr", Application::LanguageType::TURKISH},
    {"uk", Application::LanguageType::UKRAINIAN}, {"ro", Application::LanguageType::ROMANIAN},
    {"bg", Application::LanguageType::BULGARIAN},
};
} // namespace

Application::Application()
{
    assert(!s_application && "Application: only one instance may exist at a time");
    s_application = this;
}

Application::~Application()
{
    // With asserts compiled out a second instance takes over the slot; the check keeps the older
    // one from clearing it when it is destroyed.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance()
{
    return s_application;
}

bool Application::wasStopRequested()
{
    return s_stopRequested != 0;
}

Application::LanguageType Application::getCurrentLanguage()
{
    const std::string code = environmentLanguage();
    for (const LanguageEntry& entry : kLanguages)
        if (code == entry.code) return entry.type;
    // The table lists Norwegian only as "nb"; the general code "no" and Nynorsk "nn" are mapped
    // here.
    if (code == "no" || code == "nn") return LanguageType::NORWEGIAN;
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    // Kept in a member so that the returned pointer outlives this call; the next call overwrites
    // the text.
    _languageCode = environmentLanguage();
    return _languageCode.c_str();
}

bool Application::openURL(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("Application::openURL: cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

int Application::run()
{
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("Application::run: no view was set while launching; nothing to run");
        director->purgeDirector();
        return 1;
    }
    // purgeDirector() drops the Director's reference to the view, yet the loop condition still
    // asks the view afterwards, so run() holds its own until the end.
    view->retain();

    // Cleared before the hooks go in, so a stop from an earlier run does not end this one. It is
    // not cleared afterwards, so wasStopRequested() still answers once run() has returned.
    s_stopRequested = 0;
    {
        const StopSignalHooks hooks;
        runLoop(director, view);
    }
    director->purgeDirector();
    view->release();
    return 0;
}

void Application::runLoop(Director* director, GLView* view)
{
    double lastFrame = utils::gettime();
    while (!view->windowShouldClose() && !director->isPurged()) {
        if (s_stopRequested) {
            view->end();
            break;
        }
        const double now = utils::gettime();
        // Read on every pass, so a new interval takes effect without restarting the loop.
        const double interval = _animationInterval;
        if (interval <= 0.0 || now - lastFrame >= interval) {
            lastFrame = now;
            director->mainLoop();
            // The frame may have purged the Director and ended the view, in which case there is no
            // input left to poll.
            if (!director->isPurged()) view->pollEvents();
        } else {
            // Sleeps only for the rest of the interval: at 1/60 s with 10 ms gone, about 6.7 ms.
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - (now - lastFrame)));
        }
    }
}

} // namespace fw
