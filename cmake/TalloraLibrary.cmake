# orv_add_library(NAME DIR dir INCLUDE_ROOT root LINKS ...)
# A shared library made of every .cpp below DIR. Files are picked up by glob so that a new
# class needs no edit here; CONFIGURE_DEPENDS makes the build notice added files.
function(orv_add_library name)
  cmake_parse_arguments(ARG "" "DIR;INCLUDE_ROOT" "LINKS;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC "${ARG_INCLUDE_ROOT}")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  orv_set_warnings(${name})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()
