// The game's deferred scene loads.
#include "game/app/deferred_loads.h"

#include <utility>

#include "engine/core/app/application.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/game_window.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "game/state/level_table.h"
#include "platform/message_box.h"

namespace {

// The latest load asked for; a queued load whose number is no longer the latest was replaced.
struct PendingLoad
{
    std::string name;
    std::string failurePrefix;
    AfterGameSceneLoad after = AfterGameSceneLoad::Nothing;
    std::function<void()> undoOnFailure;
    // Grows by one with each queued load and is not reset when a load is taken, so an old callback
    // cannot match a newer load.
    unsigned long number = 0;
};

PendingLoad& pendingLoad()
{
    static PendingLoad pending;
    return pending;
}

} // namespace

bool LoadGameSceneNow(const std::string& name, const std::string& failurePrefix)
{
    // The engine hands a load asked for at the wrong moment to the next poll itself.
    const bool deferred = vykcom_SceneLoadMustWait();
    // The load is attempted in either case; deferred only turns a false result into true, so that
    // a postponed load raises no error message.
    if (vykcom_LoadScene(name.c_str(), "rlub", false, nullptr, nullptr) || deferred) return true;
    if (failurePrefix.empty())
        vykutils_Log("Tarvel: cannot load %s scene.", name.c_str());
    else
        platform::showMessageBox(failurePrefix + name + " scene.", "Error");
    return false;
}

void QueueGameSceneLoad(const std::string& name, const std::string& failurePrefix, AfterGameSceneLoad after,
                        std::function<void()> undoOnFailure)
{
    PendingLoad& pending = pendingLoad();
    pending.name = name;
    pending.failurePrefix = failurePrefix;
    pending.after = after;
    pending.undoOnFailure = std::move(undoOnFailure);
    const unsigned long number = ++pending.number;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    // The scene is held, so that no later scene can take its address meanwhile.
    if (scene) scene->retain();
    // Captures only the scene and the number; the name and the rest are read from the shared
    // record when the poll comes. If load 5 was queued meanwhile, the callback of load 4 sees the
    // mismatch and returns.
    vykcom_SetPollCallback([scene, number] {
        const bool stillCurrent = scene == vykcom_GetCurrentScene();
        // Released before any early return, so every path gives back the reference taken above;
        // the pointer is not used after this.
        if (scene) scene->release();
        PendingLoad& due = pendingLoad();
        if (number != due.number || due.name.empty()) return;
        // The record is copied out and cleared before loading. Should the load or the undo queue
        // another load, clearing afterwards would wipe that new request.
        const std::string nameNow = due.name;
        const std::string prefixNow = due.failurePrefix;
        const AfterGameSceneLoad afterNow = due.after;
        const std::function<void()> undoNow = std::move(due.undoOnFailure);
        due.name.clear();
        due.undoOnFailure = nullptr;
        // The undo is dropped as well, because the scene it would restore is no longer the current
        // one.
        if (!stillCurrent) {
            vykutils_Log("Tarvel: load of %s dropped: its scene is gone", nameNow.c_str());
            return;
        }
        if (!LoadGameSceneNow(nameNow, prefixNow)) {
            if (undoNow) undoNow();
        } else if (afterNow == AfterGameSceneLoad::Resume) {
            vykcom_ResumeApplication();
        }
    });
}

void LoadSceneDeferred(const std::string& name)
{
    QueueGameSceneLoad(name, "Tarvel: LoadScene cannot load ");
}

void LeaveLevelOrQuit()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene && GetLevelFlag(scene->GetSceneName())) {
        // LoadSceneDeferred queues without AfterGameSceneLoad::Resume, so the pause has to end
        // here.
        if (vykcom_SceneIsPaused()) vykcom_ResumeApplication();
        LoadSceneDeferred("start");
    } else {
        vykcom_RequestExit(false);
    }
}

// The reference follows the shared record: it turns empty as soon as the poll takes the load,
// before loading starts. Copy it to keep the name.
const std::string& PendingGameSceneLoad()
{
    return pendingLoad().name;
}
