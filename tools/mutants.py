#!/usr/bin/env python3
"""Plants each fault of tools/mutants.txt in turn in a copy of the committed
tree and runs the tests named for it; a fault the tests let through is a
gap in them. docs/mutants.md has the list's format.

Usage: tools/mutants.py [NAME ...]   (no names: every mutant of the list)

The copy is build/mutants/src, brought up to the commit (HEAD) file by file
so that files that did not change keep their times, and its own build folders
stay from run to run: a run builds again only what the faults touch. The
developer's own tree and build folders are never written.
"""

import os
import re
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LIST = ROOT / "tools" / "mutants.txt"
WORK = ROOT / "build" / "mutants"
SRC = WORK / "src"
JOBS = os.environ.get("ZANDOR_MUTANTS_JOBS", "2")
# A planted fault may make a test wait for what never comes.
TEST_TIMEOUT = os.environ.get("ZANDOR_MUTANTS_TEST_TIMEOUT", "300")


@dataclass
class Mutant:
    name: str
    line: int
    fields: dict = field(default_factory=dict)
    old: str = ""
    new: str = ""


def parse(text):
    """The list: blocks opened by "## name", with "key: value" lines and one
    <<<<<<< old / ======= / >>>>>>> new replacement whose text is verbatim."""
    mutants = []
    lines = text.splitlines(keepends=True)
    i = 0
    current = None
    while i < len(lines):
        line = lines[i]
        stripped = line.rstrip("\n")
        if stripped.startswith("## "):
            current = Mutant(stripped[3:].strip(), i + 1)
            mutants.append(current)
        elif stripped == "<<<<<<< old":
            if current is None:
                raise SystemExit(f"{LIST}:{i + 1}: a replacement outside a mutant")
            old, new = [], []
            part = old
            i += 1
            while i < len(lines) and lines[i].rstrip("\n") != ">>>>>>> new":
                if lines[i].rstrip("\n") == "=======" and part is old:
                    part = new
                else:
                    part.append(lines[i])
                i += 1
            if i == len(lines) or part is old:
                raise SystemExit(f"{LIST}:{current.line}: {current.name}: an unfinished replacement")
            current.old, current.new = "".join(old), "".join(new)
        elif current is not None and re.match(r"^[a-z]+: ", stripped):
            key, value = stripped.split(": ", 1)
            current.fields[key] = value.strip()
        elif stripped and not stripped.startswith("#") and current is not None:
            raise SystemExit(f"{LIST}:{i + 1}: {current.name}: cannot read \"{stripped}\"")
        i += 1
    for m in mutants:
        for key in ("file", "preset", "build", "tests", "breaks"):
            if key not in m.fields:
                raise SystemExit(f"{LIST}:{m.line}: {m.name}: no \"{key}:\"")
        if not m.old:
            raise SystemExit(f"{LIST}:{m.line}: {m.name}: no old text")
    names = [m.name for m in mutants]
    for n in names:
        if names.count(n) > 1:
            raise SystemExit(f"{LIST}: the name {n} is used twice")
    return mutants


def git(*args, capture=True):
    return subprocess.run(["git", "-C", str(ROOT), *args], check=True, capture_output=capture).stdout


def sync_copy():
    """Makes build/mutants/src hold exactly the committed tree, writing only
    the files whose bytes differ and leaving its build folder alone."""
    SRC.mkdir(parents=True, exist_ok=True)
    listing = git("ls-tree", "-r", "-z", "HEAD").split(b"\0")
    wanted = {}
    for entry in filter(None, listing):
        meta, path = entry.split(b"\t", 1)
        mode, kind, obj = meta.split()
        if kind != b"blob":
            continue
        wanted[path.decode()] = (obj.decode(), mode == b"100755")
    blobs = batch_read([obj for obj, _ in wanted.values()])
    for path, (obj, executable) in wanted.items():
        target = SRC / path
        data = blobs[obj]
        if not target.is_file() or target.read_bytes() != data:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
        want_mode = 0o755 if executable else 0o644
        if target.stat().st_mode & 0o777 != want_mode:
            target.chmod(want_mode)
    for dirpath, dirnames, filenames in os.walk(SRC):
        rel_dir = Path(dirpath).relative_to(SRC)
        if rel_dir == Path("."):
            dirnames[:] = [d for d in dirnames if d not in ("build", ".git")]
        for name in filenames:
            rel = (rel_dir / name).as_posix()
            if rel not in wanted:
                (Path(dirpath) / name).unlink()


