// AudioEngine on the silent output (SDL's dummy driver): ids, states, looping, finish
// callbacks, profile limits, calls on ended ids and bad sound files. Sounds are WAV files
// written by the tests, plus the small OGG and MP3 files in tests/fixtures/audio.
#include "framework/audio/audio_engine.h"

#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using fw::experimental::AudioEngine;
using fw::experimental::AudioProfile;
using State = AudioEngine::AudioState;

// What play2d() returns when it starts no sound. The tests also pass it in as an id that names no
// sound.
constexpr int kInvalid = -1;

// Appends the low bytes of value, lowest first, as RIFF fields need on any host. For example 22050
// (0x5622) in 4 bytes becomes 22 56 00 00. At most 4 bytes may be asked for, since a shift of 32
// or more on a 32-bit value is undefined.
void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file of a 440 Hz tone.
std::string wavBytes(double seconds, int rate = 22050, int channels = 1)
{
    // The cast drops a part frame: 0.25 s at 22050 is 5512.5, so 5512 frames. Zero seconds gives a
    // valid header with no samples after it.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataSize = frames * channels * 2;
    std::string out = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk with
    // its header, 8 of the data chunk's header, then the samples.
    putLE(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    // The 16 bytes of the fmt chunk come next, in fixed order: format 1 (PCM), channels, frame
    // rate, bytes per second, bytes per frame, bits per sample. Mono at 22050 gives 44100 bytes
    // per second and 2 per frame.
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, channels, 2);
    putLE(out, rate, 4);
    putLE(out, rate * channels * 2, 4);
    putLE(out, channels * 2, 2);
    putLE(out, 16, 2);
    out += "data";
    putLE(out, dataSize, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        // Channels are interleaved, so each one gets the same sample before the next frame starts.
        for (int c = 0; c < channels; ++c)
            putLE(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

// Gives each test a running engine and two sound files in a folder of its own. The engine's state
// is static and outlives the fixture object, so TearDown() has to undo what a test changed.
class AudioEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before lazyInit(), because SDL reads the driver name when its audio is
        // started.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test programs that run side by side from overwriting or deleting
        // each other's files.
        _folder = std::string(VYK_BUILD_DIR) + "/audio_test_" + std::to_string(getpid());
        std::filesystem::create_directories(_folder);
        // The two files differ in rate and channels as well as length: 11025 mono frames at 22050,
        // and 4410 stereo frames at 44100.
        halfSecond = writeFile("half.wav", wavBytes(0.5));
        stereoTenth = writeFile("tenth.wav", wavBytes(0.1, 44100, 2));
        // A fatal failure here makes gtest skip the test body, but TearDown() still runs.
        ASSERT_TRUE(AudioEngine::lazyInit());
    }

    void TearDown() override
    {
        // Sounds are ended before their files are removed. The limit goes back to 32 because some
        // tests lower it to 2 or 1, which would make later tests' sounds be refused.
        AudioEngine::end();
        AudioEngine::setMaxAudioInstance(32);
        fw::Director::destroyInstance();
        std::filesystem::remove_all(_folder);
    }

    // The stream is a temporary, so it is flushed and closed before the path is returned and the
    // file can be played at once. Writing a name again replaces the old content, which the uncache
    // test relies on.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = _folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Full paths, not sound data. Finish callbacks and the silent record are expected to report
    // these same strings.
    std::string halfSecond;
    std::string stereoTenth;

private:
    std::string _folder;
};

TEST_F(AudioEngineTest, IdsIncreaseAndAreNeverReused)
{
    const int first = AudioEngine::play2d(halfSecond);
    const int second = AudioEngine::play2d(stereoTenth);
    // Checked first, because with first at -1 any valid second id would pass the comparison below.
    ASSERT_NE(first, kInvalid);
    EXPECT_GT(second, first);

    AudioEngine::stop(second);
    const int third = AudioEngine::play2d(stereoTenth);
    EXPECT_GT(third, second);

    // No lazyInit() follows, so play2d() has to start the engine again by itself. The id count
    // must carry on across end(), or an old id could come to name a new sound.
    AudioEngine::end();
    const int afterEnd = AudioEngine::play2d(halfSecond);
    EXPECT_GT(afterEnd, third);
    EXPECT_EQ(AudioEngine::getState(third), State::ERROR);
}

// ERROR is what getState() reports for an id that is no longer live, so after a stop it is the
// expected state and not a failure.
TEST_F(AudioEngineTest, StatesFollowPauseResumeAndStop)
{
    const int a = AudioEngine::play2d(halfSecond);
    const int b = AudioEngine::play2d(halfSecond);
    EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);

    AudioEngine::pause(a);
    EXPECT_EQ(AudioEngine::getState(a), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);
    AudioEngine::resume(a);
    EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);

    // b is paused on its own before pauseAll(). resumeAll() is still expected to resume it: the
    // engine does not remember which call paused a sound.
    AudioEngine::pause(b);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(a), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(b), State::PAUSED);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);

    AudioEngine::stop(a);
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
}

