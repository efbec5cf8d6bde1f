#!/usr/bin/env bash
# Checks a release ZIP against its source: builds the commit that its read-me names in a fresh
# clone of this repository, takes the signature off the ZIP's Vantorix.exe where it is signed, and
# compares the exe and every other file byte for byte. A signed exe must also verify, with its
# time-stamp, and carry nothing its signature does not cover; the signer is printed. Prints
# "verified" and the commit, or each difference, and exits non-zero on any difference. Several
# ZIPs of one commit share one build.
# Usage: verify-release.sh [--CAfile ROOTS] [--TSA-CAfile ROOTS] [--online [--time-limit SECONDS]] ZIP...
#   ROOTS     PEM file of the roots trusted for the signature and for the time-stamp
#             (the system's, /etc/ssl/certs/ca-certificates.crt, unless given)
#   --online  also fetches the certificates' revocation lists, within SECONDS (30 unless given);
#             without it nothing is fetched and revocation is not checked
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage="usage: verify-release.sh [--CAfile ROOTS] [--TSA-CAfile ROOTS] [--online [--time-limit SECONDS]] ZIP..."
fail() {
  echo "verify-release: $*" >&2
  exit 2
}

ca=/etc/ssl/certs/ca-certificates.crt
tsa_ca=
online=
limit=30
while [ $# -gt 0 ]; do
  case $1 in
    --CAfile | --TSA-CAfile | --time-limit)
      [ $# -ge 2 ] || fail "$1 needs a value; $usage"
      case $1 in
        --CAfile) ca=$2 ;;
        --TSA-CAfile) tsa_ca=$2 ;;
        *) limit=$2 ;;
      esac
      shift 2
      ;;
    --online) online=1 && shift ;;
    --) shift && break ;;
    -*) fail "unknown option $1; $usage" ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || fail "$usage"
[[ $limit =~ ^[1-9][0-9]{0,3}$ ]] || fail "--time-limit takes whole seconds from 1 to 9999, not $limit"
for file in "$@" "$ca" ${tsa_ca:+"$tsa_ca"}; do
  { [ -f "$file" ] && [ -r "$file" ]; } || fail "$file: no such file"
done
for tool in python3 openssl osslsigncode; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/setup.sh installs it)"
done
tsa_ca=${tsa_ca:-$ca}

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
repo=$(git -C "$here/.." rev-parse --show-toplevel)
unset "${!VANTORIX_SIGNING_@}" "${!VANTORIX_TIMESTAMP_@}"
listing() { (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort); }

