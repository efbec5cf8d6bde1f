# Run by CPack on its own copy of the release (CPACK_PRE_BUILD_SCRIPTS): signs
# that copy's Vantorix.exe where a key is given (scripts/release.sh names the
# VANTORIX_* variables); the build tree's Vantorix.exe stays unsigned and
# reproducible. The inputs stay in the environment and the path is never a
# list, where CMake would split it: spaces, ";" and quotes pass as they are.
set(exe "${CPACK_TEMPORARY_DIRECTORY}/Vantorix.exe")
if(EXISTS "${exe}")
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/release.sh" sign "${exe}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(result 1)
  set(output "release: no Vantorix.exe in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
if(NOT result EQUAL 0)
  # CPack still packs after a failed script (CMake 3.25): a folder where its
  # ZIP would go leaves it no place to, and the next packing removes it.
  file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}")
  file(MAKE_DIRECTORY "${CPACK_TEMPORARY_PACKAGE_FILE_NAME}")
  # As it is: CMake would wrap an error's long line.
  message(NOTICE "${output}")
  message(FATAL_ERROR "Vantorix.exe could not be signed")
endif()
message(STATUS "${output}")
