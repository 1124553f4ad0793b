# Unity builds: parsing headers, instantiating templates and emitting the inline code of every header
# a batch uses cost each batch again, so the sources of a target are compiled together in batches of
# ORV_UNITY_BATCH files, taken in path order across the target's folders (a folder's files stay
# together; a batch may run on into the next folder). Batches that stop at every folder boundary
# left most of them with two to six files: merging the eight template batches of the accounting
# library into one took 40 % less CPU time (docs/decisions/build.md).
# Names private to a file (anonymous namespace, static functions, macros, using-directives) must
# therefore not clash with those of any other file of the target. Where the files of a folder (and
# its subfolders) cannot share batches with the rest of the target, the target's CMakeLists.txt
# names the folder, relative to the target's root, before the target is made:
#   set(ORV_UNITY_FOLDERS_APART_ORVPlatform predicate)
# A target whose folders clash too often to list keeps a run of batches for every folder:
#   set(ORV_UNITY_BY_FOLDER_ORVAccountingTests ON)
# A file that cannot share a translation unit at all sets
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Switch the whole thing off with -DORV_UNITY_BUILD=OFF, e.g. while editing one file again and again.
option(ORV_UNITY_BUILD "Compile the sources of each target together in batches" ON)
set(ORV_UNITY_BATCH 16 CACHE STRING "Largest number of sources compiled in one unity batch")

function(orv_unity_by_folder target root sources)
  if(NOT ORV_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A type in a file's anonymous namespace seen from the batch that includes the file: harmless
  # here, since every batch is its own translation unit.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  list(SORT sources)
  set(batch 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(alone "${source}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${root}" "${folder}")
    # The run of batches the file belongs to: the whole target, or a folder kept apart.
    set(run "")
    if(ORV_UNITY_BY_FOLDER_${target})
      set(run "${folder}")
    endif()
    foreach(apart IN LISTS ORV_UNITY_FOLDERS_APART_${target})
      if(folder STREQUAL apart OR folder MATCHES "^${apart}/")
        set(run "${apart}")
        break()
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "run_${run}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR slot "${count_${key}} % ${ORV_UNITY_BATCH}")
    if(slot EQUAL 0)
      # Named after the batch's number and its first folder, so that the build's tables say where
      # a batch lies.
      string(MAKE_C_IDENTIFIER "b${batch}_${folder}" group_${key})
      math(EXPR batch "${batch} + 1")
    endif()
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group_${key}}")
  endforeach()
endfunction()
