# The release: a ZIP with Vantorix.exe, a short read-me and the help page, made by CPack.
install(TARGETS Vantorix RUNTIME DESTINATION .)
# CRLF: Notepad before Windows 10 1809 shows a file of LF line ends as one line.
configure_file(${PROJECT_SOURCE_DIR}/docs/ReadMe.txt.in ${PROJECT_BINARY_DIR}/ReadMe.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/ReadMe.txt DESTINATION .)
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
# The ZIP's copy of the program is signed where a certificate is given.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/SignRelease.cmake)
include(CPack)
