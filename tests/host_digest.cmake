# Runs the networked host twice with one seed: both runs must end cleanly and
# print the same digest of the packet frames delivered.
foreach(run 1 2)
  execute_process(COMMAND "${HOST}" --clients 3 --frames 100 --seed 7 --digest
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${code}:\n${out}\n${err}")
  endif()
  string(REGEX MATCH "digest [0-9a-f]+" digest${run} "${out}")
  if(NOT digest${run})
    message(FATAL_ERROR "run ${run} printed no digest:\n${out}")
  endif()
endforeach()
if(NOT digest1 STREQUAL digest2)
  message(FATAL_ERROR "two runs with one seed differ: ${digest1} and ${digest2}")
endif()
message(STATUS "${digest1}, twice")
