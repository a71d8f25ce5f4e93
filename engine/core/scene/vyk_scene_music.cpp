// vyk_Scene: the scene's looping music, a main track and a temporary one that falls back to
// the main track when its time is over.
#include "engine/core/scene/vyk_scene.h"
#include "framework/audio/audio_engine.h"
#include "framework/audio/audio_profile.h"
#include "framework/base/file_utils.h"

namespace {

// The profile of scene music: one track at a time, at least one second between starts.
fw::experimental::AudioProfile* musicProfile()
{
    static fw::experimental::AudioProfile profile = [] {
        fw::experimental::AudioProfile made;
        made.name = "VYKMusicProfile";
        made.maxInstances = 1;
        made.minDelay = 1.0;
        return made;
    }();
    return &profile;
}

// How long a start that the profile refused is tried again; longer than its minimum delay.
constexpr float musicRetrySeconds = 1.5f;

} // namespace

int vyk_Scene::PlayMusic(const std::string* file, bool temporary, float time)
{
    std::string& slot = temporary ? _temporaryMusicFile : _mainMusicFile;
    if (temporary) _musicTimer = time;
    if (file) {
        if (file->empty()) {
            if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
                fw::experimental::AudioEngine::stop(_musicId);
            _musicId = fw::experimental::AudioEngine::INVALID_AUDIO_ID;
            slot.clear();
            _musicRetryTime = 0.0f;
            return fw::experimental::AudioEngine::INVALID_AUDIO_ID;
        }
        if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID && slot == *file &&
            (_playingTemporaryMusic != 0) == temporary)
            return _musicId;
        slot = *file;
    }
    if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
        fw::experimental::AudioEngine::stop(_musicId);
    _musicId = fw::experimental::AudioEngine::INVALID_AUDIO_ID;
    _musicRetryTime = 0.0f;
    if (!slot.empty()) {
        _musicId = fw::experimental::AudioEngine::play2d(slot, true, _musicVolume, musicProfile());
        _playingTemporaryMusic = temporary ? 1 : 0;
        // The profile allows one start a second: a track asked for right after another (scene
        // music and then a proc's music at load) waits for the tick instead of being lost.
        if (_musicId == fw::experimental::AudioEngine::INVALID_AUDIO_ID &&
            fw::FileUtils::getInstance()->isFileExist(slot))
            _musicRetryTime = musicRetrySeconds;
    }
    return _musicId;
}

void vyk_Scene::UpdateMusicFade(float delta)
{
    if (_musicRetryTime > 0.0f && _musicId == fw::experimental::AudioEngine::INVALID_AUDIO_ID) {
        _musicRetryTime -= delta;
        const std::string& slot = _playingTemporaryMusic ? _temporaryMusicFile : _mainMusicFile;
        if (!slot.empty())
            _musicId = fw::experimental::AudioEngine::play2d(slot, true, _musicVolume, musicProfile());
        if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID || _musicRetryTime <= 0.0f)
            _musicRetryTime = 0.0f;
    }
    if (_musicTimer <= 0.0f) return;
    _musicTimer -= delta;
    if (_musicTimer <= 0.0f) PlayMusic(nullptr, false, 0.0f);
}

void vyk_Scene::PauseMusic()
{
    if (_musicId == fw::experimental::AudioEngine::INVALID_AUDIO_ID) return;
    fw::experimental::AudioEngine::pause(_musicId);
    fw::experimental::AudioEngine::setVolume(_musicId, 0.0f);
}

void vyk_Scene::ResumeMusic()
{
    if (_musicId == fw::experimental::AudioEngine::INVALID_AUDIO_ID) return;
    const fw::experimental::AudioEngine::AudioState state = fw::experimental::AudioEngine::getState(_musicId);
    if (state == fw::experimental::AudioEngine::AudioState::ERROR) {
        _musicId = fw::experimental::AudioEngine::INVALID_AUDIO_ID;
        const std::string main = _mainMusicFile;
        PlayMusic(&main, _playingTemporaryMusic != 0, _musicTimer);
    } else if (state == fw::experimental::AudioEngine::AudioState::PAUSED) {
        fw::experimental::AudioEngine::resume(_musicId);
    }
    if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
        fw::experimental::AudioEngine::setVolume(_musicId, _musicVolume);
}

void vyk_Scene::SetMusicVolume(float volume)
{
    if (_musicId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
        fw::experimental::AudioEngine::setVolume(_musicId, volume);
}

void vyk_Scene::TakeMusicFrom(vyk_Scene* scene)
{
    if (scene == nullptr) return;
    _musicId = scene->_musicId;
    if (scene != this) _mainMusicFile = scene->_mainMusicFile;
    _musicVolume = scene->_musicVolume;
    SetMusicVolume(_musicVolume);
}
