# Registers a GoogleTest program with CTest as one test per suite rather than one per test.
# Starting a test program costs more than most of its tests (loading its libraries, and under
# the sanitizers mapping their shadow memory), so a process per suite runs the same tests in a
# fifth of the processes. Each CTest test is named <program>/<suite> and runs that suite's
# tests in the order they are written. The suites are listed from the built program, as
# GoogleTest's own discovery does, so a new suite needs no change here.
set(VYK_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(vyk_add_test_suites target label)
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPREFIX=${target} -DLABEL=${label}
            -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DOUT=${suites_file}
            -P ${VYK_SUITE_LISTER}
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # CTest reads the list when it runs; before the program is built it reports it as not built.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
