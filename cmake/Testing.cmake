# The tests' registration: GoogleTest programs case by case, the Windows test
# bundle's record and the files the tests need. How the build compiles and
# links is cmake/BuildOptions.cmake.

# GoogleTest for both builds: the host's packaged library natively, Debian's
# googletest sources built with the cross compiler for Windows.
include(CTest)
include(GoogleTest)

option(VANTORIX_UNIT_TESTS "Register the ordinary tests" ON)
set(VANTORIX_TEST_PREFIX "" CACHE STRING "Prefix of this build's test names, so that builds can share one ctest run")

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# The folder where a test finds the programs and files it needs (tests/support/TestFile.h):
# for Windows the test bundle, which runs on any Windows as it is; natively the files alone.
if(CMAKE_CROSSCOMPILING)
  set(VANTORIX_TEST_FILES_DIR ${CMAKE_BINARY_DIR}/windows-tests)
  # The build tree's entries read them through Wine's drive Z:.
  string(REPLACE "/" "\\" VANTORIX_TEST_FILES_ENV "Z:${VANTORIX_TEST_FILES_DIR}")
else()
  set(VANTORIX_TEST_FILES_DIR ${CMAKE_BINARY_DIR}/test-files)
  set(VANTORIX_TEST_FILES_ENV ${VANTORIX_TEST_FILES_DIR})
endif()
set(VANTORIX_TEST_TIMEOUT 300 CACHE STRING "Time limit in seconds of one test program in the test bundle")
# What a GoogleTest program whose every case was skipped returns (tests/support/GTestMain.cpp).
set(VANTORIX_SKIPPED_EXIT_CODE 77)

# Files and programs (targets) that tests need beside them.
function(vantorix_test_files)
  set_property(GLOBAL APPEND PROPERTY VANTORIX_TEST_FILE_ITEMS ${ARGN})
endfunction()

# One entry of a Windows program in the test bundle's record, from which its two
# runners are written: KIND is gtest (an XML report, skips told by the exit code)
# or plain. The bundle runs whole programs, one entry per program and row.
function(vantorix_windows_test_record name target kind)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${VANTORIX_TEST_TIMEOUT})
  endif()
  set(full ${VANTORIX_TEST_PREFIX}${name})
  set_property(GLOBAL APPEND PROPERTY VANTORIX_TEST_ENTRIES ${full})
  foreach(field IN ITEMS target kind)
    set_property(GLOBAL PROPERTY VANTORIX_TEST_${full}_${field} ${${field}})
  endforeach()
  foreach(field IN ITEMS ARGS ENVIRONMENT LABELS TIMEOUT)
    set_property(GLOBAL PROPERTY VANTORIX_TEST_${full}_${field} "${ARG_${field}}")
  endforeach()
endfunction()

# The ctest properties of a recorded entry, as a bracket-quoted argument list for
# a generated file: the ENVIRONMENT list keeps its semicolons there. The Wine
# wrapper is told the time limit: it reports a run that nears it, which ctest
# would end in silence (tests/wine/run-under-wine.sh).
function(vantorix_windows_test_properties out full)
  foreach(field IN ITEMS ENVIRONMENT LABELS TIMEOUT)
    get_property(${field} GLOBAL PROPERTY VANTORIX_TEST_${full}_${field})
  endforeach()
  set(${out} "LABELS [==[${LABELS}]==] SKIP_RETURN_CODE ${VANTORIX_SKIPPED_EXIT_CODE} TIMEOUT ${TIMEOUT} "
             "ENVIRONMENT [==[${ENVIRONMENT};VANTORIX_TEST_FILES=${VANTORIX_TEST_FILES_ENV};"
             "VANTORIX_TEST_TIME_LIMIT=${TIMEOUT}]==]" PARENT_SCOPE)
endfunction()

