# Fails when a file of the component under src/ (its tests aside) includes the reference host:
# the component reaches the outside world only through src/host/.
# Run as: cmake -DSOURCE_DIR=<src> -P CheckComponentIncludes.cmake
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
set(offenders)
foreach(f ${files})
  if(f MATCHES "_test\\.cpp$")
    continue()
  endif()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*(RU380Labels/)?reference_host/")
  if(lines)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    list(APPEND offenders "${rel}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "These files of the component include the reference host (test support belongs "
                      "in reference_host/testing/):\n  ${shown}")
endif()
message(STATUS "No file of the component includes the reference host")
