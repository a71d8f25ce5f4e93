// Test data for the render tests, written at test time into a fresh folder: a 64x64 atlas
// image with its property list, a stencil mask with a transparent half, a tiny bitmap font
// (solid glyph blocks) and a corrupt image. Also a log catcher.
#pragma once

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/bmfont_configuration.h"
#include "framework/render/image.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rendertest {

struct Rgba
{
    unsigned char r, g, b, a;
};

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Writes a PNG whose pixel (x, y) (top-left origin) is paint(x, y).
template <typename Paint> inline void writePng(const std::string& path, int width, int height, Paint paint)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    ASSERT_TRUE(fw::Image::savePixelsToPNG(path, pixels.data(), width, height));
}

// The atlas: red quadrant at (0,0), green at (32,0); at (0,32) a 16x32 blue block holding the
// frame "blue_rot.png" (32x16) stored rotated; at (32,32) a half-transparent white block.
inline const char* atlasPlistFormat2()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>red.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{32,32}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{32,32}}</string>
      <key>sourceSize</key><string>{32,32}</string>
    </dict>
    <key>green.png</key>
    <dict>
      <key>frame</key><string>{{32,0},{32,32}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{32,32}}</string>
      <key>sourceSize</key><string>{32,32}</string>
    </dict>
    <key>blue_rot.png</key>
    <dict>
      <key>frame</key><string>{{0,32},{32,16}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{32,16}}</string>
      <key>sourceSize</key><string>{40,20}</string>
    </dict>
    <key>broken.png</key>
    <dict>
      <key>frame</key><string>{{1,2},{nonsense}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>sourceSize</key><string>{4,4}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>atlas.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>
)";
}

inline const char* fontFnt()
{
    return "info face=\"Blocks\" size=10 bold=0 italic=0\n"
           "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1 packed=0\n"
           "page id=0 file=\"font.png\"\n"
           "chars count=3\n"
           "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=0\n"
           "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=0\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
           "char id=67 x=oops y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-1\n";
}

// A folder of test files, added to the front of the search paths for the test's lifetime.
class RenderFiles
{
public:
    RenderFiles()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir =
            (std::filesystem::temp_directory_path() /
             ("fw_render_" + std::string(info ? info->name() : "suite") + "_" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        writePng(path("atlas.png"), 64, 64, [](int x, int y) -> Rgba {
            if (y < 32) return x < 32 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
            if (x < 16) return Rgba{0, 0, 255, 255};
            if (x >= 32) return Rgba{255, 255, 255, 128};
            return Rgba{0, 0, 0, 0};
        });
        writeText(path("atlas.plist"), atlasPlistFormat2());
        // Left half opaque white, right half fully transparent.
        writePng(path("mask.png"), 32, 32, [](int x, int) -> Rgba {
            return x < 16 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 0};
        });
        writePng(path("font.png"), 32, 16, [](int x, int y) -> Rgba {
            return (x < 16 && y < 8) ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
        });
        writeText(path("font.fnt"), fontFnt());
        writeText(path("corrupt.png"), std::string("\x89PNG\r\n\x1a\n this is not an image", 30));
        _oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(_dir, true);
    }
    ~RenderFiles()
    {
        fw::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    RenderFiles(const RenderFiles&) = delete;
    RenderFiles& operator=(const RenderFiles&) = delete;

    std::string path(const std::string& name) const { return _dir + "/" + name; }
    const std::string& dir() const { return _dir; }

private:
    std::string _dir;
    std::vector<std::string> _oldPaths;
};

// Empties the texture, sprite-frame and bitmap-font caches when it goes, so no test sees
// another's files.
struct CacheReset
{
    CacheReset() = default;
    CacheReset(const CacheReset&) = delete;
    CacheReset& operator=(const CacheReset&) = delete;
    ~CacheReset()
    {
        fw::SpriteFrameCache::destroyInstance();
        fw::BMFontConfiguration::purgeCachedData();
        fw::TextureCache::destroyInstance();
    }
};

// Collects log lines while alive.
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
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    fw::LogSink _old;
};

} // namespace rendertest
