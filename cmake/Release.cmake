# The release: a ZIP with Vantorix.exe, a short read-me and the help page, made by CPack.
install(TARGETS Vantorix RUNTIME DESTINATION .)
# The read-me names the commit as it is when packing, not when configuring, so
# that scripts/verify-release.sh can build the same again; CRLF: Notepad before
# Windows 10 1809 shows a file of LF line ends as one line.
install(CODE "set(vantorix_source [==[${PROJECT_SOURCE_DIR}]==])\nset(PROJECT_VERSION ${PROJECT_VERSION})")
install(CODE [[
  execute_process(COMMAND git -C "${vantorix_source}" rev-parse --verify HEAD
                  RESULT_VARIABLE result OUTPUT_VARIABLE VANTORIX_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "release: ${vantorix_source} is no git clone: the read-me could not name a commit")
  endif()
  execute_process(COMMAND git -C "${vantorix_source}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes)
  if(NOT changes STREQUAL "")
    string(APPEND VANTORIX_COMMIT " (with uncommitted changes)")
  endif()
  configure_file("${vantorix_source}/docs/ReadMe.txt.in" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/ReadMe.txt"
                 @ONLY NEWLINE_STYLE CRLF)
]])
# The help page as it is published, its folder help/ beside it (docs/CMakeLists.txt).
install(FILES ${PROJECT_BINARY_DIR}/docs/help/使用说明.html DESTINATION .)
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/help/help DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vantorix)
set(CPACK_PACKAGE_VENDOR Vantorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Vantorix-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/release)
set(CPACK_VANTORIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The ZIP's copy of the program is signed where a key is given; the ZIP the same for every packing of a commit.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/SignRelease.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake)
include(CPack)
