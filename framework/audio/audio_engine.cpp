// The audio engine's id table, profiles and sound cache, on top of AudioOutput and its voices.
#include "framework/audio/audio_engine.h"

#include "framework/audio/audio_output.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fw {
namespace experimental {

// Keeps one main-thread record per live sound beside the voice of the same id in the output's
// mixer. A start passes the file, instance-limit and profile checks, takes decoded samples from
// the cache, then creates the voice and its record together. Setters change both sides, while most
// getters read the record alone. update() moves the silent output on, collects ended voices, drops
// their records and runs their callbacks. All of it shares one EngineState, in which an id is in
// the table exactly as long as it is in its profile's live list.
const int AudioEngine::INVALID_AUDIO_ID = -1;
const float AudioEngine::TIME_UNKNOWN = -1.0f;

namespace {

using FinishCallback = std::function<void(int, const std::string&)>;

// The most sounds that may be live at once, and the default limit.
constexpr int kMaxAudioInstances = 32;
// A profile's minimum delay is only checked when above this.
constexpr double kDelayPrecision = 0.0001;
// The scheduler key of the per-frame update.
const char* const kUpdateKey = "fw.AudioEngine.update";

// A profile's limits together with what is needed to enforce them. liveIds must lose an id
// whenever the id table does, or the profile would go on refusing starts for sounds that have
// ended.
struct ProfileHelper
{
    AudioProfile profile;
    std::vector<int> liveIds;
    // Tells "never played" from "played at time 0", which is a real time because the output's
    // clock starts at 0.
    bool hasPlayed = false;
    double lastPlayTime = 0.0;
};

// The main thread's view of one voice. Volume, loop and state are repeated here so they can be
// read without taking the mixer's lock, so a change must reach both places.
struct AudioInfo
{
    std::string filePath;
    std::string fullPath;
    ProfileHelper* profileHelper = nullptr;
    double duration = 0.0;
    float volume = 1.0f;
    bool loop = false;
    AudioEngine::AudioState state = AudioEngine::AudioState::PLAYING;
    FinishCallback finishCallback;
};

// While infos holds any entry, output is not null: play2d opens it before adding one, and end()
// empties the table before releasing it. Methods that have found an id rely on this and use output
// unchecked.
struct EngineState
{
    std::unique_ptr<audio::AudioOutput> output;
    std::map<int, AudioInfo> infos;
    std::unordered_map<std::string, std::shared_ptr<const audio::PcmSound>> cache;
    // Profiles by name; map nodes keep their addresses, which AudioInfo points at.
    std::unordered_map<std::string, ProfileHelper> profiles;
    ProfileHelper defaultProfile;
    int maxInstances = kMaxAudioInstances;
    // Not reset by end(), so an id kept from before a restart cannot match a newer sound.
    int nextId = 0;
    // The starts the silent output recorded, oldest first.
    std::deque<AudioEngine::PlayedSound> silentRecord;
};

// Never destroyed, so no SDL call runs from a static destructor at exit.
EngineState& engine()
{
    static EngineState* state = new EngineState();
    return *state;
}

// The address the per-frame update is scheduled under.
char s_updateTarget;

// Runs on every lazyInit(), so it first checks whether the update is already scheduled; a second
// entry would advance silent sounds twice per frame.
void scheduleUpdateOnDirector()
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler || scheduler->isScheduled(kUpdateKey, &s_updateTarget)) return;
    scheduler->schedule([](float dt) { AudioEngine::update(dt); }, &s_updateTarget, 0.0f, false, kUpdateKey);
}

// The pointer stays valid while other ids come and go, since map nodes do not move, but not once
// this id is forgotten.
AudioInfo* findInfo(int audioID)
{
    EngineState& state = engine();
    auto it = state.infos.find(audioID);
    return it == state.infos.end() ? nullptr : &it->second;
}

// For example 1.5 gives 1, and -0.2 gives 0. The first test is written as a negation because every
// comparison with NaN is false.
float clampVolume(float volume)
{
    if (!(volume > 0.0f)) return 0.0f; // also NaN
    return std::min(volume, 1.0f);
}

