#!/usr/bin/env python3
"""Makes the art of the explosion and texture-animation effects, with nothing but the standard library:

    python3 tools/effectgen/make_effect_assets.py content/Assets

  Textures/ExplosionSheet.png  a 4 x 4 sprite sheet (32 x 32 cells, read left to right, top to
                               bottom) of a fireball that swells from a white-hot core through
                               orange to a dark, thinning cloud of smoke
  Textures/ScrollStripes.png   32 x 32 diagonal stripes that tile, for a scrolling texture
  Models/SpriteCell.obj, .mtl  one upright quad, 1 x 1, facing -Z (toward a camera that looks
                               along +Z), whose texture coordinates cover one cell of a 4 x 4
                               sheet: the texture offset picks the cell
"""
import math
import os
import struct
import sys
import zlib

CELL = 32
COLS = ROWS = 4
FRAMES = COLS * ROWS


def png(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..1."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ramp(stops, t):
    """Colour at t along (position, colour) stops."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


HEAT = [(0.0, (1.0, 1.0, 0.85)), (0.25, (1.0, 0.85, 0.3)), (0.55, (1.0, 0.45, 0.08)),
        (0.8, (0.45, 0.15, 0.05)), (1.0, (0.2, 0.18, 0.17))]


def fireball(frame, u, v):
    """Cell pixel at (u, v) in -1..1 of the given frame."""
    t = frame / (FRAMES - 1)
    r = math.hypot(u, v)
    angle = math.atan2(v, u)
    # A lumpy edge that turns as the ball swells.
    lumps = 0.035 * math.sin(3 * angle + 3 * t) + 0.025 * math.sin(7 * angle - 5 * t) + 0.015 * math.sin(13 * angle + 2)
    radius = 0.4 + 0.52 * math.sqrt(t) + lumps
    if r >= radius:
        return (0.0, 0.0, 0.0, 0.0)
    depth = r / radius                       # 0 at the centre, 1 at the edge
    heat = min(1.0, t * 1.1 + depth * 0.45)  # the core cools last
    colour = ramp(HEAT, heat)
    edge = min(1.0, (1.0 - depth) * 3.0)
    alpha = edge * min(1.0, 1.25 * (1.0 - t) ** 0.5)
    return colour + (alpha,)


def sheet(x, y):
    col, row = x // CELL, y // CELL
    u = ((x % CELL) + 0.5) / CELL * 2 - 1
    v = ((y % CELL) + 0.5) / CELL * 2 - 1
    return fireball(row * COLS + col, u, v)


def stripes(x, y):
    # Stripes along the diagonal: 4 stripes across the tile, so the tile repeats seamlessly.
    s = 0.5 + 0.5 * math.cos(2 * math.pi * (x + y) * 4 / 32)
    return lerp((0.08, 0.25, 0.45), (0.55, 0.9, 1.0), s) + (1.0,)


def sprite_cell_obj():
    cw, ch = 1.0 / COLS, 1.0 / ROWS
    # Texture v is stored upside down (the reader keeps 1 - v): the image's top row is at the top.
    lines = [
        "# Written by tools/effectgen/make_effect_assets.py.",
        "mtllib SpriteCell.mtl",
        "g SpriteCell",
        "usemtl SpriteCell",
        "v -0.5 -0.5 0", "v 0.5 -0.5 0", "v 0.5 0.5 0", "v -0.5 0.5 0",
        "vt 0 %g 0" % (1 - ch), "vt %g %g 0" % (cw, 1 - ch), "vt %g 1 0" % cw, "vt 0 1 0",
        "vn 0 0 -1", "vn 0 0 -1", "vn 0 0 -1", "vn 0 0 -1",
        "f 1/1/1 2/2/2 3/3/3",
        "f 1/1/1 3/3/3 4/4/4",
    ]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_effect_assets.py ASSETS_DIR")
    assets = sys.argv[1]
    textures = os.path.join(assets, "Textures")
    models = os.path.join(assets, "Models")
    with open(os.path.join(textures, "ExplosionSheet.png"), "wb") as f:
        f.write(png(CELL * COLS, CELL * ROWS, sheet))
    with open(os.path.join(textures, "ScrollStripes.png"), "wb") as f:
        f.write(png(32, 32, stripes))
    with open(os.path.join(models, "SpriteCell.obj"), "w") as f:
        f.write(sprite_cell_obj())
    with open(os.path.join(models, "SpriteCell.mtl"), "w") as f:
        f.write("# Written by tools/effectgen/make_effect_assets.py.\nnewmtl SpriteCell\nmap_Ka ExplosionSheet.png\n")


if __name__ == "__main__":
    main()
