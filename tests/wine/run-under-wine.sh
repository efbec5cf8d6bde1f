#!/usr/bin/env bash
# Runs one Windows program under Wine, in a fresh copy of a ready prefix and a
# virtual X display of its own, so that tests can run side by side.
# Usage: run-under-wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail

# shellcheck source=wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
vantorix_wine_sandbox
# The prefix and display are set as VANTORIX_DPI and VANTORIX_SCREEN ask: a test
# row that finds them otherwise fails here rather than skip (tests/support/DisplaySetting.h).
[ "${VANTORIX_USE_DISPLAY:-}" = 1 ] || export VANTORIX_DISPLAY_MADE=1

set +e
wine "$@" | tr -d '\r'
rc=${PIPESTATUS[0]}
set -e
exit "$rc"
