#!/usr/bin/env bash
# test_runner.exe under Wine against a fixture that passes, fails, skips, crashes,
# hangs or writes no report: each counted as it should be, and none holds the run.
# An old report it cannot remove fails the program; a missing one is fine. A
# list of labels to leave out counts at any length.
# Usage: runner-counts-hangs-and-crashes.sh test_runner.exe test_runner_fixture.exe
set -euo pipefail
runner=$1 fixture=$2

# shellcheck source=../wine/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../wine/wine-env.sh"
vantorix_wine_sandbox
# As in the bundle's test: a crash ends the program instead of waiting in winedbg.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
  /v Debugger /t REG_SZ /d 'no-debugger.exe %ld %ld' /f >/dev/null 2>&1
folder=$WINEPREFIX/drive_c/runner
mkdir -p "$folder"
cp "$runner" "$folder/test_runner.exe"
cp "$fixture" "$folder/fixture.exe"
cd "$folder"

# A leave-out list longer than any fixed buffer: 400 labels, then the fixture's.
long_list="$(printf 'label%04d ' $(seq 400))soak"
status=0
# mode, time limit, labels left out, the report before the run, the runner's exit code, its line
while IFS='|' read -r mode limit leave_out before code line; do
  [ "$leave_out" = long ] && leave_out=$long_list
  rm -f reports/fixture.xml
  if [ "$before" != none ]; then
    # The report of an earlier run that passed; read-only, the runner cannot remove it.
    mkdir -p reports
    echo '<testsuites tests="1" failures="0"></testsuites>' >reports/fixture.xml
    [ "$before" = stale ] || chmod a-w reports/fixture.xml
  fi
  set +e
  got=$(VANTORIX_LEAVE_OUT=$leave_out timeout 60 wine test_runner.exe --name=fixture "--timeout=$limit" \
          "--labels=$([ "$mode" = soak ] && echo soak || echo e2e)" --gtest "--env=RUNNER_FIXTURE=$mode" \
          -- fixture.exe | tr -d '\r')
  rc=${PIPESTATUS[0]}
  set -e
  chmod -f u+w reports/fixture.xml || true
  if [ "$rc" != "$code" ] || ! [[ $got =~ $line ]]; then
    echo "FAIL $mode (${#leave_out} characters left out, $before report before): exit code $rc, line '$got'; expected $code and /$line/"
    status=1
  else
    echo "ok   $mode (${#leave_out} characters left out, $before report before): $got"
  fi
done <<'CASES'
pass|30|soak|none|0|^passed +fixture: [0-9.]+ s$
fail|30|soak|none|1|^FAILED +fixture: exit code 1, see reports.fixture.log$
skip|30|soak|none|2|^skipped +fixture: the fixture's reason$
crash|30|soak|none|1|^FAILED +fixture: ended by exception 0xC0000005
hang|3|soak|none|1|^FAILED +fixture: no end within 3 s, stopped
noreport|30|soak|stale|1|^FAILED +fixture: wrote no report
noreport|30|soak|read-only|1|^FAILED +fixture: cannot remove the old report reports.fixture.xml
pass|30|soak|read-only|1|^FAILED +fixture: cannot remove the old report reports.fixture.xml
soak|30|soak|none|2|^skipped +fixture: left out by its label soak$
soak|30|long|none|2|^skipped +fixture: left out by its label soak$
CASES
exit $status
