// The game-state shell: the state map, its file and the running game's values per level.
#include "game/state/game_state_shell.h"

#include <climits>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/packed_data.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/file_utils.h"
#include "game/hero/hero_key_bindings.h"
#include "game/state/checked_numbers.h"
#include "game/state/chest_state.h"
#include "game/state/game_values.h"
#include "game/state/hero_state.h"
#include "game/state/level_table.h"
#include "game/state/money.h"
#include "game/state/state_file_keeping.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/menu_shell.h"
#include "game/ui/money_counting.h"
#include "platform/message_box.h"

// Keeps the saved game as one flat map from text keys to values, where each level's values share a
// key prefix. PutGameState copies the running game's values into the map and GetGameState copies
// them back to the hero, the chests and the counters; neither touches the disk. LoadGameState and
// SaveGameState move the whole map from and to the file, so present values must be put before a
// save can contain them. A file that can neither be read nor set aside is held, and saving is then
// refused so that it is not overwritten.
std::string StateFileName = "Tarvel.st";
GameStateShellClass* g_GameStateShell = nullptr;

namespace {

// The highest level whose values GetGameState will look up, its offset included.
constexpr int kHighestLevelIndex = 200;
const char* const SavedGameTitle = "Saved game";

void putValue(fw::ValueMap& map, const std::string& key, fw::Value value)
{
    // Logged first, because the next line moves the value away.
    vykutils_Log("State put: %s=%s", key.c_str(), value.asString().c_str());
    map[key] = std::move(value);
}

// The key's value when the map holds it, else null.
const fw::Value* stateValue(const fw::ValueMap& map, const std::string& key)
{
    // Looked up with find, as indexing would add an empty record for each absent key. The returned
    // pointer refers into the map and is good while that record stays there.
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

void logRefused(const std::string& key)
{
    vykutils_Log("State get: %s refused (wrong type or not finite)", key.c_str());
}

// Reads an int key into value (held to lowest..highest); an absent or refused key keeps it.
void getInt(const fw::ValueMap& map, const std::string& key, int& value, int lowest, int highest)
{
    const fw::Value* stored = stateValue(map, key);
    if (!stored) return;
    // Read into a local first, so a refused record cannot disturb the caller's value.
    int read = 0;
    if (!GameReadInt(*stored, read)) {
        logRefused(key);
        return;
    }
    // A number outside the range is accepted and clamped, not refused: a stored -5 for the money
    // becomes 0.
    value = GameClampInt(read, lowest, highest);
    vykutils_Log("State get: %s=%d", key.c_str(), value);
}

// Reads a float key into value (held to lowest..highest); an absent or refused key keeps it.
void getFloat(const fw::ValueMap& map, const std::string& key, float& value, float lowest, float highest)
{
    const fw::Value* stored = stateValue(map, key);
    if (!stored) return;
    float read = 0.0f;
    if (!GameReadFloat(*stored, read)) {
        logRefused(key);
        return;
    }
    value = read < lowest ? lowest : read > highest ? highest : read;
    vykutils_Log("State get: %s=%f", key.c_str(), static_cast<double>(value));
}

// The text of a string key; false when absent or not a string.
bool getText(const fw::ValueMap& map, const std::string& key, std::string& out)
{
    const fw::Value* stored = stateValue(map, key);
    if (!stored) return false;
    // Numbers are not turned into text here; a record of another type is logged and refused.
    if (stored->getType() != fw::Value::Type::STRING) {
        logRefused(key);
        return false;
    }
    out = stored->asString();
    vykutils_Log("State get: %s=%s", key.c_str(), out.c_str());
    return true;
}

// Ties the last part of a state key to the hero effect whose level is stored under it.
struct EffectKey
{
    const char* name;
    HeroEffect effect;
};
// PutGameState and GetGameState both walk this table, so an entry added here is saved and restored
// alike. The names are part of the keys in the file: after a renaming, levels stored under the
// former name are no longer found.
const EffectKey effectKeys[] = {
    {"Fireskin", HeroEffect::FireSkin},
    {"DefenseLife", HeroEffect::Defense},
    {"DefenseLife2", HeroEffect::Defense2},
    {"Electro", HeroEffect::Electro},
};

} // namespace

// The file name is copied now, so a change to StateFileName affects just the shells made
// afterwards.
GameStateShellClass::GameStateShellClass() : _stateFileName(StateFileName)
{
    RegisterHeroKeyBindings();
}

std::string GameStateShellClass::GetStateFilePath() const
{
    // No separator is put in between, so the writable path has to end with one.
    return fw::FileUtils::getInstance()->getWritablePath() + _stateFileName;
}

void GameStateShellClass::LoadGameState()
{
    const std::string path = GetStateFilePath();
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // Without a file there is nothing to restore: the map stays as it is and the player sees no
    // message.
    if (!files->isFileExist(path)) return;
    // A file that cannot be opened is told apart from one with damaged contents. The first is left
    // in place and held; the second is set aside so that saving can go on.
    if (!CanOpenStateFile(path)) {
        vykutils_Log("Error load state file %s: cannot open it", path.c_str());
        holdStateFile(path, "cannot be opened");
        return;
    }
    // Unpacked into a separate map, so a failure halfway leaves the present state whole.
    fw::ValueMap fresh;
    if (!vykutils_DataToValueMap(files->getDataFromFile(path), fresh)) {
        vykutils_Log("Error load state file %s", path.c_str());
        keepDamagedFileAside(path);
        return;
    }
    _stateMap = std::move(fresh);
    vykutils_Log("%s loaded %d records", path.c_str(), static_cast<int>(_stateMap.size()));
}

void GameStateShellClass::keepDamagedFileAside(const std::string& path)
{
    const std::string aside = KeepStateFileAside(path);
    // An empty result means that the file could not be set aside. The next save would then
    // overwrite it, so it is held instead.
    if (aside.empty()) {
        vykutils_Log("Error load state file %s: cannot keep it aside", path.c_str());
        holdStateFile(path, "cannot be read nor kept aside");
        return;
    }
    _keptAsidePath = aside;
    vykutils_Log("Damaged state file %s kept as %s", path.c_str(), aside.c_str());
    // The promise of saving anew is true on this path because the file is not marked as held.
    platform::showMessageBox("The saved game could not be read. It is kept as " + aside +
                                 "; the game is saved anew from now on.",
                             SavedGameTitle);
}

// The text in why follows the path in both the log line and the message, so it must read as a
// predicate, such as "cannot be opened".
void GameStateShellClass::holdStateFile(const std::string& path, const char* why)
{
    // From here on SaveGameState returns false before it packs or writes anything.
    _stateFileHeld = true;
    vykutils_Log("State file %s %s: it is left as it is and nothing is saved", path.c_str(), why);
    platform::showMessageBox("The saved game " + path + " " + why +
                                 ". It is left as it is, and this game is not saved.",
                             SavedGameTitle);
}

// True means that the file was written. The map is written as it stands; the running game's values
// are not collected here.
bool GameStateShellClass::SaveGameState()
{
    // Nothing played yet: there is no file to write, and that is no error.
    if (_stateMap.empty()) return false;
    const std::string path = GetStateFilePath();
    if (_stateFileHeld) {
        vykutils_Log("Error save state file %s: the file there could not be read and is kept", path.c_str());
        return false;
    }
    // The whole map is packed in memory first, so a packing failure leaves the file on disk
    // untouched.
    fw::Data data;
    if (!vykutils_ValueMapToData(&_stateMap, data, true, true)) {
        vykutils_Log("Error save state file %s: cannot pack %d records", path.c_str(),
                     static_cast<int>(_stateMap.size()));
        return false;
    }
    if (!fw::FileUtils::getInstance()->writeDataToFile(data, path)) {
        vykutils_Log("Error save state file %s", path.c_str());
        return false;
    }
    vykutils_Log("%s saved %d records", path.c_str(), static_cast<int>(_stateMap.size()));
    return true;
}

// Changes the map alone. Without a hero, or for a scene that the level table does not know,
// nothing is put and earlier records stay.
void GameStateShellClass::PutGameState(const std::string& sceneName)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (!hero) return;
    const int level = FindLevelIndex(sceneName);
    if (level == -1) return;
    const std::string prefix = StateKeyPrefix(level);
    putValue(_stateMap, prefix + "Health", fw::Value(hero->Life().health));
    putValue(_stateMap, prefix + "lifecount", fw::Value(hero->Life().count));
    putValue(_stateMap, prefix + "money", fw::Value(g_Money));
    // The kind's number is part of the key, so the bomb counter, kind 0, is stored under "Art0".
    putValue(_stateMap, prefix + "Art" + std::to_string(_artefact.kind), fw::Value(_artefact.count));
    // Without a chest its earlier records stay in the map as they were.
    if (g_LeftChest) PutChestState(g_LeftChest, prefix);
    putValue(_stateMap, prefix + "Energy", fw::Value(g_Energy));
    if (g_RightChest) PutChestState(g_RightChest, prefix);
    for (const EffectKey& key : effectKeys)
        putValue(_stateMap, prefix + key.name, fw::Value(GetHeroEffectLevel(hero, key.effect)));
    putValue(_stateMap, prefix + "SuperShield", fw::Value(GetHeroSuperShield(hero)));
}

