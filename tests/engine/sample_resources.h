// Points the engine's resource folders at the sample game in data/ and chooses its
// r1280x800 resource set, as the fixtures that load the sample scenes need.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/app/resources.h"
#include "framework/base/file_utils.h"

namespace vyktest {

inline ::testing::AssertionResult useSampleResources()
{
    vykcom_ResetResources();
    fw::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(VYK_DATA_DIR) + "/");
    vykcom_InitResourceFolders();
    vykcom_ApplySearchPaths();
    if (!vykcom_SelectResolution(vykcom_FindResolution("r1280x800")))
        return ::testing::AssertionFailure() << "the sample data has no r1280x800 resource set";
    return ::testing::AssertionSuccess();
}

} // namespace vyktest
