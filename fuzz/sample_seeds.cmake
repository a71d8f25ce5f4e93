# Copies every file of the sample game in DATA into OUT/<fuzz target>/, the seed folder of the
# target whose reader loads that kind of file, so each sample file is an input of its reader's
# fuzzing and of the replay tests. Run at build time, after the sample scenes were made.
cmake_minimum_required(VERSION 3.21)

# target, then the name patterns of the files its reader loads
set(seed_kinds
  "spine_atlas_fuzz *.atlas"
  "spine_skeleton_fuzz *.json"
  "fnt_fuzz *.fnt"
  "particle_plist_fuzz *.plist"
  "plist_fuzz *.lng *.adj *.rlu"
  "packed_data_fuzz *.adjb *.rlub"
  "demeanor_fuzz *.dmn"
  "speech_file_fuzz *.spc"
  "wpn_fuzz *.wpn")

foreach(kind ${seed_kinds})
  separate_arguments(kind UNIX_COMMAND "${kind}")
  list(POP_FRONT kind target)
  file(MAKE_DIRECTORY ${OUT}/${target})
  foreach(pattern ${kind})
    file(GLOB_RECURSE files RELATIVE ${DATA} ${DATA}/${pattern})
    foreach(file ${files})
      string(REPLACE "/" "_" seed_name ${file})
      set(seed ${OUT}/${target}/${seed_name})
      if(target STREQUAL "wpn_fuzz")
        # The weapon target reads its input's first line as the override text and the rest as
        # the weapon file: the seed starts with an empty line.
        file(READ ${DATA}/${file} content)
        set(old "")
        if(EXISTS ${seed})
          file(READ ${seed} old)
        endif()
        if(NOT old STREQUAL "\n${content}")
          file(WRITE ${seed} "\n${content}")
        endif()
      else()
        file(COPY_FILE ${DATA}/${file} ${seed} ONLY_IF_DIFFERENT)
      endif()
    endforeach()
  endforeach()
endforeach()
