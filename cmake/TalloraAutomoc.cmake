# moc runs only for targets with a source that declares a Qt meta-object (Q_OBJECT, Q_GADGET,
# Q_NAMESPACE and their kin): a target with AUTOMOC on gets an extra step that scans all of its
# files and must wait until everything the target links is built, which keeps ninja from
# compiling the target's sources early. The sources are read when CMake configures (again when a
# file is added): a class that gains the first Q_OBJECT of its target needs a re-run of CMake.
function(orv_automoc_where_declared target)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.(h|hpp|cpp)$")
      continue()
    endif()
    file(STRINGS "${source}" declarations REGEX "Q_(OBJECT|GADGET|NAMESPACE|GADGET_EXPORT|NAMESPACE_EXPORT|PLUGIN_METADATA)" LIMIT_COUNT 1)
    if(declarations)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()
