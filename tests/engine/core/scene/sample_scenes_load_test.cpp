// The sample game's scenes (every scene the build makes in data/scenes) load as the program
// loads them and start, writing only the loader's account of its work and the scenes' own
// prints: no warning and no error about their data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/app/application_state.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log.h"

namespace {

namespace fs = std::filesystem;

using vyktest::LoadedSceneTest;

// The beginnings of the lines a clean load and start write.
const char* const kCleanLinePrefixes[] = {
    "Load scene ",           "Loaded scene ",    "Start scene ",   "Prepare scene ", " ...handling ",
    "Clear Active places",   "Application state ", "text=",        "Initializing cpSpace",
    "Compile with -DNDEBUG",
};

bool isClean(const std::string& line)
{
    for (const char* prefix : kCleanLinePrefixes)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

class SampleScenesLoadTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // The launch makes the console's delegate, which a scene's console box needs.
        vykcom_MakeConsoleDelegate();
        previousSink = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }

    void TearDown() override
    {
        fw::setLogSink(previousSink);
        LoadedSceneTest::TearDown();
        vykcom_ResetApplicationState();
    }

    std::vector<std::string> lines;
    fw::LogSink previousSink;
};

TEST_F(SampleScenesLoadTest, EachSampleSceneLoadsAndStartsWithoutAWarning)
{
    std::vector<fs::path> scenes;
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(VYK_DATA_DIR) + "/scenes"))
        scenes.push_back(entry.path());
    ASSERT_GE(scenes.size(), 2u) << "the build makes the sample scenes";

    for (const fs::path& scene : scenes) {
        const std::string name = scene.stem().string();
        const std::string type = scene.extension().string().substr(1);
        SCOPED_TRACE(name + "." + type);
        lines.clear();
        ASSERT_NE(vykcom_LoadScene(name.c_str(), type.c_str(), false, nullptr, nullptr), nullptr);
        headless->frames(30, 1.0f / 60.0f);
        std::vector<std::string> unclean;
        for (const std::string& line : lines)
            if (!isClean(line)) unclean.push_back(line);
        EXPECT_EQ(unclean, std::vector<std::string>());
        EXPECT_FALSE(lines.empty()) << "the load wrote its account";
    }
}

} // namespace
