// GameStateShellClass: the settings file "Tarvel.set" beside the state file, a framework
// value-map file with the sound and music volumes of the current scene, each 0 to 1.
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/file_utils.h"
#include "game/state/checked_numbers.h"
#include "game/state/game_state_shell.h"

namespace {

const char* const kSettingsFileName = "Tarvel.set";

std::string settingsPath()
{
    return fw::FileUtils::getInstance()->getWritablePath() + kSettingsFileName;
}

// The key's volume held to 0..1; false when absent, not a number or not finite.
bool readVolume(const fw::ValueMap& map, const char* key, float& volume)
{
    const auto found = map.find(key);
    if (found == map.end()) return false;
    float read = 0.0f;
    if (!GameReadFloat(found->second, read)) {
        vykutils_Log("Settings: %s refused (wrong type or not finite)", key);
        return false;
    }
    volume = read < 0.0f ? 0.0f : read > 1.0f ? 1.0f : read;
    return true;
}

} // namespace

void GameStateShellClass::LoadSettings()
{
    // A missing file, or one that is no value map, reads as an empty map.
    const fw::ValueMap settings = fw::FileUtils::getInstance()->getValueMapFromFile(settingsPath());
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!scene) return;
    float volume = 0.0f;
    if (readVolume(settings, "SoundVolume", volume)) scene->SetSoundVolume(volume);
    if (readVolume(settings, "MusicVolume", volume)) {
        scene->StoreMusicVolume(volume);
        scene->SetMusicVolume(volume);
    }
}

void GameStateShellClass::SaveSettings()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!scene) return;
    fw::ValueMap settings;
    settings["SoundVolume"] = fw::Value(scene->GetSoundVolume());
    settings["MusicVolume"] = fw::Value(scene->GetMusicVolume());
    const std::string path = settingsPath();
    if (!fw::FileUtils::getInstance()->writeValueMapToFile(settings, path))
        vykutils_Log("Error save settings file %s", path.c_str());
}
