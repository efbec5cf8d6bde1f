#!/usr/bin/env bash
# Runs one Windows program under Wine, in a fresh copy of a ready prefix and a
# virtual X display of its own, so that tests can run side by side.
# Usage: run-under-wine.sh PROGRAM.exe [ARGS...]
#
# The program's output passes through line by line, as it comes. With
# VANTORIX_TEST_TIME_LIMIT=SECONDS (a ctest entry's TIMEOUT, cmake/Testing.cmake)
# a run still going a little before that limit is reported, with what still runs
# in its prefix, and ended. ctest itself says nothing then: at its limit it stops
# reading the test's output and sends SIGKILL to the test and its children, so no
# trap here would run and nothing printed after that would be seen.
set -euo pipefail

# shellcheck source=wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
vantorix_wine_sandbox
# The prefix and display are set as VANTORIX_DPI and VANTORIX_SCREEN ask: a test
# row that finds them otherwise fails here rather than skip (tests/support/DisplaySetting.h).
[ "${VANTORIX_USE_DISPLAY:-}" = 1 ] || export VANTORIX_DISPLAY_MADE=1

# The Windows processes of this run's prefix and its server, one a line: pid
# and command line (Wine shows a Windows process by its Windows path). Read
# from /proc, not asked of Wine, which may be what hangs, nor of ps, which a
# bare container or chroot lacks. With --own, only those that are not Wine's
# own (its programs in C:\windows).
prefix_processes() {
  local dir pid command
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    case "$(readlink "$dir/exe" 2>/dev/null)" in */wine*) ;; *) continue ;; esac
    command=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null) || continue
    command=${command%"${command##*[! ]}"}  # Wine pads what it writes there
    # Wine writes the test program's command line over the start of its environment.
    [ "$pid" = "${program:-}" ] || grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null || continue
    if [ "${1:-}" = --own ]; then
      case "$command" in [Cc]:\\windows\\* | *wineserver*) continue ;; esac
    fi
    [ "$pid" != "${program:-}" ] || command="$command (the test program)"
    echo "  $pid: $command"
  done
}

# Sleeps until the run's time is nearly up, then says where it stands and ends
# everything in the prefix, so that the run ends while ctest still listens.
watch_the_time() {
  local seconds=$1 program=$2 sleeper=
  trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep "$seconds" >/dev/null 2>&1 &
  sleeper=$!
  wait "$sleeper"
  local report  # in one piece, not between the program's lines
  report=$(
    echo "run-under-wine.sh: ${*:3} is still running after $SECONDS s, near its time limit of $VANTORIX_TEST_TIME_LIMIT s."
    if kill -0 "$program" 2>/dev/null; then
      echo "The test program has not ended. Processes of its Wine prefix:"
    else
      echo "The test program has ended; the run waits on what it left. Processes of its Wine prefix:"
    fi
    prefix_processes
    echo "Ending them all now."
  )
  printf '%s\n' "$report" >&2
  touch "$VANTORIX_SANDBOX/timed-out"
  wineserver -k 2>/dev/null || true
}

set +e
# Wine's console output ends lines with \r\n; the filter goes line by line
# (stdbuf): a buffering filter would lose what a killed run printed.
mkfifo "$VANTORIX_SANDBOX/output"
stdbuf -oL tr -d '\r' <"$VANTORIX_SANDBOX/output" &
filter=$!
wine "$@" >"$VANTORIX_SANDBOX/output" &
program=$!
watchdog=
if [ -n "${VANTORIX_TEST_TIME_LIMIT:-}" ]; then
  # The report and the clean-up need a few seconds, more on a loaded machine.
  margin=$((VANTORIX_TEST_TIME_LIMIT / 20 > 10 ? VANTORIX_TEST_TIME_LIMIT / 20 : 10))
  watch_the_time $((VANTORIX_TEST_TIME_LIMIT - margin - SECONDS)) "$program" "$(basename "$1")" "${@:2}" &
  watchdog=$!
fi
wait "$program"
rc=$?
# Whatever the program left running would hold the output open, and the run
# with it, until the time limit: it is named and ended here.
if [ ! -e "$VANTORIX_SANDBOX/timed-out" ]; then
  left=$(prefix_processes --own)
  [ -z "$left" ] || printf 'run-under-wine.sh: still running after the test program ended, now ended:\n%s\n' "$left" >&2
fi
wineserver -k 2>/dev/null
wait "$filter"
if [ -n "$watchdog" ]; then
  kill "$watchdog" 2>/dev/null
  wait "$watchdog"
fi
set -e
if [ -e "$VANTORIX_SANDBOX/timed-out" ]; then
  echo "run-under-wine.sh: ended at the time limit." >&2
  exit 124
fi
exit "$rc"
