#!/usr/bin/env python3
"""Copies files out of Qt binary resource bundles (.rcc), as GCompris ships
   its photos.
   resource.py OUT_DIR BUNDLE.rcc:/path/in/bundle[=name] ..."""
import os
import struct
import sys
import zlib


def files(bundle):
    """Yields (path, bytes) for every file in a .rcc bundle."""
    data = open(bundle, "rb").read()
    if data[:4] != b"qres":
        sys.exit(f"{bundle}: not a Qt resource bundle")
    version, tree, payload, names = struct.unpack(">IIII", data[4:20])
    node_size = 22 if version >= 2 else 14

    def name(offset):
        (length,) = struct.unpack(">H", data[names + offset:names + offset + 2])
        # Length, then a hash, then UTF-16 text.
        start = names + offset + 6
        return data[start:start + 2 * length].decode("utf-16-be")

    def walk(index, prefix):
        at = tree + index * node_size
        name_offset, flags = struct.unpack(">IH", data[at:at + 6])
        here = name(name_offset) if index else ""
        if flags & 2:  # a folder
            count, first = struct.unpack(">II", data[at + 6:at + 14])
            for child in range(first, first + count):
                yield from walk(child, prefix + here + "/")
            return
        (offset,) = struct.unpack(">I", data[at + 10:at + 14])
        (size,) = struct.unpack(">I", data[payload + offset:payload + offset + 4])
        blob = data[payload + offset + 4:payload + offset + 4 + size]
        if flags & 4:
            sys.exit(f"{bundle}: {prefix}{here} is zstd-compressed, which this script does not read")
        if flags & 1:  # zlib, after the uncompressed length
            blob = zlib.decompress(blob[4:])
        yield prefix + here, blob

    yield from walk(0, "")


out_dir = sys.argv[1]
os.makedirs(out_dir, exist_ok=True)
cache = {}
for request in sys.argv[2:]:
    bundle, _, wanted = request.partition(":")
    wanted, _, rename = wanted.partition("=")
    if bundle not in cache:
        cache[bundle] = dict(files(bundle))
    if wanted not in cache[bundle]:
        sys.exit(f"{bundle}: no {wanted}")
    target = os.path.join(out_dir, rename or os.path.basename(wanted))
    with open(target, "wb") as f:
        f.write(cache[bundle][wanted])
