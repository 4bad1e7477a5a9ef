# Every path of the project that the map and the README name exists: a file,
# a folder, a source pair named without its extension (`Host/HostUI`), or a
# pattern (`<name>`, `*`) that matches something. Paths under build/ and the
# records' own paths (`Records/...`) are not the source tree's and are not read.
# cmake -DROOT=<source tree> -DDOCS=<file,file> -P map_paths.cmake
string(REPLACE "," ";" DOCS "${DOCS}")
set(missing "")
set(count 0)
foreach(doc IN LISTS DOCS)
  file(READ "${ROOT}/${doc}" text)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_/.])(Engine|Game|Host|tests|bench|fuzz|data|docs|cmake|\\.ci)/[A-Za-z0-9_./*<>-]*"
         found "${text}")
  list(REMOVE_DUPLICATES found)
  foreach(path IN LISTS found)
    string(REGEX REPLACE "^[^A-Za-z.]" "" path "${path}")
    # A sentence's full stop, a folder's slash.
    string(REGEX REPLACE "[./]+$" "" path "${path}")
    string(REGEX REPLACE "<[^>]*>" "*" pattern "${path}")
    file(GLOB matches "${ROOT}/${pattern}" "${ROOT}/${pattern}.h" "${ROOT}/${pattern}.cpp")
    math(EXPR count "${count} + 1")
    if(NOT matches)
      string(APPEND missing "\n  ${doc}: ${path}")
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "paths named that the source tree does not hold:${missing}")
endif()
message(STATUS "${count} paths named, all present")
