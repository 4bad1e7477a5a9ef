# Shared compile settings for every target of the project.
add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra)
# GCC 12 reports impossible overlaps inside std::string concatenation at -O2
# (a known false positive of its library headers).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(game_warnings INTERFACE -Wno-restrict)
endif()

add_library(game_sanitize INTERFACE)
if(GAME_SANITIZE)
  target_compile_options(game_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(game_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# Unity builds: each target compiles its sources in batches, so the headers a
# batch shares are parsed once for it instead of once per source. Names in a
# source's anonymous namespace must therefore be unique within its target.
# GAME_UNITY=OFF (with GAME_PCH=OFF) builds every source alone, which shows a
# source that forgot an include.
option(GAME_UNITY "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${GAME_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# Globs the sources of one directory; new files are picked up on the next build.
function(game_glob_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Precompiled standard headers: the headers below are parsed once per target
# instead of once per source (most sources spend most of their compile time on
# them). GAME_PCH=OFF builds without, to check that each source includes what
# it uses.
option(GAME_PCH "Precompile the standard library (and GoogleTest for the tests)" ON)
set(GAME_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio>
  <cstring> <functional> <limits> <map> <memory> <mutex> <set> <string>
  <string_view> <utility> <vector>)
if(GAME_PCH)
  # A header that cannot be used falls back to parsing silently: say so.
  target_compile_options(game_warnings INTERFACE -Winvalid-pch)
endif()
function(game_precompile_std target)
  if(GAME_PCH)
    target_precompile_headers(${target} PRIVATE ${GAME_STD_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
