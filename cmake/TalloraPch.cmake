# Precompiled headers: the Qt, standard-library, GoogleTest and Google Benchmark headers that most
# files include are compiled once per kind of target, and every other target of that kind reuses
# the image (REUSE_FROM), so a unity batch starts from the image instead of parsing them again.
# The kinds differ in what the image holds or in flags that must match (-O0 for tests, -fPIC for
# libraries):
#   core          shared libraries without widgets         cmake/pch/QtCorePch.h
#   widgets       shared libraries with widgets            cmake/pch/QtWidgetsPch.h
#   test          test programs                            QtCorePch.h + GoogleTest
#   test-widgets  test programs of widget code             QtWidgetsPch.h + GoogleTest + Qt Test
#   bench         benchmark programs                       QtCorePch.h + Google Benchmark
# On by default, except with a compiler cache shared between checkouts (ccache with a base_dir, as
# on a machine where several checkouts build side by side): a header image embeds the paths of its
# checkout, so objects compiled against it could never be shared between checkouts, and a new
# checkout would compile everything instead of finding it in the cache.
if(ORV_CCACHE_SHARED_BETWEEN_CHECKOUTS)
  set(_orv_pch_default OFF)
else()
  set(_orv_pch_default ON)
endif()
option(ORV_PRECOMPILED_HEADERS "Compile the widely included headers once per kind of target" ${_orv_pch_default})

set(_orv_pch_dir "${CMAKE_CURRENT_LIST_DIR}/pch")
set(ORV_PCH_core "${_orv_pch_dir}/QtCorePch.h")
set(ORV_PCH_widgets "${_orv_pch_dir}/QtWidgetsPch.h")
set(ORV_PCH_test "${_orv_pch_dir}/QtCorePch.h" <gtest/gtest.h>)
set(ORV_PCH_test-widgets "${_orv_pch_dir}/QtWidgetsPch.h" <gtest/gtest.h> <QTest>)
set(ORV_PCH_bench "${_orv_pch_dir}/QtCorePch.h" <benchmark/benchmark.h>)

# What the image of each kind is compiled with: the libraries whose headers it holds and options
# that must match its users. GCC takes an image only where every macro it was made with is
# defined alike, so each image is made by a small target of its own with no macros beyond those of
# Qt and GoogleTest (a library's own, such as <name>_EXPORTS, would turn the image down elsewhere).
set(ORV_PCH_LINKS_core Qt6::Core)
set(ORV_PCH_LINKS_widgets Qt6::Widgets)
set(ORV_PCH_LINKS_test Qt6::Core GTest::gtest)
# Qt Test's header looks at the Qt modules a program links (Network among them, through the test support).
set(ORV_PCH_LINKS_test-widgets Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest)
set(ORV_PCH_LINKS_bench Qt6::Core benchmark::benchmark)
set(ORV_PCH_PIC_core ON)
set(ORV_PCH_PIC_widgets ON)
# The test programs compile at -O0 (cmake/TalloraTesting.cmake), so their images do too.
set(ORV_PCH_OPTIONS_test -O0)
set(ORV_PCH_OPTIONS_test-widgets -O0)
# GLib's compile flags give the platform library -pthread, which defines _REENTRANT (and has no
# other effect on compiling); the other libraries and the image take it too, so one image serves all.
set(ORV_PCH_SHARED_OPTIONS_core -pthread)
set(ORV_PCH_SHARED_OPTIONS_widgets -pthread)

# orv_precompile(<target> <kind>)
# The image of <kind> is made in the folder of its first user: Qt Test defines the build folder of
# a test program's folder, so the test images must come from the folder of the test programs.
function(orv_precompile target kind)
  if(NOT ORV_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT DEFINED ORV_PCH_${kind})
    message(FATAL_ERROR "orv_precompile: unknown kind '${kind}' for ${target}")
  endif()
  set(image OrvPch_${kind})
  if(NOT TARGET ${image})
    add_library(${image} OBJECT "${_orv_pch_dir}/PchImage.cpp")
    target_link_libraries(${image} PRIVATE ${ORV_PCH_LINKS_${kind}})
    target_compile_options(${image} PRIVATE ${ORV_PCH_OPTIONS_${kind}} ${ORV_PCH_SHARED_OPTIONS_${kind}})
    # Every user compiles with the Qt guard defines (cmake/TalloraWarnings.cmake), so the image does too.
    target_compile_definitions(${image} PRIVATE ${ORV_QT_GUARD_DEFINITIONS})
    if(ORV_PCH_PIC_${kind})
      # The libraries' images: position-independent and with hidden visibility, like their users
      # (cmake/TalloraLibrary.cmake, orv_export_header).
      set_target_properties(${image} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                                                VISIBILITY_INLINES_HIDDEN ON)
    endif()
    target_precompile_headers(${image} PRIVATE ${ORV_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${image})
  target_compile_options(${target} PRIVATE ${ORV_PCH_SHARED_OPTIONS_${kind}})
endfunction()
