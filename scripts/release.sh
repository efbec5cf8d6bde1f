#!/usr/bin/env bash
# Builds the release: build/windows/release/Vantorix-VERSION-win32.zip (Vantorix.exe, its read-me
# naming the commit, and the help page) and SHA256SUMS beside it. The ZIP is the same, byte for
# byte, for every run of one commit when unsigned (cmake/ReproducibleZip.cmake).
#
# The ZIP's Vantorix.exe is signed (Authenticode, SHA-256, time-stamped) with either
#   a key on a token:  VANTORIX_SIGNING_PKCS11_MODULE  the token's PKCS#11 module
#                      VANTORIX_SIGNING_KEY            the key's PKCS#11 URI, without the PIN
#                      VANTORIX_SIGNING_CERT           PEM: the signing certificate and its intermediates
#   or a PKCS#12 file: VANTORIX_SIGNING_PFX            the certificate, its chain and its key
# with VANTORIX_SIGNING_PASSWORD the PIN or the file's password (none for a file without one), and
#   VANTORIX_TIMESTAMP_URL         an RFC 3161 time-stamping server: required, unless
#   VANTORIX_SIGNING_NO_TIMESTAMP=1 says on purpose that the signature ends with the certificate
#   VANTORIX_TIMESTAMP_TIMEOUT     seconds the signing may wait for the server (60, at most 110)
#   VANTORIX_RELEASE_DIR           where the ZIP and SHA256SUMS go (build/windows/release)
# Relative paths are taken from where this script is started.
#
# `release.sh sign EXE` signs EXE in place; cmake/SignRelease.cmake runs it on CPack's copy.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
engine=$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')/pkcs11.so

fail() {
  echo "release: $*" >&2
  exit 1
}

# "pfx", "token" or "" (unsigned); every input checked, so that a mistake is one line before any
# build and never a half-signed release.
signing_way() {
  local token=${VANTORIX_SIGNING_PKCS11_MODULE:-}${VANTORIX_SIGNING_KEY:-}${VANTORIX_SIGNING_CERT:-}
  if [ -n "${VANTORIX_SIGNING_PFX:-}" ] && [ -n "$token" ]; then
    fail "give either VANTORIX_SIGNING_PFX or the VANTORIX_SIGNING_PKCS11_MODULE, _KEY and _CERT of a token, not both"
  fi
  if [ -n "${VANTORIX_SIGNING_PFX:-}" ]; then
    readable_file VANTORIX_SIGNING_PFX
    # The password is read by openssl from a pipe, never from the command line.
    printf '%s\n' "${VANTORIX_SIGNING_PASSWORD:-}" |
      openssl pkcs12 -in "$VANTORIX_SIGNING_PFX" -passin stdin -noout >/dev/null 2>&1 ||
      printf '%s\n' "${VANTORIX_SIGNING_PASSWORD:-}" |
      openssl pkcs12 -legacy -in "$VANTORIX_SIGNING_PFX" -passin stdin -noout >/dev/null 2>&1 ||
      fail "VANTORIX_SIGNING_PFX $VANTORIX_SIGNING_PFX: wrong password (VANTORIX_SIGNING_PASSWORD) or not a PKCS#12 file"
    check_timestamp
    echo pfx
  elif [ -n "$token" ]; then
    local name
    for name in VANTORIX_SIGNING_PKCS11_MODULE VANTORIX_SIGNING_KEY VANTORIX_SIGNING_CERT; do
      [ -n "${!name:-}" ] || fail "$name is missing: a token needs VANTORIX_SIGNING_PKCS11_MODULE, VANTORIX_SIGNING_KEY and VANTORIX_SIGNING_CERT"
    done
    readable_file VANTORIX_SIGNING_PKCS11_MODULE
    readable_file VANTORIX_SIGNING_CERT
    case $VANTORIX_SIGNING_KEY in
      pkcs11:*) ;;
      *) fail "VANTORIX_SIGNING_KEY is not a PKCS#11 URI (pkcs11:token=...;object=...): $VANTORIX_SIGNING_KEY" ;;
    esac
    case $VANTORIX_SIGNING_KEY in
      *pin-value=* | *pin-source=*) fail "VANTORIX_SIGNING_KEY names the PIN: give it in VANTORIX_SIGNING_PASSWORD instead" ;;
    esac
    openssl x509 -in "$VANTORIX_SIGNING_CERT" -noout 2>/dev/null ||
      fail "VANTORIX_SIGNING_CERT $VANTORIX_SIGNING_CERT: not a PEM certificate"
    [ -r "$engine" ] || fail "OpenSSL's PKCS#11 engine $engine is missing (scripts/setup.sh installs libengine-pkcs11-openssl)"
    check_timestamp
    echo token
  else
    local name
    for name in VANTORIX_SIGNING_PASSWORD VANTORIX_TIMESTAMP_URL; do
      [ -z "${!name:-}" ] || fail "$name is given but nothing to sign with: set VANTORIX_SIGNING_PFX or the VANTORIX_SIGNING_PKCS11_MODULE, _KEY and _CERT of a token"
    done
  fi
}

