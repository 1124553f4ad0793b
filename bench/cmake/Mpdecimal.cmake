# orv_add_mpdecimal(<target> ARCHIVE <mpdecimal.tar.gz>)
# libmpdec, the reference decimals of the decimal benchmark, as a static library target built by
# our own build: the archive is unpacked while configuring and its C sources compiled with the
# flags its configure script picks on x86-64 (no configure run, no make). Only a benchmark that
# links <target> builds it. Without the archive, or on another processor, there is no target and
# the benchmark runs without the comparison.
function(orv_add_mpdecimal target)
  cmake_parse_arguments(ARG "" "ARCHIVE" "" ${ARGN})
  if(NOT EXISTS "${ARG_ARCHIVE}")
    message(STATUS "libmpdec: no ${ARG_ARCHIVE}; the decimal benchmark runs without its comparison")
    return()
  endif()
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    message(STATUS "libmpdec: built for x86-64 only; the decimal benchmark runs without its comparison")
    return()
  endif()
  set(unpacked "${CMAKE_CURRENT_BINARY_DIR}/mpdecimal-source")
  set(stamp "${unpacked}/.unpacked-from")
  file(SHA256 "${ARG_ARCHIVE}" archive_hash)
  set(unpacked_hash "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" unpacked_hash)
  endif()
  if(NOT unpacked_hash STREQUAL archive_hash)
    file(REMOVE_RECURSE "${unpacked}")
    file(ARCHIVE_EXTRACT INPUT "${ARG_ARCHIVE}" DESTINATION "${unpacked}")
    file(WRITE "${stamp}" "${archive_hash}")
  endif()
  file(GLOB header_template "${unpacked}/*/libmpdec/mpdecimal.h.in")
  if(NOT header_template)
    message(WARNING "libmpdec: ${ARG_ARCHIVE} holds no libmpdec/mpdecimal.h.in; the decimal benchmark runs without its comparison")
    return()
  endif()
  get_filename_component(source_dir "${header_template}" DIRECTORY)
  # The header's configuration block for a 64-bit build, as the configure script writes it.
  set(MPD_HEADER_CONFIG [[
/* ABI: 64-bit */
#define MPD_CONFIG_64 1

#ifdef MPD_CONFIG_32
  #error "cannot use MPD_CONFIG_32 with 64-bit header."
#endif

#ifdef CONFIG_32
  #error "cannot use CONFIG_32 with 64-bit header."
#endif
]])
  configure_file("${header_template}" "${CMAKE_CURRENT_BINARY_DIR}/mpdecimal-include/mpdecimal.h" @ONLY)
  set(sources "")
  foreach(name IN ITEMS basearith context constants convolute crt mpdecimal mpsignal difradix2 fnt fourstep io
                        mpalloc numbertheory sixstep transpose)
    list(APPEND sources "${source_dir}/${name}.c")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} SYSTEM PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/mpdecimal-include")
  target_include_directories(${target} PRIVATE "${source_dir}")
  # The configure script's choice: 64-bit limbs with inline assembly, C99, -O2, no assertions.
  target_compile_definitions(${target} PRIVATE CONFIG_64 ASM NDEBUG)
  target_compile_options(${target} PRIVATE -std=c99 -O2 -w)
endfunction()
