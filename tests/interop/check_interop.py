#!/usr/bin/env python3
"""Compound files between this library and independent tools.

1. olefile reads the file compound_tool writes: every name, kind and byte.
2. compound_tool reads a file that libgsf's `gsf createole` wrote from a
   folder tree, and unpacks it to the same tree.
"""
import os
import shutil
import subprocess
import sys

import olefile


def pattern(size, seed):
    return bytes((i * 131 + seed * 17 + i // 251) & 0xFF for i in range(size))


# name -> bytes (a stream) or dict (a storage); what compound_tool writes.
SAMPLE = {
    "Talvex_Mission": pattern(300, 6),
    "Empty": {},
    "Outer": {
        "zero": b"",
        "one": pattern(1, 1),
        "Inner": {"4095": pattern(4095, 2), "4096": pattern(4096, 3), "Empty too": {}},
        "4097": pattern(4097, 4),
    },
    "large": pattern(3 << 20, 5),
}


def flatten(tree, prefix=()):
    for name, value in tree.items():
        path = prefix + (name,)
        yield path, value
        if isinstance(value, dict):
            yield from flatten(value, path)


def check_olefile_reads(tool, work):
    path = os.path.join(work, "written.cfb")
    subprocess.run([tool, "write", path], check=True)
    # Any defect olefile notices in the structure fails the check.
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    found = {tuple(entry) for entry in ole.listdir(streams=True, storages=True)}
    expected = {path for path, _ in flatten(SAMPLE)}
    problems = []
    if found != expected:
        problems.append(f"names differ: missing {sorted(expected - found)}, extra {sorted(found - expected)}")
    for entry, value in flatten(SAMPLE):
        if entry not in found:
            continue
        kind = ole.get_type(list(entry))
        if isinstance(value, dict):
            if kind != olefile.STGTY_STORAGE:
                problems.append(f"{'/'.join(entry)}: kind {kind}, expected a storage")
        elif kind != olefile.STGTY_STREAM:
            problems.append(f"{'/'.join(entry)}: kind {kind}, expected a stream")
        else:
            data = ole.openstream(list(entry)).read()
            if data != value:
                problems.append(f"{'/'.join(entry)}: {len(data)} bytes differ from the {len(value)} written")
    ole.close()
    return problems


def make_tree(folder, tree):
    os.makedirs(folder)
    for name, value in tree.items():
        path = os.path.join(folder, name)
        if isinstance(value, dict):
            make_tree(path, value)
        else:
            with open(path, "wb") as f:
                f.write(value)


def read_tree(folder):
    tree = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            tree[name] = read_tree(path)
        else:
            with open(path, "rb") as f:
                tree[name] = f.read()
    return tree


def check_reads_gsf(tool, work):
    gsf = shutil.which("gsf")
    if not gsf:
        return ["the gsf tool (Debian libgsf-bin) is not installed"]
    # A smaller tree: gsf adds files one by one.
    tree = {key: SAMPLE[key] for key in ("Talvex_Mission", "Empty", "Outer")}
    source = os.path.join(work, "source")
    make_tree(source, tree)
    made = os.path.join(work, "gsf.cfb")
    subprocess.run([gsf, "createole", made] + [os.path.join(source, name) for name in sorted(tree)],
                   check=True, stdout=subprocess.DEVNULL)
    unpacked = os.path.join(work, "unpacked")
    subprocess.run([tool, "unpack", made, unpacked], check=True)
    if read_tree(unpacked) != tree:
        return ["the file gsf wrote unpacks to a different tree"]
    return []


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    problems = check_olefile_reads(tool, work) + check_reads_gsf(tool, work)
    for problem in problems:
        print(problem)
    print("interop: " + ("ok" if not problems else f"{len(problems)} problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
