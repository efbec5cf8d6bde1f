# Shared by the scripts that run Vantorix under Wine: environment, a ready
# prefix to copy, and a virtual X display.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# VANTORIX_WINEARCH=win64 runs the same 32-bit programs in a 64-bit prefix, under
# WoW64 as on every 64-bit Windows; a prefix made for one WINEARCH refuses the other.
export WINEARCH=${VANTORIX_WINEARCH:-win32}
case "$WINEARCH" in
  win32) vantorix_arch_suffix= ;;
  win64) vantorix_arch_suffix=-win64 ;;
  *) echo "VANTORIX_WINEARCH must be win32 or win64: '$WINEARCH'" >&2; return 1 ;;
esac
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

VANTORIX_WINE_TEMPLATE=${VANTORIX_WINE_TEMPLATE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorix/wine-prefix$vantorix_arch_suffix}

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

# With VANTORIX_DPI set (dots per inch, e.g. 144), a ready prefix of its own for
# that display setting, made once from the plain one; prints its folder.
# Wine takes LogPixels from the user's key and from the hardware profile's.
vantorix_wine_dpi_template() {
  local dpi=$1 template="$VANTORIX_WINE_TEMPLATE-dpi$1"
  case "$dpi" in '' | *[!0-9]*) echo "VANTORIX_DPI must be a number of dots per inch: '$dpi'" >&2; return 1 ;; esac
  (
    flock 9
    if [ ! -f "$template/.ready" ]; then
      rm -rf "$template"
      cp -a "$VANTORIX_WINE_TEMPLATE" "$template"
      rm -f "$template/.ready"
      local key
      for key in 'HKCU\Control Panel\Desktop' \
                 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        WINEPREFIX="$template" wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
      done
      WINEPREFIX="$template" wineserver -w
      touch "$template/.ready"
    fi
  ) 9>"$template.lock"
  echo "$template"
}

# Starts Xvfb on a free display, VANTORIX_SCREEN (WIDTHxHEIGHT) in size or
# 1024x768; sets DISPLAY and VANTORIX_XVFB_PID.
vantorix_start_xvfb() {
  local dir=$1 screen=${VANTORIX_SCREEN:-1024x768}
  case "$screen" in [0-9]*x[0-9]*) ;; *) echo "VANTORIX_SCREEN must be WIDTHxHEIGHT: '$screen'" >&2; return 1 ;; esac
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  VANTORIX_XVFB_PID=$!
  # Ready in about 0.15 s, longer on a loaded machine. Without a display, Wine
  # creates no window and a program waiting for one waits for ever.
  local i
  for i in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$VANTORIX_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb gave no display within 30 s" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$dir/display")"
}

# A throw-away copy of the ready prefix (at VANTORIX_DPI dots per inch if set)
# in a new folder, with its own virtual display unless VANTORIX_USE_DISPLAY=1;
# removed again when the shell exits. Sets WINEPREFIX, DISPLAY and VANTORIX_SANDBOX.
vantorix_wine_sandbox() {
  VANTORIX_SANDBOX=$(mktemp -d "${TMPDIR:-/tmp}/vantorix-wine.XXXXXX")
  VANTORIX_XVFB_PID=
  trap vantorix_wine_sandbox_cleanup EXIT
  vantorix_wine_template
  local template=$VANTORIX_WINE_TEMPLATE
  [ -z "${VANTORIX_DPI:-}" ] || template=$(vantorix_wine_dpi_template "$VANTORIX_DPI")
  cp -a "$template" "$VANTORIX_SANDBOX/prefix"
  vantorix_mark_throwaway "$VANTORIX_SANDBOX/prefix"
  export WINEPREFIX="$VANTORIX_SANDBOX/prefix"
  [ "${VANTORIX_USE_DISPLAY:-}" = 1 ] || vantorix_start_xvfb "$VANTORIX_SANDBOX"
}

# Marks a prefix copied for one run: only there may a test put a stand-in
# browser into the system's own folders (Program Files, the drive root) or
# replace the prefix's own (tests/support/StandInBrowser.h).
vantorix_mark_throwaway() {
  echo "a copy of a ready prefix for one run, removed after it" >"$1/drive_c/vantorix-throwaway-prefix"
}

vantorix_wine_sandbox_cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$VANTORIX_XVFB_PID" ] && kill "$VANTORIX_XVFB_PID" 2>/dev/null || true
  rm -rf "$VANTORIX_SANDBOX"
}
