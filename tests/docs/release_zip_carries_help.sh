#!/usr/bin/env bash
# Packs the release ZIP afresh and checks what it carries: the program, its
# read-me with Windows line ends, and the help page with its folder, which must
# render from the unpacked ZIP as from the build tree; and that packing again,
# after the files were touched, gives the same ZIP, byte for byte.
# Usage: release_zip_carries_help.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zip=$work/Vantorix-$version-win32.zip
[ -f "$zip" ] || { echo "FAIL: no $(basename "$zip")"; cat "$work/cpack.log"; exit 1; }

top=Vantorix-$version-win32
expected=$(printf '%s\n' "$top/" "$top/ReadMe.txt" "$top/Vantorix.exe" "$top/help/" "$top/help/fairness.html" \
  "$top/help/fairness.png" "$top/help/help.css" "$top/help/window.png" "$top/使用说明.html" | LC_ALL=C sort)
actual=$(unzip -Z1 "$zip" | LC_ALL=C sort)
# Some ZIP writers list the top folder, some don't.
actual=$(printf '%s\n' "$top/" "$actual" | LC_ALL=C sort -u)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: the ZIP holds"
  echo "$actual"
  echo "instead of"
  echo "$expected"
  exit 1
fi

unzip -q "$zip" -d "$work/unpacked"
readme=$work/unpacked/$top/ReadMe.txt
if [ "$(grep -c $'\r$' "$readme")" -ne "$(wc -l <"$readme")" ]; then
  echo "FAIL: ReadMe.txt has lines that do not end in CR LF"
  exit 1
fi

# Later, and with newer file times (a ZIP keeps them to two seconds): the same bytes.
sleep 2
touch "$build/window/Vantorix.exe" "$build/docs/help/使用说明.html" "$build/docs/help/help"/*
cpack --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
if ! cmp "$zip" "$work/again/$(basename "$zip")"; then
  echo "FAIL: two packings of one commit gave different ZIPs"
  exit 1
fi

bash "$here/help_page_renders.sh" "$work/unpacked/$top" "$work/screenshots" "$version" | grep -v '^screenshot:'
