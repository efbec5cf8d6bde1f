#!/usr/bin/env python3
"""Where the bytes of Vantorix.exe come from, as a Markdown table.

Links the program once more, exactly as the Windows build links it but with a
link map (-Wl,-Map), checks that the result is byte for byte the built
Vantorix.exe, and adds up the map's input sections by the library they came
from. What no input section accounts for (PE headers, padding to
the file alignment) is "the rest".

    python3 tools/size/where-the-bytes-are.py [BUILD_TREE] [--members N]

BUILD_TREE is a built Windows tree (default build/windows).
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

EXE = "window/Vantorix.exe"


def link_command(tree, out, map_file):
    commands = subprocess.run(["ninja", "-C", tree, "-t", "commands", EXE], check=True, capture_output=True,
                              text=True).stdout.splitlines()
    command = commands[-1]
    command = re.sub(r"^: && ", "", command)
    command = re.sub(r" && :$", "", command)
    # The import library and the output go elsewhere; the map is the one addition.
    command = re.sub(r" -Wl,--out-implib,\S+", "", command)
    command, count = re.subn(r" -o \S+", f" -o {out} -Wl,-Map={map_file}", command)
    if count != 1:
        sys.exit("cannot find the output in the link command: " + command)
    return command


def group_of(path):
    name = os.path.basename(path)
    archive = re.match(r"(.*?\.a)\((.*)\)$", name)
    library = archive.group(1) if archive else name
    if not path.startswith("/"):
        return "resources (.rsrc)" if name.endswith(".res") else "own code"
    if library == "libstdc++.a":
        return "libstdc++"
    if library == "libpthread.a" or library.startswith("libwinpthread"):
        return "libwinpthread (posix thread model)"
    if library in ("libmingwex.a", "libgcc_eh.a", "libgcc.a"):
        return library[: -len(".a")]
    if library in ("libmingw32.a", "libmsvcrt.a", "libmoldname.a") or library.endswith(".o"):
        return "C run-time start-up (crt2, libmingw32, libmsvcrt)"
    return "import thunks (lib*32.a)"


def input_sections(map_text):
    """(section, size, file) for every input section placed in the image."""
    body = map_text.split("Linker script and memory map", 1)[1]
    pending = None
    for line in body.splitlines():
        if pending is not None:
            fields = line.split()
            if len(fields) >= 3 and fields[0].startswith("0x") and fields[1].startswith("0x"):
                yield pending, int(fields[1], 16), fields[2]
            pending = None
            continue
        match = re.match(r"^ (\.\S+|COMMON)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)", line)
        if match:
            yield match.group(1), int(match.group(2), 16), match.group(3)
        elif re.match(r"^ (\.\S+|COMMON)\s*$", line):
            pending = line.split()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree", nargs="?", default="build/windows")
    parser.add_argument("--members", type=int, default=12, help="list this many of the largest library members")
    args = parser.parse_args()
    shipped = os.path.join(args.tree, EXE)
    with tempfile.TemporaryDirectory() as scratch:
        out, map_file = os.path.join(scratch, "Vantorix.exe"), os.path.join(scratch, "Vantorix.map")
        subprocess.run(link_command(args.tree, out, map_file), shell=True, check=True, cwd=args.tree)
        with open(out, "rb") as relinked, open(shipped, "rb") as built:
            if relinked.read() != built.read():
                sys.exit(f"the relinked program differs from {shipped}: rebuild the tree first")
        size = os.path.getsize(out)
        with open(map_file, encoding="utf-8", errors="replace") as f:
            map_text = f.read()

    groups = collections.Counter()
    unwind = collections.Counter()
    members = collections.Counter()
    for section, length, path in input_sections(map_text):
        if section.startswith(".debug") or length == 0:
            continue
        group = "relocations (.reloc)" if section == ".reloc" else group_of(path)
        groups[group] += length
        if section == ".eh_frame":
            unwind[group] += length
        if path.startswith("/"):
            members[os.path.basename(path)] += length

    print(f"| part of `Vantorix.exe` ({size:,} B) | bytes | of it unwind tables (`.eh_frame`) |")
    print("|---|---:|---:|")
    for group, length in groups.most_common():
        print(f"| {group} | {length:,} | {unwind[group]:,} |")
    print(f"| the rest (PE headers, padding to the file alignment) | {size - sum(groups.values()):,} | |")
    if args.members:
        print()
        print(f"| largest library members | bytes |")
        print("|---|---:|")
        for member, length in members.most_common(args.members):
            print(f"| `{member}` | {length:,} |")


if __name__ == "__main__":
    main()