// Drops an id that ended (stopped, finished or uncached) from the tables.
void forgetId(int audioID)
{
    EngineState& state = engine();
    auto it = state.infos.find(audioID);
    if (it == state.infos.end()) return;
    // The profile is reached through the table entry, so its list must be cleaned before the entry
    // is erased. This also frees the profile's slot for another start.
    std::vector<int>& ids = it->second.profileHelper->liveIds;
    ids.erase(std::remove(ids.begin(), ids.end(), audioID), ids.end());
    state.infos.erase(it);
}

// Keyed by full path, so different names resolving to one file share samples. A failed decode is
// not remembered and is tried again next time. Voices hold their own shared_ptr, so erasing a
// cache entry does not pull samples from under them.
std::shared_ptr<const audio::PcmSound> cachedSound(const std::string& fullPath)
{
    EngineState& state = engine();
    auto it = state.cache.find(fullPath);
    if (it != state.cache.end()) return it->second;
    auto sound = audio::decodeSoundFile(fullPath);
    if (sound) state.cache.emplace(fullPath, sound);
    return sound;
}

// The full path of an existing sound file, or empty (logged).
std::string existingSoundPath(const std::string& filePath)
{
    FileUtils* files = FileUtils::getInstance();
    if (filePath.empty() || !files->isFileExist(filePath)) {
        log("AudioEngine: sound file not found: \"%s\"", filePath.c_str());
        return std::string();
    }
    return files->fullPathForFilename(filePath);
}

} // namespace

bool AudioEngine::lazyInit()
{
    EngineState& state = engine();
    if (!state.output) {
        // Stored only once open() succeeds, so after a failure the next call tries again with a
        // fresh object.
        auto output = std::make_unique<audio::AudioOutput>();
        if (!output->open()) return false;
        state.output = std::move(output);
    }
    scheduleUpdateOnDirector();
    return true;
}

void AudioEngine::end()
{
    EngineState& state = engine();
    stopAll();
    // Cached samples are in the format of the output being closed, and the next one may open with
    // another rate or channel count.
    state.cache.clear();
    state.profiles.clear();
    // Assigned in place, so pointers from getDefaultProfile() stay valid, unlike those to named
    // profiles. Clearing the last play time matters too, because the next output's clock starts
    // again from 0.
    state.defaultProfile = ProfileHelper();
    if (state.output) {
        state.output->close();
        state.output.reset();
    }
}

// The limits are tested before decoding, so a refused start costs no decode. An id is taken only
// after every check has passed.
int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile)
{
    if (!lazyInit()) return INVALID_AUDIO_ID;
    EngineState& state = engine();
    const std::string fullPath = existingSoundPath(filePath);
    if (fullPath.empty()) return INVALID_AUDIO_ID;

    // A sound that has ended still counts here until update() collects it.
    if (static_cast<int>(state.infos.size()) >= state.maxInstances) {
        log("AudioEngine: cannot play %s: %d sounds are live, the most allowed", filePath.c_str(),
            state.maxInstances);
        return INVALID_AUDIO_ID;
    }
    ProfileHelper* helper = &state.defaultProfile;
    // Passing the pointer from getDefaultProfile() means the default profile itself, not a copy
    // filed under its name.
    if (profile && profile != &state.defaultProfile.profile) {
        helper = &state.profiles[profile->name];
        // Only the limits are replaced; the live ids and last play time gathered under this name
        // stay in force.
        helper->profile = *profile;
    }
    const double now = state.output->now();
    if (helper->profile.maxInstances != 0 && helper->liveIds.size() >= helper->profile.maxInstances) {
        log("AudioEngine: cannot play %s: profile \"%s\" already has %u live sounds", filePath.c_str(),
            helper->profile.name.c_str(), helper->profile.maxInstances);
        return INVALID_AUDIO_ID;
    }
    // With a minDelay of 0.5 and a last start at 10.0, a start at 10.5 is still refused and one at
    // 10.6 is accepted. A refused start does not move lastPlayTime, so repeated attempts do not
    // prolong the wait.
    if (helper->profile.minDelay > kDelayPrecision && helper->hasPlayed &&
        now - helper->lastPlayTime <= helper->profile.minDelay) {
        log("AudioEngine: cannot play %s: profile \"%s\" started a sound less than %.4f s ago",
            filePath.c_str(), helper->profile.name.c_str(), helper->profile.minDelay);
        return INVALID_AUDIO_ID;
    }

    std::shared_ptr<const audio::PcmSound> sound = cachedSound(fullPath);
    if (!sound) return INVALID_AUDIO_ID;

    const int audioID = state.nextId++;
    AudioInfo info;
    info.filePath = filePath;
    info.fullPath = fullPath;
    info.profileHelper = helper;
    info.duration = sound->duration();
    info.volume = clampVolume(volume);
    info.loop = loop;
    // The duration was read above because sound is moved away here. The device thread may play the
    // voice before its record exists, but ended voices are collected only by update() on this
    // thread, so none is missed.
    state.output->mixer().start(audioID, std::move(sound), loop, info.volume);
    state.infos.emplace(audioID, std::move(info));
    helper->liveIds.push_back(audioID);
    helper->hasPlayed = true;
    helper->lastPlayTime = now;
    if (state.output->isSilent()) {
        if (state.silentRecord.size() == kMaxSilentRecord) state.silentRecord.pop_front();
        state.silentRecord.push_back({audioID, filePath});
    }
    return audioID;
}