# A row of a Windows GoogleTest program: one bundle entry for the whole program,
# and in ctest one entry per case, FULL.Suite.Case, so that a failure names its
# case and `ctest -R PROGRAM` still selects the program. Listing the cases starts
# Wine, so it happens when ctest starts (PRE_TEST), not at build time; it runs
# again only after the program is rebuilt. The row's properties go on in a file
# of their own after the list: gtest_discover_tests splits a property's value at
# its semicolons, which the ENVIRONMENT list needs.
function(vantorix_windows_gtest_row name target)
  vantorix_windows_test_record(${name} ${target} gtest ${ARGN})
  set(full ${VANTORIX_TEST_PREFIX}${name})
  gtest_discover_tests(${target} TEST_PREFIX "${full}." TEST_LIST ${full}_cases DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 120)
  vantorix_windows_test_properties(properties ${full})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${full}_properties.cmake)
  file(WRITE ${file} "if(${full}_cases)\n  set_tests_properties(\${${full}_cases} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# A Windows program that is not a GoogleTest program, as one test entry.
function(vantorix_add_windows_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  list(POP_FRONT ARG_COMMAND target)
  vantorix_windows_test_record(${ARG_NAME} ${target} plain ARGS ${ARG_COMMAND} LABELS ${ARG_LABELS}
                               TIMEOUT ${ARG_TIMEOUT})
  set(full ${VANTORIX_TEST_PREFIX}${ARG_NAME})
  add_test(NAME ${full} COMMAND ${target} ${ARG_COMMAND})
  get_property(timeout GLOBAL PROPERTY VANTORIX_TEST_${full}_TIMEOUT)
  set_tests_properties(${full} PROPERTIES LABELS "${ARG_LABELS}" SKIP_RETURN_CODE ${VANTORIX_SKIPPED_EXIT_CODE}
                       TIMEOUT ${timeout}
                       ENVIRONMENT "VANTORIX_TEST_FILES=${VANTORIX_TEST_FILES_ENV};VANTORIX_TEST_TIME_LIMIT=${timeout}")
endfunction()

# A GoogleTest program registered case by case with ctest. With DPIS, a Wine
# program runs once per display setting (dots per inch), each in a prefix set
# to it: the entry target_dpiN, with VANTORIX_DPI=N. With SCREENS as well, once
# per setting and screen size: target_dpiN_WxH, with VANTORIX_SCREEN=WxH.
# FILES: the programs (targets) and files its tests need beside them.
function(vantorix_add_gtest target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;DPIS;SCREENS;FILES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest vantorix_gtest_main)
  vantorix_windows_link(${target})
  vantorix_test_files(${ARG_FILES})
  set(entry LABELS ${ARG_LABELS} TIMEOUT ${ARG_TIMEOUT})
  if(CMAKE_CROSSCOMPILING AND ARG_DPIS AND ARG_SCREENS)
    foreach(dpi IN LISTS ARG_DPIS)
      foreach(screen IN LISTS ARG_SCREENS)
        vantorix_windows_gtest_row(${target}_dpi${dpi}_${screen} ${target} ${entry}
                                   ENVIRONMENT "VANTORIX_DPI=${dpi};VANTORIX_SCREEN=${screen}")
      endforeach()
    endforeach()
  elseif(CMAKE_CROSSCOMPILING AND ARG_DPIS)
    foreach(dpi IN LISTS ARG_DPIS)
      vantorix_windows_gtest_row(${target}_dpi${dpi} ${target} ${entry} ENVIRONMENT VANTORIX_DPI=${dpi})
    endforeach()
  elseif(CMAKE_CROSSCOMPILING)
    vantorix_windows_gtest_row(${target} ${target} ${entry})
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${VANTORIX_TEST_PREFIX}" PROPERTIES LABELS "${ARG_LABELS}"
                         ENVIRONMENT "VANTORIX_TEST_FILES=${VANTORIX_TEST_FILES_ENV}")
  endif()
endfunction()

# The test files' folder, filled at build time from the record above once every
# directory has registered its tests; for Windows with the test programs, the
# runner and the two runners' lists: the test bundle. windows_test_bundle zips it.
add_custom_target(vantorix_test_files ALL)
function(vantorix_write_test_bundle)
  get_property(items GLOBAL PROPERTY VANTORIX_TEST_FILE_ITEMS)
  get_property(entries GLOBAL PROPERTY VANTORIX_TEST_ENTRIES)
  set(programs)
  foreach(entry IN LISTS entries)
    get_property(target GLOBAL PROPERTY VANTORIX_TEST_${entry}_target)
    list(APPEND programs ${target})
  endforeach()
  if(entries)
    list(APPEND programs vantorix_test_runner)
  endif()
  list(APPEND items ${programs})
  list(REMOVE_DUPLICATES items)
  set(sources)
  set(targets)
  foreach(item IN LISTS items)
    if(TARGET ${item})
      list(APPEND sources $<TARGET_FILE:${item}>)
      list(APPEND targets ${item})
    else()
      list(APPEND sources ${item})
    endif()
  endforeach()
  set(generated ${CMAKE_BINARY_DIR}/test-bundle)
  if(entries)
    include(${PROJECT_SOURCE_DIR}/cmake/TestBundleRunners.cmake)
    vantorix_test_bundle_runners("${entries}" ${generated})
    list(APPEND sources ${generated}/CTestTestfile.cmake ${generated}/run-tests.cmd)
  endif()
  list(JOIN sources "\n" lines)
  file(GENERATE OUTPUT ${generated}/files.txt CONTENT "${lines}\n")
  set(stamp ${generated}/copied.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${generated}/files.txt -DFOLDER=${VANTORIX_TEST_FILES_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CopyTestFiles.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${targets} ${sources} ${generated}/files.txt ${PROJECT_SOURCE_DIR}/cmake/CopyTestFiles.cmake
    COMMENT "Test files in ${VANTORIX_TEST_FILES_DIR}")
  add_custom_target(vantorix_test_files_copied DEPENDS ${stamp})
  add_dependencies(vantorix_test_files vantorix_test_files_copied)
  if(entries)
    set(zip ${CMAKE_BINARY_DIR}/windows-tests.zip)
    get_filename_component(folder ${VANTORIX_TEST_FILES_DIR} NAME)
    add_custom_command(OUTPUT ${zip}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
      COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${folder}
      DEPENDS ${stamp} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} COMMENT "Test bundle ${zip}")
    add_custom_target(windows_test_bundle DEPENDS ${zip})
  endif()
endfunction()
if(BUILD_TESTING)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vantorix_write_test_bundle)
endif()