# Unpacks ZIP $1 into folder $2, only where every reader sees the same files in it: each byte
# of the ZIP belongs to one entry, its central directory or its end record; each entry's local
# header agrees with its central one and its data unpacks to exactly their size and CRC; and no
# two names are one file on Windows (where case, and dots and spaces at a name's end, do not count).
# unzip asks on a terminal which copy of a name to keep; Python's zipfile and libarchive
# take the last. Prints each reason it refuses and returns 1, or 3 for no ZIP at all. Then
# CMake's tar (libarchive), which never asks, unpacks it.
unpack() {
  python3 - "$1" <<'PY' || return
import stat, struct, sys, unicodedata, zipfile, zlib

path = sys.argv[1]
try:
    archive = zipfile.ZipFile(path)
    data = open(path, "rb").read()
except (OSError, zipfile.BadZipFile) as error:
    print(f"not a ZIP ({error})")
    sys.exit(3)
problems = []
# Extra fields that zip, strip-nondeterminism and Windows write: times, owners, sizes.
known_extras = {0x0001, 0x000A, 0x5455, 0x7875}


def extras_known(extra):
    at = 0
    while at + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        if kind not in known_extras:
            return False
        at += 4 + size
    return at == len(extra)


seen = {}
spans = []
for entry in archive.infolist():
    name = entry.filename
    parts = name[:-1].split("/") if name.endswith("/") else name.split("/")
    if (name.startswith("/") or "\\" in name or any(part in ("", ".", "..") for part in parts)
            or any(c in '<>:"|?*' or ord(c) < 32 for c in name)):
        problems.append(f"{name!r}: a name that Windows cannot give a file in the ZIP's folder")
    folded = "/".join(unicodedata.normalize("NFC", part).rstrip(" .").casefold() for part in parts)
    if folded in seen:
        problems.append(f"{name}: a second entry for {seen[folded]}, which readers resolve differently")
    seen.setdefault(folded, name)
    if entry.flag_bits & 1:
        problems.append(f"{name}: encrypted")
    if entry.comment or not extras_known(entry.extra):
        problems.append(f"{name}: a comment or an unknown extra field in its central entry")
    mode = entry.external_attr >> 16
    if entry.create_system == 3 and stat.S_IFMT(mode) not in (0, stat.S_IFREG, stat.S_IFDIR):
        problems.append(f"{name}: neither a file nor a folder")
    # Its local header: the same name, then its data and the data descriptor if it has one.
    start = entry.header_offset
    try:
        signature, flags, method, crc, compressed, size, name_length, extra_length = struct.unpack_from(
            "<I2xHH4xIIIHH", data, start)
    except struct.error:
        signature = None
    header_name = data[start + 30:start + 30 + name_length] if signature else b""
    encoding = "utf-8" if entry.flag_bits & 0x800 else "cp437"
    if signature != 0x04034B50 or header_name != entry.orig_filename.encode(encoding, "replace"):
        problems.append(f"{name}: its local header does not name it")
        continue
    if not extras_known(data[start + 30 + name_length:start + 30 + name_length + extra_length]):
        problems.append(f"{name}: an unknown extra field in its local header")
    # A reader that streams trusts the local header, one that seeks the central entry: both
    # must describe the same data, which must end where they say.
    central = (entry.flag_bits, entry.compress_type, entry.CRC, entry.compress_size, entry.file_size)
    # With a data descriptor (flag 3) they may be 0 in the local header, as libarchive leaves
    # the CRC and compressed size.
    if (flags, method) != central[:2] or any(
            local != given and not (flags & 8 and local == 0) for local, given in zip((crc, compressed, size), central[2:])):
        problems.append(f"{name}: its local header gives another method, CRC or size than its central entry")
    begin = start + 30 + name_length + extra_length
    end = begin + entry.compress_size
    stored = data[begin:end]
    unpacked = None
    if entry.compress_type == zipfile.ZIP_STORED:
        unpacked = stored
    elif entry.compress_type == zipfile.ZIP_DEFLATED:
        stream = zlib.decompressobj(-15)
        try:
            unpacked = stream.decompress(stored)
        except zlib.error:
            problems.append(f"{name}: not deflated data")
        else:
            if stream.unused_data:
                problems.append(f"{name}: {len(stream.unused_data)} bytes after the end of its deflated data")
            elif not stream.eof:
                problems.append(f"{name}: its deflated data ends early")
    else:
        problems.append(f"{name}: compressed by method {entry.compress_type}, neither stored nor deflated")
    if unpacked is not None and (len(stored) != entry.compress_size or len(unpacked) != entry.file_size
                                 or zlib.crc32(unpacked) != entry.CRC):
        problems.append(f"{name}: unpacks to another size or CRC than its central entry gives")
    if flags & 8:
        if data[end:end + 4] == b"PK\x07\x08":
            end += 4
        descriptor = struct.unpack_from("<III", data, end) if end + 12 <= len(data) else None
        if descriptor != central[2:]:
            problems.append(f"{name}: its data descriptor gives another CRC or size than its central entry")
        end += 12
    spans.append((start, end, name))
spans.sort()
at = 0
for start, end, name in spans:
    if start != at:
        problems.append(f"{end - start if start < at else start - at} bytes {'shared with' if start < at else 'outside any entry before'} {name}")
    at = max(at, end)
# The central directory, then its end record without a comment, end the ZIP.
record = len(data) - 22
if (at != archive.start_dir or data[record:record + 4] != b"PK\x05\x06"
        or struct.unpack_from("<IIH", data, record + 12) != (record - archive.start_dir, archive.start_dir, 0)):
    problems.append("bytes outside its entries after them, or a comment")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PY
  local zip said line
  zip=$(realpath "$1")
  mkdir -p "$2"
  # libarchive warns of data it doubts and goes on: a warning refuses the ZIP as well.
  if ! said=$(cd "$2" && cmake -E tar xf "$zip" 2>&1) || [ -n "$said" ]; then
    while IFS= read -r line; do
      echo "CMake's tar: $line"
    done <<<"${said:-it failed}"
    return 1
  fi
}

