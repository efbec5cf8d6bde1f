#!/usr/bin/env bash
# Builds the release ZIP: Vantorix.exe, its read-me and the help page, in build/windows/release/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vantorix
cpack --preset windows | grep -v '^CPack: -'
