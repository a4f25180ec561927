# Installs the package from a build tree into a scratch prefix, then configures, builds and runs
# examples/consumer against the installed package only, outside the source and build trees: the
# consumer program, and its shared plug-in loaded at run time, which must export its entry point
# and nothing of the component.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCONFIG=... -DCXX=... -DGENERATOR=... -DNM=... -P InstallAndConsume.cmake
# With -DPREFIX=<an installed package> it uses that instead of installing the build tree.
cmake_minimum_required(VERSION 3.20)
if(NOT SCRATCH)
  set(SCRATCH ${BUILD_DIR}/package-test)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ScratchRun.cmake)

if(NOT PREFIX)
  file(REMOVE_RECURSE ${SCRATCH})
  set(PREFIX ${SCRATCH}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config})
endif()
# Only the package's own files: no source folder of the tree may be on the consumer's include path.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${SCRATCH}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
run(${CMAKE_COMMAND} --build ${SCRATCH}/consumer ${config})

function(built name out)
  file(GLOB_RECURSE found ${SCRATCH}/consumer/${name})
  if(NOT found)
    message(FATAL_ERROR "the consumer was built but ${name} is not in ${SCRATCH}/consumer")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
built(markup_consumer program)
built(markup_plugin.so plugin)
built(plugin_loader loader)

run(${program})
message(STATUS "${last_output}")
if(NOT last_output MATCHES "Edit_MarkUp is now True")
  message(FATAL_ERROR "the consumer ran but did not flip the setting:\n${last_output}")
endif()

run(${loader} ${plugin})
message(STATUS "${last_output}")
if(NOT last_output MATCHES "^plug-in: Edit_MarkUp is now True\n$")
  message(FATAL_ERROR "the plug-in ran but did not flip the setting:\n${last_output}")
endif()
run(${NM} -D --defined-only ${plugin})
if(NOT last_output MATCHES " T ru380_plugin_run_markup\n")
  message(FATAL_ERROR "the plug-in does not export its entry point:\n${last_output}")
endif()
# Code or data of the component or the reference host must not be exported; the weak type
# information of a class the shared component exports may be (V), as a caught Failure needs it.
if(last_output MATCHES "[0-9a-f]+ [TtDdBbRr] [^\n]*ru380labels")
  message(FATAL_ERROR "the plug-in exports symbols of the component or the reference host:\n${last_output}")
endif()