# Prints each part of the signature $1 (DER PKCS#7, read by openssl asn1parse) that neither
# Authenticode's hash nor a signer's signature covers, where bytes could hide, and returns 1 if
# there is one. Allowed: one signer, whose only unauthenticated attribute is the RFC 3161
# time-stamp (1.3.6.1.4.1.311.3.3.1, Microsoft's attribute for it in Authenticode), a signed
# token whose own signer has none; no revocation lists; no algorithm parameters but NULL;
# version numbers of one byte; certificates that each verify to a root of $2, so that their
# issuers signed them. Refused with the rest: a nested signature (1.3.6.1.4.1.311.2.4.1), the
# old countersignature (1.2.840.113549.1.9.6) and osslsigncode's blob (1.3.6.1.4.1.42921.1.2.1),
# since a release is signed once, time-stamped by RFC 3161.
signature_closed() {
  python3 - "$1" "$2" "$work" <<'PY'
import os, re, subprocess, sys

der_path, roots, work = sys.argv[1:]
der = open(der_path, "rb").read()
parsed = subprocess.run(["openssl", "asn1parse", "-inform", "DER", "-in", der_path], capture_output=True, text=True,
                        errors="replace")
if parsed.returncode != 0:
    print("the signature: not DER that openssl reads")
    sys.exit(1)
lines = parsed.stdout.splitlines()


class Node:
    def __init__(self, offset, header, length, kind, value):
        self.offset, self.header, self.length, self.kind, self.value = offset, header, length, kind, value
        self.children = []

    def der(self):
        return der[self.offset:self.offset + self.header + self.length]


root, stack = None, []
for line in lines:
    m = re.match(r"\s*(\d+):d=(\d+)\s+hl=(\d+)\s+l=\s*(\d+)\s+(?:prim|cons):\s*(.*?)\s*(?::(.*))?$", line)
    if not m:
        continue
    offset, depth, header, length = (int(m.group(i)) for i in range(1, 5))
    kind = re.split(r"\s{2,}", m.group(5).strip())[0]  # "OCTET STRING      [HEX DUMP]"
    node = Node(offset, header, length, kind, (m.group(6) or "").strip())
    del stack[depth:]
    if stack:
        stack[-1].children.append(node)
    elif root is None:
        root = node
    else:
        root = Node(0, 0, 0, "two values", "")  # bytes after the signature
    stack.append(node)

problems = []
certificates = []
TIME_STAMP = "1.3.6.1.4.1.311.3.3.1"


def kinds(node):
    return [child.kind for child in node.children]


def algorithm(node, where):
    if node.kind != "SEQUENCE" or kinds(node) not in (["OBJECT"], ["OBJECT", "NULL"]):
        problems.append(f"{where}: an algorithm with parameters")


def names(sid, certificate):
    """Whether sid names the certificate byte for byte: its issuer and serial number, or a
    key identifier its own extension gives."""
    tbs = certificate.children[0] if certificate.children else None
    if tbs is None or len(tbs.children) < 4:
        return False
    first = 1 if tbs.children[0].kind == "cont [ 0 ]" else 0
    serial, issuer = tbs.children[first], tbs.children[first + 2]
    if sid.kind == "SEQUENCE":
        return sid.der()[sid.header:] == issuer.der() + serial.der()
    return sid.length <= 64 and sid.der()[sid.header:] in certificate.der()


def signed_data(info, where, time_stamp):
    """ContentInfo { signedData, [0] SignedData }; returns its one SignerInfo."""
    if info is None or info.kind != "SEQUENCE" or kinds(info) != ["OBJECT", "cont [ 0 ]"] \
            or info.children[0].value != "pkcs7-signedData" or kinds(info.children[1]) != ["SEQUENCE"]:
        problems.append(f"{where}: not one PKCS#7 signed-data")
        return None
    body = info.children[1].children[0]
    shape = kinds(body)
    if shape not in (["INTEGER", "SET", "SEQUENCE", "cont [ 0 ]", "SET"], ["INTEGER", "SET", "SEQUENCE", "SET"]):
        problems.append(f"{where}: fields beside version, algorithms, content, certificates and signers"
                        " (revocation lists among them)")
        return None
    if body.children[0].length != 1:
        problems.append(f"{where}: a version number {body.children[0].length} bytes long")
    for child in body.children[1].children:
        algorithm(child, where + ", its digest algorithms")
    if len(body.children[1].children) != 1:
        problems.append(f"{where}: {len(body.children[1].children)} digest algorithms, not one")
    if len(shape) == 5:
        certificates.extend((child, where) for child in body.children[3].children)
    signers = body.children[-1].children
    if len(signers) != 1:
        problems.append(f"{where}: {len(signers)} signers, not one")
        return None
    signer = signers[0]
    shape = kinds(signer)
    # Its signer named by issuer and serial number, or (CMS version 3) by key identifier [0].
    if shape[:1] + shape[2:6] != ["INTEGER", "SEQUENCE", "cont [ 0 ]", "SEQUENCE", "OCTET STRING"] or \
            shape[1] not in ("SEQUENCE", "cont [ 0 ]") or shape[6:] not in ([], ["cont [ 1 ]"]):
        problems.append(f"{where}: its signer has fields beside its signed ones and unauthenticated attributes")
        return None
    carried = body.children[3].children if len(body.children) == 5 else []
    if carried and not any(names(signer.children[1], certificate) for certificate in carried):
        problems.append(f"{where}: its signer is named otherwise than in the certificates carried")
    if signer.children[0].length != 1:
        problems.append(f"{where}: its signer's version number is {signer.children[0].length} bytes long")
    algorithm(signer.children[2], where + ", its signer's digest")
    algorithm(signer.children[4], where + ", its signer's signature")
    attributes = signer.children[6].children if len(shape) == 7 else []
    if time_stamp:
        oids = [a.children[0].value if kinds(a) == ["OBJECT", "SET"] else "?" for a in attributes]
        for oid in oids:
            if oid != TIME_STAMP:
                problems.append(f"{where}: an unauthenticated attribute {oid} beside the time-stamp")
        if oids.count(TIME_STAMP) > 1:
            problems.append(f"{where}: more than one time-stamp")
        for oid, a in zip(oids, attributes):
            if oid == TIME_STAMP:
                values = a.children[1].children
                if len(values) != 1:
                    problems.append(f"{where}: a time-stamp attribute with {len(values)} values")
                else:
                    signed_data(values[0], "its time-stamp", False)
    elif attributes:
        problems.append(f"{where}: {len(attributes)} unauthenticated attributes")
    return signer


if root is None or root.kind == "two values" or root.header + root.length != len(der):
    problems.append("the signature: bytes after its end")
signed_data(root, "the signature", True)

# Certificates: each signed by its issuer, so nothing hides in one that verifies to a root.
bundle = os.path.join(work, "carried.pem")
pems = []
for index, (certificate, where) in enumerate(certificates):
    pem = subprocess.run(["openssl", "x509", "-inform", "DER"], input=certificate.der(), capture_output=True)
    if pem.returncode != 0:
        problems.append(f"{where}: certificate {index + 1} is no certificate")
    pems.append(pem.stdout)
open(bundle, "wb").write(b"".join(pems))
for index, pem in enumerate(pems):
    if not pem:
        continue
    one = os.path.join(work, "carried-one.pem")
    open(one, "wb").write(pem)
    # The time is not checked: a release is checked long after its certificates expire.
    result = subprocess.run(["openssl", "verify", "-no_check_time", "-CAfile", roots, "-untrusted", bundle, one],
                            capture_output=True, text=True)
    if result.returncode != 0:
        subject = subprocess.run(["openssl", "x509", "-noout", "-subject", "-nameopt", "compat", "-in", one],
                                 capture_output=True, text=True).stdout.strip()
        problems.append(f"{certificates[index][1]}: a certificate that verifies to no root ({subject})")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PY
}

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
  unpack "$(find "$clone/built" -maxdepth 1 -name '*.zip')" "$clone/unpacked" >/dev/null ||
    fail "the ZIP built from commit $commit does not unpack"
}

