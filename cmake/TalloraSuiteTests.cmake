# Run by CTest (a test include file of each test program): lists the program's GoogleTest suites
# and registers one CTest test per suite, which runs the program with --gtest_filter=<suite>.*.
# A process per suite rather than per test: starting a test program (loading Qt and our libraries,
# the application object, the run's folders) costs about as much as a typical test, and a suite's
# tests already run together whenever a program is run by hand.
# Expects: program, environment (list of NAME=value), timeout, listing (a cache file of the list),
# cmake (the CMake program, to run the listing in the tests' environment).
if(NOT EXISTS "${program}")
  add_test("${program}_NOT_BUILT" "${program}")
  return()
endif()
if(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}")
  execute_process(COMMAND "${cmake}" -E env ${environment} "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed TIMEOUT 60)
  if(failed)
    message(WARNING "Cannot list the tests of ${program} (${failed}): ${errors}")
    add_test("${program}_NOT_LISTED" "${program}" --gtest_list_tests)
    return()
  endif()
  set(suites "")
  string(REPLACE "\n" ";" lines "${output}")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column and ends its name with a dot, perhaps followed
    # by a comment naming the type parameter; test lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${listing}" "${suites}")
endif()
file(READ "${listing}" suites)
foreach(suite IN LISTS suites)
  add_test("${suite}" "${program}" "--gtest_filter=${suite}.*")
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    set_tests_properties("${suite}" PROPERTIES DISABLED TRUE)
  endif()
  set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${environment}" TIMEOUT "${timeout}")
endforeach()