// On the silent output time passes only through update(), so the positions can be worked out
// exactly. The tolerance of 1 ms leaves room for rounding to whole frames.
TEST_F(AudioEngineTest, PausedSoundKeepsItsPlace)
{
    const int id = AudioEngine::play2d(halfSecond);
    AudioEngine::update(0.2f);
    AudioEngine::pause(id);
    // Ten times the sound's length: if the pause did not hold its position, the sound would be
    // over here.
    AudioEngine::update(5.0f);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.2f, 1e-3);
    AudioEngine::resume(id);
    AudioEngine::update(0.2f);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.4f, 1e-3);
}

TEST_F(AudioEngineTest, FinishCallbackFiresOnceAfterTheDuration)
{
    const int id = AudioEngine::play2d(halfSecond);
    EXPECT_NEAR(AudioEngine::getDuration(id), 0.5f, 1e-3);
    std::vector<std::pair<int, std::string>> calls;
    AudioEngine::setFinishCallback(
        id, [&](int audioID, const std::string& path) { calls.emplace_back(audioID, path); });

    AudioEngine::update(0.3f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.3f, 1e-3);

    // 0.3 + 0.3 passes the end at 0.5 s, so this update delivers the callback and ends the id.
    AudioEngine::update(0.3f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(id, halfSecond));
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);

    // The finished sound must be forgotten, so that more time does not report it again.
    AudioEngine::update(1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AudioEngineTest, StoppedSoundGetsNoFinishCallback)
{
    const int id = AudioEngine::play2d(stereoTenth);
    int calls = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    AudioEngine::stop(id);
    AudioEngine::update(1.0f);
    EXPECT_EQ(calls, 0);
}

// Callbacks run inside update(), so they can add or remove sounds while the finished ones are
// still being handled. Both sounds here end in the same update, which puts the second callback
// after the first one's play2d().
TEST_F(AudioEngineTest, FinishCallbackMayPlayAgainOrEndTheEngine)
{
    int chained = kInvalid;
    const int first = AudioEngine::play2d(stereoTenth);
    const int second = AudioEngine::play2d(stereoTenth);
    AudioEngine::setFinishCallback(
        first, [&](int, const std::string& path) { chained = AudioEngine::play2d(path); });
    int secondCalls = 0;
    AudioEngine::setFinishCallback(second, [&](int, const std::string&) { ++secondCalls; });

    AudioEngine::update(0.2f);
    // The chained sound lasts 0.1 s and would be over already if the 0.2 s of this update counted
    // against it. It must start from zero once the step is done.
    EXPECT_GT(chained, second);
    EXPECT_EQ(AudioEngine::getState(chained), State::PLAYING);
    EXPECT_EQ(secondCalls, 1);

    // Here the callback ends the whole engine while update() is still running. The last update()
    // below checks that calling it on an ended engine is allowed.
    AudioEngine::setFinishCallback(chained, [](int, const std::string&) { AudioEngine::end(); });
    AudioEngine::update(0.2f);
    EXPECT_EQ(AudioEngine::getState(chained), State::ERROR);
    AudioEngine::update(0.2f);
}

