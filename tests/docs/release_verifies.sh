#!/usr/bin/env bash
# scripts/verify-release.sh against ZIPs of this commit: the release, signed
# and time-stamped with throw-away certificates, must verify and name its
# signer; the same with one byte of Vantorix.exe changed, with one file
# added, with the exe a link, with bytes hidden in its certificate table or
# in an unauthenticated attribute of its signature or in a certificate beside
# its signer's that no root issued, with a second, changed
# copy of the exe under the same name or one that Windows takes for it (in
# capitals, with a dot at the end), with bytes before or after the
# ZIP's entries, with a local entry hidden after the read-me's deflated data
# inside its compressed size, or a local header that gives another method than
# its central entry, must not; nor one whose signature check breaks (a stand-in
# python3 raises in it). Signed by a certificate that names a revocation list
# on a server that never answers, it verifies offline without asking, and
# with --online gives up within its time limit; with the list served, it
# verifies online, unless the list names its signer. The release is packed from BUILD_DIR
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
for signer in "signer:Vantorix test signer" "crash:Vantorix test signer crash"; do
  test_certificate "${signer%%:*}" "${signer#*:}" root \
    'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n'
done
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -passout pass: -out "$work/signer.pfx"
test_timestamp_server 300
tsa_url=http://127.0.0.1:$port/
# Signers that name a revocation list: served (one of them revoked in it), and on a
# server that never answers (gone after its lifetime, which bounds a wait for it).
test_timestamp_server 120 silent
for signer in served:$tsa_url revoked:$tsa_url silent:http://127.0.0.1:$port/; do
  test_certificate "${signer%%:*}" "Vantorix test signer ${signer%%:*}" root \
    "basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\ncrlDistributionPoints=URI:${signer#*:}root.crl\n"
done
mkdir -p "$work/ca"
: >"$work/ca/index.txt"
echo 01 >"$work/ca/crlnumber"
printf '[ca]\ndefault_ca=root\n[root]\ndatabase=%s\ncrlnumber=%s\ndefault_md=sha256\ndefault_crl_days=2\n' \
  "$work/ca/index.txt" "$work/ca/crlnumber" >"$work/ca/ca.cnf"
openssl ca -config "$work/ca/ca.cnf" -keyfile "$work/root.key" -cert "$work/root.pem" -revoke "$work/revoked.pem" \
  2>/dev/null
openssl ca -gencrl -config "$work/ca/ca.cnf" -keyfile "$work/root.key" -cert "$work/root.pem" -out "$work/ca/root.crl" \
  2>/dev/null
openssl crl -in "$work/ca/root.crl" -outform DER -out "$work/tsa/root.crl"

tree=$build
if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
  echo "the sources have uncommitted changes: packing a fresh clone of $commit"
  git clone -q --no-checkout "$source" "$work/clone"
  git -C "$work/clone" checkout -q --detach "$commit"
  (cd "$work/clone" && cmake --preset windows -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    cmake --build --preset windows --target Vantorix) >"$work/clone.log" 2>&1 || { cat "$work/clone.log"; exit 1; }
  tree=$work/clone/build/windows
fi
VANTORIX_SIGNING_PFX=$work/signer.pfx VANTORIX_TIMESTAMP_URL=$tsa_url \
  cpack --config "$tree/CPackConfig.cmake" -B "$work/release" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
zip=$work/release/$top.zip
unzip -q "$zip" -d "$work/genuine"
zip_exe=$work/genuine/$top/Vantorix.exe
unzip -q "$zip" -d "$work/changed"
unzip -q "$zip" -d "$work/added"
unzip -q "$zip" -d "$work/linked"
unzip -q "$zip" -d "$work/padded"
unzip -q "$zip" -d "$work/blob"
# "stranger": the release's signer, with a certificate beside it that no root issued,
# its payload in a comment extension; the signature's certificates are not signed.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantorix test stranger" -keyout "$work/stranger.key" \
  -out "$work/stranger.pem" -addext "nsComment=$(printf 'payload%.0s' $(seq 50))" 2>/dev/null
