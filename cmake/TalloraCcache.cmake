# Use ccache for every compile when it is installed, unless the build is being measured
# (cmake/TalloraBuildCpuLog.cmake).
find_program(ORV_CCACHE ccache)
if(ORV_CCACHE AND NOT ORV_BUILD_CPU_LOG)
  # Precompiled headers and ccache work together only with this sloppiness. It is set in the
  # launcher's environment so that it holds at build time, not only while CMake configures.
  set(_orv_ccache_launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${ORV_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_orv_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orv_ccache_launcher})
  # A cache with a base folder is shared between checkouts (cmake/TalloraPch.cmake).
  execute_process(COMMAND "${ORV_CCACHE}" --get-config base_dir OUTPUT_VARIABLE _orv_ccache_base_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_orv_ccache_base_dir)
    set(ORV_CCACHE_SHARED_BETWEEN_CHECKOUTS ON)
  endif()
endif()
