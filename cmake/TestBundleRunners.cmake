# The test bundle's two runners, written from the entries that the build
# registered (cmake/Testing.cmake): CTestTestfile.cmake for ctest, and
# run-tests.cmd, which needs nothing but Windows and the bundle's test_runner.exe.

# A cmd argument: quoted, since cmd splits an unquoted one at "=" and ";".
function(vantorix_cmd_argument out text)
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(vantorix_test_bundle_runners entries folder)
  string(CONCAT ctest "# The Windows test programs of this folder, for ctest where CMake is installed:\n"
            "#   ctest --test-dir windows-tests --output-on-failure --output-junit report.xml\n"
            "# Written by the build (cmake/TestBundleRunners.cmake); one program at a time, since the\n"
            "# end-to-end tests need the one desktop's foreground.\n")
  string(CONCAT cmd "@echo off\n"
          "rem Runs every Windows test program of this folder in turn, each with a time limit,\n"
          "rem on any Windows from 7 on, without CMake: one line per program, then the totals.\n"
          "rem Each GoogleTest program writes its report to reports\\NAME.xml, its output to reports\\NAME.log.\n"
          "rem Usage: run-tests.cmd [LABEL ...]   leaves out the programs with one of these labels (e.g. soak).\n"
          "rem Written by the build (cmake/TestBundleRunners.cmake).\n"
          "setlocal\n"
          "rem pushd, unlike cd, also takes a UNC folder (it maps a drive letter for it).\n"
          "pushd \"%~dp0\"\n"
          "if not exist reports mkdir reports\n"
          "set passed=0\n"
          "set failed=0\n"
          "set skipped=0\n"
          "set \"VANTORIX_LEAVE_OUT=%*\"\n")
  foreach(entry IN LISTS entries)
    foreach(field IN ITEMS target kind ARGS ENVIRONMENT LABELS TIMEOUT)
      get_property(${field} GLOBAL PROPERTY VANTORIX_TEST_${entry}_${field})
    endforeach()
    set(program $<TARGET_FILE_NAME:${target}>)

    set(arguments)
    foreach(argument IN LISTS ARGS)
      string(APPEND arguments " \"${argument}\"")
    endforeach()
    # ctest finds a program named without a folder in this file's folder, and runs it there.
    string(APPEND ctest "add_test(${entry} \"${program}\"${arguments})\n"
                        "set_tests_properties(${entry} PROPERTIES LABELS \"${LABELS}\" TIMEOUT ${TIMEOUT} RUN_SERIAL ON")
    if(kind STREQUAL gtest)
      string(APPEND ctest " SKIP_RETURN_CODE ${VANTORIX_SKIPPED_EXIT_CODE}")
    endif()
    if(ENVIRONMENT)
      string(APPEND ctest " ENVIRONMENT \"${ENVIRONMENT}\"")
    endif()
    string(APPEND ctest ")\n")

    # From the script's own folder, not found through the current one, which
    # NoDefaultCurrentDirectoryInExePath takes out of the search.
    set(line "\"%~dp0test_runner.exe\"")
    vantorix_cmd_argument(a "--name=${entry}")
    string(APPEND line " ${a}")
    vantorix_cmd_argument(a "--timeout=${TIMEOUT}")
    string(APPEND line " ${a}")
    if(LABELS)
      vantorix_cmd_argument(a "--labels=${LABELS}")
      string(APPEND line " ${a}")
    endif()
    if(kind STREQUAL gtest)
      string(APPEND line " --gtest")
    endif()
    foreach(variable IN LISTS ENVIRONMENT)
      vantorix_cmd_argument(a "--env=${variable}")
      string(APPEND line " ${a}")
    endforeach()
    string(APPEND line " -- ${program}")
    foreach(argument IN LISTS ARGS)
      vantorix_cmd_argument(a "${argument}")
      string(APPEND line " ${a}")
    endforeach()
    string(APPEND cmd "${line}\ncall :count %ERRORLEVEL%\n")
  endforeach()
  string(APPEND cmd "echo %passed% passed, %failed% failed, %skipped% skipped\n"
                    "if not %failed%==0 exit /b 1\n"
                    "exit /b 0\n"
                    "\n"
                    "rem test_runner.exe exits 0 passed, 2 skipped, anything else failed.\n"
                    ":count\n"
                    "if \"%1\"==\"0\" (set /a passed+=1) else if \"%1\"==\"2\" (set /a skipped+=1) else set /a failed+=1\n"
                    "goto :eof\n")
  file(GENERATE OUTPUT ${folder}/CTestTestfile.cmake CONTENT "${ctest}")
  # CR LF, as cmd reads a batch file: in one with LF alone it can miss a "call :label"
  # target. file(GENERATE) drops a "\r" of its own content; NEWLINE_STYLE writes one.
  file(GENERATE OUTPUT ${folder}/run-tests.cmd CONTENT "${cmd}" NEWLINE_STYLE CRLF)
endfunction()
