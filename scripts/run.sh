#!/usr/bin/env bash
# Builds Vantorix.exe and starts it: on Windows directly, elsewhere under Wine.
# With no display (a server, CI) it shows the window in a virtual X display,
# makes one draw, saves a screenshot, says where, and ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

case "$(uname -s)" in
  MINGW*|MSYS*|CYGWIN*)  # a Windows host: build with its own compiler and start it
    cmake -S . -B build/host -DBUILD_TESTING=OFF >/dev/null
    cmake --build build/host --target Vantorix
    exec "$(find build/host -name Vantorix.exe | head -n 1)" ;;
esac

bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vantorix
exe=$root/build/windows/window/Vantorix.exe

# shellcheck source=../tests/wine/wine-env.sh
source tests/wine/wine-env.sh

if [ -n "${DISPLAY:-}" ]; then
  # The user's own display and Wine prefix.
  unset WINEARCH
  exec wine "$exe"
fi

vantorix_wine_sandbox

wine "$exe" &
wine_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Vantorix$' | head -n 1)
sleep 1
xdotool key --window "$window" Return
sleep 1
shot=$root/build/screenshot.png
xwd -id "$window" -silent >"$VANTORIX_SANDBOX/window.xwd"
/usr/bin/convert "$VANTORIX_SANDBOX/window.xwd" "$shot"
echo "No display: Vantorix ran in a virtual X display and made one draw."
echo "Screenshot of its window: $shot"
xdotool key --window "$window" alt+F4 2>/dev/null || true
timeout 10 tail --pid="$wine_pid" -f /dev/null || true
