// Test skeletons of tests/fixtures/spine: one figure written in both file forms and its atlas,
// and the small skeletons of features/ (one per format feature) over an atlas of six colour
// squares whose page the tests paint.
#pragma once

#include "framework/render/render_fixtures.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_json.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fwtest {

inline std::string spineFixture(const std::string& name)
{
    return std::string(VYK_FIXTURES_DIR) + "/spine/" + name;
}

inline std::shared_ptr<fw::spine::Atlas> loadFigureAtlas()
{
    return fw::spine::Atlas::createFromFile(spineFixture("figure.atlas"));
}

// The figure in the 3.8 form ("3.8") or the 3.5-3.7 form ("3.7").
inline std::shared_ptr<fw::spine::SkeletonData> loadFigure(const std::string& form, float scale = 1.0f)
{
    return fw::spine::readSkeletonJsonFile(spineFixture("figure-" + form + ".json"), loadFigureAtlas(),
                                           scale);
}

inline std::string readFixtureText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The colours of the feature atlas's squares, left to right.
constexpr rendertest::Rgba FEATURE_COLOURS[] = {
    {255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},
    {128, 128, 128, 255}, {255, 255, 255, 255}, {255, 255, 0, 255},
};

// A folder (made once per test program) with the feature atlas and its painted page.
inline const std::filesystem::path& featureFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("spine_features_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        rendertest::writeText((path / "features.atlas").string(),
                              readFixtureText(spineFixture("features/features.atlas")));
        rendertest::writePng((path / "features.png").string(), 48, 8,
                             [](int x, int) { return FEATURE_COLOURS[x / 8]; });
        return path;
    }();
    return folder;
}

inline std::string featureAtlasPath()
{
    return (featureFolder() / "features.atlas").string();
}

inline std::string featureJson(const std::string& name)
{
    return readFixtureText(spineFixture("features/" + name + ".json"));
}

// Reads a feature skeleton, or the given text over the feature atlas.
inline std::shared_ptr<fw::spine::SkeletonData> readFeatureText(const std::string& json)
{
    return fw::spine::readSkeletonJson(json, fw::spine::Atlas::createFromFile(featureAtlasPath()), 1.0f,
                                       "feature");
}

// A node of the named feature skeleton, loaded from its file as a game loads it.
inline fw::spine::SkeletonAnimation* featureNode(const std::string& name)
{
    return fw::spine::SkeletonAnimation::createWithJsonFile(spineFixture("features/" + name + ".json"),
                                                            featureAtlasPath());
}

} // namespace fwtest
