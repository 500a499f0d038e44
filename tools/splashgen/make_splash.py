#!/usr/bin/env python3
"""Draws the game's splash image: a ship's wheel over a night sea, no text.

Writes an RGB PNG (480 x 270 by default) with nothing but the standard library:
    python3 tools/splashgen/make_splash.py content/Assets/Textures/Splash.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 480, 270
HORIZON = 196
WHEEL_X, WHEEL_Y = 240.0, 112.0


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def coverage(distance):
    """Anti-aliased coverage of a shape from the signed distance (pixels) of a pixel centre."""
    return min(1.0, max(0.0, 0.5 - distance))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


SPOKES = []
for k in range(8):
    angle = math.radians(22.5 + 45.0 * k)
    SPOKES.append((math.cos(angle), math.sin(angle)))


def wheel_distance(px, py):
    """Signed distance to the wheel: rim, hub, eight spokes and their handles."""
    x, y = px - WHEEL_X, py - WHEEL_Y
    r = math.hypot(x, y)
    d = abs(r - 62.0) - 6.0                      # rim
    d = min(d, r - 15.0)                         # hub
    for cx, cy in SPOKES:
        d = min(d, segment_distance(x, y, 0.0, 0.0, cx * 80.0, cy * 80.0) - 3.5)
        d = min(d, math.hypot(x - cx * 86.0, y - cy * 86.0) - 6.5)  # handle knob
    return d


def wheel_inner_distance(px, py):
    """Signed distance to the darker details drawn on the wheel: the rim's groove and the hub's eye."""
    x, y = px - WHEEL_X, py - WHEEL_Y
    r = math.hypot(x, y)
    return min(abs(r - 62.0) - 1.2, r - 5.0)


def wave_height(x, band):
    phase = band * 1.7
    return (HORIZON + 14 + band * 18
            + 3.0 * math.sin(x * 0.045 + phase)
            + 1.5 * math.sin(x * 0.11 + phase * 2.3))


def pixel(px, py):
    # Sky: deep navy at the top to a dim teal glow at the horizon.
    if py < HORIZON:
        t = py / HORIZON
        colour = mix((8, 16, 34), (24, 62, 84), t * t)
        # A soft glow behind the wheel.
        glow = max(0.0, 1.0 - math.hypot(px - WHEEL_X, py - WHEEL_Y) / 150.0)
        colour = mix(colour, (58, 96, 110), 0.45 * glow * glow)
    else:
        t = (py - HORIZON) / (HEIGHT - HORIZON)
        colour = mix((14, 44, 62), (5, 18, 30), t)
        # Crests of three rolling waves.
        for band in range(3):
            d = abs(py - wave_height(px, band)) - 1.2
            colour = mix(colour, (70, 140, 156), 0.8 * coverage(d) * (1.0 - band * 0.25))

    # The wheel, gold with a light from the upper left, and its shadow on the water.
    d = wheel_distance(px, py)
    cover = coverage(d)
    if cover > 0.0:
        shade = 0.5 + 0.5 * ((WHEEL_X - px) * 0.6 + (WHEEL_Y - py)) / 110.0
        shade = min(1.0, max(0.0, shade))
        gold = mix((150, 96, 32), (238, 190, 96), shade)
        gold = mix(gold, (92, 56, 20), coverage(wheel_inner_distance(px, py)))
        colour = mix(colour, gold, cover)
    return colour


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows):
    raw = bytearray()
    previous = bytes(WIDTH * 3)
    for row in rows:
        # Per row, the "Up" or "Sub" filter, whichever leaves the smaller residue.
        up = bytes((row[i] - previous[i]) & 0xFF for i in range(len(row)))
        sub = bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(len(row)))
        def cost(data):
            return sum(b if b < 128 else 256 - b for b in data)
        if cost(up) <= cost(sub):
            raw += b"\x02" + up
        else:
            raw += b"\x01" + sub
        previous = row
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_splash.py OUTPUT.png")
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x + 0.5, y + 0.5)
            row += bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5)))
        rows.append(bytes(row))
    with open(sys.argv[1], "wb") as out:
        out.write(encode_png(rows))


if __name__ == "__main__":
    main()
