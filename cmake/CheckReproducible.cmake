# Builds Vantorix.exe again in a clean tree of its own and compares it byte for
# byte with the one under test.
# Usage: cmake -DSOURCE=dir -DTREE=dir -DTOOLCHAIN=file -DEXPECTED=exe -P CheckReproducible.cmake
file(REMOVE_RECURSE ${TREE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -G Ninja -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DBUILD_TESTING=OFF
  OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the second tree failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target Vantorix OUTPUT_QUIET RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the second tree failed")
endif()
file(SHA256 ${EXPECTED} first)
file(SHA256 ${TREE}/window/Vantorix.exe second)
file(SIZE ${EXPECTED} size)
message(STATUS "Vantorix.exe: ${size} bytes, sha256 ${first} (first build), ${second} (second build)")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two clean builds gave different bytes")
endif()
file(REMOVE_RECURSE ${TREE})
