// Sound effects against the scene's volume settings, and distance attenuation.
#include "engine/core/scene/engine_sound.h"

#include <algorithm>

#include "engine/core/scene/vyk_scene.h"
#include "framework/audio/audio_engine.h"

using fw::experimental::AudioEngine;

// Reuses one id slot: whatever it held is stopped before the new file is considered, so an empty
// name works as a plain stop that answers false. A true answer does not prove that a sound is
// running, because a too quiet one leaves the slot invalid.
bool vykcom_PlaySound(int* audioId, const std::string& file, bool loop, float volume)
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    const float cutoff = scene != nullptr ? scene->GetSoundVolumeCutoff() : 0.0f;
    const float sceneVolume = scene != nullptr ? scene->GetSoundVolume() : 1.0f;
    if (audioId == nullptr) return false;
    const float effectiveVolume = sceneVolume * volume;
    if (*audioId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::stop(*audioId);
    *audioId = AudioEngine::INVALID_AUDIO_ID;
    if (file.empty()) return false;
    // With scene volume 0.5, volume 0.5 and cut-off 0.3, the product 0.25 is too quiet and nothing
    // is played.
    if (!(effectiveVolume > cutoff)) return true;
    *audioId = AudioEngine::play2d(file, loop, effectiveVolume);
    return *audioId != AudioEngine::INVALID_AUDIO_ID;
}

bool vykcom_SetSoundVolume(int& audioId, float volume)
{
    const bool valid = audioId != AudioEngine::INVALID_AUDIO_ID;
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || !valid) return valid;
    const float effectiveVolume = scene->GetSoundVolume() * volume;
    if (effectiveVolume > scene->GetSoundVolumeCutoff()) {
        AudioEngine::setVolume(audioId, effectiveVolume);
    } else {
        // A sound stopped here does not come back when the volume rises; it has to be played
        // again.
        AudioEngine::stop(audioId);
        audioId = AudioEngine::INVALID_AUDIO_ID;
    }
    return valid;
}

void vykcom_PlaySoundOnce(const std::string& file)
{
    int audioId = AudioEngine::INVALID_AUDIO_ID;
    vykcom_PlaySound(&audioId, file, false, 1.0f);
}

float vykcom_DistanceVolumeFactor(const fw::Vec2& point, float referenceDistance, float maxDistance)
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return 0.0f;
    const float distance = point.distance(scene->GetCameraTarget());
    if (distance > maxDistance) return 0.0f;
    // Avoids dividing by zero. Beyond that, reference distance 100 gives 0.25 at distance 400, and
    // 2 capped to 1 at distance 50.
    if (distance <= 0.0f) return 1.0f;
    return std::min(1.0f, referenceDistance / distance);
}
