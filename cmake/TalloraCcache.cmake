# Use ccache for every compile when it is installed.
find_program(ORV_CCACHE ccache)
if(ORV_CCACHE)
  # Precompiled headers and ccache work together only with this sloppiness. It is set in the
  # launcher's environment so that it holds at build time, not only while CMake configures.
  set(_orv_ccache_launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${ORV_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_orv_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orv_ccache_launcher})
endif()
