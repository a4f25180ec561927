# Builds the component and the reference host as shared libraries (BUILD_SHARED_LIBS) in a
# scratch tree, installs them, and builds and runs examples/consumer on them: what the libraries
# export is what their users need, and nothing of the tree's own build is reached.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCXX=... -DGENERATOR=... -DNM=... -DJOBS=... [-DPCH=ON]
#         [-DUNITY=ON] [-DLINKER_FLAGS=...] -P SharedPackage.cmake
# PCH, UNITY and LINKER_FLAGS follow the tree that runs the test, so the scratch build is as quick as its own;
# its units are larger (fifty sources), since it runs beside other tests, where less compiling in all
# counts for more than units that finish together.
cmake_minimum_required(VERSION 3.20)
set(SCRATCH ${BUILD_DIR}/shared-package-test)
file(REMOVE_RECURSE ${SCRATCH})
set(CONFIG "")
if(NOT PCH)
  set(PCH OFF)
endif()
if(NOT UNITY)
  set(UNITY OFF)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ScratchRun.cmake)
# No optimisation: the libraries are built to be linked and run once, not to be fast.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
     -DCMAKE_BUILD_TYPE= -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DRU380_LABELHOST=OFF -DRU380_BENCH=OFF
     "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-undefined ${LINKER_FLAGS}" -DRU380_PCH=${PCH} -DRU380_UNITY=${UNITY}
     -DRU380_UNITY_BATCH=50)
run(${CMAKE_COMMAND} --build ${SCRATCH}/build -j${JOBS})
run(${CMAKE_COMMAND} --install ${SCRATCH}/build --prefix ${SCRATCH}/prefix)
file(GLOB libraries ${SCRATCH}/prefix/lib*/libru380labels.so* ${SCRATCH}/prefix/lib*/libru380reference.so*)
if(NOT libraries)
  message(FATAL_ERROR "BUILD_SHARED_LIBS installed no shared libraries in ${SCRATCH}/prefix")
endif()
set(PREFIX ${SCRATCH}/prefix)
include(${CMAKE_CURRENT_LIST_DIR}/InstallAndConsume.cmake)
