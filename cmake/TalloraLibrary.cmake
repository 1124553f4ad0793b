# orv_add_library(NAME DIR dir INCLUDE_ROOT root PUBLIC_LINKS ... PRIVATE_LINKS ...)
# A shared library made of every .cpp below DIR. Files are picked up by glob so that a new
# class needs no edit here; CONFIGURE_DEPENDS makes the build notice added files.
# PUBLIC_LINKS are part of the library's interface (its headers include them); everything the
# sources alone use goes to PRIVATE_LINKS, so that dependants compile without its include paths.
# The library compiles against the shared header image of its kind (cmake/TalloraPch.cmake).
function(orv_add_library name)
  cmake_parse_arguments(ARG "" "DIR;INCLUDE_ROOT" "PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC "${ARG_INCLUDE_ROOT}")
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
