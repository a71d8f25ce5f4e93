// The game's launch: program entry, launch callback and the launch hooks.
#include "game/game_launch.h"

#include <memory>

#include "engine/core/app/application.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/interface_sounds.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/runtime/director.h"
#include "platform/message_box.h"

const char* const GameProgramName = "Tarvel";
std::string StateFileName = "Tarvel.st";

namespace {

// The first scene of the game.
const char* const StartSceneName = "start";
const char* const StartSceneType = "rlub";

// Decodes the well-formed UTF-8 sequence at text[at] into codePoint and answers its length,
// or 0 when the bytes there are not one (a stray continuation byte, a cut sequence, an
// overlong or out-of-range form).
int decodeUtf8(const std::string& text, std::size_t at, uint32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const int length = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return 0;
    codePoint = lead & (0x7fu >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3fu);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    if (codePoint < smallest[length] || codePoint > 0x10ffff || surrogate) return 0;
    return length;
}

// Each launch hook leaves one line in the log, so a run shows which hooks ran in which order.
void logHook(const char* name)
{
    vykutils_Log("Tarvel: hook %s", name);
}

void writeOutText(intptr_t address, const char* text)
{
    if (address) *reinterpret_cast<const char**>(address) = text;
}

struct HookBinding
{
    const char* name;
    vyk_ProcHandler handler;
};

// In the order the game binds them.
const HookBinding gameHooks[] = {
    {"[idprog]", GameProcIdProg},
    {"appbeforelaunch", GameProcAppBeforeLaunch},
    {"applaunch", GameProcAppLaunch},
    {"checkggchar", GameProcCheckGGChar},
    {"sceneenter", GameProcEmpty},
    {"sceneexit", GameProcEmpty},
    {"TouchBeg", GameProcEmpty},
    {"TouchMove", GameProcEmpty},
    {"TouchEnd", GameProcEmpty},
    {"MouseScroll", GameProcEmpty},
};

} // namespace

int GameProgramEntry(const std::string& commandLine)
{
    // The window option is looked for as written: "@F" does not count here.
    if (commandLine.find("@f") == std::string::npos) {
        platform::showMessageBox(
            "Resource must be defined by execute parameters. (Examle: Tarvel.exe @f1920x1080)",
            "Application close");
        return 1;
    }
    auto application = std::make_unique<vyk_Application>(GameProgramName, GameLaunchCallback);
    if (!application->IsInitialised()) {
        platform::showMessageBox("Application initialization not successfully.", "Error");
        return 1;
    }
    const std::string narrowText = GameNarrowCommandLine(commandLine);
    application->SetCommandLine(narrowText.c_str());
    const int status = application->run();
    // A run that ended before its loop (no scene could be made) has not been through the
    // director's end yet: ending it now runs the one shutdown of the application.
    fw::Director::getInstance()->purgeDirector();
    return status;
}

std::string GameNarrowCommandLine(const std::string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        uint32_t codePoint = 0;
        const int length = decodeUtf8(text, at, codePoint);
        if (length == 0) {
            // Not UTF-8: the byte stands for itself.
            narrow += text[at++];
            continue;
        }
        if (codePoint > 0xffff) {
            // Two 16-bit units (a surrogate pair), each cut on its own.
            const uint32_t offset = codePoint - 0x10000;
            narrow += static_cast<char>((0xd800u + (offset >> 10)) & 0xffu);
            narrow += static_cast<char>((0xdc00u + (offset & 0x3ffu)) & 0xffu);
        } else {
            narrow += static_cast<char>(codePoint & 0xffu);
        }
        at += static_cast<std::size_t>(length);
    }
    return narrow;
}

bool GameLaunchCallback()
{
    return RegisterGameProcs();
}

bool RegisterGameProcs()
{
    for (const HookBinding& hook : gameHooks)
        vykcom_SetProcFunction(hook.name, hook.handler);
    return true;
}

int32_t GameProcEmpty(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                      intptr_t)
{
    return vykProcResult_False;
}

int32_t GameProcIdProg(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0, intptr_t extra1,
                       intptr_t, intptr_t)
{
    logHook("[idprog]");
    writeOutText(extra0, GameProgramName);
    writeOutText(extra1, GameProgramName);
    return vykProcResult_False;
}

int32_t GameProcAppBeforeLaunch(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                                intptr_t, intptr_t)
{
    logHook("appbeforelaunch");
    vykcom_SetResolutionPolicy(2, 0.0f, 0.0f);
    // Raw input lists keyboards only: of the kinds it knows (2 keyboards, 4 mice, 16 other
    // devices) the mask holds just the keyboards.
    vykcom_SetInputDeviceKinds(0, 10);
    vykcom_SetLocalPlayers(5, 5);
    return vykProcResult_False;
}

int32_t GameProcAppLaunch(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t relaunch,
                          intptr_t sceneName, intptr_t sceneType, intptr_t expectedName)
{
    logHook("applaunch");
    ButtonSoundDown = "sounds/uibtn_dn.mp3";
    ButtonSoundUp = "sounds/uibtn_up.mp3";
    ButtonSoundCancel = "sounds/uibtn_cl.mp3";
    GameSkipImagePath = "img/ui/skip.png";
    writeOutText(sceneName, StartSceneName);
    writeOutText(sceneType, StartSceneType);
    writeOutText(expectedName, StartSceneName);
    if (relaunch == 0) vykutils_Log("Start scene %s", StartSceneName);
    return vykProcResult_False;
}

int32_t GameProcCheckGGChar(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t, intptr_t,
                            intptr_t, intptr_t)
{
    return place && place->HasGGName() ? vykProcResult_True : vykProcResult_False;
}
