# Installs the package into a scratch prefix and builds examples/stub-binding against it: a binding
# of its own that links the component only. Its run prints the host calls of the Mark-up switch
# and fails each in turn; none may escape.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCONFIG=... -DCXX=... -DGENERATOR=... -P InstallAndBind.cmake
cmake_minimum_required(VERSION 3.20)
set(scratch ${BUILD_DIR}/stub-binding-test)
file(REMOVE_RECURSE ${scratch})
include(${CMAKE_CURRENT_LIST_DIR}/ScratchRun.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${scratch}/prefix ${config})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/stub-binding -B ${scratch}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${scratch}/prefix
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON
    # The component alone needs neither SQLite nor nlohmann-json, which only the reference host uses.
    -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
run(${CMAKE_COMMAND} --build ${scratch}/build ${config})
file(GLOB_RECURSE program ${scratch}/build/stub_binding)
if(NOT program)
  message(FATAL_ERROR "the stub binding was built but its program is not in ${scratch}/build")
endif()
run(${program})
message(STATUS "${last_output}")
# The normal path's calls in their order, then the sweep's verdict.
set(expected "CreateObject RAD2E.CommandControl
CommandControl.Command
CommandControl.HostApplication
HostApplication.DBserver
IKXDwgApp.GetSetting Edit_MarkUp
IKXDwgApp.SetSetting Edit_MarkUp True
CommandControl.HostApplication
HostApplication.RADApplication
RADApplication.Interactive True
Hide frmMarkUp
CommandControl.Done True
Unload frmMarkUp 1
Edit_MarkUp is now True
")
string(FIND "${last_output}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the stub binding's calls differ from the expected ones:\n${last_output}")
endif()
if(NOT last_output MATCHES "\n10 fault points, 0 escaped\n")
  message(FATAL_ERROR "the stub binding's sweep did not end as expected:\n${last_output}")
endif()
