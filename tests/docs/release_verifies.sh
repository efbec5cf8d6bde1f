#!/usr/bin/env bash
# scripts/verify-release.sh against five ZIPs of this commit: the release,
# signed and time-stamped with throw-away certificates, must verify and name
# its signer; the same with one byte of Vantorix.exe changed, with one
# file added, with the exe a link, and with bytes hidden in its signature,
# zipped again, must not. The release is packed from BUILD_DIR
# when the sources are committed, else from a fresh clone of the commit
# (the tree under test is then not what any commit gives).
# Usage: release_verifies.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source=$(git -C "$here" rev-parse --show-toplevel)
commit=$(git -C "$source" rev-parse HEAD)
top=Vantorix-$version-win32

# shellcheck source=release_fixture.sh
source "$here/release_fixture.sh"

test_root
test_certificate signer "Vantorix test signer" root \
  'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n'
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -passout pass: -out "$work/signer.pfx"
test_timestamp_server 300

tree=$build
if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
  echo "the sources have uncommitted changes: packing a fresh clone of $commit"
  git clone -q --no-checkout "$source" "$work/clone"
  git -C "$work/clone" checkout -q --detach "$commit"
  (cd "$work/clone" && cmake --preset windows -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    cmake --build --preset windows --target Vantorix) >"$work/clone.log" 2>&1 || { cat "$work/clone.log"; exit 1; }
  tree=$work/clone/build/windows
fi
VANTORIX_SIGNING_PFX=$work/signer.pfx VANTORIX_TIMESTAMP_URL=http://127.0.0.1:$port/ \
  cpack --config "$tree/CPackConfig.cmake" -B "$work/release" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zip=$work/release/$top.zip
unzip -q "$zip" -d "$work/changed"
unzip -q "$zip" -d "$work/added"
unzip -q "$zip" -d "$work/linked"
unzip -q "$zip" -d "$work/padded"
# One byte in the code, zipped again.
python3 -c 'import sys; f = open(sys.argv[1], "r+b"); f.seek(5000); b = f.read(1); f.seek(5000); f.write(bytes([b[0] ^ 1]))' \
  "$work/changed/$top/Vantorix.exe"
echo extra >"$work/added/$top/extra.txt"
# The program as a link to the build's own exe, which cmp would follow.
ln -sf "$tree/window/Vantorix.exe" "$work/linked/$top/Vantorix.exe"
# 480 bytes hidden in the certificate table, which Authenticode does not hash:
# the table's size in the security directory and its entry's length grow.
python3 - "$work/padded/$top/Vantorix.exe" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
directory = struct.unpack_from("<I", data, 0x3C)[0] + 24 + 128  # PE32: the fifth data directory
offset, size = struct.unpack_from("<II", data, directory)
struct.pack_into("<I", data, directory + 4, size + 480)
struct.pack_into("<I", data, offset, struct.unpack_from("<I", data, offset)[0] + 480)
open(sys.argv[1], "wb").write(bytes(data) + b"payload!" * 60)
PY
osslsigncode verify -in "$work/padded/$top/Vantorix.exe" -CAfile "$work/root.pem" -TSA-CAfile "$work/root.pem" \
  >"$work/padded.log" 2>&1 || { cat "$work/padded.log"; fail "the padded exe no longer verifies: the case shows nothing"; }
(cd "$work/changed" && zip -qrX "$work/changed.zip" "$top")
(cd "$work/added" && zip -qrX "$work/added.zip" "$top")
(cd "$work/linked" && zip -qrXy "$work/linked.zip" "$top")
(cd "$work/padded" && zip -qrX "$work/padded.zip" "$top")

started=$SECONDS
status=0
bash "$source/scripts/verify-release.sh" --CAfile "$work/root.pem" "$zip" "$work/changed.zip" "$work/added.zip" \
  "$work/linked.zip" "$work/padded.zip" >"$work/verify.log" 2>&1 || status=$?
echo "verify-release: $((SECONDS - started)) s"
cat "$work/verify.log"
[ "$status" -eq 1 ] || fail "verify-release exited with $status, not 1 (one ZIP differs)"
grep -qx "verified: $top.zip is commit $commit" "$work/verify.log" || fail "the release did not verify"
grep -q "^verify-release: $top.zip: Vantorix.exe is signed by /CN=Vantorix test signer, time-stamped [A-Z]" "$work/verify.log" || fail "the signer was not named"
grep -q "^verify-release: changed.zip: $top/Vantorix.exe: differs" "$work/verify.log" ||
  fail "the changed byte was not found"
grep -qx "verify-release: changed.zip is NOT commit $commit" "$work/verify.log" || fail "changed.zip verified"
grep -qx "verify-release: added.zip: $top/extra.txt: in the release, not in the build" "$work/verify.log" ||
  fail "the added file was not found"
grep -qx "verify-release: added.zip is NOT commit $commit" "$work/verify.log" || fail "added.zip verified"
grep -qx "verify-release: linked.zip: $top/Vantorix.exe: neither a file nor a folder" "$work/verify.log" ||
  fail "the link was not found"
grep -qx "verify-release: linked.zip is NOT commit $commit" "$work/verify.log" || fail "linked.zip verified"
grep -qx "verify-release: padded.zip: Vantorix.exe: holds more than the built program and its signature" \
  "$work/verify.log" || fail "the bytes hidden in the signature were not found"
grep -qx "verify-release: padded.zip is NOT commit $commit" "$work/verify.log" || fail "padded.zip verified"
echo "release_verifies: ok"