// Overwrites the live values with those stored for the level offset steps from the scene's own. A
// key that is absent or refused leaves its live value standing, so a level with few records
// restores just those.
void GameStateShellClass::GetGameState(const std::string& sceneName, int offset)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    // The display is brought up to date even when there is no hero to restore.
    if (!hero) {
        UpdateHud();
        return;
    }
    const int found = FindLevelIndex(sceneName);
    // Added as long long so that a large offset cannot overflow. A scene at index 4 with offset -1
    // reads the values of level 3.
    const long long level = static_cast<long long>(found) + offset;
    // Beyond these bounds it returns before anything is read, and the display is not refreshed
    // either.
    if (level < -1 || level > kHighestLevelIndex) {
        vykutils_Log("GetGameState out of scenes count %lld", level);
        return;
    }
    const std::string prefix = StateKeyPrefix(static_cast<int>(level));
    vyk_CharacterLife& life = hero->Life();
    // Health and life count are set directly: no life procs fire.
    getFloat(_stateMap, prefix + "Health", life.health, 0.0f, life.capacity);
    getInt(_stateMap, prefix + "lifecount", life.count, 0, INT_MAX);
    getInt(_stateMap, prefix + "money", g_Money, 0, INT_MAX);
    getInt(_stateMap, prefix + "Art" + std::to_string(_artefact.kind), _artefact.count, 0, INT_MAX);
    if (g_LeftChest) {
        // The chest must be restored first, since ApplyCurrentItem gives the hero the item that is
        // current at that moment.
        GetChestState(g_LeftChest, prefix);
        g_LeftChest->ApplyCurrentItem(hero);
    }
    getFloat(_stateMap, prefix + "Energy", g_Energy, 0.0f, 3.0e38f);
    if (g_RightChest) GetChestState(g_RightChest, prefix);
    for (const EffectKey& key : effectKeys) {
        // Starts from the effect's present level, so an absent key sets the same level again. A
        // stored 1.5 is held to 1.
        float level01 = GetHeroEffectLevel(hero, key.effect);
        getFloat(_stateMap, prefix + key.name, level01, 0.0f, 1.0f);
        SetHeroEffectLevel(hero, key.effect, level01);
    }
    float shield = GetHeroSuperShield(hero);
    getFloat(_stateMap, prefix + "SuperShield", shield, 0.0f, 3.0e38f);
    SetHeroSuperShield(hero, shield);
    // Comes after both defence layers and the super shield have been set, so that it works from
    // the restored values.
    ReapplyHeroDefence(hero);
    UpdateHud();
}