TEST_F(AudioEngineTest, LoopingSoundWrapsUntilTheLoopIsCleared)
{
    const int id = AudioEngine::play2d(halfSecond, true);
    int calls = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    EXPECT_TRUE(AudioEngine::isLoop(id));

    // 1.2 s is two full rounds of 0.5 s plus 0.2 s, hence the position. A wrap is not a finish, so
    // the callback stays silent.
    AudioEngine::update(1.2f);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.2f, 1e-3);
    EXPECT_EQ(calls, 0);

    AudioEngine::setLoop(id, false);
    EXPECT_FALSE(AudioEngine::isLoop(id));
    // The position goes on from 0.2 s; 0.2 + 0.4 passes the end, which now finishes the sound.
    AudioEngine::update(0.4f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngineTest, SetCurrentTimeSeeksWithinTheSound)
{
    const int id = AudioEngine::play2d(halfSecond);
    AudioEngine::update(0.4f);
    EXPECT_TRUE(AudioEngine::setCurrentTime(id, 0.0f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.0f, 1e-3);
    // Without the seek the sound would be at 0.7 s and finished; from zero it is at 0.3 s.
    AudioEngine::update(0.3f);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING); // restarted, so not over yet

    EXPECT_TRUE(AudioEngine::setCurrentTime(id, 0.25f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.25f, 1e-3);
    // Valid times run from 0 up to, but not including, the duration, so 0.5 is refused too. A
    // refused seek must leave the position where it was.
    for (float bad : {-0.1f, 0.5f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, bad));
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.25f, 1e-3);
    }
}

TEST_F(AudioEngineTest, VolumeIsClampedToZeroToOne)
{
    // The volume given at the start is clamped as well, not only the one given to setVolume().
    const int id = AudioEngine::play2d(halfSecond, false, 1.5f);
    EXPECT_EQ(AudioEngine::getVolume(id), 1.0f);
    // NaN needs a case of its own because comparisons with it are false, so a plain range check
    // can let it through. It must end up as silence.
    const struct
    {
        float given, kept;
    } cases[] = {
        {0.25f, 0.25f}, {-2.0f, 0.0f}, {7.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        AudioEngine::setVolume(id, c.given);
        EXPECT_EQ(AudioEngine::getVolume(id), c.kept) << c.given;
    }
}

TEST_F(AudioEngineTest, ProfileRefusesWhileFull)
{
    AudioProfile profile;
    profile.name = "twoAtOnce";
    profile.maxInstances = 2;
    fw::LogCapture logs;
    const int a = AudioEngine::play2d(stereoTenth, false, 1.0f, &profile);
    // b loops so that it outlives the update below and its place is freed only by the stop.
    const int b = AudioEngine::play2d(halfSecond, true, 1.0f, &profile);
    ASSERT_NE(a, kInvalid);
    ASSERT_NE(b, kInvalid);
    EXPECT_EQ(AudioEngine::play2d(halfSecond, false, 1.0f, &profile), kInvalid);
    // The refusal is logged once, with the profile's name in the message.
    EXPECT_EQ(logs.count("twoAtOnce"), 1u);
    // Sounds without the profile are not limited by it.
    EXPECT_NE(AudioEngine::play2d(halfSecond), kInvalid);

    AudioEngine::update(0.2f); // a ends by itself and frees its place
    // b and c now fill both places, so the last play2d() of this test can succeed only through the
    // stop of b.
    const int c = AudioEngine::play2d(halfSecond, false, 1.0f, &profile);
    EXPECT_NE(c, kInvalid);
    EXPECT_EQ(AudioEngine::getProfile(c), AudioEngine::getProfile("twoAtOnce"));
    EXPECT_EQ(AudioEngine::getProfile("twoAtOnce")->maxInstances, 2u);

    AudioEngine::stop(b); // a stop frees its place too
    EXPECT_NE(AudioEngine::play2d(halfSecond, false, 1.0f, &profile), kInvalid);
}

TEST_F(AudioEngineTest, ProfileRefusesTooSoonAfterTheLastStart)
{
    AudioProfile music;
    music.name = "music";
    music.maxInstances = 1;
    music.minDelay = 1.0;
    const int first = AudioEngine::play2d(halfSecond, true, 0.5f, &music);
    ASSERT_NE(first, kInvalid);
    // Stopping frees the single place at once, so the refusals that follow come from minDelay
    // alone. The delay runs from the last start, not from the end of the sound.
    AudioEngine::stop(first);

    EXPECT_EQ(AudioEngine::play2d(halfSecond, true, 0.5f, &music), kInvalid);
    AudioEngine::update(1.0f); // exactly the delay: still too soon
    EXPECT_EQ(AudioEngine::play2d(halfSecond, true, 0.5f, &music), kInvalid);
    // Two refused tries came before this. Had either of them restarted the delay, 1.01 s after the
    // real start would still be too soon.
    AudioEngine::update(0.01f);
    EXPECT_NE(AudioEngine::play2d(halfSecond, true, 0.5f, &music), kInvalid);
}

TEST_F(AudioEngineTest, DefaultProfileLimitsSoundsPlayedWithoutOne)
{
    // The change is made through the returned pointer and must apply to the next play2d() with no
    // further call.
    AudioEngine::getDefaultProfile()->maxInstances = 1;
    ASSERT_NE(AudioEngine::play2d(halfSecond), kInvalid);
    EXPECT_EQ(AudioEngine::play2d(halfSecond), kInvalid);
    EXPECT_EQ(AudioEngine::getProfile("no such profile"), nullptr);
}

TEST_F(AudioEngineTest, MaxAudioInstanceLimitsLiveSounds)
{
    // The accepted range is 1 to 32; a refused value leaves the current limit in place.
    for (int refused : {0, -1, 33})
        EXPECT_FALSE(AudioEngine::setMaxAudioInstance(refused)) << refused;
    EXPECT_EQ(AudioEngine::getMaxAudioInstance(), 32);

    ASSERT_TRUE(AudioEngine::setMaxAudioInstance(2));
    const int a = AudioEngine::play2d(halfSecond);
    const int b = AudioEngine::play2d(halfSecond);
    AudioEngine::pause(b); // paused sounds are live too
    fw::LogCapture logs;
    EXPECT_EQ(AudioEngine::play2d(halfSecond), kInvalid);
    EXPECT_EQ(logs.count("AudioEngine"), 1u);
    AudioEngine::stop(a);
    EXPECT_NE(AudioEngine::play2d(halfSecond), kInvalid);
}

TEST_F(AudioEngineTest, SilentOutputRecordsEachStartInOrder)
{
    // Empties the record, so that starts from before this point are not counted.
    AudioEngine::takeSilentlyPlayed();
    const int first = AudioEngine::play2d(halfSecond);
    const int second = AudioEngine::play2d(stereoTenth);
    AudioEngine::stop(first); // a stopped sound was still started
    // second is still live and fills the lowered limit by itself.
    ASSERT_TRUE(AudioEngine::setMaxAudioInstance(1));
    EXPECT_EQ(AudioEngine::play2d(halfSecond), kInvalid); // refused: not recorded
    EXPECT_EQ(AudioEngine::play2d("missing.wav"), kInvalid);

    const auto record = AudioEngine::takeSilentlyPlayed();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].audioID, first);
    EXPECT_EQ(record[0].filePath, halfSecond);
    EXPECT_EQ(record[1].audioID, second);
    EXPECT_EQ(record[1].filePath, stereoTenth);
    EXPECT_TRUE(AudioEngine::takeSilentlyPlayed().empty()) << "taking empties the record";

    // Only the latest starts are kept.
    const std::size_t extra = 3;
    int last = kInvalid;
    for (std::size_t i = 0; i < AudioEngine::kMaxSilentRecord + extra; ++i) {
        // The limit is still 1, so the previous sound has to go before the next can start.
        AudioEngine::stopAll();
        last = AudioEngine::play2d(stereoTenth);
    }
    const auto latest = AudioEngine::takeSilentlyPlayed();
    ASSERT_EQ(latest.size(), AudioEngine::kMaxSilentRecord);
    EXPECT_EQ(latest.back().audioID, last);
    // Each start takes the next id, so the kept starts have consecutive ids. If 4 were kept and
    // the last id were 10, the first would be 7.
    EXPECT_EQ(latest.front().audioID, last - static_cast<int>(AudioEngine::kMaxSilentRecord) + 1);
}

