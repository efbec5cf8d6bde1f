#!/usr/bin/env bash
# The Windows test bundle, copied out of the build tree into a fresh Wine prefix
# whose drive Z: (the build machine's root) is removed, run by its run-tests.cmd
# under Wine's own cmd from a clean environment, as on a Windows that has nothing
# but the bundle: every program passes, or is skipped with its reason.
# Usage: bundle-runs-from-a-copy.sh BUNDLE_FOLDER [LABEL...]  (labels left out of the run)
# With KEEP=1 the prefix, with the programs' logs and reports, is left in place.
set -euo pipefail
bundle=$(cd "$1" && pwd)
shift

# shellcheck source=wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorix-bundle.XXXXXX")
VANTORIX_XVFB_PID=
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -z "$VANTORIX_XVFB_PID" ] || kill "$VANTORIX_XVFB_PID" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Nothing in the bundle names the build machine's folders.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if grep -l -a -F "$root" -r "$bundle"; then
  echo "FAIL: these files of the bundle name $root"
  exit 1
fi

vantorix_wine_template
prefix=$work/prefix
cp -a "$VANTORIX_WINE_TEMPLATE" "$prefix"
vantorix_mark_throwaway "$prefix"
# A crash ends the program instead of starting winedbg, which would wait: Wine
# starts winedbg when no debugger is named, and nothing when the one named is missing.
# In a 64-bit prefix the 32-bit programs read the key's 32-bit view (Wow6432Node).
for view in /reg:32 /reg:64; do
  WINEPREFIX="$prefix" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d 'no-debugger.exe %ld %ld' /f "$view" >/dev/null 2>&1
done
WINEPREFIX="$prefix" wineserver -w
rm "$prefix/dosdevices/z:"
# Where a user of a Chinese Windows would unpack it: a space and Chinese in the path.
folder='下载 downloads'
mkdir -p "$prefix/drive_c/$folder"
cp -a "$bundle" "$prefix/drive_c/$folder/windows-tests"
rm -rf "$prefix/drive_c/$folder/windows-tests/reports"
vantorix_start_xvfb "$work"

# Only what Wine itself needs: no variable of the build, no Linux tool on the Windows path.
cd "$prefix/drive_c"  # a working folder that Wine can reach without Z:
clean=(env -i "HOME=$HOME" "WINEPREFIX=$prefix" "DISPLAY=$DISPLAY" LANG=zh_CN.UTF-8 WINEDEBUG=-all PATH=/usr/bin:/bin)
echo "Windows path: $("${clean[@]}" wine cmd /c echo %PATH% | tr -d '\r')"
[ ! -e "$prefix/dosdevices/z:" ] || { echo "drive Z: is still there"; exit 1; }

set +e
"${clean[@]}" wine cmd /c "C:\\$folder\\windows-tests\\run-tests.cmd" "$@" >"$work/output" 2>&1
rc=$?
set -e
tr -d '\r' <"$work/output"
# A failed program's own log, which goes with the prefix: so that a failure
# seen once says which case it was.
tr -d '\r' <"$work/output" | sed -n 's/^FAILED  *\([^:]*\):.*/\1/p' | while read -r failed; do
  log="$prefix/drive_c/$folder/windows-tests/reports/$failed.log"
  [ -f "$log" ] || continue
  echo "----- reports\\$failed.log (its last 60 lines)"
  tail -n 60 "$log" | tr -d '\r'
done

programs=$(grep -c '^"%~dp0test_runner.exe" ' "$bundle/run-tests.cmd" || true)
[ "$programs" -gt 0 ] || { echo "FAIL: run-tests.cmd names no program to run"; exit 1; }
last=$(tr -d '\r' <"$work/output" | tail -n 1)
if ! [[ $last =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed,\ ([0-9]+)\ skipped$ ]]; then
  echo "FAIL: no closing line of totals (exit code $rc)"
  exit 1
fi
passed=${BASH_REMATCH[1]} failed=${BASH_REMATCH[2]} skipped=${BASH_REMATCH[3]}
echo "$passed of $programs programs passed, $failed failed, $skipped skipped (run-tests.cmd exit code $rc)"
status=0
[ $((passed + failed + skipped)) -eq "$programs" ] || { echo "FAIL: $programs programs in run-tests.cmd"; status=1; }
[ "$failed" -eq 0 ] && [ "$rc" -eq 0 ] || { echo "FAIL: a program failed, or run-tests.cmd said so"; status=1; }
if tr -d '\r' <"$work/output" | grep -E '^skipped +[^ ]+$'; then
  echo "FAIL: a program skipped without its reason"
  status=1
fi
exit $status
