// Where the tests find their fixtures (tests/fixtures), the sample game's data (data/) and the
// build tree. The build forces this header into every test source; the three folders are
// compiled into test_paths.cpp alone, so every other test source compiles to the same object in
// any clone of the project and a compiler cache shared between clones serves it.
#pragma once

const char* vyk_TestFixturesDir();
const char* vyk_TestDataDir();
const char* vyk_TestBuildDir();

#define VYK_FIXTURES_DIR (vyk_TestFixturesDir())
#define VYK_DATA_DIR (vyk_TestDataDir())
#define VYK_BUILD_DIR (vyk_TestBuildDir())
