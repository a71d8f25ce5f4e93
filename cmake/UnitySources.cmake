# Compiles test sources several to a translation unit. A test source spends most of its compile
# time reading the same headers (GoogleTest, gmock, the framework's), so eight sources that read
# them once compile in a third of the time they take apart.
#
# The combined sources are written into the build tree and include each test source by its path
# under the source folder given, which is on the program's include path: they read the same in
# every clone of the project, so the compiler cache serves them to a fresh clone as it serves
# the other sources. A source with compile options or definitions of its own stays apart.
#
# Sources combined share one translation unit: two of them must not define the same name in
# an anonymous namespace (the compiler reports it as a redefinition).
set(VYK_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources compiled together in one translation unit")

# Sets out to the sources to compile for target: the combined sources and those kept apart.
function(vyk_unity_sources target base_dir sources out)
  set(apart)
  set(combined)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(options OR definitions)
      list(APPEND apart ${source})
    else()
      list(APPEND combined ${source})
    endif()
  endforeach()

  set(batches)
  set(batch_text "")
  set(batch_count 0)
  set(in_batch 0)
  list(LENGTH combined remaining)
  foreach(source IN LISTS combined)
    file(RELATIVE_PATH relative ${base_dir} ${source})
    string(APPEND batch_text "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(in_batch EQUAL VYK_UNITY_BATCH_SIZE OR remaining EQUAL 0)
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${batch_count}.cpp)
      # Written only when its text changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "${batch_text}" @ONLY)
      list(APPEND batches ${batch_file})
      set(batch_text "")
      set(in_batch 0)
      math(EXPR batch_count "${batch_count} + 1")
    endif()
  endforeach()
  set(${out} ${batches} ${apart} PARENT_SCOPE)
endfunction()
