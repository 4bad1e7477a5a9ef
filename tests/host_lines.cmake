# Shared by the host's scripted tests: fails with the first line of text that
# matches the pattern, after what it means.
function(fail_on_line text pattern what)
  if(text MATCHES "${pattern}")
    string(REGEX MATCH "[^\n]*(${pattern})[^\n]*" first "${text}")
    message(FATAL_ERROR "${what}: ${first}")
  endif()
endfunction()
