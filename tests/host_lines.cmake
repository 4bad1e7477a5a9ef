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

# Fails unless the text holds each pattern. The rows alternate a pattern and
# why the host prints it, said with the pattern that was not found.
function(expect_lines text what)
  set(rows ${ARGN})
  list(LENGTH rows count)
  math(EXPR last "${count} - 2")
  foreach(at RANGE 0 ${last} 2)
    math(EXPR next "${at} + 1")
    list(GET rows ${at} pattern)
    list(GET rows ${next} why)
    if(NOT text MATCHES "${pattern}")
      message(FATAL_ERROR "${what}: the host did not print \"${pattern}\" (${why}):\n${text}")
    endif()
  endforeach()
endfunction()
