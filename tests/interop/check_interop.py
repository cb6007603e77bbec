#!/usr/bin/env python3
"""Compound files between this library and independent tools.

1. olefile reads the file compound_tool writes: every name, kind and byte.
2. compound_tool reads a file that libgsf's `gsf createole` wrote from a
   folder tree, and unpacks it to the same tree.
3. compound_tool reads a file written here byte by byte, without libgsf
   (olefile checks that file first).
"""
import os
import shutil
import struct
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


FREE, END, TABLE = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NONE = 0xFFFFFFFF


def hand_made_file(small, big):
    """A compound file of 512-byte sectors holding an empty storage "Empty"
    and a storage "Outer" with a stream "small" (in small sectors) and a
    stream "big". Sectors: 0 sector table, 1-2 directory, 3 small-sector
    table, 4 the small sectors, 5 on the big stream."""
    assert len(small) <= 128 and 4096 <= len(big)
    big_sectors = (len(big) + 511) // 512
    table = [TABLE, 2, END, END, END] + [6 + i for i in range(big_sectors - 1)] + [END]
    table += [FREE] * (128 - len(table))
    header = bytearray(512)
    header[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", header, 0x28, 0, 1, 1, 0, 4096, 3, 1, END, 0)
    struct.pack_into("<109I", header, 0x4C, 0, *([FREE] * 108))

    directory = bytearray(1024)

    def entry(index, name, kind, left, right, child, start, size):
        at = index * 128
        encoded = name.encode("utf-16-le") + b"\0\0"
        directory[at:at + len(encoded)] = encoded
        struct.pack_into("<HBB", directory, at + 0x40, len(encoded), kind, 1)
        struct.pack_into("<III", directory, at + 0x44, left, right, child)
        struct.pack_into("<IQ", directory, at + 0x74, start, size)

    # Siblings ordered by name length, then by upper-case name.
    entry(0, "Root Entry", 5, NONE, NONE, 1, 4, 128)
    entry(1, "Empty", 1, NONE, 2, NONE, 0, 0)
    entry(2, "Outer", 1, NONE, NONE, 3, 0, 0)
    entry(3, "big", 2, NONE, 4, NONE, 5, len(big))
    entry(4, "small", 2, NONE, NONE, NONE, 0, len(small))
    for index in range(5, 8):
        struct.pack_into("<III", directory, index * 128 + 0x44, NONE, NONE, NONE)

    small_table = [1, END] + [FREE] * 126
    return (bytes(header) + struct.pack("<128I", *table) + bytes(directory) +
            struct.pack("<128I", *small_table) + small.ljust(512, b"\0") +
            big.ljust(big_sectors * 512, b"\0"))


def check_reads_hand_made(tool, work):
    small, big = pattern(100, 7), pattern(5000, 8)
    made = os.path.join(work, "hand.cfb")
    with open(made, "wb") as f:
        f.write(hand_made_file(small, big))
    ole = olefile.OleFileIO(made, raise_defects=olefile.DEFECT_INCORRECT)
    ok = ole.openstream(["Outer", "small"]).read() == small and ole.openstream(["Outer", "big"]).read() == big
    ole.close()
    if not ok:
        return ["olefile does not read the hand-made file as meant"]
    unpacked = os.path.join(work, "hand")
    subprocess.run([tool, "unpack", made, unpacked], check=True)
    if read_tree(unpacked) != {"Empty": {}, "Outer": {"small": small, "big": big}}:
        return ["the hand-made file unpacks to a different tree"]
    return []


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    problems = check_olefile_reads(tool, work) + check_reads_gsf(tool, work) + check_reads_hand_made(tool, work)
    for problem in problems:
        print(problem)
    print("interop: " + ("ok" if not problems else f"{len(problems)} problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
