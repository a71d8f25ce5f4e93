// Drives the option string with arbitrary text against a headless window and a running scene.
// The first byte picks whether a window exists beforehand; the rest is the option string.
// Besides staying inside its input, the handler must keep a few promises checked here.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/app/option_string.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/option_string_window.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/window/glview_headless.h"
#include "platform/message_box.h"
#include "engine/gameplay/procs/builtin_procs.h"
#include "framework/base/file_utils.h"
#include "game/app/game_launch.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"

namespace {

void check(bool promise)
{
    if (!promise) std::abort();
}

fw::GLView* makeView(const std::string& name, const fw::Rect& frame, float zoom)
{
    return fw::GLViewHeadless::createWithRect(name, frame, zoom);
}

// One director with a window and a running scene for the whole run; the options' services
// that reach other parts of the engine do nothing here.
fw::Director* prepareDirector()
{
    fw::setLogSink([](const std::string&) {});
    platform::setMessageBoxHandler([](const std::string&, const std::string&) {});
    vykcom_GLViewFactory factory;
    factory.createWithRect = [](const std::string& name, const fw::Rect& frame, float zoom, bool) {
        return makeView(name, frame, zoom);
    };
    factory.createWithFullScreen = [](const std::string& name) {
        return makeView(name, fw::Rect(0.0f, 0.0f, 1920.0f, 1080.0f), 1.0f);
    };
    vykcom_SetGLViewFactory(factory);
    vykcom_OptionServices services;
    services.loadScene = [](const std::string& name, const std::string&) { check(!name.empty()); };
    services.runningSceneFile = [](std::string& name, std::string& type) {
        name = "level1";
        type = "rlu";
        return true;
    };
    vykcom_SetOptionServices(services);
    // The game's words reach the game through the "excommand" hook, as in the program.
    fw::FileUtils::getInstance()->setWritablePath("/tmp/");
    vykcom_RegisterBuiltinProcs();
    GameLaunchCallback();

    fw::Director* director = fw::Director::getInstance();
    fw::GLView* view = makeView("fuzz", fw::Rect(0.0f, 0.0f, 960.0f, 640.0f), 1.0f);
    view->setDesignResolutionSize(960.0f, 640.0f, fw::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    director->runWithScene(fw::Scene::create());
    director->mainLoop();
    return director;
}

void checkParsed(const char* text)
{
    for (const auto& entry : vykcom_ParseOptionString(text)) {
        check(entry.first.size() == 1 && entry.first[0] != '@' && entry.first[0] != ' ');
        check(!std::islower(static_cast<unsigned char>(entry.first[0])));
        const std::string value = entry.second.asString();
        check(value.find('@') == std::string::npos);
        check(value.empty() || (value.front() != ' ' && value.back() != ' '));
        for (char c : value)
            check(!std::islower(static_cast<unsigned char>(c)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static fw::Director* director = prepareDirector();
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkParsed(text.c_str());

    fw::GLView* view = (data[0] & 1) ? director->getOpenGLView() : nullptr;
    vykcom_HandleCommand(text.c_str(), &view, director, "FUZZ");

    check(view != nullptr && director->getOpenGLView() == view);
    const float scale = director->getContentScaleFactor();
    check(std::isfinite(scale) && scale > 0.0f);
    const float zoom = view->getFrameZoomFactor();
    check(std::isfinite(zoom) && zoom > 0.0f);
    check((vykcom_Settings().messageFlags & ~7u) == 0);
    check(g_Money >= 0);
    check(StateFileName.find('/') == std::string::npos && StateFileName.find("..") == std::string::npos);
    if (g_GameStateShell) check(g_GameStateShell->GetArtefactRecord().count >= 0);
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
