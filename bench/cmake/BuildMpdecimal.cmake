# Builds libmpdec (static, C only) from its source archive into PREFIX for the decimal benchmark.
# Never fails: when the archive is missing or any step fails, it says so and leaves an empty
# archive at PREFIX/lib/libmpdec.a and no header, and the benchmark runs without the comparison.
# Arguments: -DARCHIVE=<mpdecimal.tar.gz> -DWORK_DIR=<scratch folder> -DPREFIX=<install folder>

function(give_up reason)
  message(WARNING "libmpdec not built (${reason}); the decimal benchmark runs without its comparison")
  file(REMOVE "${PREFIX}/include/mpdecimal.h")
  # An archive with no members: the linker accepts it and the benchmark references none of it.
  file(WRITE "${PREFIX}/lib/libmpdec.a" "!<arch>\n")
endfunction()

function(build)
  if(NOT EXISTS "${ARCHIVE}")
    give_up("no ${ARCHIVE}")
    return()
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${ARCHIVE}" WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE failed)
  file(GLOB configure_script "${WORK_DIR}/*/configure")
  if(failed OR NOT configure_script)
    give_up("cannot unpack ${ARCHIVE}")
    return()
  endif()
  get_filename_component(source_dir "${configure_script}" DIRECTORY)
  set(log "${WORK_DIR}/build.log")
  foreach(step
          "./configure;--prefix=${PREFIX};--disable-cxx;--disable-shared;--enable-static;--disable-doc;--disable-pc"
          "make;-j3" "make;install")
    execute_process(COMMAND ${step} WORKING_DIRECTORY "${source_dir}" OUTPUT_FILE "${log}" ERROR_FILE "${log}"
                    RESULT_VARIABLE failed)
    if(failed)
      give_up("step '${step}' failed, see ${log}")
      return()
    endif()
  endforeach()
  if(NOT EXISTS "${PREFIX}/include/mpdecimal.h" OR NOT EXISTS "${PREFIX}/lib/libmpdec.a")
    give_up("install left no header or library")
  endif()
endfunction()

build()
