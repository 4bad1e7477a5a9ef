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
# off, which closes its personal portal on every machine, and joins again,
# client 2 loads its character anew); at exit, the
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
unfold(out "${out}")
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
expect_lines("${out}" "a server and three clients"
  "game-host: module loaded from [^\n]+\ngame-host: records from [^\n]+/data\n"
      "as in single play, the module and the records loaded are named"
  "\\[h0\\]: no --character file: a new character plays\n" "and the server's player is said to be new"
  "\\[h0\\]: level Levels/Glade.lvl: 9 objects placed\n" "the server loads the whole level"
  "\ngame-host: frames 1 to 3 show calls of the interface on every machine: "
      "the interface's calls are explained before them"
  "\\[h1\\]: user invites Hero h2 \\([0-9]+\\) to trade" "client 1's user opens the trade"
  "\\[h[1-3]\\]: Jackal Chief \\([0-9]+\\) dies" "a client names a copy by its record's name"
  "\\[h0\\]: chief dies" "the server names the level's objects as the level does"
  "\\[h0\\]: loot drops: (Sturdy|Keen) Ring \\([0-9]+\\)" "the server's loot drops"
  "\\[h0\\]: the hero picks up [1-9][0-9]* gold \\([0-9]+\\): [0-9]+ gold now"
      "the server's hero gets its share of a pile with the frame's packets"
  "\\[h0\\]: quest completed" "the quest completes on the server"
  "\\[h0\\]: the hero buys [A-Za-z]+ for [0-9]+ gold" "the server's purchase goes through"
  "\\[h0\\]: monsters' blows at the hero this session: [1-9][0-9]* landed of [0-9]+, [1-9][0-9]* damage"
      "the monsters fight back"
  "\\[h2\\]: question about a trade: Hero h1 asks to trade with you. Accept\\? -> yes"
      "client 2's interface is asked, in words"
  "\\[h0\\]: the level is played to its end in frame" "the server's user plays every step"
  "trade done: h1 gave 50 gold, h2 received 50 gold" "the trade moves the gold on both machines"
  "digest [0-9a-f]+" "--digest hashes the frames delivered"
  "\\[h1\\]: Hero h1 picks up (Sturdy|Keen) Ring \\([0-9]+\\)\n" "client 1 picks up the ring left to it"
  "\\[h3\\]: Hero h3 picks up (Sturdy|Keen) Ring \\([0-9]+\\)\n" "client 3 picks up the ring left to it"
  "\\[h1\\]: Hero h1 drops (Sturdy|Keen) Ring \\([0-9]+\\)\n" "client 1 drops its ring"
  "\\[h2\\]: Hero h2 picks up (Sturdy|Keen) Ring \\([0-9]+\\), which Hero h1 dropped"
      "client 2 picks up what client 1 dropped"
  "\\[h1\\]: Hero h1 buys [A-Za-z]+ \\([0-9]+\\) for [0-9]+ gold" "client 1 buys of the merchant"
  "\\[h1\\]: Hero h1 sells [A-Za-z]+ \\([0-9]+\\) for [0-9]+ gold" "and sells it back"
  "\\[h3\\]: is cut off from the game" "the last client is cut off"
  "\\[h0\\]: Hero h3's personal portal closes: Hero h3 left the game"
      "a player's portal closes when it leaves the game, on every machine"
  "\\[h3\\]: Hero h3's personal portal closes: this machine is out of the game"
      "the machine cut off loses every portal, its own among them"
  "\\[h3\\]: joins the game again" "the last client joins again"
  "\\[h3\\]: announces its player Hero h3 \\([0-9]+\\) to the server again" "with its player"
  "\\[h3\\]: Hero h0's personal portal is there again at " "and finds the others' portals standing"
  "\\[h2\\]: loads its character anew: Hero h2" "the client before it loads its character anew"
  "census: after [0-9]+ replication rounds nothing changes: [0-9]+ items held by the 4 players"
      "the settled machines agree with the server's books"
  "shut down cleanly" "every machine stops whole")
# Every record the level and its effects name is there, on every machine.
fail_on_line("${err}" "no such record" "a record is missing")
# Honest play: no machine refuses or drops what another sent (a machine's
# copy of another's player issues none of its owner's commands).
fail_on_line("${err}" "refused|dropped" "honest play met a refusal")
# A copy is loaded once: no machine makes an object under an id it already holds.
fail_on_line("${err}" "already in use" "a machine made an object under an id in use")
message(STATUS "the bundled level played by a server and three clients, with a trade")
