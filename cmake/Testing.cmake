# GoogleTest for both builds: the host's packaged library natively, Debian's
# googletest sources built with the cross compiler for Windows.
include(CTest)
include(GoogleTest)

option(VANTORIX_UNIT_TESTS "Register the ordinary tests" ON)
set(VANTORIX_TEST_PREFIX "" CACHE STRING "Prefix of this build's test names, so that builds can share one ctest run")

option(VANTORIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VANTORIX_SANITIZE AND NOT MSVC)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# Windows programs need no DLL beyond those that Windows ships, and the same
# sources give the same bytes.
if(WIN32 AND NOT MSVC)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
function(vantorix_windows_link target)
  if(WIN32 AND NOT MSVC)
    # Windows 7 SP1 (6.1) in the header, not ld's NT 4.0, and Terminal Server aware: Windows
    # gives an older image old-program treatment (frame metrics, compatibility shims). Every
    # Windows program of the build, so that a test sees the system as Vantorix.exe does.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                        -Wl,--no-insert-timestamp -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh -Wl,--gc-sections -s
                        -Wl,--major-subsystem-version,6,--minor-subsystem-version,1
                        -Wl,--major-os-version,6,--minor-os-version,1 -Wl,--tsaware)
    target_compile_definitions(${target} PRIVATE VANTORIX_STATIC_LIBSTDCXX)
  endif()
endfunction()

# A program that links the resources carries the program's manifest as
# resource 1; MSVC's linker would add one of its own.
function(vantorix_own_manifest target)
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()

# Code that runs on the user's events, not in a loop: small matters more than
# fast. The draw engine keeps the build's own optimisation.
function(vantorix_optimise_for_size target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /O1)
  else()
    target_compile_options(${target} PRIVATE -Os)
  endif()
endfunction()

# A GUI program whose entry is wWinMain.
function(vantorix_unicode_gui target)
  if(WIN32 AND NOT MSVC)
    target_link_options(${target} PRIVATE -municode -mwindows)
  endif()
  vantorix_windows_link(${target})
endfunction()

# A GoogleTest program registered case by case with ctest. With DPIS, a Wine
# program runs once per display setting (dots per inch), each in a prefix set
# to it: the entry target_dpiN, with VANTORIX_DPI=N. With SCREENS as well, once
# per setting and screen size: target_dpiN_WxH, with VANTORIX_SCREEN=WxH.
function(vantorix_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS;DPIS;SCREENS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  vantorix_windows_link(${target})
  if(CMAKE_CROSSCOMPILING AND ARG_DPIS AND ARG_SCREENS)
    foreach(dpi IN LISTS ARG_DPIS)
      foreach(screen IN LISTS ARG_SCREENS)
        set(name ${VANTORIX_TEST_PREFIX}${target}_dpi${dpi}_${screen})
        add_test(NAME ${name} COMMAND ${target})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
                             ENVIRONMENT "VANTORIX_DPI=${dpi};VANTORIX_SCREEN=${screen}")
      endforeach()
    endforeach()
  elseif(CMAKE_CROSSCOMPILING AND ARG_DPIS)
    foreach(dpi IN LISTS ARG_DPIS)
      add_test(NAME ${VANTORIX_TEST_PREFIX}${target}_dpi${dpi} COMMAND ${target})
      set_tests_properties(${VANTORIX_TEST_PREFIX}${target}_dpi${dpi} PROPERTIES LABELS "${ARG_LABELS}"
                           ENVIRONMENT VANTORIX_DPI=${dpi})
    endforeach()
  elseif(CMAKE_CROSSCOMPILING)
    # Listing the cases would start Wine at build time; one ctest entry per program instead.
    add_test(NAME ${VANTORIX_TEST_PREFIX}${target} COMMAND ${target})
    set_tests_properties(${VANTORIX_TEST_PREFIX}${target} PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${VANTORIX_TEST_PREFIX}" PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# The sources keep to .clang-format.
find_program(CLANG_FORMAT clang-format)
if(BUILD_TESTING AND VANTORIX_UNIT_TESTS AND CLANG_FORMAT AND NOT CMAKE_CROSSCOMPILING)
  file(GLOB_RECURSE formatted_sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/draw/*.cpp ${PROJECT_SOURCE_DIR}/draw/*.h
       ${PROJECT_SOURCE_DIR}/window/*.cpp ${PROJECT_SOURCE_DIR}/window/*.h
       ${PROJECT_SOURCE_DIR}/help/*.cpp ${PROJECT_SOURCE_DIR}/help/*.h
       ${PROJECT_SOURCE_DIR}/win32/*.cpp ${PROJECT_SOURCE_DIR}/win32/*.h
       ${PROJECT_SOURCE_DIR}/resources/*.cpp ${PROJECT_SOURCE_DIR}/resources/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
       ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h
       ${PROJECT_SOURCE_DIR}/benchmarks/*.cpp ${PROJECT_SOURCE_DIR}/benchmarks/*.h)
  add_test(NAME ${VANTORIX_TEST_PREFIX}sources_formatted COMMAND ${CLANG_FORMAT} --dry-run --Werror ${formatted_sources})
  set_tests_properties(${VANTORIX_TEST_PREFIX}sources_formatted PROPERTIES LABELS style)
endif()
