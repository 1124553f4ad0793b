# Warnings, guard defines and sanitizers shared by every target of the project.
# Our own code builds without a warning: ORV_WERROR turns every warning into an error, so that a
# change with one cannot land (CI builds with the default). Turn it off locally while a change is
# half done: -DORV_WERROR=OFF. Only GCC, the compiler of the build and CI, makes warnings errors: the
# clang builds (fuzzers, scripts/check-change.sh's tidy) warn differently and keep them warnings.
option(ORV_WERROR "Treat compiler warnings in the project's own code as errors" ON)

# Qt guard defines: strings are joined in one allocation (QStringBuilder) and a QUrl is never made
# from a QString without saying how (QUrl(text) is explicit; QUrl::fromLocalFile, QUrl::fromUserInput).
# The header images are compiled with them too (cmake/TalloraPch.cmake): GCC refuses an image whose
# macros differ from its user's.
set(ORV_QT_GUARD_DEFINITIONS QT_USE_QSTRINGBUILDER QT_NO_URL_CAST_FROM_STRING)

function(orv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wnon-virtual-dtor -Woverloaded-virtual)
  if(ORV_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC takes the address sanitizer's checks around optional values for reads of values never set
  # (-Wmaybe-uninitialized, at -O2 and above); the plain build keeps the warning.
  if(ORV_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_compile_definitions(${target} PRIVATE ${ORV_QT_GUARD_DEFINITIONS})
endfunction()

# ORV_SANITIZE=address (heap faults: use after free, overflows, double frees) or thread (data
# races), each in a build folder of its own; debugging information names the lines of a report.
if(ORV_SANITIZE)
  add_compile_options(-fsanitize=${ORV_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${ORV_SANITIZE})
endif()
