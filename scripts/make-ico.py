#!/usr/bin/env python3
"""Writes the program's icon file from the pixel table in src/app/Icons.cpp, so that
the tray pictures stay the one source of the art: make-ico.py ICONS_CPP PICTURE OUT.ico
(the picture as numbered there: 1..9 the dial, 10 offline)."""
import re
import struct
import sys

PALETTE = {"K": (0, 0, 0), "W": (255, 255, 255), "S": (192, 192, 192), "G": (128, 128, 128)}


def rows(source):
    table = re.search(r"kIconRows\[kIconSize\]\s*=\s*\{(.*?)\};", source, re.S).group(1)
    return re.findall(r'"([^"]*)"', table)


def colour(char, picture):
    if char == ".":
        return None
    if char in PALETTE:
        return PALETTE[char]
    if picture == 10:
        return (255, 0, 0)
    return (0, 0, 255) if int(char) <= picture - 1 else (192, 192, 192)


def image(art, picture, scale):
    size = len(art) * scale
    xor = bytearray()
    mask = bytearray()
    stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):  # bottom-up
        bits = 0
        line = bytearray()
        for x in range(size):
            c = colour(art[y // scale][x // scale], picture)
            line += bytes((0, 0, 0, 0)) if c is None else bytes((c[2], c[1], c[0], 255))
            bits = (bits << 1) | (1 if c is None else 0)
        xor += line
        mask += bits.to_bytes((size + 7) // 8, "big").ljust(stride, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return size, header + bytes(xor) + bytes(mask)


def main():
    source, picture, out = open(sys.argv[1]).read(), int(sys.argv[2]), sys.argv[3]
    art = rows(source)
    images = [image(art, picture, scale) for scale in (1, 2, 3)]  # 16, 32 and 48 pixels
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in images:
        data += blob
    with open(out, "wb") as f:
        f.write(data)


main()
