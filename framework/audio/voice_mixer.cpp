// Voice bookkeeping and mixing for the audio engine's outputs.
#include "framework/audio/voice_mixer.h"

#include <algorithm>

namespace fw {
namespace audio {

// Holds the playing voices in start order and mixes or advances them under one mutex shared by the
// main and device threads. render() moves positions and marks one-shots that reach their end;
// takeFinished() later removes those and hands back their ids, unless seek() has revived them. The
// two find() overloads do not lock: callers must already hold the mutex, which is not recursive,
// and must not keep the pointer after releasing it.
VoiceMixer::Voice* VoiceMixer::find(int id)
{
    for (Voice& voice : _voices)
        if (voice.id == id) return &voice;
    return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::find(int id) const
{
    for (const Voice& voice : _voices)
        if (voice.id == id) return &voice;
    return nullptr;
}

// Ids must be unique, as lookups stop at the first match. Adding at the back is what lets
// takeFinished() report in start order.
void VoiceMixer::start(int id, std::shared_ptr<const PcmSound> sound, bool loop, float volume)
{
    Voice voice;
    voice.id = id;
    voice.sound = std::move(sound);
    voice.loop = loop;
    voice.volume = volume;
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.push_back(std::move(voice));
}

void VoiceMixer::stop(int id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; }),
                  _voices.end());
}

void VoiceMixer::stopAll()
{
    // Declared outside the locked block, so the voices are destroyed after the mutex is released
    // and freeing samples does not hold up the device thread.
    std::vector<Voice> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped.swap(_voices);
    }
}

void VoiceMixer::setPaused(int id, bool paused)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* voice = find(id)) voice->paused = paused;
}

void VoiceMixer::setVolume(int id, float volume)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* voice = find(id)) voice->volume = volume;
}

void VoiceMixer::setLoop(int id, bool loop)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* voice = find(id)) voice->loop = loop;
}

void VoiceMixer::seek(int id, std::size_t frame)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Voice* voice = find(id);
    // A frame at or past the end is ignored and leaves the voice as it was.
    if (!voice || frame >= voice->sound->frameCount()) return;
    voice->position = frame;
    voice->finished = false;
}

std::size_t VoiceMixer::position(int id) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* voice = find(id);
    if (!voice) return 0;
    // A looping voice parked at its end starts over at the next buffer.
    if (voice->loop && voice->position >= voice->sound->frameCount()) return 0;
    return voice->position;
}

// Each voice is carried through the buffer in runs that stop at the sound's end. With 1024 frames
// wanted, a looping 500-frame sound at position 300 gives runs of 200, 500 and 324, and stops at
// position 324.
void VoiceMixer::render(int16_t* out, std::size_t frames, int channels)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::size_t sampleCount = frames * static_cast<std::size_t>(channels);
    // Sums are kept in float so loud voices can exceed 16 bits until the final clamp. Starting
    // from zeros leaves silence wherever no voice adds anything.
    if (out) _mixBuffer.assign(sampleCount, 0.0f);

    for (Voice& voice : _voices) {
        if (voice.paused || voice.finished) continue;
        const std::size_t soundFrames = voice.sound->frameCount();
        std::size_t done = 0;
        while (done < frames) {
            // Checked before each run, so below this point the position lies inside the sound and
            // soundFrames is not zero, which the modulo needs.
            if (voice.position >= soundFrames) {
                if (voice.loop && soundFrames > 0) {
                    voice.position = 0;
                } else {
                    voice.finished = true;
                    break;
                }
            }
            if (!out && voice.loop) {
                // Nothing to hear: jump over whole passes at once.
                voice.position = (voice.position + (frames - done)) % soundFrames;
                break;
            }
            const std::size_t count = std::min(frames - done, soundFrames - voice.position);
            if (out) {
                // Positions count frames, so they are scaled by the output's channel count; the
                // sound must have the same count.
                const int16_t* source = voice.sound->samples.data() + voice.position * channels;
                float* target = _mixBuffer.data() + done * channels;
                const std::size_t samples = count * static_cast<std::size_t>(channels);
                for (std::size_t i = 0; i < samples; ++i)
                    target[i] += source[i] * voice.volume;
            }
            voice.position += count;
            done += count;
        }
        // A one-shot that ended exactly at the buffer's end is finished now, not a buffer later.
        if (!voice.loop && voice.position >= soundFrames) voice.finished = true;
    }

    if (!out) return;
    // Samples of 30000 and 10000 add up to 40000 and are written as 32767 instead of wrapping to a
    // negative value.
    for (std::size_t i = 0; i < sampleCount; ++i)
        out[i] = static_cast<int16_t>(std::clamp(_mixBuffer[i], -32768.0f, 32767.0f));
}

std::vector<int> VoiceMixer::takeFinished()
{
    std::vector<int> ids;
    // Keeps the ended voices alive until the lock is released, so their samples are freed on the
    // calling thread without blocking render().
    std::vector<Voice> ended;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The stable form keeps both the remaining and the ended voices in start order.
        auto firstEnded =
            std::stable_partition(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.finished; });
        for (auto it = firstEnded; it != _voices.end(); ++it) {
            ids.push_back(it->id);
            ended.push_back(std::move(*it));
        }
        _voices.erase(firstEnded, _voices.end());
    }
    return ids;
}

} // namespace audio
} // namespace fw
