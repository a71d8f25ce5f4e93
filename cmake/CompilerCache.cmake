# Compiles through ccache when it is installed. The cache lives in the user's home, outside the
# source tree, so later builds on the same machine (another clone included) reuse its objects:
# paths are hashed relative to the source tree and the build folder is left out of the hash.
find_program(VYK_CCACHE ccache)
if(VYK_CCACHE)
  set(vyk_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${VYK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${vyk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${vyk_launcher})
endif()
