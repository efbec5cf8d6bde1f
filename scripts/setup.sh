#!/usr/bin/env bash
# Installs, from Debian's packages, everything that building, running and
# testing Vantorix needs. Idempotent and quiet; speaks only when it fails.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang-format libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 googletest
  wine wine32:i386 xvfb x11-apps x11-utils xdotool imagemagick
  fonts-wqy-zenhei locales chromium
)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ "${#missing[@]}" -gt 0 ]; then
  if ! { dpkg --print-foreign-architectures | grep -qx i386 || sudo_ dpkg --add-architecture i386; } >"$log" 2>&1 ||
     ! sudo_ apt-get update -qq >"$log" 2>&1 ||
     ! sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: installing ${missing[*]} failed" >&2
    exit 1
  fi
fi

# Chinese UTF-8 locale: Wine then uses code page 936 and draws the window's Chinese texts.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sudo_ localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
