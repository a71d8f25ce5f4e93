// vyk_SpeechPlayer: the player of speech lines that every active place carries. It plays a
// line's sound through the place (or its character) and, when the line names one, an
// animation that lasts while the line plays; stopping the line puts the place's default
// animation back. With stop-at-end the sound's end stops the line too.
#pragma once

#include <string>

class vyk_ActivePlace;

class vyk_SpeechPlayer
{
public:
    static constexpr int InvalidAudioId = -1;

    explicit vyk_SpeechPlayer(vyk_ActivePlace* owner = nullptr) : _owner(owner) {}

    // Plays sound once at volume with animation (none when empty); an empty sound stops the
    // line. True when it plays (and without an owner, where nothing happens); false (logged,
    // the player unchanged) when the sound does not start.
    bool Play(const std::string& sound, float volume, const std::string& animation, bool stopAtEnd);
    // Stops the line's sound and, when the line changed the animation, plays the place's
    // default animation.
    void Stop();
    // Stops the line's sound only (its end is then never reported).
    void StopSound();

    vyk_ActivePlace* GetOwner() const { return _owner; }
    int GetAudioId() const { return _audioId; }
    bool IsAnimationChanged() const { return _animationChanged; }
    bool IsStopAtEnd() const { return _stopAtEnd; }

private:
    void OnSoundEnd();
    void PlayAnimation(const std::string& name);

    vyk_ActivePlace* _owner;
    int _audioId = InvalidAudioId;
    bool _animationChanged = false;
    bool _stopAtEnd = false;
};