void GameStateShellClass::SetCurrentScene(const std::string& sceneName)
{
    const int level = FindLevelIndex(sceneName);
    // An unknown scene leaves the scene recorded earlier in place.
    if (level == -1) return;
    // Stores the table's lookup name, not the text passed in, so the record can be found in the
    // table again.
    _stateMap["curscene"] = fw::Value(GetLevelEntry(level).lookupName);
}

// Leaves out unchanged unless a usable name is stored, so the caller can fill it with a default
// beforehand.
void GameStateShellClass::GetCurrentScene(std::string& out) const
{
    const auto found = _stateMap.find("curscene");
    if (found == _stateMap.end() || found->second.getType() != fw::Value::Type::STRING) return;
    const std::string name = found->second.asString();
    // The stored name is checked against the level table, as a file may name a scene that the
    // table does not hold.
    if (FindLevelIndex(name) != -1) out = name;
}

// Writes one record per item, with name and kind in the key and both counters in the text: count 7
// and spare 2 become "7;2". The current item is recorded by name and kind, not by index, so a
// changed item order does not select another one.
void GameStateShellClass::PutChestState(ChestState* chest, const std::string& prefix)
{
    if (!chest) return;
    for (const ChestItemState& item : chest->Items())
        putValue(_stateMap, prefix + item.name + ";" + item.kind,
                 fw::Value(std::to_string(item.count) + ";" + std::to_string(item.spare)));
    const int current = chest->GetCurrentIndex();
    // An index outside the list, -1 included, writes no record of the current item.
    if (current >= 0 && current < static_cast<int>(chest->Items().size())) {
        const ChestItemState& item = chest->Items()[static_cast<std::size_t>(current)];
        putValue(_stateMap, prefix + chest->GetChestName() + "_cur", fw::Value(item.name + ";" + item.kind));
    }
}

