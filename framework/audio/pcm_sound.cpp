// Decoding sound files through SDL_mixer's chunk loader, which recognises the format by its
// first bytes and converts the samples to the opened mixer's format.
#include "framework/audio/pcm_sound.h"

#include "framework/base/data.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"

#include <SDL2/SDL_mixer.h>

#include <cstring>

namespace fw {
namespace audio {

std::shared_ptr<const PcmSound> decodeSoundFile(const std::string& fullPath)
{
    int sampleRate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&sampleRate, &format, &channels) == 0) {
        log("AudioEngine: cannot decode %s: the mixer is not open", fullPath.c_str());
        return nullptr;
    }
    const Data bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.isNull()) {
        log("AudioEngine: cannot read sound file %s", fullPath.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.getBytes(), static_cast<int>(bytes.getSize()));
    if (!stream) {
        log("AudioEngine: cannot read sound file %s: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) {
        log("AudioEngine: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    auto sound = std::make_shared<PcmSound>();
    sound->channels = channels;
    sound->sampleRate = sampleRate;
    const std::size_t frameBytes = sizeof(int16_t) * static_cast<std::size_t>(channels);
    const std::size_t frames = chunk->alen / frameBytes;
    sound->samples.resize(frames * static_cast<std::size_t>(channels));
    if (frames > 0) std::memcpy(sound->samples.data(), chunk->abuf, frames * frameBytes);
    Mix_FreeChunk(chunk);
    if (frames == 0) {
        // A sound of no length could never advance; refusing it keeps looping voices finite.
        log("AudioEngine: sound file %s holds no samples", fullPath.c_str());
        return nullptr;
    }
    return sound;
}

} // namespace audio
} // namespace fw
