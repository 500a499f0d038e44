#!/usr/bin/env python3
"""Draws the particle sprite: a soft white puff on a clear background, for smoke, spray and sparks.

The colour is white so that a particle system's colours tint it; the alpha falls off smoothly from
the centre, with a brighter core. Writes a 32 x 32 RGBA PNG with nothing but the standard library:
    python3 tools/particlegen/make_particle.py content/Assets/Textures/ParticleSoft.png
"""
import math
import struct
import sys
import zlib

SIZE = 32


def alpha(x, y):
    """Coverage of the puff at the pixel centre (x, y): a smooth falloff plus a small bright core."""
    half = SIZE / 2.0
    r = math.hypot(x + 0.5 - half, y + 0.5 - half) / half
    if r >= 1.0:
        return 0.0
    falloff = (1.0 - r * r) ** 2
    core = max(0.0, 1.0 - r / 0.35) ** 2
    return min(1.0, 0.8 * falloff + 0.4 * core)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_particle.py OUTPUT.png")
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [255, 255, 255, int(round(alpha(x, y) * 255))]
        rows.append(row)
    with open(sys.argv[1], "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