readable_file() {
  [ -f "${!1}" ] || fail "$1 ${!1}: no such file"
  [ -r "${!1}" ] || fail "$1 ${!1}: not readable"
}

check_timestamp() {
  if [ -z "${VANTORIX_TIMESTAMP_URL:-}" ]; then
    [ "${VANTORIX_SIGNING_NO_TIMESTAMP:-}" = 1 ] ||
      fail "no VANTORIX_TIMESTAMP_URL: without a time-stamp the signature stops verifying when the certificate expires (VANTORIX_SIGNING_NO_TIMESTAMP=1 signs without one on purpose)"
  else
    case $VANTORIX_TIMESTAMP_URL in
      http://* | https://*) ;;
      *) fail "VANTORIX_TIMESTAMP_URL is not an http:// or https:// URL: $VANTORIX_TIMESTAMP_URL" ;;
    esac
  fi
  case ${VANTORIX_TIMESTAMP_TIMEOUT:-60} in
    [1-9] | [1-9][0-9] | 10[0-9] | 110) ;;
    *) fail "VANTORIX_TIMESTAMP_TIMEOUT is not a number of seconds from 1 to 110: $VANTORIX_TIMESTAMP_TIMEOUT" ;;
  esac
}

# Signs $1 in place; on any failure $1 stays as it was and no half-signed copy is left.
sign() {
  local exe=$1 way
  way=$(signing_way)
  if [ -z "$way" ]; then
    echo "release: Vantorix.exe is NOT signed (set VANTORIX_SIGNING_PFX, or VANTORIX_SIGNING_PKCS11_MODULE, _KEY and _CERT, to sign it)"
    return
  fi
  # Globals: the trap runs after the function has returned.
  out=$exe.signed
  log=$(mktemp)
  trap 'rm -f "$out" "$log"' EXIT
  local args=(sign -h sha256 -n Vantorix)
  if [ "$way" = pfx ]; then
    args+=(-pkcs12 "$VANTORIX_SIGNING_PFX")
  else
    # The certificates of -certs all go into the signature: an offline machine builds the chain
    # to its root from them.
    args+=(-pkcs11engine "$engine" -pkcs11module "$VANTORIX_SIGNING_PKCS11_MODULE"
      -certs "$VANTORIX_SIGNING_CERT" -key "$VANTORIX_SIGNING_KEY")
  fi
  [ -z "${VANTORIX_TIMESTAMP_URL:-}" ] || args+=(-ts "$VANTORIX_TIMESTAMP_URL")
  args+=(-in "$exe" -out "$out")
  # osslsigncode waits for a time-stamping server without limit. The PIN or password reaches it
  # through a pipe: never the command line, which every user of the machine can see, nor a file
  # that an interrupted run would leave behind.
  local limit=${VANTORIX_TIMESTAMP_TIMEOUT:-60} status=0
  if [ -n "${VANTORIX_SIGNING_PASSWORD:-}" ]; then
    timeout -k 5 "$limit" osslsigncode "${args[@]}" -readpass <(printf %s "$VANTORIX_SIGNING_PASSWORD") >"$log" 2>&1 || status=$?
  else
    timeout -k 5 "$limit" osslsigncode "${args[@]}" >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      if [ -n "${VANTORIX_TIMESTAMP_URL:-}" ]; then
        fail "signing did not finish within ${limit} s: the time-stamping server $VANTORIX_TIMESTAMP_URL did not answer, or the token did not"
      fi
      fail "signing did not finish within ${limit} s: the token did not answer"
    elif grep -q 'PIN incorrect' "$log"; then
      fail "the token refused the PIN (VANTORIX_SIGNING_PASSWORD)"
    elif grep -qi 'PIN locked\|PIN_LOCKED' "$log"; then
      fail "the token's PIN is locked"
    elif grep -qi 'timestamp\|time-stamp\|TSA' "$log"; then
      fail "no time-stamp from $VANTORIX_TIMESTAMP_URL: $(grep "HTTP failure\|timestamping failed\|Timestamp" "$log" | head -1)"
    else
      fail "signing failed: $(grep -v '^Engine "pkcs11" set\.$\|^Failed$' "$log" | head -1)"
    fi
  fi
  mv "$out" "$exe"
  local signer
  signer=$(osslsigncode verify -in "$exe" -CAfile /dev/null 2>/dev/null |
    sed -n '/Signer #0:/,/Subject:/s/^[[:space:]]*Subject: //p' | head -1) || true
  echo "release: Vantorix.exe is signed by ${signer:-the given certificate}${VANTORIX_TIMESTAMP_URL:+, time-stamped by $VANTORIX_TIMESTAMP_URL}"
}