TEST_F(AudioEngineTest, CallsOnEndedOrUnknownIdsDoNothing)
{
    const int ended = AudioEngine::play2d(stereoTenth);
    const int live = AudioEngine::play2d(halfSecond, false, 0.5f);
    AudioEngine::update(0.2f);
    ASSERT_EQ(AudioEngine::getState(ended), State::ERROR);
    int calls = 0;

    // An id that was live and has ended, the invalid value, and a number the engine has not handed
    // out must all behave alike.
    for (int id : {ended, kInvalid, 9999}) {
        SCOPED_TRACE(id);
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::setVolume(id, 1.0f);
        AudioEngine::setLoop(id, true);
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
        AudioEngine::stop(id);
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, 0.0f));
        EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
        EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
        EXPECT_FALSE(AudioEngine::isLoop(id));
        EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
        EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
        EXPECT_EQ(AudioEngine::getProfile(id), nullptr);
    }
    // live was at 0.2 s of 0.5 s, so it ends here unless a call above paused it or made it loop.
    AudioEngine::update(1.0f);
    EXPECT_EQ(calls, 0);
    // The live sound was untouched by all of it and ended by itself.
    EXPECT_EQ(AudioEngine::getState(live), State::ERROR);
    EXPECT_EQ(AudioEngine::play2d(halfSecond) > live, true);
}

