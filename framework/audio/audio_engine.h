// AudioEngine: plays sound effects and music from WAV, OGG and MP3 files. Each play2d() gives a
// new id (ids only grow and are never reused); the id is then used to pause, resume, stop, seek
// and change the volume or loop flag of that one sound. Sounds are decoded once and kept in a
// cache until uncache(). Profiles limit how many sounds of one kind play at once and how soon
// one may start after the previous one.
//
// Everything runs on the main thread. Finish callbacks are collected from the device's thread
// and delivered by update(), which the Director's scheduler calls every frame once the engine
// is initialised (a program without a Director calls update() itself). When SDL's dummy audio
// driver is asked for (SDL_AUDIODRIVER=dummy), or no sound device can be opened, the engine
// plays silently, sounds advance only by the time given to update(), and every start is
// recorded for takeSilentlyPlayed().
//
// Calls on an ended or unknown id do nothing; such an id reports the state ERROR.
#pragma once

#include "framework/audio/audio_profile.h"

#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace experimental {

class AudioEngine
{
public:
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

    static const int INVALID_AUDIO_ID;
    // Returned by getDuration for an unknown id.
    static const float TIME_UNKNOWN;

    // Opens the audio output (on first use by any call that plays). False when it cannot.
    static bool lazyInit();
    // Stops every sound without callbacks, forgets cached sounds and profiles, closes the output.
    // Ids stay unique across end() and a later lazyInit().
    static void end();

    // Starts a sound; INVALID_AUDIO_ID (logged) for a missing or undecodable file, when the
    // instance limit is reached, or when the profile refuses it. Volume is clamped to 0..1.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    // Volume clamped to 0..1; getVolume gives 0 for an unknown id.
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);

    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    // Ends a sound at once; its finish callback does not run.
    static void stop(int audioID);
    static void stopAll();

    // Moves the play position (0 <= seconds < duration); 0 restarts the same id.
    static bool setCurrentTime(int audioID, float seconds);
    static float getCurrentTime(int audioID);
    static float getDuration(int audioID);
    static AudioState getState(int audioID);

    // Called once, on the main thread, when a sound that does not loop reaches its end.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    // Live sounds allowed at once (32 by default, at most 32); false for n <= 0 or n > 32.
    static bool setMaxAudioInstance(int maxInstances);
    static int getMaxAudioInstance();

    // Decodes a file into the cache ahead of play; the callback (on this thread, before
    // preload returns) tells whether it could be decoded.
    static void preload(const std::string& filePath) { preload(filePath, nullptr); }
    static void preload(const std::string& filePath, const std::function<void(bool isSuccess)>& callback);
    // Stops the sounds of one file (no callbacks) and drops its decoded data.
    static void uncache(const std::string& filePath);
    // Stops every sound (no callbacks) and empties the cache.
    static void uncacheAll();

    // The profile used when play2d is given none; its limits may be changed in place.
    static AudioProfile* getDefaultProfile();
    // The engine's copy of a profile by name (null before a sound was played with it), or the
    // profile of a live id (null for an unknown id).
    static AudioProfile* getProfile(const std::string& profileName);
    static AudioProfile* getProfile(int audioID);

    // Delivers finish callbacks and, when silent, advances every sound by dt seconds.
    static void update(float dt);

    // The silent output records what it was asked to play: each sound started while the engine
    // plays silently, oldest first, the latest kMaxSilentRecord of them. Taking the record
    // empties it.
    struct PlayedSound
    {
        int audioID;
        std::string filePath;
    };
    static constexpr std::size_t kMaxSilentRecord = 256;
    static std::vector<PlayedSound> takeSilentlyPlayed();
};

} // namespace experimental
} // namespace fw
