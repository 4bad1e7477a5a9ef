# Runs the host alone on the bundled level for its default frames, with a
# fixed seed so that every run plays the same (the seeds' outcomes differ,
# and a few land no blow of the monsters'): the saved
# hero of the records is read, the level file loads whole, and the user's
# script plays it to its end through the module's calls: the elder is talked
# to and the quest pays, the monsters die (named as the level names them),
# their loot (rings with an affix, gold) drops and is picked up (each told as
# what it is, a gold pile with the purse it reached), the chest
# opens and drops its own, the chief's death completes the quest and a
# purchase from the merchant goes through; meanwhile the monsters run to the
# hero and their blows land. The texts read as texts, not as their tags, and
# no record the level and its effects name is missing. Without a character
# file or a quest folder nothing is saved, and no line speaks of saves.
# Nothing leaks (the ci build runs it sanitised).
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
execute_process(COMMAND "${HOST}" --verbose --seed 7 RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host exited with ${code}:\n${out}\n${err}")
endif()
fail_on_line("${err}" "no such record|tag[A-Z][A-Za-z0-9]*" "a record is missing or a text shows as its tag")
fail_on_line("${out}" "tag[A-Z][A-Za-z0-9]*" "a text shows as its tag")
fail_on_line("${out}" "ui: save" "a save line where no save was made")
expect_lines("${out}" "the bundled level"
  "character read from [^\n]*/Characters/Hero.chr" "the records' saved hero plays"
  "level Levels/Glade.lvl: 9 objects placed\n" "the level loads whole"
  "quest files listed: 1\n" "the glade's quest is loaded"
  "the hero talks with elder\ngame-host: a quest gives the hero [1-9][0-9]* gold" "the elder's talk pays at once"
  "jackal1 dies" "a monster named as the level names it"
  "chief dies" "the chief is killed"
  "loot drops: (Sturdy|Keen) Ring \\([0-9]+\\)" "a ring drops with its affix"
  "loot drops: [1-9][0-9]* gold \\([0-9]+\\)" "gold drops"
  "picks up [1-9][0-9]* gold \\([0-9]+\\): [0-9]+ gold now" "a gold pile's line tells the purse its gold reached"
  "the hero picks up (Sturdy|Keen) Ring \\([0-9]+\\)\n" "a ring's pick-up is told as the ring alone"
  "user opens chest\ngame-host: loot drops: " "the chest opens and drops its own"
  "quest completed\ngame-host: a quest gives the hero [1-9][0-9]* gold and [1-9][0-9]* experience"
      "the chief's death completes the quest, which pays"
  "buys [A-Za-z]+ for [0-9]+ gold" "the purchase from the merchant goes through"
  "play: 1 conversation, 4 monsters killed, [1-9][0-9]* items dropped, [1-9][0-9]* picked up, 1 purchase\n"
      "the summary counts the play"
  "monsters' blows at the hero this session: [1-9][0-9]* landed of [0-9]+, [1-9][0-9]* damage"
      "the monsters fight back"
  "quest completed: it gave the hero [1-9][0-9]* gold and [1-9][0-9]* experience" "the summary sums the quest's gifts"
  "the level is played to its end in frame" "every step was done"
  "shut down cleanly" "the module stops whole")
message(STATUS "the bundled level played to its end")
