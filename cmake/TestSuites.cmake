# Lists the test program's tests and writes a ctest file that runs them one suite to a process,
# tests whose name holds "Sweep" left out (each of those is a ctest test of its own, so that the
# long sweeps run side by side). Starting the sanitizer build's program costs about a tenth of a
# second, which per test would be a good part of the whole run.
#   cmake -DPROGRAM=... -DWORKDIR=... -DOUT=... -P TestSuites.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    if(NOT "${suite}.${CMAKE_MATCH_1}" MATCHES "Sweep")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
set(script "")
foreach(s IN LISTS suites)
  string(APPEND script "add_test([==[${s}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${s}.*-*Sweep*]==])\n"
                       "set_tests_properties([==[${s}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
endforeach()
file(WRITE ${OUT} "${script}")
