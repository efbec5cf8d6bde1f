#!/usr/bin/env bash
# Opens the help page and the fairness report beside it in headless Chromium
# and checks that they rendered: their titles and texts, every file they name
# at hand and nothing from outside, no script, and the style sheet applied
# (the banner's red in screenshots at phone and desktop widths), in a way that
# Internet Explorer understands too.
# Usage: help_page_renders.sh SITE_DIR SCREENSHOT_DIR VERSION
set -euo pipefail
site=$(cd "$1" && pwd)
shots=$2
version=$3
mkdir -p "$shots"

browser=$(command -v chromium || true)
[ -n "$browser" ] || { echo "chromium is not installed (bash scripts/setup.sh installs it)"; exit 1; }

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile")
# Chromium's sandbox does not start as root.
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The page as the browser built it, after loading.
dom() { "$browser" "${flags[@]}" --dump-dom "file://$site/$1" 2>/dev/null || true; }

# Every href and src of a DOM, and every url() of its style sheets, as paths
# from the page's folder.
references() {
  local base=$1 dom_text=$2 css
  grep -oE '(href|src)="[^"]*"' <<<"$dom_text" | sed -E 's/^[a-z]+="(.*)"$/\1/' || true
  while IFS= read -r css; do
    [ -f "$base/$css" ] || continue
    { grep -oE 'url\([^)]*\)' "$base/$css" || true; } |
      sed -E "s/^url\(['\"]?([^'\")]*)['\"]?\)$/\1/; s|^|$(dirname "$css")/|"
  done < <(grep -oE 'href="[^"]*\.css"' <<<"$dom_text" | sed -E 's/^href="(.*)"$/\1/' || true)
}

# page, title, then texts that must stand in its DOM.
check_page() {
  local page=$1 title=$2 text dom_text base ref
  shift 2
  [ -f "$site/$page" ] || { fail "$page was not generated"; return; }
  dom_text=$(dom "$page")
  [ -n "$dom_text" ] || { fail "$page: Chromium gave no DOM"; return; }
  grep -qF "<title>$title</title>" <<<"$dom_text" || fail "$page: the title is not \"$title\""
  for text in "$@"; do
    grep -qF -- "$text" <<<"$dom_text" || fail "$page: no \"$text\""
  done
  if grep -qiF '<script' "$site/$page"; then fail "$page has a script"; fi
  if grep -qE '@[A-Z_]+@' "$site/$page"; then fail "$page has an unreplaced @VARIABLE@"; fi
  base=$(dirname "$site/$page")
  while IFS= read -r ref; do
    case "$ref" in
      '' | '#'*) ;;
      *:* | //*) fail "$page takes a file from outside: $ref" ;;
      *) [ -f "$base/${ref%%[#?]*}" ] || fail "$page names a missing file: $ref" ;;
    esac
  done < <(references "$base" "$dom_text")
}

check_page 使用说明.html "Vantorix 使用说明" \
  '<html lang="zh-CN">' '<meta charset="utf-8">' 'name="viewport"' \
  使用说明 开奖 回车键 空格键 01–33 01–16 由小到大 \
  "恭喜你中了3.6亿元，可惜你没在合适的时候买，悲剧了。" 玩笑 17,721,088 \
  '<a href="help/fairness.html">' 右键 Shift F10 菜单键 "Vantorix $version"
check_page help/fairness.html "Vantorix: Fairness" \
  '<html lang="en">' '<meta charset="utf-8">' 'name="viewport"' '<a href="../使用说明.html">' \
  "red at drawing position 0" "repeats per draw" diehard_birthdays '<img src="fairness.png"' \
  "Vantorix $version"

# The menu item starts Internet Explorer, which knows no custom properties.
while IFS= read -r css; do
  if grep -qE 'var\(--' "$css"; then fail "${css#"$site/"} uses custom properties"; fi
done < <(find "$site" -name '*.css')

# The banner's red at the top left shows that the style sheet applied.
banner_red='srgb(200,16,46)'
for page in 使用说明.html help/fairness.html; do
  for size in 390x844 1280x900; do
    shot=$shots/$(basename "$page" .html)-$size.png
    rm -f "$shot"
    "$browser" "${flags[@]}" --window-size="${size/x/,}" --screenshot="$shot" "file://$site/$page" >/dev/null 2>&1 || true
    if [ ! -s "$shot" ]; then
      fail "$page: no screenshot at $size"
      continue
    fi
    got=$(convert "$shot" -format '%[pixel:p{8,8}]' info:)
    [ "$got" = "$banner_red" ] || fail "$page at $size: the banner is $got, not $banner_red (no style sheet?)"
    echo "screenshot: $shot"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "help pages rendered"
