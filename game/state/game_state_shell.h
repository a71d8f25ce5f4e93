// GameStateShellClass: the player's progress in one value map, the state map, saved as the
// state file in the user's writable folder (packed value-map data, compressed and scrambled,
// written through a temporary file renamed over the old one). For every level the map holds
// what the hero and the game had when the level was left, keyed by the level's index and
// "_" ("0_money", "0_Art0", "0_Health", ...), whether the level was completed ("0_opened"),
// and "curscene", the level last entered. The game's hooks drive it: the launch makes the
// shell and loads the file, leaving a level writes its keys and saves, entering a level
// reads the keys of the level before it.
//
// Values read from the file are checked: a key of the wrong type is logged and ignored,
// counts, lives and money are never negative, non-finite numbers are ignored.
#pragma once

#include <string>

#include "framework/base/ref.h"
#include "framework/base/value.h"
#include "game/state/artefacts.h"

// The state file's name inside the user's writable folder ("Tarvel.st" at start); copied by the
// shell when it is made.
extern std::string StateFileName;

class ChestState;

class GameStateShellClass : public fw::Ref
{
public:
    // Copies StateFileName as the state file's name; the state map starts empty. Registers the
    // game's key and pad table (hero_key_bindings.h).
    GameStateShellClass();
    ~GameStateShellClass() override = default;

    // Reads the state file when it exists; the log gets "<path> loaded <n> records" after a
    // good read. A damaged file is logged, kept aside under a name of its own and the map kept
    // (the next save writes a new file); a file that cannot be opened, or kept aside, is held:
    // it is never replaced. Either way the player is told once in a message box.
    void LoadGameState();
    // Writes the state map; true when the file was written. Logged as saved or failed; an
    // empty map (nothing played yet) writes nothing and logs nothing; a held file is not
    // replaced (a failure).
    bool SaveGameState();
    // Writes the running game into the keys of the level of sceneName (nothing for a scene
    // that is no level, or without hero).
    void PutGameState(const std::string& sceneName);
    // Reads the keys of level (index of sceneName + offset) into the running game; absent or
    // refused keys keep the running value.
    void GetGameState(const std::string& sceneName, int offset);
    // "curscene" := the level's name when sceneName is a level.
    void SetCurrentScene(const std::string& sceneName);
    // out := "curscene" when it names a level; otherwise out stays.
    void GetCurrentScene(std::string& out) const;

    // One chest's keys under prefix.
    void PutChestState(ChestState* chest, const std::string& prefix);
    void GetChestState(ChestState* chest, const std::string& prefix);

    // Level opening (level_opening.cpp): level (index of sceneName + offset) is completed;
    // index -1 counts as open, any index outside 0..200 as not open.
    bool IsLevelOpened(const std::string& sceneName, int offset) const;
    void SetLevelOpened(const std::string& sceneName, bool opened);

    // Artefacts (artefacts.cpp): gives value as an artefact of kind to the current character;
    // false when nothing was given.
    bool GiveArtefact(ArtefactKind kind, const fw::Value& value, int placeIndex);
    ArtefactRecord& GetArtefactRecord() { return _artefact; }

    // Settings file (settings_file.cpp): the volumes of the current scene.
    static void LoadSettings();
    static void SaveSettings();

    // Refreshes what the display shows of the state: the artefact buttons and count, the
    // chests, the money through the money counter, the life and energy bars; then the
    // artefact buttons work while the game runs.
    void UpdateHud();

    // The full path of the state file.
    std::string GetStateFilePath() const;
    const std::string& GetStateFileName() const { return _stateFileName; }
    fw::ValueMap& GetStateMap() { return _stateMap; }
    // Where the last damaged state file was kept aside, or "".
    const std::string& GetKeptAsidePath() const { return _keptAsidePath; }

private:
    void keepDamagedFileAside(const std::string& path);
    void holdStateFile(const std::string& path, const char* why);

    ArtefactRecord _artefact;
    std::string _stateFileName;
    fw::ValueMap _stateMap;
    std::string _keptAsidePath;
    // The state file on disk could not be read and stays: saves leave it alone.
    bool _stateFileHeld = false;
};

// The one shell, made by the launch and released at close; null outside.
extern GameStateShellClass* g_GameStateShell;

// Makes the shell when there is none (the launch, or a console word before it) and answers it.
GameStateShellClass* EnsureGameStateShell();
// Releases the shell; g_GameStateShell becomes null.
void ReleaseGameStateShell();
