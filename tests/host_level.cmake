# Runs the host alone on the bundled level for its default frames: the level
# file must load whole, the player must enter it and the user's script must
# run (the elder is talked to) before the host shuts down cleanly.
execute_process(COMMAND "${HOST}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host exited with ${code}:\n${out}\n${err}")
endif()
foreach(line
    "level Levels/Glade.lvl: 9 objects placed, 0 lines skipped"
    "player enters the level with [0-9]+ gold"
    "user talks to elder"
    "talks to Records/Level/Creatures/Elder.dbr"
    "play: 1 conversations"
    "shut down cleanly")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the host did not print \"${line}\":\n${out}")
  endif()
endforeach()
message(STATUS "the bundled level loaded and played")
