// AudioOutput: the device path, run on SDL's dummy driver, whose thread consumes sound in real
// time: voices are rendered from that thread and collected as finished on this one.
#include "framework/audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

namespace {

using fw::audio::AudioOutput;
using fw::audio::PcmSound;

TEST(AudioOutput, DeviceThreadPlaysVoicesToTheirEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    // Asking for Device by name overrides the silent output that open() would choose for the dummy
    // driver, as the next test shows.
    ASSERT_TRUE(output.open(AudioOutput::Mode::Device));
    EXPECT_FALSE(output.isSilent());

    auto sound = std::make_shared<PcmSound>();
    sound->sampleRate = output.sampleRate();
    sound->channels = 2;
    // A twentieth of a second in frames, times two channels: at 44100 that is 2205 frames and 4410
    // samples.
    sound->samples.assign(static_cast<std::size_t>(output.sampleRate() / 20) * 2, 1000); // 50 ms
    output.mixer().start(1, sound, false, 1.0f);
    // The looping voice shares the sound and must not show up among the finished ones.
    output.mixer().start(2, sound, true, 1.0f);

    std::vector<int> finished;
    // The end is noted on another thread, so it has to be polled for. The deadline turns a device
    // that does not run into a failed test instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (finished.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        finished = output.mixer().takeFinished();
    }
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_GT(output.now(), 0.04);
    const double before = output.now();
    output.advance(10.0f); // the device's thread owns time here, not advance()
    // Had advance() counted, the difference would be at least 10; the limit of 1.0 leaves room for
    // real time passing between the two reads.
    EXPECT_LT(output.now() - before, 1.0);
    output.close();
}

TEST(AudioOutput, DummyDriverMeansSilentOutputSteppedByHand)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    ASSERT_TRUE(output.open());
    EXPECT_TRUE(output.isSilent());
    auto sound = std::make_shared<PcmSound>();
    sound->sampleRate = output.sampleRate();
    sound->channels = 2;
    sound->samples.assign(static_cast<std::size_t>(output.sampleRate()) * 2, 0); // 1 s
    output.mixer().start(5, sound, false, 1.0f);

    // Real time must not move a silent voice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(output.mixer().position(5), 0u);
    output.advance(0.5f);
    EXPECT_DOUBLE_EQ(output.now(), 0.5);
    // Positions count frames, not samples: half a second is half the rate, whatever the number of
    // channels.
    EXPECT_EQ(output.mixer().position(5), static_cast<std::size_t>(output.sampleRate() / 2));
    // Steps that are negative or not finite are dropped, and the clock keeps its value.
    for (float ignored :
         {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        output.advance(ignored);
    EXPECT_DOUBLE_EQ(output.now(), 0.5);
    // 0.5 + 0.6 passes the voice's end at 1 s.
    output.advance(0.6f);
    EXPECT_EQ(output.mixer().takeFinished(), std::vector<int>{5});
}

} // namespace