def batch_read(objects):
    proc = subprocess.Popen(["git", "-C", str(ROOT), "cat-file", "--batch"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE)
    out, _ = proc.communicate("".join(o + "\n" for o in objects).encode())
    blobs = {}
    pos = 0
    while pos < len(out):
        header_end = out.index(b"\n", pos)
        obj, _, size = out[pos:header_end].decode().split()
        start = header_end + 1
        blobs[obj] = out[start:start + int(size)]
        pos = start + int(size) + 1
    return blobs


def run(cmd, log):
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        return subprocess.run(cmd, cwd=SRC, stdout=out, stderr=subprocess.STDOUT).returncode


configured = set()


def build(preset, targets, log):
    if preset not in configured:
        if run(["cmake", "--preset", preset], log) != 0:
            return False
        configured.add(preset)
    return run(["cmake", "--build", "--preset", preset, "-j", JOBS, "--target", *targets], log) == 0


def try_mutant(m, log_dir):
    """caught / not caught / no longer applies, and a word on why."""
    path = SRC / m.fields["file"]
    if not path.is_file():
        return "no longer applies", "no file " + m.fields["file"]
    original = path.read_bytes()
    text = original.decode("utf-8")
    found = text.count(m.old)
    if found != 1:
        return "no longer applies", ("old text not found" if found == 0 else f"old text found {found} times")
    log = log_dir / (m.name + ".log")
    log.unlink(missing_ok=True)
    preset = m.fields["preset"]
    targets = m.fields["build"].split()
    # The clean tree first, so that a build that fails is the fault's.
    if not build(preset, targets, log):
        return "no longer applies", f"the clean tree does not build (see {log})"
    ctest = ["ctest", "--preset", preset, "-R", m.fields["tests"], "--no-tests=error", "--timeout", TEST_TIMEOUT]
    # The tests must pass without the fault, or their failure with it says nothing.
    if run(ctest, log) != 0:
        with open(log, "rb") as f:
            said = f.read().decode("utf-8", "replace")
        if "No tests were found" in said:
            return "no longer applies", f"no test matches {m.fields['tests']}"
        return "no longer applies", f"its tests fail on the clean tree (see {log})"
    with open(log, "ab") as f:
        f.write(b"\n=== the fault planted ===\n")
    path.write_bytes(text.replace(m.old, m.new, 1).encode("utf-8"))
    try:
        if not build(preset, targets, log):
            return "no longer applies", f"does not build (see {log})"
        status = run(ctest, log)
        with open(log, "rb") as f:
            tail = f.read().decode("utf-8", "replace").split("=== the fault planted ===")[-1]
        if status == 0:
            return "not caught", f"the tests passed (see {log})"
        failed = re.findall(r"^\s*\d+ - (\S+)", tail.split("The following tests FAILED:")[-1], re.M)
        if not failed:
            return "caught", "by ctest"
        return "caught", "by " + failed[0] + (f" and {len(failed) - 1} more" if len(failed) > 1 else "")
    finally:
        path.write_bytes(original)


def main():
    mutants = parse(LIST.read_text(encoding="utf-8"))
    if sys.argv[1:]:
        unknown = set(sys.argv[1:]) - {m.name for m in mutants}
        if unknown:
            raise SystemExit("no such mutant: " + ", ".join(sorted(unknown)))
        mutants = [m for m in mutants if m.name in sys.argv[1:]]
    started = time.monotonic()
    sync_copy()
    log_dir = WORK / "logs"
    log_dir.mkdir(parents=True, exist_ok=True)
    tally = {"caught": 0, "not caught": 0, "no longer applies": 0}
    width = max(len(m.name) for m in mutants)
    for m in mutants:
        began = time.monotonic()
        verdict, why = try_mutant(m, log_dir)
        tally[verdict] += 1
        print(f"{m.name:<{width}}  {verdict:<17}  {time.monotonic() - began:6.0f} s  {why}", flush=True)
    minutes, seconds = divmod(int(time.monotonic() - started), 60)
    print(f"time: {minutes} min {seconds} s")
    print(f"mutants: {tally['caught']} caught, {tally['not caught']} not caught, "
          f"{tally['no longer applies']} no longer apply")
    return 1 if tally["not caught"] else 0


if __name__ == "__main__":
    sys.exit(main())
