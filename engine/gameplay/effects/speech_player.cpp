// Playing and stopping a place's speech lines.
#include "engine/gameplay/effects/speech_player.h"

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log.h"

using fw::experimental::AudioEngine;

// Plays one speech line at a time for its place and undoes the line's animation when it stops.
// Play keeps the sound's id and registers a finish callback, and through OnSoundEnd that callback
// either ends the line or just forgets the id. The callback holds this player by plain pointer, so
// the player must stay where it is until the sound has ended or been stopped.
bool vyk_SpeechPlayer::Play(const std::string& sound, float volume, const std::string& animation, bool stopAtEnd)
{
    if (_owner == nullptr) return true;
    if (sound.empty()) {
        Stop();
        return true;
    }
    vyk_Character* character = _owner->character;
    const bool started =
        character != nullptr ? character->PlaySound(sound, false, volume) : _owner->StartSound(sound, false, volume, true);
    if (!started) {
        fw::log("Error play sound %s (SetSpeech)", sound.c_str());
        return false;
    }
    // The id is read from the place on both paths, even when the character started the sound.
    _audioId = _owner->soundId;
    if (!animation.empty()) {
        PlayAnimation(animation);
        _animationChanged = true;
    } else {
        _animationChanged = false;
    }
    _stopAtEnd = stopAtEnd;
    AudioEngine::setFinishCallback(_audioId, [this](int, const std::string&) { OnSoundEnd(); });
    return true;
}

void vyk_SpeechPlayer::OnSoundEnd()
{
    // Cleared first, so that Stop does not try to stop a sound that has already ended and only
    // puts the animation back.
    _audioId = InvalidAudioId;
    if (_stopAtEnd) Stop();
}

void vyk_SpeechPlayer::StopSound()
{
    if (_audioId == InvalidAudioId) return;
    AudioEngine::stop(_audioId);
    _audioId = InvalidAudioId;
}

void vyk_SpeechPlayer::Stop()
{
    StopSound();
    if (_animationChanged && _owner != nullptr) PlayAnimation(_owner->animSwapName);
}

void vyk_SpeechPlayer::PlayAnimation(const std::string& name)
{
    // _owner is not tested here, as Play and Stop have both done so before calling.
    vyk_Character* character = _owner->character;
    if (character == nullptr) {
        _owner->PlayAnim(name, 0, false, 1, 0, 0);
        return;
    }
    // The pose may change between a line's start and its stop, so the layer is chosen anew at each
    // call.
    const bool hasHead = character->GetPoseArmature(character->GetCurPose(), vyk_Character::LayerHead) != nullptr;
    character->PlayAnim(name, hasHead ? vyk_Character::AnimHead : vyk_Character::AnimBody, 0, 1.0f, nullptr, false,
                        false, false, false, false);
}
