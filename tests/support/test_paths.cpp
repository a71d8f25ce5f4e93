// The folders of test_paths.h, given by the build as VYK_TEST_*_DIR.
#include "support/test_paths.h"

const char* vyk_TestFixturesDir()
{
    return VYK_TEST_FIXTURES_DIR;
}

const char* vyk_TestDataDir()
{
    return VYK_TEST_DATA_DIR;
}

const char* vyk_TestBuildDir()
{
    return VYK_TEST_BUILD_DIR;
}
