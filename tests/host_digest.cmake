# Runs the networked host twice with one seed: both runs must end cleanly,
# every peer's list must hold the four players by name, and both runs must
# print the same digest of the packet frames delivered.
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
foreach(run 1 2)
  execute_process(COMMAND "${HOST}" --clients 3 --frames 100 --seed 7 --digest
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${code}:\n${out}\n${err}")
  endif()
  unfold(out "${out}")
  string(REGEX MATCHALL ": 4 players: Hero h0 \\([0-9]+\\), Hero h1 \\([0-9]+\\), Hero h2 \\([0-9]+\\), Hero h3 \\([0-9]+\\)\n"
         lists "${out}")
  list(LENGTH lists peers)
  if(NOT peers EQUAL 4)
    message(FATAL_ERROR "run ${run}: ${peers} of 4 peers list the four players:\n${out}")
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