if [ "${1:-}" = sign ]; then
  [ $# -eq 2 ] || fail "usage: release.sh sign EXE"
  sign "$2"
  exit
fi
[ $# -eq 0 ] || fail "usage: release.sh (the inputs come from VANTORIX_* variables, see the script's head)"

# Relative paths from where the script was started, before it moves to the tree.
for name in VANTORIX_SIGNING_PFX VANTORIX_SIGNING_PKCS11_MODULE VANTORIX_SIGNING_CERT VANTORIX_RELEASE_DIR; do
  case ${!name:-} in
    '' | /*) ;;
    *) export "$name=$PWD/${!name}" ;;
  esac
done
release=${VANTORIX_RELEASE_DIR:-$(dirname "$here")/build/windows/release}
# No ZIP or sums of an earlier run of this version stay behind to be taken for this one's, even
# when this one fails; other versions' ZIPs in the folder are left alone.
version=$(sed -n 's/^project(Vantorix VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")
rm -rf "$release/Vantorix-$version-win32.zip" "$release/SHA256SUMS" "$release/_CPack_Packages"
# The tools the checks use first.
bash "$here/setup.sh"
signing_way >/dev/null

cd "$here/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset windows && cmake --build --preset windows --target Vantorix; } >"$log" 2>&1; then
  cat "$log" >&2
  fail "building Vantorix.exe failed"
fi
if ! cpack --preset windows -B "$release" >"$log" 2>&1; then
  rm -rf "$release/Vantorix-$version-win32.zip" "$release/_CPack_Packages"
  grep -o 'release: .*' "$log" | grep -v 'is NOT signed' | head -1 | grep . >&2 || cat "$log" >&2
  exit 1
fi
grep -o 'release: .*' "$log"
(cd "$release" && sha256sum "Vantorix-$version-win32.zip" >SHA256SUMS)
echo "release: $release/Vantorix-$version-win32.zip and SHA256SUMS beside it"
