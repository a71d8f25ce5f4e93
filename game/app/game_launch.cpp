// The game's launch callback: hooks bound by name, the game's Active Procs appended once, the
// game's buttons installed as the engine's button makers, the display's money counter handed
// to the money changes.
#include "game/app/game_launch.h"

#include "game/app/console_words.h"
#include "game/app/game_hooks.h"
#include "game/app/game_procs.h"
#include "game/app/resource_profile_proc.h"
#include "game/ui/game_buttons.h"
#include "game/ui/money_counting.h"

namespace {

struct HookBinding
{
    const char* name;
    vyk_ProcHandler handler;
};

// In the order the game binds them.
const HookBinding gameHooks[] = {
    {"[idprog]", GameProcIdProg},
    {"[resinfoprog]", GameProcResInfoProg},
    {"excommand", GameProcExCommand},
    {"appbeforelaunch", GameProcAppBeforeLaunch},
    {"applaunch", GameProcAppLaunch},
    {"appclose", GameProcAppClose},
    {"createchar", GameProcCreateChar},
    {"checkggchar", GameProcCheckGGChar},
    {"sceneenter", GameProcEmpty},
    {"sceneloaded", GameProcSceneLoaded},
    {"beforecene", GameProcBeforeScene},
    {"sceneexit", GameProcEmpty},
    {"scenescale", GameProcScreenChanged},
    {"screenresize", GameProcScreenChanged},
    {"changezoom", GameProcScreenChanged},
    {"TouchBeg", GameProcEmpty},
    {"TouchMove", GameProcEmpty},
    {"TouchEnd", GameProcEmpty},
    {"MouseScroll", GameProcEmpty},
};

// The game's Active Procs, linked into one chain on first use.
vyk_ActiveProcEntry GameActiveProcs[] = {
    {"getartefact", GameProcGetArtefact, nullptr},
    {"scenecompleted", GameProcSceneCompleted, nullptr},
    {"loadlastplayedscene", GameProcLoadLastPlayedScene, nullptr},
    {"loadscene", GameProcLoadScene, nullptr},
    {"openmenu", GameProcOpenMenu, nullptr},
    {"menubtnexit", GameProcMenuBtnExit, nullptr},
};

bool appendGameActiveProcs()
{
    // Already appended by an earlier launch: linking the chain again would cut off whatever
    // was registered behind it.
    if (vykcom_FindProc(GameActiveProcs[0].name) == &GameActiveProcs[0]) return true;
    constexpr std::size_t count = sizeof(GameActiveProcs) / sizeof(GameActiveProcs[0]);
    for (std::size_t index = 0; index + 1 < count; ++index)
        GameActiveProcs[index].next = &GameActiveProcs[index + 1];
    GameActiveProcs[count - 1].next = nullptr;
    return vykcom_AddProcs(&GameActiveProcs[0]);
}

} // namespace

bool GameLaunchCallback()
{
    return RegisterGameProcs();
}

bool RegisterGameProcs()
{
    for (const HookBinding& hook : gameHooks)
        vykcom_SetProcFunction(hook.name, hook.handler);
    InstallGameButtons();
    InstallMoneyCounter();
    return appendGameActiveProcs();
}

int32_t GameProcEmpty(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                      intptr_t)
{
    return vykProcResult_False;
}