# Prints what differs between ZIP $1 and its commit; returns 1 if anything does.
verify_zip() {
  local zip=$1 work
  work=$(mktemp -d -p "$top")
  differences=()
  local refused=0
  unpack "$zip" "$work/release" >"$work/unpack.log" || refused=$?
  [ "$refused" -ne 3 ] || fail "$zip: $(head -1 "$work/unpack.log")"
  if [ "$refused" -ne 0 ]; then
    while IFS= read -r line; do
      echo "verify-release: $(basename "$zip"): $line"
    done <"$work/unpack.log"
    echo "verify-release: $(basename "$zip") is NOT a plain ZIP of files, so it was not checked"
    return 1
  fi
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
    # Offline nothing is fetched: osslsigncode would fetch each CRL distribution point, and
    # fail without a network or wait on a server that never answers.
    local timed_out='' verified=0
    if [ -n "$online" ]; then
      local started=$SECONDS url
      # Line-buffered, so that what it printed before its time ran out is in the log.
      timeout -k 5 "$limit" stdbuf -oL -eL osslsigncode verify -in "$exe" -CAfile "$ca" -TSA-CAfile "$tsa_ca" \
        >"$work/verify.log" 2>&1 || verified=$?
      if [ "$verified" -eq 124 ] || [ "$verified" -eq 137 ]; then
        url=$(sed -n 's/^Connecting to //p' "$work/verify.log" | tail -1)
        revocation="revocation not checked: no answer within $limit s${url:+ from $url}"
        differences+=("the signature of Vantorix.exe could not be checked within $limit s")
        timed_out=1
      else
        revocation="revocation checked (online, in $((SECONDS - started)) s)"
      fi
    else
      osslsigncode verify -in "$exe" -CAfile "$ca" -TSA-CAfile "$tsa_ca" -ignore-crl >"$work/verify.log" 2>&1 ||
        verified=$?
      revocation="revocation not checked (offline)"
    fi
    cat "$ca" "$tsa_ca" >"$work/roots.pem"
    local closed=0
    signature_closed "$work/signature" "$work/roots.pem" >"$work/closed.log" || closed=$?
    while IFS= read -r line; do
      differences+=("the signature of Vantorix.exe carries what it does not sign: $line")
    done <"$work/closed.log"
    # It exits 1 after printing what it found; anything else (a traceback) checked nothing.
    if [ "$closed" -ne 0 ] && { [ "$closed" -ne 1 ] || [ ! -s "$work/closed.log" ]; }; then
      differences+=("the signature of Vantorix.exe could not be checked for what it does not sign (its check exited with $closed)")
    fi
    signer=$(sed -n '/^Signer.s certificate:/,/Subject:/s/^[[:space:]]*Subject: //p' "$work/verify.log" | head -1)
    stamp=$(sed -n 's/^[[:space:]]*Timestamp time: //p' "$work/verify.log" | head -1)
    if [ -n "$timed_out" ]; then
      :  # said above
    elif ! grep -q '^Signature verification: ok' "$work/verify.log"; then
      differences+=("the signature of Vantorix.exe does not verify: $(grep -i 'error\|failed' "$work/verify.log" | head -1)")
    elif ! grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"; then
      differences+=("the signature of Vantorix.exe carries no time-stamp that verifies")
    elif [ "$verified" -ne 0 ]; then
      differences+=("the signature of Vantorix.exe does not verify: osslsigncode verify exited with $verified")
    fi
    if [ -n "$signer" ]; then
      echo "verify-release: $(basename "$zip"): Vantorix.exe is signed by $signer, time-stamped ${stamp:-never}"
    else
      echo "verify-release: $(basename "$zip"): Vantorix.exe carries a signature that names no signer it could read"
    fi
    echo "verify-release: $(basename "$zip"): $revocation"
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
