// AudioOutput: where the voices go. It opens SDL_mixer (which also decodes the files) and
// either feeds the sound device from the device's thread, or stays silent: with SDL's "dummy"
// audio driver asked for (SDL_AUDIODRIVER=dummy), or when no sound device can be opened, no
// voice reaches the device and time moves only when the main thread calls advance(dt). Tests
// use the silent output to step sounds exactly.
#pragma once

#include "framework/audio/voice_mixer.h"

#include <chrono>

namespace fw {
namespace audio {

class AudioOutput
{
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    enum class Mode {
        // Silent when SDL_AUDIODRIVER asks for "dummy", else the sound device.
        Automatic,
        // The device of whichever driver SDL picks, even the dummy one (its thread then
        // consumes the sound in real time).
        Device
    };

    // Opens the mixer; a device that cannot be opened gives the silent output. False (logged)
    // when not even that can be had.
    bool open(Mode mode = Mode::Automatic);
    void close();

    bool isSilent() const { return _silent; }
    int sampleRate() const { return _sampleRate; }
    VoiceMixer& mixer() { return _mixer; }

    // Silent output: moves the clock and every voice on by dt seconds. Device output: nothing,
    // the device's thread moves the voices.
    void advance(float dt);
    // Seconds since the output opened: the device output reads the monotonic clock, the silent
    // one counts the time given to advance().
    double now() const;

private:
    bool openMixer();
    static void renderFromDevice(void* output, unsigned char* stream, int length);

    VoiceMixer _mixer;
    bool _open = false;
    bool _silent = false;
    int _sampleRate = 0;
    int _channels = 0;
    double _silentClock = 0.0;
    double _pendingFrames = 0.0;
    std::chrono::steady_clock::time_point _openedAt;
};

} // namespace audio
} // namespace fw
