# Builds the component and the reference host as shared libraries (BUILD_SHARED_LIBS) in a
# scratch tree, installs them, and builds and runs examples/consumer on them: what the libraries
# export is what their users need, and nothing of the tree's own build is reached.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCXX=... -DGENERATOR=... -DNM=... -DJOBS=... -P SharedPackage.cmake
cmake_minimum_required(VERSION 3.20)
set(SCRATCH ${BUILD_DIR}/shared-package-test)
file(REMOVE_RECURSE ${SCRATCH})
set(CONFIG "")
function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line}\nfailed (${rc}):\n${out}")
  endif()
endfunction()
# No optimisation: the libraries are built to be linked and run once, not to be fast.
step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
     -DCMAKE_BUILD_TYPE= -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DRU380_LABELHOST=OFF -DRU380_BENCH=OFF
     "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-undefined")
step(${CMAKE_COMMAND} --build ${SCRATCH}/build -j${JOBS})
step(${CMAKE_COMMAND} --install ${SCRATCH}/build --prefix ${SCRATCH}/prefix)
file(GLOB libraries ${SCRATCH}/prefix/lib*/libru380labels.so* ${SCRATCH}/prefix/lib*/libru380reference.so*)
if(NOT libraries)
  message(FATAL_ERROR "BUILD_SHARED_LIBS installed no shared libraries in ${SCRATCH}/prefix")
endif()
set(PREFIX ${SCRATCH}/prefix)
include(${CMAKE_CURRENT_LIST_DIR}/InstallAndConsume.cmake)
