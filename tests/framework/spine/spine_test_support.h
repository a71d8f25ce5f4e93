// Test skeletons of tests/fixtures/spine: one figure written in both file forms and its atlas.
#pragma once

#include "framework/spine/skeleton_json.h"

#include <memory>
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

} // namespace fwtest