void AudioEngine::setLoop(int audioID, bool loop)
{
    AudioInfo* info = findInfo(audioID);
    if (!info) return;
    info->loop = loop;
    engine().output->mixer().setLoop(audioID, loop);
}

bool AudioEngine::isLoop(int audioID)
{
    const AudioInfo* info = findInfo(audioID);
    return info && info->loop;
}

void AudioEngine::setVolume(int audioID, float volume)
{
    AudioInfo* info = findInfo(audioID);
    if (!info) return;
    info->volume = clampVolume(volume);
    engine().output->mixer().setVolume(audioID, info->volume);
}

float AudioEngine::getVolume(int audioID)
{
    const AudioInfo* info = findInfo(audioID);
    return info ? info->volume : 0.0f;
}

// Acts only on a playing sound, so pausing twice changes nothing. The voice keeps its position for
// resume().
void AudioEngine::pause(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->state != AudioState::PLAYING) return;
    engine().output->mixer().setPaused(audioID, true);
    info->state = AudioState::PAUSED;
}

void AudioEngine::pauseAll()
{
    // pause() changes entries but never adds or erases one, so the loop's iterator stays valid.
    for (auto& entry : engine().infos)
        pause(entry.first);
}

void AudioEngine::resume(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->state != AudioState::PAUSED) return;
    engine().output->mixer().setPaused(audioID, false);
    info->state = AudioState::PLAYING;
}

void AudioEngine::resumeAll()
{
    for (auto& entry : engine().infos)
        resume(entry.first);
}

void AudioEngine::stop(int audioID)
{
    if (!findInfo(audioID)) return;
    // Removing the voice also discards an end the mixer has marked but update() has not collected,
    // so no callback follows.
    engine().output->mixer().stop(audioID);
    forgetId(audioID);
}

// Works without an open output. The last play times are kept, so a profile's minimum delay still
// holds after it.
void AudioEngine::stopAll()
{
    EngineState& state = engine();
    if (state.output) state.output->mixer().stopAll();
    state.infos.clear();
    state.defaultProfile.liveIds.clear();
    for (auto& entry : state.profiles)
        entry.second.liveIds.clear();
}

bool AudioEngine::setCurrentTime(int audioID, float seconds)
{
    const AudioInfo* info = findInfo(audioID);
    if (!info) return false;
    // The negated test also refuses NaN.
    if (!(seconds >= 0.0f) || seconds >= info->duration) {
        log("AudioEngine: cannot move sound %d to %.3f s: it lasts %.3f s", audioID, seconds, info->duration);
        return false;
    }
    audio::AudioOutput& output = *engine().output;
    // Seconds become whole frames, rounded down: 1.5 s at 44100 Hz is frame 66150. The output's
    // rate fits because sounds were decoded to it.
    output.mixer().seek(audioID,
                        static_cast<std::size_t>(static_cast<double>(seconds) * output.sampleRate()));
    return true;
}

