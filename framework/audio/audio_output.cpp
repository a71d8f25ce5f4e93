// Opening SDL_mixer for the audio engine, on the sound device or silently.
#include "framework/audio/audio_output.h"

#include "framework/base/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

namespace fw {
namespace audio {

namespace {

// Opens SDL_mixer on the sound device, falling back to SDL's dummy driver, and drives the voice
// mixer in one of two ways. With a device, a music hook renders voices on SDL's audio thread; when
// silent, no hook is set and advance() moves them on the calling thread. open() must succeed
// before sounds can be decoded or moved, and close() undoes its steps.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// At 44100 Hz one buffer lasts about 23 ms.
constexpr int kChunkFrames = 1024;

bool dummyDriverAsked()
{
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return driver && SDL_strcasecmp(driver, "dummy") == 0;
}

// Starts SDL's audio with the dummy driver, whatever the environment names.
bool startDummyAudio()
{
    // Override priority is needed to win over an SDL_AUDIODRIVER environment variable. The reset
    // afterwards lets later starts follow the environment again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return started;
}

} // namespace

AudioOutput::~AudioOutput()
{
    close();
}

bool AudioOutput::openMixer()
{
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    const int decoders = Mix_Init(wanted);
    // Not fatal: formats that need no missing decoder, such as WAV, still play.
    if ((decoders & wanted) != wanted)
        log("AudioEngine: some decoders are missing (OGG %s, MP3 %s): %s",
            (decoders & MIX_INIT_OGG) ? "yes" : "no", (decoders & MIX_INIT_MP3) ? "yes" : "no",
            Mix_GetError());
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannels, kChunkFrames) != 0) {
        log("AudioEngine: cannot open the audio output: %s", Mix_GetError());
        Mix_Quit();
        return false;
    }
    // The device may open with another rate or channel count than requested, so the real values
    // are read back. The sample format must match because rendering writes int16_t.
    Uint16 format = 0;
    if (Mix_QuerySpec(&_sampleRate, &format, &_channels) == 0 || format != AUDIO_S16SYS || _sampleRate <= 0 ||
        _channels <= 0) {
        log("AudioEngine: the audio output has an unusable sample format");
        Mix_CloseAudio();
        Mix_Quit();
        return false;
    }
    return true;
}

bool AudioOutput::open(Mode mode)
{
    if (_open) return true;
    _silent = mode == Mode::Automatic && dummyDriverAsked();
    if (!_silent) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            if (openMixer()) {
                // Set last, since the device thread may call in at once and needs _channels.
                Mix_HookMusic(&AudioOutput::renderFromDevice, this);
            } else {
                // Gives back the audio reference just taken; while it is held, the dummy start
                // below would not switch drivers.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                _silent = true;
            }
        } else {
            log("AudioEngine: cannot start SDL audio: %s", SDL_GetError());
            _silent = true;
        }
        if (_silent) log("AudioEngine: no sound device; sounds play silently");
    }
    if (_silent) {
        if (!startDummyAudio()) {
            log("AudioEngine: cannot start SDL's dummy audio: %s", SDL_GetError());
            return false;
        }
        if (!openMixer()) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    _open = true;
    _silentClock = 0.0;
    _pendingFrames = 0.0;
    _openedAt = std::chrono::steady_clock::now();
    return true;
}

void AudioOutput::close()
{
    if (!_open) return;
    // Unhooked first, so the device thread no longer renders while the rest is torn down.
    if (!_silent) Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _mixer.stopAll();
    _open = false;
}

void AudioOutput::advance(float dt)
{
    if (!_open || !_silent || !(dt > 0.0f) || !std::isfinite(dt)) return;
    _silentClock += dt;
    _pendingFrames += static_cast<double>(dt) * _sampleRate;
    // Only whole frames can be rendered, so the fraction is carried over. At 44100 Hz, two steps
    // of 0.125 s are 5512.5 frames each and render 5512, then 5513.
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    _mixer.render(nullptr, static_cast<std::size_t>(whole), _channels);
}

double AudioOutput::now() const
{
    if (_silent) return _silentClock;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _openedAt).count();
}

void AudioOutput::renderFromDevice(void* output, unsigned char* stream, int length)
{
    auto* self = static_cast<AudioOutput*>(output);
    // The length is in bytes: 4096 bytes in stereo are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * self->_channels);
    self->_mixer.render(reinterpret_cast<int16_t*>(stream), frames, self->_channels);
}

} // namespace audio
} // namespace fw
