# A sweep of honest network play: a few seeds with one to four clients, each
# run short enough to keep the sweep to seconds (the clients' teleports and,
# from two clients on, their trade). Every run ends cleanly, no machine
# refuses or drops what another sent, and at exit every machine shows every
# player's purse and items as the server's books hold them (--check-books).
include("${CMAKE_CURRENT_LIST_DIR}/host_lines.cmake")
foreach(clients 1 2 3 4)
  foreach(seed 3 11)
    set(run "--clients ${clients} --seed ${seed}")
    execute_process(COMMAND "${HOST}" --clients ${clients} --seed ${seed} --frames 120 --check-books --verbose
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${run}: the host exited with ${code}:\n${out}\n${err}")
    endif()
    fail_on_line("${err}" "refused|dropped" "${run}: honest play met a refusal")
    math(EXPR players "${clients} + 1")
    if(NOT out MATCHES "every machine shows the ${players} players' purses and items as the books hold them")
      message(FATAL_ERROR "${run}: the books' check did not pass:\n${out}\n${err}")
    endif()
  endforeach()
endforeach()
message(STATUS "network play with one to four clients, two seeds each: every machine agrees with the books")
