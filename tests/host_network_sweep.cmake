# A sweep of honest network play: one to four clients, each count with a
# seed of its own, each run just long enough for the clients' teleports and,
# from two clients on, their trade (a run's start costs most of its time).
# Every run ends cleanly, no machine refuses or drops what another sent, and
# at exit every machine shows every player's purse and items as the server's
# books hold them (--check-books). host_level_network.cmake checks the books
# after the whole script.
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
foreach(run "1 3" "2 11" "3 5" "4 13")
  separate_arguments(run)
  list(GET run 0 clients)
  list(GET run 1 seed)
  set(what "--clients ${clients} --seed ${seed}")
  execute_process(COMMAND "${HOST}" --clients ${clients} --seed ${seed} --frames 60 --check-books --verbose
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what}: the host exited with ${code}:\n${out}\n${err}")
  endif()
  fail_on_line("${err}" "refused|dropped" "${what}: honest play met a refusal")
  if(clients GREATER 1 AND NOT out MATCHES "trade done: h1 gave 50 gold, h2 received 50 gold")
    message(FATAL_ERROR "${what}: the clients' trade did not complete:\n${out}")
  endif()
  math(EXPR players "${clients} + 1")
  if(NOT out MATCHES "every machine shows the ${players} players' purses and items as the books hold them")
    message(FATAL_ERROR "${what}: the books' check did not pass:\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "network play with one to four clients: no refusal, every machine agrees with the books")
