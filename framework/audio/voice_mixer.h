// VoiceMixer: the sounds now sounding (voices), each with its play position, loop flag, volume
// and pause flag. render() mixes them into an output buffer (from the audio device's thread)
// or, without a buffer, only moves them on (the silent output). Every call locks, so the main
// thread may change voices while the device thread renders. A voice that reaches its end
// without looping is marked finished and stays until the main thread collects it with
// takeFinished(), so its data is never freed on the device thread.
#pragma once

#include "framework/audio/pcm_sound.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace fw {
namespace audio {

class VoiceMixer
{
public:
    void start(int id, std::shared_ptr<const PcmSound> sound, bool loop, float volume);
    // Removes the voice at once; it is not reported as finished.
    void stop(int id);
    void stopAll();

    void setPaused(int id, bool paused);
    void setVolume(int id, float volume);
    void setLoop(int id, bool loop);
    // Moves the play position to `frame` (< the sound's frame count) and clears a finished mark
    // not yet collected, so the voice sounds on.
    void seek(int id, std::size_t frame);
    // Play position in frames; 0 for an unknown voice.
    std::size_t position(int id) const;

    // Mixes `frames` frames of every unpaused voice into `out` (interleaved, the sounds'
    // channel count), clipping to 16 bits; with a null `out` the voices only advance.
    void render(int16_t* out, std::size_t frames, int channels);

    // Removes the voices that ended by themselves and returns their ids in start order.
    std::vector<int> takeFinished();

private:
    struct Voice
    {
        int id = 0;
        std::shared_ptr<const PcmSound> sound;
        std::size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        bool finished = false;
    };

    Voice* find(int id);
    const Voice* find(int id) const;

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<float> _mixBuffer;
};

} // namespace audio
} // namespace fw