TEST_F(AudioEngineTest, BadFilesAreLoggedAndNotPlayed)
{
    // A full header is 44 bytes; 30 bytes stop inside the fmt chunk, before any samples.
    std::string truncated = wavBytes(0.1).substr(0, 30);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"notes.wav", "these are not samples at all, only text\n"},
        {"empty.ogg", ""},
        {"truncated.wav", truncated},
        {"silence.wav", wavBytes(0.0)},
        {"garbage.mp3", std::string(600, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, c.bytes);
        fw::LogCapture logs;
        EXPECT_EQ(AudioEngine::play2d(path), kInvalid);
        EXPECT_GE(logs.count("AudioEngine"), 1u);
        // Starts as true so that the check also fails if the callback is not called before
        // preload() returns.
        bool preloaded = true;
        AudioEngine::preload(path, [&](bool ok) { preloaded = ok; });
        EXPECT_FALSE(preloaded);
    }
    fw::LogCapture logs;
    EXPECT_EQ(AudioEngine::play2d("no/such/sound.wav"), kInvalid);
    EXPECT_EQ(AudioEngine::play2d(""), kInvalid);
    EXPECT_EQ(logs.count("not found"), 2u);
    // A refused file takes no id: the next sound still plays.
    EXPECT_NE(AudioEngine::play2d(halfSecond), kInvalid);
}

TEST_F(AudioEngineTest, PlaysWavOggAndMp3)
{
    const std::string fixtures = std::string(VYK_FIXTURES_DIR) + "/audio/";
    const std::string wavTone = writeFile("tone.wav", wavBytes(0.25));
    for (const std::string& path : {wavTone, fixtures + "tone.ogg", fixtures + "tone.mp3"}) {
        SCOPED_TRACE(path);
        const int id = AudioEngine::play2d(path);
        ASSERT_NE(id, kInvalid);
        // MP3 frames and encoder delay make its decoded length differ by some milliseconds.
        EXPECT_GT(AudioEngine::getDuration(id), 0.2f);
        EXPECT_LT(AudioEngine::getDuration(id), 0.35f);
        bool finished = false;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
        // Longer than the upper bound checked above, so a sound of any accepted length is over
        // after it.
        AudioEngine::update(0.4f);
        EXPECT_TRUE(finished);
    }
}

TEST_F(AudioEngineTest, PreloadAndUncache)
{
    bool preloaded = false;
    AudioEngine::preload(halfSecond, [&](bool ok) { preloaded = ok; });
    EXPECT_TRUE(preloaded);

    const int a = AudioEngine::play2d(halfSecond);
    const int b = AudioEngine::play2d(stereoTenth);
    int calls = 0;
    // Uncaching a file ends the sounds that play it, but that is not a natural finish: this
    // callback must stay silent to the end of the test.
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) { ++calls; });
    AudioEngine::uncache(halfSecond);
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);

    // The file is decoded again after uncache: a changed file gives the new length.
    writeFile("half.wav", wavBytes(0.3));
    const int c = AudioEngine::play2d(halfSecond);
    EXPECT_NEAR(AudioEngine::getDuration(c), 0.3f, 1e-3);

    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(c), State::ERROR);
    AudioEngine::update(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioEngineTest, DirectorFramesDeliverFinishCallbacksOnTheMainThread)
{
    // SetUp() started the engine without a director. It is ended here so that play2d() starts it
    // again with one in place; the test makes no update() call, and the director's frames have to
    // drive the sound.
    AudioEngine::end();
    fwtest::HeadlessDirector headless;
    headless.director()->runWithScene(fw::Scene::create());
    const int id = AudioEngine::play2d(stereoTenth);
    std::thread::id calledOn;
    int calls = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) {
        calledOn = std::this_thread::get_id();
        ++calls;
    });
    // Two frames make 0.1 s, the sound's whole length, and it is still expected to be live. The
    // finish is checked only after six frames, 0.3 s in all.
    headless.frames(2, 0.05f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    headless.frames(4, 0.05f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

} // namespace
