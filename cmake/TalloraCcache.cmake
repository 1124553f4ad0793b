# Use ccache for every compile when it is installed.
find_program(ORV_CCACHE ccache)
if(ORV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${ORV_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${ORV_CCACHE}")
  # Precompiled headers and ccache work together only with these settings.
  set(ENV{CCACHE_SLOPPINESS} "pch_defines,time_macros,include_file_mtime,include_file_ctime")
endif()
