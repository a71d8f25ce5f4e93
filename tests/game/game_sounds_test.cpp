// The game's sounds in the sample data, by the names the game plays them with: each is a real
// MP3 file (an MPEG audio frame or an ID3 tag at its start) that the framework's audio decodes.
#include <gtest/gtest.h>

#include <string>

#include "framework/audio/audio_engine.h"
#include "framework/base/data.h"
#include "framework/base/file_utils.h"
#include "game/game_scene_fixture.h"

namespace {

using fw::experimental::AudioEngine;
using gametest::GameSceneTest;

bool startsAsMp3(const fw::Data& bytes)
{
    if (bytes.getSize() < 3) return false;
    const unsigned char* b = bytes.getBytes();
    const bool id3 = b[0] == 'I' && b[1] == 'D' && b[2] == '3';
    const bool frameSync = b[0] == 0xff && (b[1] & 0xe0) == 0xe0;
    return id3 || frameSync;
}

TEST_F(GameSceneTest, TheGameSoundsAreMp3FilesTheAudioDecodes)
{
    const char* names[] = {
        "sounds/uibtn_dn.mp3", "sounds/uibtn_up.mp3", "sounds/uibtn_cl.mp3", "btn.mp3",
        "btnconfrot.mp3",      "btnconfrotbk.mp3",    "chest.mp3",           "no.mp3",
        "noenergy.mp3",        "shield.mp3",          "misfire.mp3",         "gg_boom_1.mp3",
        "gg_boom_2.mp3",       "gg_boom_3.mp3",       "footsteps_run_01.mp3"};
    fw::FileUtils* files = fw::FileUtils::getInstance();
    for (const char* name : names) {
        ASSERT_TRUE(files->isFileExist(name)) << name;
        EXPECT_TRUE(startsAsMp3(files->getDataFromFile(files->fullPathForFilename(name)))) << name;
        bool decoded = false;
        AudioEngine::preload(name, [&decoded](bool ok) { decoded = ok; });
        EXPECT_TRUE(decoded) << name;
        const int id = AudioEngine::play2d(name);
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID) << name;
        EXPECT_GT(AudioEngine::getDuration(id), 0.02f) << name;
        AudioEngine::stop(id);
    }
}

} // namespace
