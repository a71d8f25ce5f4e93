// Shared helpers of the particle tests: the fixture folder on the search paths, caches and the
// random seed reset per test, a log catcher, and a still emitter (no speed, gravity or spread,
// so every particle sits where it was born) built in memory.
#pragma once

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/base/value.h"
#include "framework/particles/particle_system_quad.h"
#include "framework/render/texture_cache.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace particletest {

class LogLines
{
public:
    LogLines()
    {
        _old = fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { fw::setLogSink(_old); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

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

class ParticleTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        _oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(VYK_FIXTURES_DIR, true);
        fw::ParticleSystem::setRandomSeed(1234);
    }
    void TearDown() override
    {
        fw::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        fw::TextureCache::destroyInstance();
    }

    // Particles that never move: born at the emitter, constant size 10, living `life` seconds.
    static fw::ValueMap stillEmitter(int maxParticles, float life)
    {
        fw::ValueMap dict;
        dict["maxParticles"] = fw::Value(maxParticles);
        dict["particleLifespan"] = fw::Value(life);
        dict["emitterType"] = fw::Value(0);
        dict["duration"] = fw::Value(-1.0f);
        dict["startParticleSize"] = fw::Value(10.0f);
        dict["finishParticleSize"] = fw::Value(-1.0f);
        dict["startColorRed"] = dict["startColorGreen"] = dict["startColorBlue"] = fw::Value(1.0f);
        dict["startColorAlpha"] = dict["finishColorAlpha"] = fw::Value(1.0f);
        dict["textureFileName"] = fw::Value("particles/dot.png");
        return dict;
    }

private:
    std::vector<std::string> _oldPaths;
};

} // namespace particletest
