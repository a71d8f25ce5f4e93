// Test support for the widget tests: a running scene on a headless director, a folder of small
// images on the search path (caches emptied afterwards), a log catcher and touch helpers that
// take positions in world points (the view is 960 x 640, the window's y runs down).
#pragma once

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/image.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/scene.h"
#include "framework/scene/sprite_frame_cache.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace uitest {

// Writes a width x height PNG filled with one colour.
inline void writeSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                          unsigned char b)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(fw::Image::savePixelsToPNG(path, pixels.data(), width, height));
}

class LogCatcher
{
public:
    LogCatcher()
    {
        _old = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCatcher() { fw::setLogSink(_old); }
    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    fw::LogSink _old;
};

// Images: normal.png 100x40 red, pressed.png 100x40 green, disabled.png 100x40 grey,
// bar.png 200x20 blue, ball.png 20x20 white.
class UiTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (std::filesystem::temp_directory_path() /
               ("fw_ui_" + std::string(info->name()) + "_" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        writeSolidPng(dir + "/normal.png", 100, 40, 255, 0, 0);
        writeSolidPng(dir + "/pressed.png", 100, 40, 0, 255, 0);
        writeSolidPng(dir + "/disabled.png", 100, 40, 128, 128, 128);
        writeSolidPng(dir + "/bar.png", 200, 20, 0, 0, 255);
        writeSolidPng(dir + "/ball.png", 20, 20, 255, 255, 255);
        oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(dir, true);
        scene = fw::Scene::create();
        headless.director()->runWithScene(scene);
        headless.frame();
    }
    void TearDown() override
    {
        fw::SpriteFrameCache::destroyInstance();
        fw::TextureCache::destroyInstance();
        fw::FileUtils::getInstance()->setSearchPaths(oldPaths);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Queues a touch at world point (x, y) and delivers it with one frame.
    void touchBegin(float x, float y, intptr_t id = 1)
    {
        headless.view()->queueTouchBegin(id, x, 640.0f - y);
        headless.frame();
    }
    void touchMove(float x, float y, intptr_t id = 1)
    {
        headless.view()->queueTouchMove(id, x, 640.0f - y);
        headless.frame();
    }
    void touchEnd(float x, float y, intptr_t id = 1)
    {
        headless.view()->queueTouchEnd(id, x, 640.0f - y);
        headless.frame();
    }
    void tap(float x, float y)
    {
        touchBegin(x, y);
        touchEnd(x, y);
    }

    std::string dir;
    std::vector<std::string> oldPaths;
    fw::Scene* scene = nullptr;
};

} // namespace uitest
