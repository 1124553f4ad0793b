# orv_add_test_program(NAME DIR dir LINKS ...)
# One GoogleTest program made of every .cpp below DIR, registered with CTest suite by suite
# (cmake/TalloraSuiteTests.cmake), or test by test with -DORV_TESTS_BY_SUITE=OFF.
option(ORV_TESTS_BY_SUITE "One CTest test per GoogleTest suite (OFF: one per test)" ON)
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
  orv_automoc_where_declared(${name} ${sources})
  if(Qt6::Widgets IN_LIST ARG_LINKS)
    orv_precompile(${name} test-widgets)
  else()
    orv_precompile(${name} test)
  endif()
  # The shared samples lie beside the checkout, or two levels up from a worktree of it.
  set(shared_testdata "${PROJECT_SOURCE_DIR}/../shared/testdata")
  if(NOT EXISTS "${shared_testdata}" AND EXISTS "${PROJECT_SOURCE_DIR}/../../shared/testdata")
    set(shared_testdata "${PROJECT_SOURCE_DIR}/../../shared/testdata")
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen" "ORV_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
                  "ORV_SHARED_TESTDATA=${shared_testdata}")
  # The thread sanitizer is told of the libraries built without it (tests/thread-sanitizer.supp).
  if(ORV_SANITIZE STREQUAL "thread")
    list(APPEND environment "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/thread-sanitizer.supp")
  endif()
  if(ORV_TESTS_BY_SUITE)
    # Listed when CTest runs (the program must be built by then), one CTest test per suite.
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    list(JOIN environment "]=] [=[" bracketed_environment)
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program \"$<TARGET_FILE:${name}>\")
set(environment [=[${bracketed_environment}]=])
set(timeout 300)
set(cmake \"${CMAKE_COMMAND}\")
set(listing \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt\")
include(\"${PROJECT_SOURCE_DIR}/cmake/TalloraSuiteTests.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  endif()
endfunction()
