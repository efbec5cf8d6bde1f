# Every project include names its file from the project root ("win32/Dpi.h"),
# and no include points up a layer (docs/design.md): draw < win32 < help <
# window. Headers written at configure time are named as the same folder of
# the build tree ("resources/Version.h", from resources/Version.h.in).
# Usage: cmake -DSOURCE=<project root> -P Includes.cmake
cmake_minimum_required(VERSION 3.25)

# What each layer may include. A layer's own tests (X/tests/) may include what
# the layer may, the layer itself and the shared test support.
set(may_draw draw)
set(may_resources resources)
set(may_win32 win32 draw)
set(may_help help win32 draw)
set(may_window window help win32 resources draw)
set(may_tests_support tests/support win32 draw)
# The end-to-end tests and the benchmarks drive the whole program.
set(may_tests_e2e tests/e2e tests/support window help win32 resources draw)
set(may_benchmarks benchmarks tests/e2e tests/support window help win32 resources draw)
# The test bundle's runner stands alone: it runs on a bare Windows beside the tests.
set(may_tests_runner tests/runner)
# The tools build on the host beside the engine.
set(may_tools_fairness tools/fairness draw)
set(may_tools_art tools/art draw)

# Written by the build, with no FILE.in beside it: the icon's image resource
# (resources/IconImage.cmake).
set(generated resources/IconImage.rc)

function(layer_of path out)
  # if() does not stop at the first true MATCHES of an OR: one test each.
  if(path MATCHES "^(tests/support|tests/e2e|tests/runner|tools/[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(folders draw win32 help window resources tests tools benchmarks)
set(patterns)
foreach(folder IN LISTS folders)
  foreach(ext IN ITEMS h hpp c cc cpp rc h.in rc.in)
    list(APPEND patterns ${SOURCE}/${folder}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${patterns})
list(FILTER sources EXCLUDE REGEX "(^|/)build/")
list(LENGTH sources count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} sources under ${SOURCE}: not the project root?")
endif()

set(faults)
foreach(source IN LISTS sources)
  layer_of(${source} layer)
  string(MAKE_C_IDENTIFIER "${layer}" key)
  if(NOT DEFINED may_${key})
    list(APPEND faults "${source}: in no layer that docs/design.md names")
    continue()
  endif()
  set(allowed ${may_${key}})
  if(source MATCHES "^${layer}/(.*/)?tests/")
    list(APPEND allowed tests/support)
  endif()
  file(STRINGS ${SOURCE}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    if(NOT EXISTS ${SOURCE}/${name} AND NOT EXISTS ${SOURCE}/${name}.in AND NOT name IN_LIST generated)
      list(APPEND faults "${source}: \"${name}\" is not named from the project root")
      continue()
    endif()
    layer_of(${name} target)
    if(NOT target IN_LIST allowed)
      list(JOIN allowed ", " may)
      list(APPEND faults "${source}: \"${name}\" points up a layer (${layer} may include ${may})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that break the layers:\n  ${text}")
endif()
message(STATUS "${count} sources: every include named from the root, none pointing up a layer")
