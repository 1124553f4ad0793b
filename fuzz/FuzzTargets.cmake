# orv_fuzz_target(<name> SOURCES ... LINKS ... [INCLUDES ...] SEEDS ... [DICTIONARY file])
#
# One fuzz entry (a source defining LLVMFuzzerTestOneInput) built one of two ways:
# - in a clang build with ORV_BUILD_FUZZERS=ON: the libFuzzer program <name>, and a line of
#   <build>/fuzz-targets.tsv (name, folder, dictionary, seeds) that scripts/fuzz.sh reads;
# - in the normal build with tests (ORV_FUZZ_REPLAY, set by tests/fuzz/CMakeLists.txt): the
#   program <name>_replay, the same entry under fuzz/FuzzReplayMain.cpp, and the CTest test
#   FuzzReplay.<name> that feeds it every seed once, so an input that once crashed stays mended.
# SEEDS are files and folders (read recursively); a folder outside the checkout that is missing
# (the shared bank files) is left out.
function(orv_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DICTIONARY" "SOURCES;LINKS;INCLUDES;SEEDS")
  set(seeds "")
  foreach(seed IN LISTS ARG_SEEDS)
    if(EXISTS "${seed}")
      list(APPEND seeds "${seed}")
    elseif(seed MATCHES "^${PROJECT_SOURCE_DIR}/")
      message(FATAL_ERROR "Seeds of ${name} not found: ${seed}")
    endif()
  endforeach()
  set(dictionary "")
  if(ARG_DICTIONARY)
    set(dictionary "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICTIONARY}")
  endif()

  if(ORV_FUZZ_REPLAY)
    add_executable(${name}_replay ${ARG_SOURCES} "${ORV_FUZZ_DIR}/FuzzReplayMain.cpp")
    target_link_libraries(${name}_replay PRIVATE ${ARG_LINKS})
    target_include_directories(${name}_replay PRIVATE ${ARG_INCLUDES})
    target_compile_definitions(${name}_replay PRIVATE ORV_FUZZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    orv_set_warnings(${name}_replay)
    add_test(NAME FuzzReplay.${name} COMMAND ${name}_replay ${seeds})
    set_tests_properties(FuzzReplay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS fuzz-replay)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_compile_definitions(${name} PRIVATE ORV_FUZZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    orv_set_warnings(${name})
    list(JOIN seeds ";" joined)
    file(APPEND "${PROJECT_BINARY_DIR}/fuzz-targets.tsv" "${name}\t${CMAKE_CURRENT_SOURCE_DIR}\t${dictionary}\t${joined}\n")
  endif()
endfunction()
