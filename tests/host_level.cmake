# Runs the host alone on the bundled level for its default frames: the saved
# hero of the records is read, the level file loads whole, and the user's
# script plays it to its end through the module's calls: the elder is talked
# to, the monsters die, their loot (rings with an affix, gold) drops and is
# picked up, the chest opens and drops its own, the chief's death completes the quest and a purchase from the
# merchant goes through; meanwhile the monsters run to the hero and their
# blows land. Nothing leaks (the ci build runs it sanitised).
execute_process(COMMAND "${HOST}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host exited with ${code}:\n${out}\n${err}")
endif()
foreach(line
    "character read from [^\n]*/Characters/Hero.chr"
    "level Levels/Glade.lvl: 9 objects placed\n"
    "1 quest files listed"
    "talks to Records/Level/Creatures/Elder.dbr"
    "dies: Records/Level/Creatures/JackalChief.dbr"
    "loot drops: Records/Level/Items/Ring.dbr with the affix tag"
    "picks up [0-9]+"
    "user opens chest\ngame-host: loot drops: "
    "quest completed"
    "buys Records/Level/Items/[A-Za-z]+.dbr for [0-9]+ gold"
    "play: 1 conversations, 4 monsters killed, [1-9][0-9]* items dropped, [1-9][0-9]* picked up, 1 purchases"
    "hero: [1-9][0-9]* blows landed of [0-9]+ attacks, [1-9][0-9]* damage taken"
    "the level is played to its end in frame"
    "shut down cleanly")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the host did not print \"${line}\":\n${out}")
  endif()
endforeach()
message(STATUS "the bundled level played to its end")
