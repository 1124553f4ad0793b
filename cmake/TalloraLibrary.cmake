include(GenerateExportHeader)

# Exports. Every library of ours compiles with hidden visibility (-fvisibility=hidden
# -fvisibility-inlines-hidden): what another library, the application or a test may call is marked
# in its header, class by class (`class ORV_ACCOUNTING_EXPORT Foo`) or function by function, and
# nothing else leaves the library. What only the library's own tests, benchmarks and fuzz targets
# reach inside it is marked with the tests' macro (`ORV_ACCOUNTING_TESTS_EXPORT`), exported in builds
# that have them and hidden in a shipping build (docs/decisions/build.md, "Exports").
if(ORV_BUILD_TESTS OR ORV_BUILD_BENCHMARKS OR ORV_BUILD_FUZZERS)
  set(_orv_export_for_tests_default ON)
else()
  set(_orv_export_for_tests_default OFF)
endif()
option(ORV_EXPORT_FOR_TESTS "Export what the tests, benchmarks and fuzz targets reach inside the libraries"
       ${_orv_export_for_tests_default})
set(ORV_EXPORT_HEADER_DIR "${PROJECT_BINARY_DIR}/exports")

# orv_export_header(<target> <MACRO_PREFIX> <header>)
# Hides the symbols of <target> and makes its export header in the build folder,
# ${ORV_EXPORT_HEADER_DIR}/<header>, which its users include as "<header>". It defines
# <MACRO_PREFIX>_EXPORT (what the library offers), <MACRO_PREFIX>_TESTS_EXPORT (what its tests
# reach inside it; empty, so hidden, without tests) and <MACRO_PREFIX>_NO_EXPORT.
function(orv_export_header target prefix header)
  if(NOT prefix OR NOT header)
    message(FATAL_ERROR "orv_export_header: ${target} needs a macro prefix and a header name")
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Without tests the macro is empty, not <prefix>_NO_EXPORT: the library's default (hidden) applies, and GCC
  # would warn about a class of default visibility holding a member of an explicitly hidden class.
  if(ORV_EXPORT_FOR_TESTS)
    set(tests_visibility "${prefix}_EXPORT")
  else()
    set(tests_visibility "")
  endif()
  set(tests_macro "
// What the library's own tests, benchmarks and fuzz targets reach inside it: exported where the
// build has them (ORV_EXPORT_FOR_TESTS), hidden in a shipping build.
#define ${prefix}_TESTS_EXPORT ${tests_visibility}")
  generate_export_header(${target} BASE_NAME ${prefix} EXPORT_FILE_NAME "${ORV_EXPORT_HEADER_DIR}/${header}"
                         CUSTOM_CONTENT_FROM_VARIABLE tests_macro)
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${ORV_EXPORT_HEADER_DIR}>")
endfunction()

# orv_add_library(NAME DIR dir INCLUDE_ROOT root PUBLIC_LINKS ... PRIVATE_LINKS ...)
# A shared library made of every .cpp below DIR. Files are picked up by glob so that a new
# class needs no edit here; CONFIGURE_DEPENDS makes the build notice added files.
# PUBLIC_LINKS are part of the library's interface (its headers include them); everything the
# sources alone use goes to PRIVATE_LINKS, so that dependants compile without its include paths.
# The library compiles against the shared header image of its kind (cmake/TalloraPch.cmake).
# EXPORT_HEADER names the library's export header as its users include it ("Accounting/ORVAccountingExport.h",
# made in the build folder, see orv_export_header) and EXPORT_MACRO the prefix of its macros (ORV_ACCOUNTING).
function(orv_add_library name)
  cmake_parse_arguments(ARG "" "DIR;INCLUDE_ROOT;EXPORT_HEADER;EXPORT_MACRO" "PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC "${ARG_INCLUDE_ROOT}")
  orv_export_header(${name} ${ARG_EXPORT_MACRO} "${ARG_EXPORT_HEADER}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  orv_set_warnings(${name})
  orv_unity_by_folder(${name} "${ARG_DIR}" "${sources}")
  orv_automoc_where_declared(${name} ${sources})
  if(Qt6::Widgets IN_LIST ARG_PUBLIC_LINKS OR Qt6::Widgets IN_LIST ARG_PRIVATE_LINKS)
    orv_precompile(${name} widgets)
  else()
    orv_precompile(${name} core)
  endif()
endfunction()
