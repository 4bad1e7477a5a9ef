# Replays the networked host with one seed and checks the digest of the packet
# frames delivered against the one recorded: every build type (debug,
# sanitised, release; either compiler) must play the same session. When the
# host's level or the module's play changes on purpose, run the host as below
# and record its digest here.
set(expected "digest 78392ecc2339a8c8")
execute_process(COMMAND "${HOST}" --clients 3 --frames 100 --seed 7 --digest
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the host exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCH "digest [0-9a-f]+" digest "${out}")
if(NOT digest STREQUAL expected)
  message(FATAL_ERROR "seed 7 played \"${digest}\", recorded \"${expected}\":\n${out}")
endif()
message(STATUS "${digest}, as recorded")
