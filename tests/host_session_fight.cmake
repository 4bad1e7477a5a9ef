# The fight summary counts the monsters' blows of this session only: a saved
# character's statistics hold its earlier sessions too. A first run fights
# and saves the character; a second run of no frames reads it and counts no
# blow.
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
own_folder(work "${WORK}")
set(file "${work}/fighter.chr")
foreach(run 1 2)
  if(run EQUAL 1)
    set(frames 2400)
    set(expected "monsters' blows at the hero this session: [0-9]+ landed of [1-9][0-9]*, ")
  else()
    set(frames 0)
    set(expected "monsters' blows at the hero this session: 0 landed of 0, 0 damage")
  endif()
  execute_process(COMMAND "${HOST}" --frames ${frames} --seed 5 --character "${file}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${code}:\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "run ${run} did not print \"${expected}\":\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
message(STATUS "the fight summary counts this session's blows")
