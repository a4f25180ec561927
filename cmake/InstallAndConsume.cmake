# Installs the package from a build tree into a scratch prefix, then configures, builds and runs
# examples/consumer against the installed package only, outside the source and build trees.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCONFIG=... -DCXX=... -DGENERATOR=... -P InstallAndConsume.cmake
cmake_minimum_required(VERSION 3.20)
set(scratch ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${scratch})
set(config)
if(CONFIG)
  set(config --config ${CONFIG})
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line}\nfailed (${rc}):\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${scratch}/prefix ${config})
# Only the package's own files: no source folder of the tree may be on the consumer's include path.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${scratch}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${scratch}/prefix
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
run(${CMAKE_COMMAND} --build ${scratch}/consumer ${config})
file(GLOB_RECURSE program ${scratch}/consumer/markup_consumer)
if(NOT program)
  message(FATAL_ERROR "the consumer was built but its program is not in ${scratch}/consumer")
endif()
run(${program})
message(STATUS "${last_output}")
if(NOT last_output MATCHES "Edit_MarkUp is now True")
  message(FATAL_ERROR "the consumer ran but did not flip the setting:\n${last_output}")
endif()
