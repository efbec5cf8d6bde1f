#!/usr/bin/env bash
# Releases the way a publisher does (scripts/release.sh), with a throw-away
# chain root -> intermediate -> signer: the key on a SoftHSM2 token or in a
# PKCS#12 file, time-stamped by an RFC 3161 server on the loopback. Every
# input is given relative to a folder whose name has a space, Chinese, ";"
# and quotes, and the values carry them too. The ZIP's Vantorix.exe must
# verify with only the root trusted (the chain comes from the signature),
# carry the server's countersignature, keep its header flags and start under
# Wine; the build tree's Vantorix.exe stays unsigned. Every wrong input, a
# wrong PIN and a server that never answers: one line, a non-zero exit, and
# nothing left in the release folder, neither ZIP nor half-signed file.
# release.sh builds and packs the preset's tree, build/windows: BUILD_DIR.
# Usage: release_is_signed.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
release_sh=$here/../../scripts/release.sh
exe=$build/window/Vantorix.exe
top=Vantorix-$version-win32

# shellcheck source=release_fixture.sh
source "$here/release_fixture.sh"
odd="$work/发布 a;b'c\"d"
mkdir -p "$odd"

test_root
test_certificate intermediate "Vantorix test intermediate" root \
  'basicConstraints=critical,CA:true\nkeyUsage=critical,keyCertSign\n'
test_certificate signer "Vantorix test signer" intermediate \
  'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n'
cat "$work/signer.pem" "$work/intermediate.pem" >"$odd/chain 链.pem"
password="pass word;密码'\""
VANTORIX_TEST_PASSWORD=$password openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" \
  -certfile "$work/intermediate.pem" -passout env:VANTORIX_TEST_PASSWORD -out "$odd/signer 证书.pfx"
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -certfile "$work/intermediate.pem" \
  -passout pass: -out "$odd/no password.pfx"

# The signer's key on a token of its own.
export SOFTHSM2_CONF=$work/softhsm2.conf
mkdir "$work/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' "$work/tokens" >"$SOFTHSM2_CONF"
pin="12 34;'\"56"
softhsm2-util --init-token --free --label "Vantorix test; token" --pin "$pin" --so-pin 87654321 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/signer.key" -out "$work/signer.p8"
softhsm2-util --import "$work/signer.p8" --token "Vantorix test; token" --label signer --id 01 --pin "$pin" >/dev/null
module=/usr/lib/softhsm/libsofthsm2.so
key='pkcs11:token=Vantorix%20test%3B%20token;object=signer;type=private'

# Time-stamping servers on the loopback: one that answers, one that never does.
test_timestamp_server 300
tsa_url="http://127.0.0.1:$port/stamp;a='b\"c"
test_timestamp_server 300 silent
silent_url="http://127.0.0.1:$port/"

token=("VANTORIX_SIGNING_PKCS11_MODULE=$module" "VANTORIX_SIGNING_KEY=$key" "VANTORIX_SIGNING_CERT=chain 链.pem"
  "VANTORIX_SIGNING_PASSWORD=$pin")
pfx=("VANTORIX_SIGNING_PFX=signer 证书.pfx" "VANTORIX_SIGNING_PASSWORD=$password")

names() { local a; for a; do printf '%s' "${a%%=*}"; [ "$a" = "${*: -1}" ] || printf ' '; done; }
# release.sh from the odd folder with the given VANTORIX_* values only; output in $work/out.
release() {
  (cd "$odd" && unset "${!VANTORIX_@}" && env VANTORIX_RELEASE_DIR="out 输出" "$@" bash "$release_sh") >"$work/out" 2>&1
}

before=$(sha256sum <"$exe")

# signs STAMPED VAR=VALUE...: the release succeeds, signed by the test signer through the chain,
# with the server's countersignature where STAMPED is yes.
signs() {
  local stamped=$1
  shift
  local started=$SECONDS
  release "$@" || { cat "$work/out"; fail "release with $(names "$@") failed"; }
  echo "signed with $(names "$@"): $((SECONDS - started)) s, ZIP $(stat -c %s "$odd/out 输出/$top.zip") bytes"
  (cd "$odd/out 输出" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the ZIP"
  rm -rf "$work/unpacked"
  unzip -q "$odd/out 输出/$top.zip" -d "$work/unpacked"
  signed=$work/unpacked/$top/Vantorix.exe
  osslsigncode verify -in "$signed" -CAfile "$work/root.pem" -TSA-CAfile "$work/root.pem" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "no valid signature with only the root trusted ($(names "$@"))"; }
  grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" || { cat "$work/verify.log"; fail "not SHA-256"; }
  grep -q 'Subject: /CN=Vantorix test signer' "$work/verify.log" || { cat "$work/verify.log"; fail "not by the signer"; }
  if [ "$stamped" = yes ]; then
    { grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" &&
      grep -q 'Issuer: /CN=Vantorix test root' <(sed -n '/^Countersignatures:/,/^$/p' "$work/verify.log"); } ||
      { cat "$work/verify.log"; fail "no countersignature by the test server ($(names "$@"))"; }
  elif grep -q '^Countersignatures:' "$work/verify.log"; then
    fail "a countersignature though none was asked for"
  fi
}

