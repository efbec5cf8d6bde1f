# Run by CPack on its own copy of the release (CPACK_PRE_BUILD_SCRIPTS): signs
# that copy's Vantorix.exe with Authenticode, SHA-256, when a certificate is
# given; the build tree's Vantorix.exe stays unsigned and reproducible.
#   VANTORIX_SIGNING_PFX       the certificate and its key, PKCS#12
#   VANTORIX_SIGNING_PASSWORD  its password
#   VANTORIX_TIMESTAMP_URL     an RFC 3161 time-stamping server (optional): the
#                              signature then outlives the certificate
if("$ENV{VANTORIX_SIGNING_PFX}" STREQUAL "")
  message(STATUS "Vantorix.exe is NOT signed: no VANTORIX_SIGNING_PFX given")
  return()
endif()
find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "osslsigncode is needed to sign (scripts/setup.sh installs it)")
endif()
file(GLOB_RECURSE exes "${CPACK_TEMPORARY_DIRECTORY}/Vantorix.exe")
list(LENGTH exes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "no single Vantorix.exe in ${CPACK_TEMPORARY_DIRECTORY}: ${exes}")
endif()
set(timestamp)
if(NOT "$ENV{VANTORIX_TIMESTAMP_URL}" STREQUAL "")
  set(timestamp -ts "$ENV{VANTORIX_TIMESTAMP_URL}")
endif()
# The password reaches osslsigncode through a pipe, never the command line,
# which every user of the machine can see while signing runs, nor a file that
# an interrupted run would leave behind.
execute_process(
  COMMAND bash -c [[exec "$0" sign -pkcs12 "$1" -readpass <(printf %s "$VANTORIX_SIGNING_PASSWORD") "${@:2}"]]
          ${OSSLSIGNCODE} "$ENV{VANTORIX_SIGNING_PFX}" -h sha256 -n Vantorix ${timestamp} -in ${exes} -out ${exes}.signed
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE ${exes}.signed)
  message(FATAL_ERROR "signing Vantorix.exe failed:\n${output}")
endif()
file(RENAME ${exes}.signed ${exes})
message(STATUS "Vantorix.exe is signed with $ENV{VANTORIX_SIGNING_PFX}")
