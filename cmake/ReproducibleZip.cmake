# Run by CPack on the ZIP it made (CPACK_POST_BUILD_SCRIPTS): every entry gets
# the commit's time (SOURCE_DATE_EPOCH), the entries a fixed order, the files
# mode 644 or 755 and no owner (Debian's strip-nondeterminism), so that every
# unsigned release of one commit is the same ZIP, byte for byte.
# CPACK_PACKAGE_FILES holds the one ZIP: taken whole, not as a list, which
# would split a path with ";".
set(zip "${CPACK_PACKAGE_FILES}")
find_program(STRIP_NONDETERMINISM strip-nondeterminism)
execute_process(COMMAND git -C "${CPACK_VANTORIX_SOURCE_DIR}" log -1 --format=%ct
                RESULT_VARIABLE result OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT result EQUAL 0)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
if(NOT STRIP_NONDETERMINISM)
  set(result 1)
  set(output "strip-nondeterminism is needed (scripts/setup.sh installs it)")
elseif(NOT epoch MATCHES "^[0-9]+$")
  set(result 1)
  set(output "no commit time: ${CPACK_VANTORIX_SOURCE_DIR} is no git clone and SOURCE_DATE_EPOCH is not set")
else()
  execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip --timestamp ${epoch} "${zip}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
if(NOT result EQUAL 0)
  file(REMOVE "${zip}")
  # As it is: CMake would wrap an error's long line.
  message(NOTICE "release: the ZIP could not be made reproducible: ${output}")
  message(FATAL_ERROR "no reproducible ZIP")
endif()
