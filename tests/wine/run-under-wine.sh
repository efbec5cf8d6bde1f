#!/usr/bin/env bash
# Runs one Windows program under Wine, in a fresh copy of a ready prefix and a
# virtual X display of its own, so that tests can run side by side.
# Usage: run-under-wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorix-wine.XXXXXX")
xvfb_pid=
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

vantorix_wine_template
cp -a "$VANTORIX_WINE_TEMPLATE" "$work/prefix"
export WINEPREFIX="$work/prefix"

if [ "${VANTORIX_USE_DISPLAY:-}" != 1 ]; then
  vantorix_start_xvfb "$work"
  xvfb_pid=$VANTORIX_XVFB_PID
fi

set +e
wine "$@" | tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
exit "$rc"
