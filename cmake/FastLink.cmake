# Links with lld when the compiler can use it: the test programs, fuzz targets and programs all
# link the whole game, and lld links them several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VYK_HAS_LLD)
if(VYK_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
