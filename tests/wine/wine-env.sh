# Shared by the scripts that run Vantorix under Wine: environment, a ready
# prefix to copy, and a virtual X display.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

VANTORIX_WINE_TEMPLATE=${VANTORIX_WINE_TEMPLATE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorix/wine-prefix}

# Makes the ready prefix once: booted, and with Wine drawing the window frames
# itself, since the virtual display has no window manager.
vantorix_wine_template() {
  local lock="$VANTORIX_WINE_TEMPLATE.lock"
  mkdir -p "$(dirname "$VANTORIX_WINE_TEMPLATE")"
  (
    flock 9
    if [ ! -f "$VANTORIX_WINE_TEMPLATE/.ready" ]; then
      rm -rf "$VANTORIX_WINE_TEMPLATE"
      WINEPREFIX="$VANTORIX_WINE_TEMPLATE" wineboot -i >/dev/null 2>&1
      WINEPREFIX="$VANTORIX_WINE_TEMPLATE" wine reg add 'HKCU\Software\Wine\X11 Driver' \
        /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
      WINEPREFIX="$VANTORIX_WINE_TEMPLATE" wineserver -w
      touch "$VANTORIX_WINE_TEMPLATE/.ready"
    fi
  ) 9>"$lock"
}

# Starts Xvfb on a free display; sets DISPLAY and VANTORIX_XVFB_PID.
vantorix_start_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  VANTORIX_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(cat "$dir/display")"
}
