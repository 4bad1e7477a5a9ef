# Runs the bundled level as a server and three clients in one process: the
# server loads the level, each client its regions only (the engine's
# replication brings the server's objects); every machine loads the quests
# and its player enters the level, and each machine ends holding copies of
# the three other machines' players; the server's user plays the script
# to its end (its quest completes, the loot drops and is picked up, the
# merchant purchase goes through, the monsters' blows land on its hero) and
# two clients' users trade gold through the server; the clients' users take
# their roads (each picks up a ring the hero left it, client 1's ring passes
# to client 2, client 1 buys of the merchant and sells back, client 3 is cut
# off and joins again, client 2 loads its character anew); at exit, the
# machines settled, the census finds every item and purse on every machine
# as the server's books hold them.
# The calls of the interface each machine makes are explained before them;
# a client names another machine's objects as their records do and a player
# by its name.
# Nothing leaks (the ci build runs it sanitised).
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
execute_process(COMMAND "${HOST}" --clients 3 --seed 7 --digest --check-books --verbose
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\\[h[1-3]\\]: level Levels/Glade.lvl: regions only [^\n]*\n" levels "${out}")
list(LENGTH levels loaded)
if(NOT loaded EQUAL 3)
  message(FATAL_ERROR "${loaded} of 3 clients loaded the level's regions:\n${out}")
endif()
string(REGEX MATCHALL "\\[h[0-3]\\]: copies of other machines' objects: [0-9]+, of which players: 3\n" copies "${out}")
list(LENGTH copies copied)
if(NOT copied EQUAL 4)
  message(FATAL_ERROR "${copied} of 4 machines hold copies of the other three players:\n${out}")
endif()
foreach(line
    "\\[h0\\]: level Levels/Glade.lvl: 9 objects placed\n"
    "\ngame-host: frames 1 to 3 show calls of the interface on every machine: "
    "\\[h1\\]: user invites Hero h2 \\([0-9]+\\) to trade"
    "\\[h[1-3]\\]: Jackal Chief \\([0-9]+\\) dies"
    "\\[h0\\]: chief dies"
    "\\[h0\\]: loot drops: (Sturdy|Keen) Ring \\([0-9]+\\)"
    "\\[h0\\]: the hero picks up [1-9][0-9]* gold \\([0-9]+\\): [0-9]+ gold now"
    "\\[h0\\]: quest completed"
    "\\[h0\\]: the hero buys [A-Za-z]+ for [0-9]+ gold"
    "\\[h0\\]: monsters' blows at the hero this session: [1-9][0-9]* landed of [0-9]+, [1-9][0-9]* damage"
    "\\[h2\\]: question about a trade: Hero h1 asks to trade with you. Accept\\? -> yes"
    "\\[h0\\]: the level is played to its end in frame"
    "trade done: h1 gave 50 gold, h2 received 50 gold"
    "digest [0-9a-f]+"
    "\\[h1\\]: Hero h1 picks up (Sturdy|Keen) Ring \\([0-9]+\\)\n"
    "\\[h3\\]: Hero h3 picks up (Sturdy|Keen) Ring \\([0-9]+\\)\n"
    "\\[h1\\]: Hero h1 drops (Sturdy|Keen) Ring \\([0-9]+\\)\n"
    "\\[h2\\]: Hero h2 picks up (Sturdy|Keen) Ring \\([0-9]+\\), which Hero h1 dropped"
    "\\[h1\\]: Hero h1 buys [A-Za-z]+ \\([0-9]+\\) for [0-9]+ gold"
    "\\[h1\\]: Hero h1 sells [A-Za-z]+ \\([0-9]+\\) for [0-9]+ gold"
    "\\[h3\\]: is cut off from the game"
    "\\[h3\\]: joins the game again"
    "\\[h3\\]: announces its player Hero h3 \\([0-9]+\\) to the server again"
    "\\[h2\\]: loads its character anew: Hero h2"
    "census: after [0-9]+ replication rounds nothing changes: [0-9]+ items held by the 4 players"
    "shut down cleanly")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the host did not print \"${line}\":\n${out}")
  endif()
endforeach()
# Every record the level and its effects name is there, on every machine.
fail_on_line("${err}" "no such record" "a record is missing")
# Honest play: no machine refuses or drops what another sent (a machine's
# copy of another's player issues none of its owner's commands).
fail_on_line("${err}" "refused|dropped" "honest play met a refusal")
# A copy is loaded once: no machine makes an object under an id it already holds.
fail_on_line("${err}" "already in use" "a machine made an object under an id in use")
message(STATUS "the bundled level played by a server and three clients, with a trade")
