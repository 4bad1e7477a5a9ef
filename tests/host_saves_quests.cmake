# A short run that saves the quest state into a folder of its own.
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
own_folder(work "${WORK}")
execute_process(COMMAND "${HOST}" --frames 3 --quest-save "${work}/quest_state"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${work}")
if(NOT code EQUAL 0 OR NOT out MATCHES "quest state saved in [^\n]*quest_state\n.*shut down cleanly")
  message(FATAL_ERROR "the quest state was not saved (exit ${code}):\n${out}\n${err}")
endif()
message(STATUS "the quest state saved")
