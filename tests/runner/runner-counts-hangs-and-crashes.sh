#!/usr/bin/env bash
# test_runner.exe under Wine against a fixture that passes, fails, skips, crashes,
# hangs or writes no report: each counted as it should be, and none holds the run.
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

status=0
# mode, time limit, the runner's exit code, its line
while IFS='|' read -r mode limit code line; do
  set +e
  got=$(VANTORIX_LEAVE_OUT=soak timeout 60 wine test_runner.exe --name=fixture "--timeout=$limit" \
          "--labels=$([ "$mode" = soak ] && echo soak || echo e2e)" --gtest "--env=RUNNER_FIXTURE=$mode" -- fixture.exe |
        tr -d '\r')
  rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" != "$code" ] || ! [[ $got =~ $line ]]; then
    echo "FAIL $mode: exit code $rc, line '$got'; expected $code and /$line/"
    status=1
  else
    echo "ok   $mode: $got"
  fi
done <<'CASES'
pass|30|0|^passed +fixture: [0-9.]+ s$
fail|30|1|^FAILED +fixture: exit code 1, see reports.fixture.log$
skip|30|2|^skipped +fixture: the fixture's reason$
crash|30|1|^FAILED +fixture: ended by exception 0xC0000005
hang|3|1|^FAILED +fixture: no end within 3 s, stopped
noreport|30|1|^FAILED +fixture: wrote no report
soak|30|2|^skipped +fixture: left out by its label soak$
CASES
exit $status
