#!/usr/bin/env bash
# Checks a release ZIP against its source: builds the commit that its read-me names in a fresh
# clone of this repository, takes the signature off the ZIP's Vantorix.exe where it is signed, and
# compares the exe and every other file byte for byte. A signed exe must also verify, with its
# time-stamp; the signer is printed. Prints "verified" and the commit, or each difference, and
# exits non-zero on any difference. Several ZIPs of one commit share one build.
# Usage: verify-release.sh [--CAfile ROOTS] [--TSA-CAfile ROOTS] ZIP...
#   ROOTS  PEM file of the roots trusted for the signature and for the time-stamp
#          (the system's, /etc/ssl/certs/ca-certificates.crt, unless given)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() {
  echo "verify-release: $*" >&2
  exit 2
}

ca=/etc/ssl/certs/ca-certificates.crt
tsa_ca=
while [ $# -gt 2 ]; do
  case $1 in
    --CAfile) ca=$2 ;;
    --TSA-CAfile) tsa_ca=$2 ;;
    *) break ;;
  esac
  shift 2
done
[ $# -ge 1 ] || fail "usage: verify-release.sh [--CAfile ROOTS] [--TSA-CAfile ROOTS] ZIP..."
for file in "$@" "$ca" ${tsa_ca:+"$tsa_ca"}; do
  { [ -f "$file" ] && [ -r "$file" ]; } || fail "$file: no such file"
done
tsa_ca=${tsa_ca:-$ca}

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
repo=$(git -C "$here/.." rev-parse --show-toplevel)
unset "${!VANTORIX_SIGNING_@}" "${!VANTORIX_TIMESTAMP_@}"
listing() { (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort); }

# The unpacked ZIP that commit $1 gives when built afresh: only the program and what the ZIP holds
# (its tests left out, which gives the same bytes), packed unsigned.
fresh_release() {
  local commit=$1 clone=$top/source-$1
  [ -d "$clone/unpacked" ] && return
  git -C "$repo" cat-file -e "$commit^{commit}" 2>/dev/null ||
    fail "commit $commit is not in $repo (git fetch it first)"
  echo "verify-release: building commit $commit in a fresh clone" >&2
  git clone -q --no-checkout "$repo" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  if ! (cd "$clone" &&
    cmake --preset windows -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    cmake --build --preset windows --target Vantorix &&
    cpack --preset windows -B "$clone/built") >"$clone.log" 2>&1; then
    tail -20 "$clone.log" >&2
    fail "building commit $commit failed"
  fi
  unzip -q "$(find "$clone/built" -maxdepth 1 -name '*.zip')" -d "$clone/unpacked"
}

# Prints what differs between ZIP $1 and its commit; returns 1 if anything does.
verify_zip() {
  local zip=$1 work
  work=$(mktemp -d -p "$top")
  unzip -q "$zip" -d "$work/release" 2>"$work/unzip.log" || fail "$zip: not a ZIP ($(head -1 "$work/unzip.log"))"
  differences=()
  # A link would let cmp compare the build with itself.
  while IFS= read -r path; do
    differences+=("$path: neither a file nor a folder")
  done < <(cd "$work/release" && find . -mindepth 1 ! -type f ! -type d -printf '%P\n')
  readme=$(find "$work/release" -mindepth 2 -maxdepth 2 -name ReadMe.txt | head -1)
  [ -n "$readme" ] || fail "$zip holds no read-me (TOP/ReadMe.txt) to name its commit"
  source_line=$(tr -d '\r' <"$readme" | grep -a -o 'Source commit: .*' || true)
  commit=$(printf '%s\n' "$source_line" | grep -o '[0-9a-f]\{40\}' | head -1 || true)
  [ -n "$commit" ] || fail "$(basename "$readme") in $zip names no commit"

  case $source_line in
    *uncommitted*) differences+=("the release was built from commit $commit with uncommitted changes") ;;
  esac

  # Where signed, the signature and its time-stamp must verify, and come off to leave the built exe.
  exe=$(dirname "$readme")/Vantorix.exe
  if [ -f "$exe" ] && osslsigncode extract-signature -in "$exe" -out "$work/signature" >/dev/null 2>&1; then
    osslsigncode verify -in "$exe" -CAfile "$ca" -TSA-CAfile "$tsa_ca" >"$work/verify.log" 2>&1 || true
    signer=$(sed -n '/^Signer.s certificate:/,/Subject:/s/^[[:space:]]*Subject: //p' "$work/verify.log" | head -1)
    stamp=$(sed -n 's/^[[:space:]]*Timestamp time: //p' "$work/verify.log" | head -1)
    if ! grep -q '^Signature verification: ok' "$work/verify.log"; then
      differences+=("the signature of Vantorix.exe does not verify: $(grep -i 'error\|failed' "$work/verify.log" | head -1)")
    elif ! grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"; then
      differences+=("the signature of Vantorix.exe carries no time-stamp that verifies")
    fi
    if [ -n "$signer" ]; then
      echo "verify-release: $(basename "$zip"): Vantorix.exe is signed by $signer, time-stamped ${stamp:-never}"
    else
      echo "verify-release: $(basename "$zip"): Vantorix.exe carries a signature that names no signer it could read"
    fi
    osslsigncode remove-signature -in "$exe" -out "$work/unsigned.exe" >/dev/null 2>&1 ||
      fail "the signature could not be taken off Vantorix.exe"
    cp "$exe" "$work/signed.exe"
    mv "$work/unsigned.exe" "$exe"
  else
    echo "verify-release: $(basename "$zip"): Vantorix.exe is not signed"
  fi

  fresh_release "$commit"
  local fresh=$top/source-$commit/unpacked
  # Authenticode leaves the certificate table out of the hash, so bytes hidden
  # in it survive both the check and remove-signature: the signature put back
  # on the built exe must give the release's exe byte for byte.
  if [ -f "$work/signed.exe" ]; then
    rm -f "$work/resigned.exe"
    osslsigncode attach-signature -sigin "$work/signature" -in "$fresh/${exe#"$work/release/"}" \
      -out "$work/resigned.exe" >/dev/null 2>&1 || true  # it exits 1 when it cannot verify without a CA file
    cmp -s "$work/signed.exe" "$work/resigned.exe" ||
      differences+=("Vantorix.exe: holds more than the built program and its signature")
  fi
  while IFS= read -r path; do
    differences+=("$path: in the release, not in the build")
  done < <(LC_ALL=C comm -23 <(listing "$work/release") <(listing "$fresh"))
  while IFS= read -r path; do
    differences+=("$path: in the build, missing from the release")
  done < <(LC_ALL=C comm -13 <(listing "$work/release") <(listing "$fresh"))
  while IFS= read -r path; do
    case $path in */) continue ;; esac
    if ! cmp -s "$work/release/$path" "$fresh/$path"; then
      differences+=("$path: differs from the build ($(cmp -l "$work/release/$path" "$fresh/$path" 2>/dev/null | wc -l) bytes differ, $(cmp "$work/release/$path" "$fresh/$path" 2>&1 | sed 's/.*: //'))")
    fi
  done < <(LC_ALL=C comm -12 <(listing "$work/release") <(listing "$fresh"))

  if [ ${#differences[@]} -gt 0 ]; then
    printf "verify-release: $(basename "$zip"): %s\n" "${differences[@]}"
    echo "verify-release: $(basename "$zip") is NOT commit $commit"
    return 1
  fi
  echo "verified: $(basename "$zip") is commit $commit"
}

status=0
for zip in "$@"; do
  verify_zip "$zip" || status=1
done
exit $status