osslsigncode remove-signature -in "$zip_exe" -out "$work/unsigned.exe" >/dev/null
for case in served:served revoked:revoked silent:silent stranger:signer crash:crash; do
  signer=${case#*:}
  unzip -q "$zip" -d "$work/${case%%:*}"
  rm "$work/${case%%:*}/$top/Vantorix.exe"
  osslsigncode sign -certs "$work/$signer.pem" -key "$work/$signer.key" -ts "$tsa_url" -in "$work/unsigned.exe" \
    $([ "$signer" = signer ] && echo -ac "$work/stranger.pem") -out "$work/${case%%:*}/$top/Vantorix.exe" >/dev/null
done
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
# A payload in the filler of an unauthenticated attribute, which no hash covers; the
# signature taken off and put back, so that it is what attach-signature writes.
osslsigncode add -addUnauthenticatedBlob -in "$zip_exe" -out "$work/blob.added" >/dev/null
python3 - "$work/blob.added" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
filler = data.index(b"---BEGIN_BLOB---") + 16
payload = b"MZ anything at all " * 40
assert data[filler:filler + len(payload)] == bytes(len(payload))
data[filler:filler + len(payload)] = payload
open(sys.argv[1], "wb").write(bytes(data))
PY
osslsigncode extract-signature -in "$work/blob.added" -out "$work/blob.signature" >/dev/null
osslsigncode remove-signature -in "$work/blob.added" -out "$work/blob.unsigned" >/dev/null
rm "$work/blob/$top/Vantorix.exe"
osslsigncode attach-signature -sigin "$work/blob.signature" -in "$work/blob.unsigned" \
  -out "$work/blob/$top/Vantorix.exe" -CAfile "$work/root.pem" -TSA-CAfile "$work/root.pem" >/dev/null
grep -q 'MZ anything at all' "$work/blob/$top/Vantorix.exe" || fail "the payload did not stay in the signature"
for case in padded blob; do
  osslsigncode verify -in "$work/$case/$top/Vantorix.exe" -CAfile "$work/root.pem" -TSA-CAfile "$work/root.pem" \
    >"$work/$case.log" 2>&1 || { cat "$work/$case.log"; fail "the $case exe no longer verifies: the case shows nothing"; }
done
(cd "$work/changed" && zip -qrX "$work/changed.zip" "$top")
(cd "$work/added" && zip -qrX "$work/added.zip" "$top")
(cd "$work/linked" && zip -qrXy "$work/linked.zip" "$top")
(cd "$work/padded" && zip -qrX "$work/padded.zip" "$top")
for case in blob served revoked silent stranger crash; do
  (cd "$work/$case" && zip -qrX "$work/$case.zip" "$top")
done
# The release, then a second Vantorix.exe with one byte changed, under its name, in capitals
# and with a dot at its end, which Windows drops; and the release with bytes after its end or
# before its first entry.
python3 - "$zip" "$top/Vantorix.exe" "$work/duplicate.zip" "$work/capitals.zip" "$work/dotted.zip" <<'PY'
import copy, sys, warnings, zipfile
release, exe, duplicate, capitals, dotted = sys.argv[1:]
warnings.simplefilter("ignore")  # zipfile warns of the duplicate name
with zipfile.ZipFile(release) as source:
    entries = [(copy.copy(entry), source.read(entry)) for entry in source.infolist()]
changed = bytearray(dict((e.filename, d) for e, d in entries)[exe])
changed[5000] ^= 1
folder, name = exe.rsplit("/", 1)
for out, name in ((duplicate, exe), (capitals, f"{folder}/{name.upper()}"), (dotted, exe + ".")):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for entry, data in entries:
            target.writestr(copy.copy(entry), data)
        target.writestr(name, bytes(changed))
PY
{ cat "$zip" && echo "hidden after the end"; } >"$work/trailing.zip"
# 60 bytes after the read-me's deflated data, inside its compressed size (in its central entry
# and its data descriptor): a descriptor and a whole entry for V/evil.exe, which a reader that
# streams would see. And the read-me's local header saying stored, its central entry deflated.
python3 - "$zip" "$work/hidden.zip" "$work/method.zip" <<'PY'
import struct, sys, zipfile, zlib
release, hidden, method = sys.argv[1:]
data = bytearray(open(release, "rb").read())
with zipfile.ZipFile(release) as source:
    readme = next(entry for entry in source.infolist() if entry.filename.endswith("/ReadMe.txt"))
    start_dir = source.start_dir
name_length, extra_length = struct.unpack_from("<HH", data, readme.header_offset + 26)
end = readme.header_offset + 30 + name_length + extra_length + readme.compress_size
junk = (b"PK\x07\x08" + struct.pack("<III", readme.CRC, readme.compress_size, readme.file_size)
        + struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, zlib.crc32(b"EVIL"), 4, 4, 10, 0)
        + b"V/evil.exe" + b"EVIL")
