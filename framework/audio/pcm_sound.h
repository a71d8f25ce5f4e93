// PcmSound: one sound decoded to the output's sample format (signed 16-bit, interleaved, at the
// output's rate and channel count), and the decoder that makes it from a file with SDL_mixer.
// Decoding needs the mixer opened (AudioOutput::open), since SDL_mixer converts to its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace audio {

struct PcmSound
{
    std::vector<int16_t> samples;
    int channels = 2;
    int sampleRate = 44100;

    std::size_t frameCount() const { return samples.size() / static_cast<std::size_t>(channels); }
    double duration() const { return static_cast<double>(frameCount()) / sampleRate; }
};

// Decodes a WAV, OGG or MP3 file (a full path) to the format of the opened mixer. A missing,
// unreadable, unknown or empty file is logged and gives null.
std::shared_ptr<const PcmSound> decodeSoundFile(const std::string& fullPath);

} // namespace audio
} // namespace fw