float AudioEngine::getCurrentTime(int audioID)
{
    if (!findInfo(audioID)) return 0.0f;
    audio::AudioOutput& output = *engine().output;
    return static_cast<float>(static_cast<double>(output.mixer().position(audioID)) / output.sampleRate());
}

float AudioEngine::getDuration(int audioID)
{
    const AudioInfo* info = findInfo(audioID);
    return info ? static_cast<float>(info->duration) : TIME_UNKNOWN;
}

AudioEngine::AudioState AudioEngine::getState(int audioID)
{
    const AudioInfo* info = findInfo(audioID);
    return info ? info->state : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    // Replaces any earlier callback; an empty function removes it.
    if (AudioInfo* info = findInfo(audioID)) info->finishCallback = callback;
}

bool AudioEngine::setMaxAudioInstance(int maxInstances)
{
    if (maxInstances <= 0 || maxInstances > kMaxAudioInstances) return false;
    // Lowering the limit stops nothing. New starts are refused until enough live sounds have
    // ended.
    engine().maxInstances = maxInstances;
    return true;
}

int AudioEngine::getMaxAudioInstance()
{
    return engine().maxInstances;
}

void AudioEngine::preload(const std::string& filePath, const std::function<void(bool isSuccess)>& callback)
{
    bool loaded = false;
    if (lazyInit()) {
        const std::string fullPath = existingSoundPath(filePath);
        loaded = !fullPath.empty() && cachedSound(fullPath) != nullptr;
    }
    // Reports failure as well, including an output that could not be opened.
    if (callback) callback(loaded);
}

void AudioEngine::uncache(const std::string& filePath)
{
    EngineState& state = engine();
    if (filePath.empty() || !FileUtils::getInstance()->isFileExist(filePath)) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    // Ids are gathered first because stop() erases from the table being walked.
    std::vector<int> ids;
    for (const auto& entry : state.infos)
        if (entry.second.fullPath == fullPath) ids.push_back(entry.first);
    for (int audioID : ids)
        stop(audioID);
    state.cache.erase(fullPath);
}

void AudioEngine::uncacheAll()
{
    stopAll();
    engine().cache.clear();
}

AudioProfile* AudioEngine::getDefaultProfile()
{
    return &engine().defaultProfile.profile;
}

AudioProfile* AudioEngine::getProfile(const std::string& profileName)
{
    EngineState& state = engine();
    auto it = state.profiles.find(profileName);
    return it == state.profiles.end() ? nullptr : &it->second.profile;
}

AudioProfile* AudioEngine::getProfile(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    return info ? &info->profileHelper->profile : nullptr;
}

std::vector<AudioEngine::PlayedSound> AudioEngine::takeSilentlyPlayed()
{
    EngineState& state = engine();
    std::vector<PlayedSound> record(state.silentRecord.begin(), state.silentRecord.end());
    state.silentRecord.clear();
    return record;
}

void AudioEngine::update(float dt)
{
    EngineState& state = engine();
    if (!state.output) return;
    state.output->advance(dt);
    // Callbacks may play, stop or end the engine; each id is looked up again before its call.
    for (int audioID : state.output->mixer().takeFinished()) {
        AudioInfo* info = findInfo(audioID);
        // An earlier callback in this loop may have stopped this sound or ended the engine.
        if (!info) continue;
        // Callback and path are taken out before forgetId() destroys the record. Forgetting comes
        // before the call, so the callback sees the id as ended and can use the freed slot, even
        // at the instance limit.
        FinishCallback callback = std::move(info->finishCallback);
        const std::string filePath = info->filePath;
        forgetId(audioID);
        if (callback) callback(audioID, filePath);
    }
}

} // namespace experimental
} // namespace fw
