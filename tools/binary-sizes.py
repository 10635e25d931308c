#!/usr/bin/env python3
"""What the bytes of a MinGW-linked binary are, read from its linker map.

    tools/binary-sizes.py MAP [MAP...] [--top N]

The windows preset links Zandor.exe and Tapline.dll with -Wl,-Map (beside
each binary: Zandor.map, Tapline.map). For each map this prints the bytes
of the sections kept in the binary (debug sections left out: the release
strips them) grouped by where they came from (our code, libjpeg-turbo, the
C++ runtime, the C runtime, import tables), then the largest object files.
Sizes are those of the sections, before the file's alignment.
"""
import collections
import os
import re
import sys

# Input section lines: " .text  0xADDR  0xSIZE  FILE" or the name alone on a
# line and the rest on the next.
ENTRY = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
NAME_ONLY = re.compile(r"^ (\S+)$")
NAME_AND_ENTRY = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\S+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+")

GROUPS = [
    ("Zandor's own code", re.compile(r"libzandor_\w+\.a\(|^[^(]+\.(obj|res)$")),
    ("libjpeg-turbo", re.compile(r"libjpeg\.a\(")),
    ("C++ runtime (libstdc++, libsupc++)", re.compile(r"lib(std|sup)c\+\+\.a\(")),
    ("GCC runtime (libgcc, libgcc_eh)", re.compile(r"libgcc(_eh)?\.a\(|crt(begin|end)\.o")),
    ("threads (libwinpthread)", re.compile(r"lib(win)?pthread\.a\(")),
    ("C runtime glue (mingw-w64)", re.compile(r"lib(mingw32|mingwex|moldname|msvcrt|ucrt\w*)\.a\(|crt2\.o|dllcrt2\.o")),
    ("import tables (Windows DLLs)", re.compile(r"\.a\(")),
    ("linker", re.compile(r".")),
]


def origin(path):
    for name, pattern in GROUPS:
        if pattern.search(path):
            return name
    return GROUPS[-1][0]


def short(path):
    m = re.search(r"([^/]+\.a)\(([^)]+)\)$", path)
    if m:
        return f"{m.group(1)}({m.group(2)})"
    return os.path.basename(path)


def read(map_path):
    kept = collections.Counter()
    by_file = collections.Counter()
    in_memory_map = False
    output = None
    pending = None
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not in_memory_map:
                in_memory_map = line.startswith("Linker script and memory map")
                continue
            m = OUTPUT.match(line)
            if m:
                output = m.group(1)
                pending = None
                continue
            if line.startswith("/DISCARD/"):
                output = "/DISCARD/"
                continue
            if output is None or output.startswith(".debug") or output == "/DISCARD/":
                continue
            m = NAME_AND_ENTRY.match(line)
            if m:
                size, path = int(m.group(3), 16), m.group(4)
            else:
                m = NAME_ONLY.match(line)
                if m and not line.strip().startswith(("*", "0x")):
                    pending = m.group(1)
                    continue
                m = ENTRY.match(line)
                if not (m and pending):
                    pending = None
                    continue
                pending = None
                size, path = int(m.group(2), 16), m.group(3)
            if size == 0 or path.startswith(("*", "0x")) or "=" in path:
                continue
            kept[origin(path)] += size
            by_file[short(path)] += size
    return kept, by_file


def main(argv):
    top = 15
    maps = []
    args = iter(argv)
    for a in args:
        if a == "--top":
            top = int(next(args))
        else:
            maps.append(a)
    if not maps:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for map_path in maps:
        kept, by_file = read(map_path)
        total = sum(kept.values())
        binary = os.path.splitext(map_path)[0]
        for ext in (".exe", ".dll"):
            if os.path.exists(binary + ext):
                binary += ext
                break
        print(f"{os.path.basename(binary)}: {total:,} bytes in sections (unstripped file "
              f"{os.path.getsize(binary):,} bytes)" if os.path.exists(binary) else
              f"{map_path}: {total:,} bytes in sections")
        for name, size in kept.most_common():
            print(f"  {size:>10,}  {100.0 * size / total:5.1f} %  {name}")
        print(f"  largest object files:")
        for name, size in by_file.most_common(top):
            print(f"  {size:>10,}  {name}")
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
