#!/usr/bin/env bash
# Packs the release with a throw-away self-signed code-signing certificate and
# checks the ZIP's Vantorix.exe: an Authenticode SHA-256 signature by that
# certificate, the header flags still set, and it still starts under Wine;
# the build tree's Vantorix.exe unsigned and unchanged. Without a certificate
# the release says it is not signed.
# Usage: release_is_signed.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exe=$build/window/Vantorix.exe
top=Vantorix-$version-win32

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

before=$(sha256sum <"$exe")
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantorix test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass:throwaway -out "$work/signer.pfx"

VANTORIX_SIGNING_PFX=$work/signer.pfx VANTORIX_SIGNING_PASSWORD=throwaway \
  cpack --config "$build/CPackConfig.cmake" -B "$work/signed" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
unzip -q "$work/signed/$top.zip" -d "$work/signed/unpacked"
signed=$work/signed/unpacked/$top/Vantorix.exe

osslsigncode verify -in "$signed" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "the ZIP's Vantorix.exe carries no valid signature by the test certificate"; }
grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" || { cat "$work/verify.log"; fail "not signed with SHA-256"; }
grep -q 'CN=Vantorix test signer' "$work/verify.log" || { cat "$work/verify.log"; fail "not signed by the test certificate"; }
[ "$(sha256sum <"$exe")" = "$before" ] || fail "packing changed the build tree's Vantorix.exe"
if osslsigncode verify -in "$exe" >/dev/null 2>&1; then fail "the build tree's Vantorix.exe is signed"; fi

# ASLR (0x40), DEP (0x100) and no SEH (0x400) in DllCharacteristics.
flags=$(i686-w64-mingw32-objdump -p "$signed" | awk '/^DllCharacteristics/ { print $2 }')
(( (0x$flags & 0x540) == 0x540 )) || fail "the signed exe lost its header flags: DllCharacteristics $flags"

# It starts: its window shows under Wine.
(
  # shellcheck source=../wine/wine-env.sh
  source "$here/../wine/wine-env.sh"
  vantorix_wine_sandbox
  wine "$signed" >/dev/null 2>&1 &
  timeout 30 xdotool search --sync --onlyvisible --classname vantorix.exe >/dev/null ||
    { echo "FAIL: the signed Vantorix.exe showed no window"; exit 1; }
) || exit 1

cpack --config "$build/CPackConfig.cmake" -B "$work/unsigned" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
grep -q 'Vantorix.exe is NOT signed' "$work/cpack.log" || { cat "$work/cpack.log"; fail "an unsigned release does not say so"; }
unzip -q "$work/unsigned/$top.zip" -d "$work/unsigned/unpacked"
cmp -s "$work/unsigned/unpacked/$top/Vantorix.exe" "$exe" || fail "the unsigned ZIP's Vantorix.exe is not the build tree's"
echo "release_is_signed: ok"
