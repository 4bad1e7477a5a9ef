# Shared by the host's scripted tests: fails with the first line of text that
# matches the pattern, after what it means.
function(fail_on_line text pattern what)
  if(text MATCHES "${pattern}")
    string(REGEX MATCH "[^\n]*(${pattern})[^\n]*" first "${text}")
    message(FATAL_ERROR "${what}: ${first}")
  endif()
endfunction()

# A new folder of this run's own beside BASE (BASE.XXXXXX), so that two runs
# of the suite at once never share one: its path in VAR.
function(own_folder var base)
  get_filename_component(parent "${base}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  execute_process(COMMAND mktemp -d "${base}.XXXXXX" RESULT_VARIABLE code OUTPUT_VARIABLE folder
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cannot make a folder beside ${base}")
  endif()
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()
