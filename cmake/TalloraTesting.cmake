# orv_add_test_program(NAME DIR dir LINKS ...)
# One GoogleTest program made of every .cpp below DIR, registered with CTest test by test.
find_package(GTest REQUIRED)
include(GoogleTest)

function(orv_add_test_program name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE OrvTestSupport ${ARG_LINKS})
  orv_set_warnings(${name})
  # Tests are compiled for the compiler's speed more than for their own: the code under test lives
  # in the optimised libraries, and -O0 takes a third off the compile time of a test file against
  # -O1 without slowing the runs measurably.
  target_compile_options(${name} PRIVATE -O0)
  orv_unity_by_folder(${name} "${ARG_DIR}" "${sources}")
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/QtCorePch.h" <gtest/gtest.h>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ORV_SHARED_TESTDATA=${PROJECT_SOURCE_DIR}/../shared/testdata"
               TIMEOUT 300)
endfunction()
