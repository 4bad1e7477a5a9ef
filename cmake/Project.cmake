# Shared compile settings for every target of the project.
add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra)
# GCC 12 reports impossible overlaps, bounds and sizes inside std::string and
# std::vector copies at -O2 (known false positives of its library headers:
# every report points into char_traits.h or stl_algobase.h).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(game_warnings INTERFACE -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                                                   -Wno-stringop-overread)
endif()

add_library(game_sanitize INTERFACE)
if(GAME_SANITIZE)
  target_compile_options(game_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(game_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# Unity builds: each target compiles its sources in batches, so the headers a
# batch shares are parsed once for it instead of once per source, and the
# inline code they share is compiled once for it. Names in a source's
# anonymous namespace must therefore be unique within its target (an overload
# of the same name could silently take a later source's calls), and a source
# makes no using-directive. GAME_UNITY=OFF (with GAME_PCH=OFF) builds every
# source alone, which shows a source that forgot an include.
option(GAME_UNITY "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${GAME_UNITY})
set(GAME_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a library (0: one batch)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH_SIZE})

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

# Precompiled headers, per target: the standard headers nearly every source
# uses (GAME_STD_PCH_HEADERS) and what a target adds (GoogleTest for the
# tests); with GAME_PCH_WIDE also the wide module headers most of its sources
# reach. Measured on one batch of the module: clang 14 takes 27 s without a
# precompiled header, 23 s with the standard one and 15 s with the wide one
# (82 MB); GCC 12 takes 29 s, 22 s and 24 s, since its wide header is a
# 455 MB file that each batch loads. So the wide one is the default for clang
# only. GAME_PCH=OFF with GAME_UNITY=OFF (the `solo` preset) compiles every
# source alone on its own includes, which shows a source that forgot one.
option(GAME_PCH "Precompile the standard library (and GoogleTest for the tests)" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(game_pch_wide_default ON)
else()
  set(game_pch_wide_default OFF)
endif()
option(GAME_PCH_WIDE "Precompile the wide module headers too" ${game_pch_wide_default})
set(GAME_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio>
  <cstring> <functional> <limits> <map> <memory> <mutex> <set> <string>
  <string_view> <utility> <vector>)
if(GAME_PCH)
  # A header that cannot be used falls back to parsing silently: say so.
  target_compile_options(game_warnings INTERFACE -Winvalid-pch)
endif()
# game_precompile(target [ALWAYS header...] [WIDE header...])
function(game_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 pch "" "" "ALWAYS;WIDE")
  if(NOT GAME_PCH)
    return()
  endif()
  set(headers ${GAME_STD_PCH_HEADERS} ${pch_ALWAYS})
  if(GAME_PCH_WIDE)
    list(APPEND headers ${pch_WIDE})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
