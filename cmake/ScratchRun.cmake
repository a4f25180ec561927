# What the package tests share. Included by a script run with cmake -P:
# - `config` is "--config CONFIG" when CONFIG is set, for cmake --build and --install;
# - run([IN dir] [STDOUT] command...) runs a command (in dir) and stops the test with its output
#   when it fails; `last_output` then holds what it printed, standard output alone with STDOUT.
set(config)
if(CONFIG)
  set(config --config ${CONFIG})
endif()

function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "STDOUT" "IN" "")
  set(where)
  if(arg_IN)
    set(where WORKING_DIRECTORY ${arg_IN})
  endif()
  if(arg_STDOUT)
    execute_process(COMMAND ${arg_UNPARSED_ARGUMENTS} ${where} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    execute_process(COMMAND ${arg_UNPARSED_ARGUMENTS} ${where} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(err "")
  endif()
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${arg_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "${line}\nfailed (${rc}):\n${out}${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()
