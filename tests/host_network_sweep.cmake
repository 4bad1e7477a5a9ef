# One run of the sweep of honest network play (-DCLIENTS, -DSEED): the whole
# script, the clients' roads among it (each client's pick-up of a ring the
# hero left it, a ring passed from client 1 to client 2, client 1's purchase
# and sale, the last client cut off and joining again, another loading its
# character anew). It ends cleanly, no machine refuses or drops what another
# sent, the server says the cut client's personal portal closes as its
# player leaves the game, and the census of the settled machines holds
# (--check-books).
# With -DWEAK=<folder> the records are copied there with a hero of little
# life and no healing, who plays a new character: it dies and comes back,
# every machine tells its user so, and its deaths are no kills.
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
set(what "--clients ${CLIENTS} --seed ${SEED}")
set(extra)
if(WEAK)
  own_folder(weak "${WEAK}")
  file(COPY "${RECORDS}/" DESTINATION "${weak}/records")
  set(hero "${weak}/records/Records/Level/Creatures/Hero.dbr")
  file(READ "${hero}" text)
  string(REPLACE "characterLife = 300" "characterLife = 60" text "${text}")
  string(REPLACE "characterLifeRegen = 6" "characterLifeRegen = 0" text "${text}")
  file(WRITE "${hero}" "${text}")
  set(extra --records "${weak}/records" --character "${weak}/hero.chr")
  set(what "${what} with a weak hero")
endif()
execute_process(COMMAND "${HOST}" --clients ${CLIENTS} --seed ${SEED} --check-books --verbose ${extra}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${what}: the host exited with ${code}:\n${out}\n${err}")
endif()
unfold(out "${out}")
fail_on_line("${err}" "refused|dropped" "${what}: honest play met a refusal")
fail_on_line("${err}" "\\] \\[2\\]" "${what}: a machine logged a fault")
fail_on_line("${out}" "gives up" "${what}: a user gave up")
fail_on_line("${out}" "loot left on the ground|gone from the level" "${what}: the level was left unfinished")
set(rows
  "census: after [0-9]+ replication rounds nothing changes" "the settled machines agree with the server's books"
  "\\[h1\\]: Hero h1 picks up [^\n]*Ring" "client 1 picks up the ring left to it"
  "\\[h${CLIENTS}\\]: is cut off from the game" "the last client is cut off"
  "\\[h${CLIENTS}\\]: joins the game again" "and joins again"
  "loads its character anew" "a client loads its character anew"
  "the level is played to its end" "the server's user plays every step")
if(CLIENTS GREATER 1)
  list(APPEND rows "trade done: h1 gave 50 gold, h2 received 50 gold" "the first two clients trade"
                   "\\[h2\\]: Hero h2 picks up [^\n]*, which Hero h1 dropped" "client 1's ring passes to client 2")
endif()
if(WEAK)
  list(APPEND rows "\\[h0\\]: Hero h0 dies" "the weak hero dies"
                   "\\[h0\\]: Hero h0 comes back to life" "and comes back"
                   "\\[h1\\]: Hero h0 dies" "a client tells the hero's death"
                   "\\[h1\\]: Hero h0 comes back to life" "and its return"
                   "play: [^\n]*, 4 monsters killed, [^\n]*, the hero died [1-9]" "its deaths are no kills")
else()
  list(APPEND rows "\\[h0\\]: Hero h${CLIENTS}'s personal portal closes: Hero h${CLIENTS} left the game"
                   "the portal of the client cut off closes, and the server says why")
endif()
expect_lines("${out}" "${what}" ${rows})
if(WEAK)
  file(REMOVE_RECURSE "${weak}")
endif()
message(STATUS "${what}: the roads played, no refusal, the census holds")
