#!/usr/bin/env python3
"""Writes SciPy's raccoon face (raw RGB, bzip2-compressed) as a PNG.
   raccoon.py face.dat out.png"""
import bz2
import struct
import sys
import zlib

WIDTH, HEIGHT = 1024, 768
with open(sys.argv[1], "rb") as f:
    pixels = bz2.decompress(f.read())
if len(pixels) != WIDTH * HEIGHT * 3:
    sys.exit(f"{sys.argv[1]}: {len(pixels)} bytes, expected {WIDTH * HEIGHT * 3}")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


row = WIDTH * 3
# Filter type 0 (none) before each row.
raw = b"".join(b"\0" + pixels[y * row:(y + 1) * row] for y in range(HEIGHT))
with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
    f.write(chunk(b"IEND", b""))
