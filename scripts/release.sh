#!/usr/bin/env bash
# Builds the release ZIP: Vantorix.exe, its read-me and the help page, in build/windows/release/.
# With VANTORIX_SIGNING_PFX and VANTORIX_SIGNING_PASSWORD (and VANTORIX_TIMESTAMP_URL where a
# time-stamping server is to be used) the ZIP's Vantorix.exe is signed (cmake/SignRelease.cmake).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vantorix
# No ZIP of an earlier run stays behind to be taken for this one's.
rm -f build/windows/release/Vantorix-*-win32.zip
cpack --preset windows | grep -v '^CPack: -'
if [ -z "${VANTORIX_SIGNING_PFX:-}" ]; then
  echo "release: Vantorix.exe is not signed (set VANTORIX_SIGNING_PFX and VANTORIX_SIGNING_PASSWORD to sign it)"
fi
