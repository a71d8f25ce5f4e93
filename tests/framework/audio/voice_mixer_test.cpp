// VoiceMixer: the mixing arithmetic the sound device hears, and finished-voice collection.
#include "framework/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fw::audio::PcmSound;
using fw::audio::VoiceMixer;

// The expected values below take one sample per output frame, so the rate of 10 has no effect on
// them.
std::shared_ptr<const PcmSound> monoSound(std::vector<int16_t> samples)
{
    auto sound = std::make_shared<PcmSound>();
    sound->channels = 1;
    sound->sampleRate = 10;
    sound->samples = std::move(samples);
    return sound;
}

// Renders one channel. The buffer is filled with 1234 first, so a frame that render() leaves
// untouched shows up as a wrong value instead of passing for silence.
std::vector<int16_t> render(VoiceMixer& mixer, std::size_t frames)
{
    std::vector<int16_t> out(frames, 1234);
    mixer.render(out.data(), frames, 1);
    return out;
}

TEST(VoiceMixer, SumsVoicesWithTheirVolumesAndClips)
{
    VoiceMixer mixer;
    mixer.start(1, monoSound({1000, 2000, 30000, -30000}), false, 1.0f);
    mixer.start(2, monoSound({1000, 1000, 10000, -10000}), false, 0.5f);
    // Voice 2 counts half: 1000 + 500 and 2000 + 500 fit, while 30000 + 5000 and its negative go
    // past the 16-bit range and are held at its ends instead of wrapping round.
    EXPECT_EQ(render(mixer, 4), (std::vector<int16_t>{1500, 2500, 32767, -32768}));
}

TEST(VoiceMixer, OneShotEndsWithSilenceAndIsCollectedOnce)
{
    VoiceMixer mixer;
    mixer.start(7, monoSound({100, 200, 300}), false, 1.0f);
    EXPECT_EQ(render(mixer, 5), (std::vector<int16_t>{100, 200, 300, 0, 0}));
    EXPECT_EQ(mixer.takeFinished(), std::vector<int>{7});
    EXPECT_TRUE(mixer.takeFinished().empty());
    EXPECT_EQ(render(mixer, 2), (std::vector<int16_t>{0, 0}));
}

TEST(VoiceMixer, ExactEndIsFinishedWithoutAnotherBuffer)
{
    VoiceMixer mixer;
    mixer.start(3, monoSound({5, 6}), false, 1.0f);
    // Uses up both samples exactly. The end must be noted in this call, not when a later one finds
    // nothing left.
    render(mixer, 2);
    EXPECT_EQ(mixer.takeFinished(), std::vector<int>{3});
}

TEST(VoiceMixer, LoopWrapsAndPausedOrStoppedVoicesAreSilent)
{
    VoiceMixer mixer;
    mixer.start(1, monoSound({1, 2, 3}), true, 1.0f);
    mixer.start(2, monoSound({100, 100, 100, 100, 100, 100, 100, 100}), false, 1.0f);
    mixer.setPaused(2, true);
    // Seven frames are two rounds of three plus one, which leaves voice 1 at position 1. If voice
    // 2 were heard, each value would be 100 higher.
    EXPECT_EQ(render(mixer, 7), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(mixer.position(1), 1u);
    EXPECT_EQ(mixer.position(2), 0u);
    EXPECT_TRUE(mixer.takeFinished().empty());

    mixer.stop(1);
    mixer.setPaused(2, false);
    EXPECT_EQ(render(mixer, 2), (std::vector<int16_t>{100, 100}));
}

TEST(VoiceMixer, SilentAdvanceMovesLikeRendering)
{
    VoiceMixer heard;
    VoiceMixer silent;
    for (VoiceMixer* mixer : {&heard, &silent}) {
        mixer->start(1, monoSound({1, 2, 3, 4, 5}), true, 1.0f);
        mixer->start(2, monoSound({1, 2, 3, 4, 5, 6, 7, 8, 9}), false, 1.0f);
    }
    std::vector<int16_t> out(23);
    heard.render(out.data(), out.size(), 1);
    // A null buffer moves the voices without writing samples. After 23 frames voice 1 is at 23 mod
    // 5 = 3, and voice 2 has ended after its 9.
    silent.render(nullptr, out.size(), 1);
    EXPECT_EQ(heard.position(1), silent.position(1));
    EXPECT_EQ(heard.position(1), 3u);
    EXPECT_EQ(heard.takeFinished(), silent.takeFinished());
}

TEST(VoiceMixer, SeekRevivesAFinishedVoiceNotYetCollected)
{
    VoiceMixer mixer;
    mixer.start(4, monoSound({1, 2, 3}), false, 1.0f);
    // One frame more than the sound has, so the voice is finished and waiting to be collected.
    render(mixer, 4);
    // Going back to frame 1 takes the voice off the finished list, and it plays 2 and 3 again.
    mixer.seek(4, 1);
    EXPECT_TRUE(mixer.takeFinished().empty());
    EXPECT_EQ(render(mixer, 3), (std::vector<int16_t>{2, 3, 0}));
    // Valid positions are 0 to 2 here. The refused seek must not revive the voice, so it is still
    // collected as finished.
    mixer.seek(4, 3); // past the end: refused
    EXPECT_EQ(mixer.takeFinished(), std::vector<int>{4});
}

} // namespace
