# Unity builds: parsing the Qt and standard headers dominates every compile, so the sources of
# one folder are compiled together in batches of ORV_UNITY_BATCH files. A file that cannot share
# a translation unit (it defines macros or file-local names that clash) sets
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Switch the whole thing off with -DORV_UNITY_BUILD=OFF, e.g. while editing one file again and again.
option(ORV_UNITY_BUILD "Compile the sources of each folder together" ON)
set(ORV_UNITY_BATCH 16 CACHE STRING "Largest number of sources compiled in one unity batch")

function(orv_unity_by_folder target root sources)
  if(NOT ORV_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A type in a file's anonymous namespace seen from the batch that includes the file: harmless
  # here, since every batch is its own translation unit.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  set(counts "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH group "${root}" "${folder}")
    string(MAKE_C_IDENTIFIER "g_${group}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${ORV_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()
