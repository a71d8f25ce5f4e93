// Deferred scene loads of the game: every change of scene the game makes is queued to run at
// the next event poll, outside every handler. A queued load holds the scene that asked for
// it and does nothing when another scene is current by then. The game keeps one pending
// load: a second one asked for before the poll replaces the first. A load the engine defers
// again counts as queued, not failed; a load that fails shows its message and leaves the
// running scene as it is.
#pragma once

#include <functional>
#include <string>

class vyk_Scene;

// What a queued load does after the scene was loaded.
enum class AfterGameSceneLoad { Nothing, Resume };

// Queues the load of name (type "rlub"); failurePrefix + name + " scene." is the message
// (titled "Error") shown when the load fails; an empty prefix only logs the failure. With
// AfterGameSceneLoad::Resume a loaded scene is resumed (the frame rate and the audio too), as
// the menu's loads leave a paused game. undoOnFailure, when given, runs after a failed load to
// put back what the asker changed of the scene that stays.
void QueueGameSceneLoad(const std::string& name, const std::string& failurePrefix,
                        AfterGameSceneLoad after = AfterGameSceneLoad::Nothing,
                        std::function<void()> undoOnFailure = {});

// "loadscene" and "menubtnexit": QueueGameSceneLoad with "Tarvel: LoadScene cannot load ".
void LoadSceneDeferred(const std::string& name);

// In a level: the scene resumed when paused, then "start" queued with LoadSceneDeferred;
// elsewhere (or without a scene) the program asked to end. The "menubtnexit" proc and the
// menu's exit button.
void LeaveLevelOrQuit();

// Loads name now (type "rlub"): true when it was loaded or handed to the next poll; false
// after the message box of a failure (only logged for an empty prefix).
bool LoadGameSceneNow(const std::string& name, const std::string& failurePrefix);

// The name of the pending load, empty when none waits.
const std::string& PendingGameSceneLoad();