# refuses TEXT VAR=VALUE...: the release fails with one line that says TEXT, and leaves nothing.
refuses() {
  local text=$1
  shift
  local started=$SECONDS
  if release "$@"; then cat "$work/out"; fail "release with $(names "$@") succeeded"; fi
  local took=$((SECONDS - started))
  { [ "$(wc -l <"$work/out")" -eq 1 ] && grep -q "^release: .*$text" "$work/out"; } ||
    { cat "$work/out"; fail "not one line saying \"$text\" ($(names "$@"))"; }
  [ -z "$(find "$odd" -path "$odd/out 输出/*" -type f)" ] ||
    { find "$odd/out 输出"; fail "a failed release left files ($(names "$@"))"; }
  echo "refused in $took s: $(cat "$work/out")"
}

signs yes "${token[@]}" "VANTORIX_TIMESTAMP_URL=$tsa_url"
flags=$(i686-w64-mingw32-objdump -p "$signed" | awk '/^DllCharacteristics/ { print $2 }')
(( (0x$flags & 0x8540) == 0x8540 )) || fail "the signed exe lost its header flags: DllCharacteristics $flags"
(
  # shellcheck source=../wine/wine-env.sh
  source "$here/../wine/wine-env.sh"
  vantorix_wine_sandbox
  wine "$signed" >/dev/null 2>&1 &
  timeout 30 xdotool search --sync --onlyvisible --classname vantorix.exe >/dev/null ||
    { echo "FAIL: the signed Vantorix.exe showed no window"; exit 1; }
) || exit 1
signs yes "${pfx[@]}" "VANTORIX_TIMESTAMP_URL=$tsa_url"
signs no "VANTORIX_SIGNING_PFX=no password.pfx" VANTORIX_SIGNING_NO_TIMESTAMP=1

refuses "no VANTORIX_TIMESTAMP_URL" "${pfx[@]}"
refuses "no such file" "VANTORIX_SIGNING_PFX=missing 证书.pfx" VANTORIX_SIGNING_NO_TIMESTAMP=1
refuses "wrong password" "VANTORIX_SIGNING_PFX=signer 证书.pfx" VANTORIX_SIGNING_PASSWORD=wrong "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "wrong password" "VANTORIX_SIGNING_PFX=signer 证书.pfx" "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "VANTORIX_SIGNING_CERT is missing" VANTORIX_SIGNING_PKCS11_MODULE=$module VANTORIX_SIGNING_KEY=$key \
  "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "not a PEM certificate" "${token[@]}" "VANTORIX_SIGNING_CERT=signer 证书.pfx" "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "no such file" "${token[@]}" "VANTORIX_SIGNING_PKCS11_MODULE=missing.so" "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "names the PIN" "${token[@]}" "VANTORIX_SIGNING_KEY=$key;pin-value=1234" "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "refused the PIN" "${token[@]}" "VANTORIX_SIGNING_PASSWORD=0000" "VANTORIX_TIMESTAMP_URL=$tsa_url"
refuses "nothing to sign with" "VANTORIX_TIMESTAMP_URL=$tsa_url"
started=$SECONDS
refuses "did not answer" "${token[@]}" "VANTORIX_TIMESTAMP_URL=$silent_url" VANTORIX_TIMESTAMP_TIMEOUT=10
(( SECONDS - started < 30 )) || fail "a server that never answered held the release $((SECONDS - started)) s"

[ "$(sha256sum <"$exe")" = "$before" ] || fail "releasing changed the build tree's Vantorix.exe"
if osslsigncode verify -in "$exe" >/dev/null 2>&1; then fail "the build tree's Vantorix.exe is signed"; fi

cpack --config "$build/CPackConfig.cmake" -B "$work/unsigned" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
grep -q 'Vantorix.exe is NOT signed' "$work/cpack.log" || { cat "$work/cpack.log"; fail "an unsigned release does not say so"; }
unzip -q "$work/unsigned/$top.zip" -d "$work/unsigned/unpacked"
cmp -s "$work/unsigned/unpacked/$top/Vantorix.exe" "$exe" || fail "the unsigned ZIP's Vantorix.exe is not the build tree's"
echo "release_is_signed: ok"
