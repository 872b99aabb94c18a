#!/usr/bin/env python3
"""Builds a reproducible folder tree for timing duplicate finders.

The same seed always gives the same names, sizes and bytes. With the default
scale the tree holds about 24,000 files and 3 GB:
  - files of unique size (never need a read),
  - many files of one size with different contents, some differing in their
    first bytes, some only in the middle (same first and last 16 KiB),
  - groups of two to six identical files, small ones and a few large ones,
  - empty files.

With --flat FOLDERS FILES it builds instead the tree the walk is timed on:
FOLDERS folders of FILES files each, every file 1 to 200 bytes (so nearly every
file shares its size with many others and must be read).

usage: make_tree.py ROOT [--seed N] [--scale F] [--flat FOLDERS FILES]
ROOT must not exist yet (or be empty); a file ROOT.done records the parameters.
"""

import argparse
import os
import random
import sys

KIB = 1024
MIB = 1024 * KIB
EDGE = 16 * KIB


class TreeWriter:
    """Writes files into a nested folder layout chosen from the seeded generator."""

    def __init__(self, root, rng):
        self.root = root
        self.rng = rng
        self.count = 0
        self.bytes = 0

    def random_folder(self):
        depth = self.rng.randint(1, 4)
        parts = [f"d{self.rng.randint(0, 39):02d}"]
        parts += [f"s{self.rng.randint(0, 9)}" for _ in range(depth - 1)]
        return os.path.join(self.root, *parts)

    def write(self, kind, content):
        folder = self.random_folder()
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"{kind}{self.count:06d}.bin")
        with open(path, "wb") as file:
            file.write(content)
        self.count += 1
        self.bytes += len(content)


def random_bytes(rng, size):
    chunks = []
    while size > 0:
        step = min(size, MIB)
        chunks.append(rng.randbytes(step))
        size -= step
    return b"".join(chunks)


def write_unique_sizes(writer, rng, count):
    sizes = rng.sample(range(1, 128 * KIB), count)
    for size in sizes:
        writer.write("u", random_bytes(rng, size))


def write_same_size_different_heads(writer, rng, count):
    sizes = [512, 4 * KIB, 16 * KIB, 64 * KIB, 100 * KIB, 200 * KIB]
    for i in range(count):
        writer.write("h", random_bytes(rng, sizes[i % len(sizes)]))


def write_same_size_same_edges(writer, rng, count, size):
    # Only a full read tells these apart: first and last 16 KiB are shared.
    head = random_bytes(rng, EDGE)
    tail = random_bytes(rng, EDGE)
    for _ in range(count):
        writer.write("m", head + random_bytes(rng, size - 2 * EDGE) + tail)


def write_identical_groups(writer, rng, count, low, high):
    for _ in range(count):
        content = random_bytes(rng, rng.randint(low, high))
        for _ in range(rng.randint(2, 6)):
            writer.write("g", content)


def write_empty_files(writer, count):
    for _ in range(count):
        writer.write("e", b"")


def build(root, seed, scale):
    rng = random.Random(seed)
    writer = TreeWriter(root, rng)

    def scaled(n):
        return max(1, int(n * scale))

    write_unique_sizes(writer, rng, scaled(8000))
    write_same_size_different_heads(writer, rng, scaled(7000))
    write_same_size_same_edges(writer, rng, scaled(1500), 192 * KIB)
    write_same_size_same_edges(writer, rng, scaled(40), 8 * MIB)
    write_identical_groups(writer, rng, scaled(1800), 1, 256 * KIB)
    write_identical_groups(writer, rng, scaled(12), 8 * MIB, 24 * MIB)
    write_empty_files(writer, scaled(500))
    return writer


def build_flat(root, seed, folders, files):
    """FOLDERS folders f0000 ... of FILES files n000000.dat ... of 1 to 200 bytes."""
    rng = random.Random(seed)
    count = 0
    total = 0
    flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL
    for folder in range(folders):
        path = os.path.join(root, f"f{folder:04d}")
        os.mkdir(path)
        for _ in range(files):
            size = rng.randint(1, 200)
            fd = os.open(os.path.join(path, f"n{count:06d}.dat"), flags, 0o644)
            os.write(fd, rng.randbytes(size))
            os.close(fd)
            count += 1
            total += size
    return count, total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--seed", type=int, default=20261214)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--flat", type=int, nargs=2, metavar=("FOLDERS", "FILES"))
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    if os.path.exists(root) and os.listdir(root):
        sys.exit(f"make_tree.py: {root} exists and is not empty")
    os.makedirs(root, exist_ok=True)
    if args.flat:
        count, total = build_flat(root, args.seed, *args.flat)
        layout = f"flat={args.flat[0]}x{args.flat[1]}"
    else:
        writer = build(root, args.seed, args.scale)
        count, total, layout = writer.count, writer.bytes, f"scale={args.scale}"
    with open(root + ".done", "w") as marker:
        marker.write(f"seed={args.seed} {layout} files={count} bytes={total}\n")
    print(f"{root}: {count} files, {total / 1e9:.2f} GB")


if __name__ == "__main__":
    main()