assert len(junk) == 60
crafted = bytearray(data)
if readme.flag_bits & 8:
    assert crafted[end:end + 4] == b"PK\x07\x08"
    struct.pack_into("<I", crafted, end + 8, readme.compress_size + len(junk))
else:
    struct.pack_into("<I", crafted, readme.header_offset + 18, readme.compress_size + len(junk))
at = start_dir
while crafted[at:at + 4] == b"PK\x01\x02":
    offset = struct.unpack_from("<I", crafted, at + 42)[0]
    if offset == readme.header_offset:
        struct.pack_into("<I", crafted, at + 20, readme.compress_size + len(junk))
    elif offset > readme.header_offset:
        struct.pack_into("<I", crafted, at + 42, offset + len(junk))
    at += 46 + sum(struct.unpack_from("<HHH", crafted, at + 28))
struct.pack_into("<I", crafted, len(crafted) - 22 + 16, start_dir + len(junk))
crafted[end:end] = junk
open(hidden, "wb").write(bytes(crafted))
assert readme.compress_type == zipfile.ZIP_DEFLATED
struct.pack_into("<H", data, readme.header_offset + 8, zipfile.ZIP_STORED)
open(method, "wb").write(bytes(data))
PY
# python3, but for the signature check of the signer "crash", which raises: a check that
# breaks must not count as one that found nothing.
mkdir -p "$work/bin"
cat >"$work/bin/python3" <<EOF
#!/usr/bin/env bash
if [ "\${1-}" = - ] && [ \$# -eq 4 ] && grep -qa 'Vantorix test signer crash' "\$2"; then
  exec $(command -v python3) -c 'raise MemoryError("the check breaks")'
fi
exec $(command -v python3) "\$@"
EOF
chmod +x "$work/bin/python3"
{ echo "a stub before the ZIP" && cat "$zip"; } >"$work/prepended.zip"  # 22 bytes

# Offline: stdin is a terminal's stand-in that answers "n" to any question, which kept
# the first copy of a name.
started=$SECONDS
status=0
yes n | PATH=$work/bin:$PATH timeout 250 bash "$source/scripts/verify-release.sh" --CAfile "$work/root.pem" "$zip" \
  "$work/changed.zip" "$work/added.zip" "$work/linked.zip" "$work/padded.zip" "$work/blob.zip" "$work/duplicate.zip" \
  "$work/stranger.zip" "$work/capitals.zip" "$work/dotted.zip" "$work/trailing.zip" "$work/prepended.zip" \
  "$work/hidden.zip" "$work/method.zip" "$work/crash.zip" "$work/silent.zip" >"$work/verify.log" 2>&1 ||
  status=$?
offline=$((SECONDS - started))
echo "verify-release, offline: $offline s"
cat "$work/verify.log"
[ "$status" -eq 1 ] || fail "verify-release exited with $status, not 1 (one ZIP differs)"
expect() { grep -qx -- "$1" "$work/verify.log" || fail "$2"; }
expect "verified: $top.zip is commit $commit" "the release did not verify"
grep -q "^verify-release: $top.zip: Vantorix.exe is signed by /CN=Vantorix test signer, time-stamped [A-Z]" "$work/verify.log" || fail "the signer was not named"
expect "verify-release: $top.zip: revocation not checked (offline)" "it did not say that revocation was not checked"
grep -q "^verify-release: changed.zip: $top/Vantorix.exe: differs" "$work/verify.log" ||
  fail "the changed byte was not found"
expect "verify-release: changed.zip is NOT commit $commit" "changed.zip verified"
expect "verify-release: added.zip: $top/extra.txt: in the release, not in the build" "the added file was not found"
expect "verify-release: added.zip is NOT commit $commit" "added.zip verified"
expect "verify-release: linked.zip: $top/Vantorix.exe: neither a file nor a folder" "the link was not found"
expect "verify-release: linked.zip is NOT a plain ZIP of files, so it was not checked" "linked.zip verified"
expect "verify-release: padded.zip: Vantorix.exe: holds more than the built program and its signature" \
  "the bytes hidden in the certificate table were not found"
expect "verify-release: padded.zip is NOT commit $commit" "padded.zip verified"
expect "verify-release: blob.zip: the signature of Vantorix.exe carries what it does not sign: the signature: an unauthenticated attribute 1.3.6.1.4.1.42921.1.2.1 beside the time-stamp" \
  "the unauthenticated attribute was not found"
expect "verify-release: blob.zip is NOT commit $commit" "blob.zip verified"
expect "verify-release: stranger.zip: the signature of Vantorix.exe carries what it does not sign: the signature: a certificate that verifies to no root (subject=/CN=Vantorix test stranger)" \
  "the stranger's certificate was not found"
expect "verify-release: stranger.zip is NOT commit $commit" "stranger.zip verified"
for case in duplicate:$top/Vantorix.exe capitals:$top/VANTORIX.EXE dotted:$top/Vantorix.exe.; do
  expect "verify-release: ${case%%:*}.zip: ${case#*:}: a second entry for $top/Vantorix.exe, which readers resolve differently" \
    "the second copy in ${case%%:*}.zip was not found"
  expect "verify-release: ${case%%:*}.zip is NOT a plain ZIP of files, so it was not checked" "${case%%:*}.zip verified"
done
expect "verify-release: trailing.zip: bytes outside its entries after them, or a comment" "the bytes after the end were not found"
expect "verify-release: trailing.zip is NOT a plain ZIP of files, so it was not checked" "trailing.zip verified"
expect "verify-release: prepended.zip: 22 bytes outside any entry before $top/ReadMe.txt" "the stub was not found"
expect "verify-release: prepended.zip is NOT a plain ZIP of files, so it was not checked" "prepended.zip verified"
expect "verify-release: hidden.zip: $top/ReadMe.txt: 60 bytes after the end of its deflated data" \
  "the entry hidden after the read-me's data was not found"
expect "verify-release: method.zip: $top/ReadMe.txt: its local header gives another method, CRC or size than its central entry" \
  "the local header's other method was not found"
for case in hidden method; do
  expect "verify-release: $case.zip is NOT a plain ZIP of files, so it was not checked" "$case.zip verified"
done
expect "verify-release: crash.zip: the signature of Vantorix.exe could not be checked for what it does not sign (its check exited with 1)" \
  "the broken signature check was not found"
expect "verify-release: crash.zip is NOT commit $commit" "crash.zip verified"
expect "verified: silent.zip is commit $commit" "the release signed by a certificate with a revocation list did not verify offline"
expect "verify-release: silent.zip: revocation not checked (offline)" "silent.zip: revocation was checked offline"

# Online, with a time limit of 5 s: the list served is fetched and names the revoked
# signer; the silent server is given up on.
started=$SECONDS
status=0
timeout 250 bash "$source/scripts/verify-release.sh" --CAfile "$work/root.pem" --online --time-limit 5 \
  "$work/served.zip" "$work/revoked.zip" "$work/silent.zip" >"$work/verify.log" 2>&1 </dev/null || status=$?
online=$((SECONDS - started))
echo "verify-release, online: $online s"
cat "$work/verify.log"
[ "$status" -eq 1 ] || fail "verify-release --online exited with $status, not 1 (one ZIP cannot be checked)"
expect "verified: served.zip is commit $commit" "served.zip did not verify online"
grep -q "^verify-release: served.zip: revocation checked (online, in [0-9]* s)$" "$work/verify.log" ||
  fail "served.zip: revocation was not checked"
grep -q "^verify-release: revoked.zip: the signature of Vantorix.exe does not verify: .*revoked" "$work/verify.log" ||
  fail "revoked.zip: the revoked signer was not found"
expect "verify-release: revoked.zip is NOT commit $commit" "revoked.zip verified online"
grep -q "^verify-release: silent.zip: revocation not checked: no answer within 5 s from http://127.0.0.1:[0-9]*/root.crl$" \
  "$work/verify.log" || fail "silent.zip: the silent server was not given up on"
expect "verify-release: silent.zip is NOT commit $commit" "silent.zip verified online"
# The build is shared and was made offline; waiting for the server would take its 120 s.
[ "$online" -le $((offline + 5 + 30)) ] || fail "the online check took $online s, the offline one $offline s"
echo "release_verifies: ok"
