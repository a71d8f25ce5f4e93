# Compiles through ccache when it is installed. The cache lives in the user's home, outside the
# source tree, so later builds on the same machine (another clone included) reuse its objects:
# paths are hashed relative to the source tree and the build folder is left out of the hash.
find_program(VYK_CCACHE ccache)
if(VYK_CCACHE)
  # A compile the cache does not hold yet is looked up by the headers the compiler's own
  # dependency list names (every compile writes one), not by running the preprocessor once more
  # first: that run costs a tenth of a test source's compile.
  set(vyk_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1 ${VYK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${vyk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${vyk_launcher})
endif()
