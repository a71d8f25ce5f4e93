// The sound of an active place: one looping or one-shot sound per place, its volume factor
// from the view-check mode of the base node and, in distance mode, from the distance to the
// camera target scaled by the place's sound distance record.
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/engine_sound.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/audio/audio_engine.h"

using fw::experimental::AudioEngine;

namespace {

constexpr int soundModeAlways = 0;
constexpr int soundModeDistance = 2;
constexpr float audibleFactor = 0.00001f;

bool isPlaying(int audioId)
{
    return audioId != AudioEngine::INVALID_AUDIO_ID &&
           AudioEngine::getState(audioId) != AudioEngine::AudioState::ERROR;
}

} // namespace

bool vyk_ActivePlace::StartSound(const std::string& file, bool loop, float volume, bool remember)
{
    const bool started = vykcom_PlaySound(&soundId, file, loop, volume * volumeFactor);
    if (started && remember) soundName = file;
    return started;
}

bool vyk_ActivePlace::PlaySound(const std::string& file, bool loop, float volume)
{
    if (vykcom_GetPlaceScene().scene == nullptr) return false;
    if (file.empty()) {
        if (soundId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::pause(soundId);
        return true;
    }
    if (file != soundName || !isPlaying(soundId)) {
        StopSound();
        return StartSound(file, loop, volume, true);
    }
    if (AudioEngine::setCurrentTime(soundId, 0.0f)) {
        AudioEngine::resume(soundId);
        vykcom_SetSoundVolume(soundId, volume);
        return true;
    }
    return StartSound(file, loop, volume, true);
}

void vyk_ActivePlace::StopSound()
{
    if (soundId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::stop(soundId);
    soundId = AudioEngine::INVALID_AUDIO_ID;
    soundName.clear();
}

float vyk_ActivePlace::UpdateSoundVolume(float volumeScale)
{
    if (baseNode == nullptr) return 0.0f;
    const auto* engineNode = dynamic_cast<const vyk_Node*>(baseNode);
    const int mode = engineNode != nullptr ? engineNode->GetViewCheckMode() : soundModeAlways;
    if (mode == soundModeAlways) {
        volumeFactor = 1.0f;
        return volumeFactor;
    }
    const bool inView = engineNode != nullptr && engineNode->IsInView();
    return SetSoundFactor(mode == soundModeDistance || inView, mode == soundModeDistance, volumeScale);
}

float vyk_ActivePlace::SetSoundFactor(bool on, bool byDistance, float volumeScale)
{
    if (!on) {
        volumeFactor = 0.0f;
    } else if (!byDistance) {
        volumeFactor = 1.0f;
    } else {
        const fw::Vec2 position =
            vykcom_NodeToScenePositionAR(baseNode, false, fw::Vec2(), vykcom_GetPlaceScene().layers);
        volumeFactor = vykcom_DistanceVolumeFactor(position, scale.scaledNear, scale.scaledFar) * volumeScale;
    }
    if (volumeFactor > audibleFactor && !isPlaying(soundId) && !soundName.empty()) {
        const std::string name = soundName;
        StartSound(name, true, 1.0f, true);
    }
    // Against the scene's volume and cut-off: a sound that falls silent stops, and starts again
    // above when the factor rises.
    vykcom_SetSoundVolume(soundId, volumeFactor);
    return volumeFactor;
}

void vyk_ActivePlace::SetNodeSoundMode(int mode)
{
    for (fw::Node* node : {baseNode, static_cast<fw::Node*>(character)})
        if (auto* engineNode = dynamic_cast<vyk_Node*>(node)) engineNode->SetViewCheckMode(mode);
    UpdateSoundVolume(1.0f);
    // The character's factor follows its new view state at once.
    if (character) character->RefreshSoundVolume(1.0f);
}