// Reads back what PutChestState wrote, going by the chest's own items: a record for an item the
// chest lacks is ignored, and an item without a record keeps its counters.
void GameStateShellClass::GetChestState(ChestState* chest, const std::string& prefix)
{
    if (!chest) return;
    std::vector<ChestItemState>& items = chest->Items();
    for (ChestItemState& item : items) {
        std::string text;
        if (!getText(_stateMap, prefix + item.name + ";" + item.kind, text)) continue;
        std::deque<std::string> parts;
        vykutils_SplitString(text, ";", parts, false);
        // The count is held at 0 or above, while the spare counter is taken as read. Text "7"
        // without a second part changes the count alone.
        if (!parts.empty()) item.count = GameClampInt(GameTextToInt(parts[0]), 0, INT_MAX);
        if (parts.size() >= 2) item.spare = GameTextToInt(parts[1]);
    }
    if (!items.empty()) {
        // Makes the index valid before the stored choice is looked up, so a missing record or an
        // unknown item still leaves a current item.
        if (chest->GetCurrentIndex() < 0 || chest->GetCurrentIndex() >= static_cast<int>(items.size()))
            chest->SetCurrentIndex(0);
        std::string text;
        if (getText(_stateMap, prefix + chest->GetChestName() + "_cur", text)) {
            std::deque<std::string> parts;
            vykutils_SplitString(text, ";", parts, false);
            const std::string name = parts.empty() ? std::string() : parts[0];
            const std::string kind = parts.size() >= 2 ? parts[1] : std::string();
            const int found = chest->FindItem(name, kind);
            if (found >= 0)
                chest->SetCurrentIndex(found);
            else
                vykutils_Log("Can't set cureent chest item = 0");
        }
    }
    // Done once at the end, when the counts and the selection are both final.
    chest->Refresh();
}

// Pushes the current values to every part of the display refreshed here, and skips a chest that
// does not exist.
void GameStateShellClass::UpdateHud()
{
    RefreshArtefactCount(_artefact.count);
    if (g_LeftChest) g_LeftChest->Refresh();
    if (g_RightChest) g_RightChest->Refresh();
    RefreshMoneyLabel();
    RefreshLifeBars();
    RefreshEnergyBar();
    // The game runs while its pause button shows.
    const fw::ui::Widget* pause = g_pMenuShell ? g_pMenuShell->GetDisplayNodes().pauseButton : nullptr;
    // Without a menu shell or a pause button the buttons are disabled, just as when that button is
    // hidden.
    SetHudButtonsEnabled(pause != nullptr && pause->isVisible());
}

// Creates the shell at the first call and hands out the same one until it is released. Creation
// does not read the state file; that takes a call of LoadGameState.
GameStateShellClass* EnsureGameStateShell()
{
    // The reference of new is the one the game holds until ReleaseGameStateShell.
    if (!g_GameStateShell) g_GameStateShell = new GameStateShellClass();
    return g_GameStateShell;
}

void ReleaseGameStateShell()
{
    GameStateShellClass* shell = g_GameStateShell;
    // Cleared before the release, so code that runs during the shell's destruction finds null and
    // not a dying object. A second call does nothing, and a later EnsureGameStateShell makes a new
    // shell.
    g_GameStateShell = nullptr;
    if (shell) shell->release();
}
