#!/usr/bin/env python3
"""Makes the art of the water, weather, light and icon effects, with nothing but the standard library:

    python3 tools/weathergen/make_weather_assets.py content/Assets WORKDIR

Into content/Assets/Textures (white sprites are tinted by their particle system or renderer colour):
  BowSplash.png       32 x 32   a burst of spray: a soft core with droplets flung outward
  FoamPatch.png       128 x 128 a patch of foam for the water projector: blots of froth, at most
                                half opaque, thinning to nothing at a ragged round edge (no
                                straight edge, so patches laid over each other never show a tile)
  RainDrop.png        8 x 64    a falling streak, brightest at its lower end
  Ripple.png          64 x 64   a thin ring with a fainter inner ring, clear inside and out
  LensFlare1.png      64 x 64   the bright glow of the sun with four soft rays
  LensFlare2.png      64 x 64   a pale halo ring
  LensFlare3.png      64 x 64   a soft hexagon, as an iris throws it
  Fish.png            128 x 64  a silver-blue fish seen from the side, nose to the right
  IconCoin.png        64 x 64   a gold coin with a raised rim and an anchor stamped on it
  UI_StormWarning.png 64 x 64   a yellow warning triangle with a black lightning bolt
  StormClouds.png     128 x 128 dark storm cloud that tiles both ways
Into content/Assets/Models:
  StormShapes.obj, .mtl  two quads: "Card", upright 1 x 1 facing -Z with the whole texture on it
                         (the leaping fish, the icons), and "CloudDeck", 1 x 1 lying flat and
                         facing down, its texture repeated 10 times each way (the storm's ceiling)
Into WORKDIR (tools/make_weather_assets.sh turns them into Textures/StormSky.dds):
  StormSky_px.tga ... StormSky_nz.tga  32 x 32 faces of the storm's sky cube (+X, -X, +Y, -Y, +Z,
                                       -Z, as tools/seagen orders them): a low grey overcast,
                                       darkest overhead, a pale gap on the horizon where the sun
                                       breaks through (low, ahead and to the left), and a dark sea
                                       below
The output is the same on every run: the noise is seeded.
"""
import math
import os
import random
import struct
import sys

# The PNG writer of the effect sprites' generator (no bytecode cache left in its folder).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "effectgen"))
from make_effect_assets import png  # noqa: E402


def clamp01(v):
    return max(0.0, min(1.0, v))


def centred(i, n):
    """The centre of texel i of n along an axis, from -1 at one edge to 1 at the other."""
    return (i + 0.5) / n * 2 - 1


def smooth(edge0, edge1, x):
    t = clamp01((x - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def tga(size, pixel):
    """An uncompressed 32-bit TGA, top row first; pixel(x, y) gives (r, g, b) in 0..1."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    body = bytearray()
    for y in range(size):
        for x in range(size):
            r, g, b = pixel(x, y)
            body += bytes((int(round(clamp01(b) * 255)), int(round(clamp01(g) * 255)),
                           int(round(clamp01(r) * 255)), 255))
    return header + bytes(body)


class TileNoise:
    """Value noise on a lattice of `cells` per side that wraps, so a texture made of it tiles."""

    def __init__(self, cells, seed):
        rng = random.Random(seed)
        self.cells = cells
        self.values = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        """u, v in [0, 1): the smoothly interpolated lattice value."""
        x = u * self.cells
        y = v * self.cells
        x0 = int(math.floor(x)) % self.cells
        y0 = int(math.floor(y)) % self.cells
        fx = x - math.floor(x)
        fy = y - math.floor(y)
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        x1 = (x0 + 1) % self.cells
        y1 = (y0 + 1) % self.cells
        a = self.values[y0][x0] + (self.values[y0][x1] - self.values[y0][x0]) * fx
        b = self.values[y1][x0] + (self.values[y1][x1] - self.values[y1][x0]) * fx
        return a + (b - a) * fy


def fractal(layers, u, v):
    """Sum of noise layers (each a TileNoise and its weight), normalised to 0..1."""
    total = sum(w for _, w in layers)
    return sum(n.at(u, v) * w for n, w in layers) / total


# ---- sprites ------------------------------------------------------------------------------------

def bow_splash():
    size = 32
    rng = random.Random(7)
    drops = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.35, 0.85), rng.uniform(0.05, 0.11)) for _ in range(14)]

    def pixel(x, y):
        u = centred(x, size)
        v = centred(y, size)
        r = math.hypot(u, v)
        a = 0.85 * (1 - smooth(0.0, 0.45, r))
        for ang, dist, rad in drops:
            du = u - math.cos(ang) * dist
            dv = v - math.sin(ang) * dist
            a = max(a, 1 - smooth(rad * 0.4, rad, math.hypot(du, dv)))
        return (1, 1, 1, a * (1 - smooth(0.9, 1.0, r)))

    return size, size, pixel


def foam_patch():
    size = 128
    # Coarse blots (the water projector gives a patch only a few texels per unit) over a finer froth.
    blots = TileNoise(10, 11)
    froth_noise = TileNoise(20, 14)
    streaks = TileNoise(5, 12)
    edge = TileNoise(6, 13)

    def pixel(x, y):
        u = (x + 0.5) / size
        v = (y + 0.5) / size
        du, dv = u * 2 - 1, v * 2 - 1
        r = math.hypot(du, dv)
        ang = (math.atan2(dv, du) / (2 * math.pi)) % 1.0
        rim = 0.62 + 0.22 * edge.at(ang, 0.5)  # a ragged edge
        body = 1 - smooth(rim * 0.45, rim, r)
        froth = fractal([(blots, 0.55), (froth_noise, 0.25), (streaks, 0.2)], u, v)
        a = 0.55 * body * smooth(0.4, 0.68, froth + 0.12 * body)
        shade = 0.9 + 0.1 * froth
        return (shade, shade, min(1.0, shade + 0.04), a)

    return size, size, pixel


def rain_drop():
    w, h = 8, 64

    def pixel(x, y):
        u = abs(centred(x, w))
        t = (y + 0.5) / h  # 0 top (the tail), 1 bottom (the drop)
        a = (1 - smooth(0.2, 1.0, u)) * (0.15 + 0.85 * t * t) * (1 - smooth(0.94, 1.0, t))
        return (0.85, 0.9, 1.0, a)

    return w, h, pixel


def ripple():
    size = 64

    def pixel(x, y):
        r = math.hypot(centred(x, size), centred(y, size))
        outer = math.exp(-((r - 0.82) / 0.06) ** 2)
        inner = 0.45 * math.exp(-((r - 0.55) / 0.05) ** 2)
        return (1, 1, 1, min(1.0, outer + inner) * (1 - smooth(0.95, 1.0, r)))

    return size, size, pixel


def flare_glow():
    size = 64

    def pixel(x, y):
        u = centred(x, size)
        v = centred(y, size)
        r = math.hypot(u, v)
        core = (1 - smooth(0.0, 0.55, r)) ** 2
        rays = max(0.0, 1 - abs(u) * 14) * (1 - r) + max(0.0, 1 - abs(v) * 14) * (1 - r)
        a = clamp01(core + 0.6 * rays) * (1 - smooth(0.85, 1.0, r))
        return (1.0, 0.95, 0.8, a)

    return size, size, pixel


def flare_halo():
    size = 64

    def pixel(x, y):
        r = math.hypot(centred(x, size), centred(y, size))
        ring = math.exp(-((r - 0.75) / 0.09) ** 2)
        fill = 0.12 * (1 - smooth(0.0, 0.75, r))
        return (0.85, 0.95, 1.0, clamp01(ring * 0.8 + fill) * (1 - smooth(0.92, 1.0, r)))

    return size, size, pixel


def flare_hexagon():
    size = 64

    def pixel(x, y):
        u = centred(x, size)
        v = centred(y, size)
        # Distance to a regular hexagon's edge: the largest projection on its six edge normals.
        d = max(abs(u * math.cos(k * math.pi / 3) + v * math.sin(k * math.pi / 3)) for k in range(3))
        a = 0.55 * (1 - smooth(0.62, 0.8, d)) + 0.25 * math.exp(-((d - 0.74) / 0.05) ** 2)
        return (0.7, 0.85, 1.0, clamp01(a))

    return size, size, pixel


def fish():
    w, h = 128, 64

    def pixel(x, y):
        u = (x + 0.5) / w  # 0 tail, 1 nose
        v = centred(y, h)  # -1 top, 1 bottom
        # The body: a spindle from u 0.22 to 0.98, fullest at 0.6.
        t = (u - 0.22) / 0.76
        half = 0.0
        if 0.0 <= t <= 1.0:
            half = 0.62 * math.sin(math.pi * t ** 0.8) ** 0.9
        body = 1 - smooth(half - 0.06, half, abs(v + 0.05)) if half > 0 else 0.0
        # The tail fin: a fork from u 0.02 to 0.26.
        tail = 0.0
        if u < 0.27:
            spread = 0.1 + (0.27 - u) * 2.2
            fork = abs(abs(v) - spread * 0.55)
            tail = (1 - smooth(spread * 0.35, spread * 0.5, fork)) * (1 - smooth(0.0, 0.04, 0.02 - u))
        # The dorsal fin on top near the middle.
        fin = 0.0
        if 0.48 < u < 0.66 and v < 0:
            top = -0.6 - 0.3 * math.sin(math.pi * (u - 0.48) / 0.18)
            fin = smooth(top - 0.03, top + 0.03, v)
        a = clamp01(max(body, tail, fin))
        belly = smooth(-0.1, 0.4, v)
        r = 0.32 + 0.5 * belly
        g = 0.42 + 0.45 * belly
        b = 0.55 + 0.35 * belly
        eye = math.hypot(u - 0.88, v + 0.08)
        if eye < 0.04:
            r, g, b = 0.05, 0.05, 0.08
        return (r, g, b, a)

    return w, h, pixel


def coin():
    size = 64
    anchor_cells = TileNoise(4, 21)  # a faint grain on the gold

    def anchor(u, v):
        """Coverage of an anchor symbol in the coin's face (u, v in -1..1)."""
        shaft = (1 - smooth(0.06, 0.1, abs(u))) * (1 - smooth(0.45, 0.5, abs(v + 0.02)))
        bar = (1 - smooth(0.05, 0.09, abs(v + 0.3))) * (1 - smooth(0.25, 0.3, abs(u)))
        ring = math.exp(-((math.hypot(u, v + 0.52) - 0.09) / 0.035) ** 2)
        arc_r = math.hypot(u, v - 0.05)
        arc = math.exp(-((arc_r - 0.4) / 0.05) ** 2) * smooth(0.1, 0.25, v)
        return clamp01(max(shaft, bar, ring, arc))

    def pixel(x, y):
        u = centred(x, size)
        v = centred(y, size)
        r = math.hypot(u, v)
        a = 1 - smooth(0.9, 0.96, r)
        rim = smooth(0.72, 0.8, r)
        light = 0.75 + 0.25 * (-u - v) / 1.5 + 0.05 * anchor_cells.at((u + 1) / 2, (v + 1) / 2)
        mark = anchor(u / 0.7, v / 0.7) * (1 - rim)
        shade = light * (1 - 0.35 * mark) * (0.9 + 0.2 * rim)
        return (1.0 * shade, 0.78 * shade, 0.22 * shade, a)

    return size, size, pixel


def storm_warning():
    size = 64

    def inside_triangle(u, v, inset):
        # Apex at the top; u, v in -1..1 with v down.
        top, bottom, half = -0.85 + inset * 1.8, 0.8 - inset, 0.95 - inset * 1.7
        if v < top or v > bottom:
            return False
        w = half * (v - top) / (bottom - top)
        return abs(u) <= w

    def bolt(u, v):
        # A zig-zag of three strokes from the upper right to the lower left.
        pts = [(0.18, -0.45), (-0.12, 0.05), (0.1, 0.05), (-0.16, 0.58)]
        best = 9.0
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            dx, dy = x1 - x0, y1 - y0
            t = clamp01(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy))
            best = min(best, math.hypot(u - x0 - t * dx, v - y0 - t * dy))
        return best < 0.075

    def pixel(x, y):
        samples = 0
        colour = [0.0, 0.0, 0.0]
        alpha = 0.0
        for sy in (0.25, 0.75):
            for sx in (0.25, 0.75):
                u = (x + sx) / size * 2 - 1
                v = (y + sy) / size * 2 - 1
                samples += 1
                if not inside_triangle(u, v, 0.0):
                    continue
                alpha += 1
                if not inside_triangle(u, v, 0.12) or bolt(u, v):
                    c = (0.08, 0.07, 0.05)
                else:
                    c = (1.0, 0.82, 0.12)
                for i in range(3):
                    colour[i] += c[i]
        if alpha == 0:
            return (0, 0, 0, 0)
        return (colour[0] / alpha, colour[1] / alpha, colour[2] / alpha, alpha / samples)

    return size, size, pixel


def storm_clouds():
    size = 128
    layers = [(TileNoise(4, 31), 0.5), (TileNoise(8, 32), 0.3), (TileNoise(16, 33), 0.15), (TileNoise(32, 34), 0.05)]

    def pixel(x, y):
        n = fractal(layers, (x + 0.5) / size, (y + 0.5) / size)
        billow = smooth(0.25, 0.8, n)
        shade = 0.35 + 0.5 * billow
        return (shade * 0.92, shade * 0.95, shade, 1.0)

    return size, size, pixel


# ---- the storm's sky cube ----------------------------------------------------------------------

# The direction the sun's light comes from: low on the horizon, ahead (+Z) and to the left (-X).
SUN = (-0.55, 0.12, 0.83)
_sun_len = math.sqrt(sum(c * c for c in SUN))
SUN = tuple(c / _sun_len for c in SUN)
SKY_NOISE = [(TileNoise(6, 41), 0.6), (TileNoise(12, 42), 0.4)]


def storm_sky_colour(x, y, z):
    if y < 0:
        # Below the horizon: the dark sea the far water fades into.
        k = smooth(0.0, 0.3, -y)
        return (0.1 - 0.04 * k, 0.13 - 0.05 * k, 0.16 - 0.05 * k)
    ang = math.atan2(x, z) / (2 * math.pi) % 1.0
    cloud = fractal(SKY_NOISE, ang, y * 0.8)
    overcast = 0.3 - 0.16 * smooth(0.0, 0.9, y) + 0.08 * (cloud - 0.5)
    c = [overcast * 0.9, overcast * 0.95, overcast * 1.05]
    # The gap where the sun breaks through, low ahead to the left.
    d = x * SUN[0] + y * SUN[1] + z * SUN[2]
    gap = smooth(0.86, 1.0, d) * (1 - smooth(0.1, 0.35, y))
    glow = smooth(0.975, 1.0, d)
    for i, tint in enumerate((1.0, 0.9, 0.7)):
        c[i] += 0.45 * gap * tint + 0.6 * glow * tint
    return tuple(c)


def sky_face(face, size):
    def pixel(px, py):
        # Face axes as tools/seagen lays them out (a Direct3D cube map).
        a = centred(px, size)
        b = centred(py, size)
        d = [(1, -b, -a), (-1, -b, a), (a, 1, b), (a, -1, -b), (a, -b, 1), (-a, -b, -1)][face]
        length = math.sqrt(sum(c * c for c in d))
        return storm_sky_colour(d[0] / length, d[1] / length, d[2] / length)

    return tga(size, pixel)


TEXTURES = {
    "BowSplash.png": bow_splash,
    "FoamPatch.png": foam_patch,
    "RainDrop.png": rain_drop,
    "Ripple.png": ripple,
    "LensFlare1.png": flare_glow,
    "LensFlare2.png": flare_halo,
    "LensFlare3.png": flare_hexagon,
    "Fish.png": fish,
    "IconCoin.png": coin,
    "UI_StormWarning.png": storm_warning,
    "StormClouds.png": storm_clouds,
}


STORM_SHAPES_OBJ = """# Written by tools/weathergen/make_weather_assets.py.
mtllib StormShapes.mtl
g Card
usemtl StormShape
v -0.5 -0.5 0
v 0.5 -0.5 0
v 0.5 0.5 0
v -0.5 0.5 0
vt 0 0 0
vt 1 0 0
vt 1 1 0
vt 0 1 0
vn 0 0 -1
vn 0 0 -1
vn 0 0 -1
vn 0 0 -1
f 1/1/1 2/2/2 3/3/3
f 1/1/1 3/3/3 4/4/4
g CloudDeck
usemtl StormShape
v -0.5 0 -0.5
v 0.5 0 -0.5
v 0.5 0 0.5
v -0.5 0 0.5
vt 0 10 0
vt 10 10 0
vt 10 0 0
vt 0 0 0
vn 0 -1 0
vn 0 -1 0
vn 0 -1 0
vn 0 -1 0
f 5/5/5 6/6/6 7/7/7
f 5/5/5 7/7/7 8/8/8
"""

STORM_SHAPES_MTL = """# Written by tools/weathergen/make_weather_assets.py.
newmtl StormShape
Kd 1 1 1
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_weather_assets.py CONTENT_ASSETS WORKDIR")
    assets, work = sys.argv[1], sys.argv[2]
    textures = os.path.join(assets, "Textures")
    for name, make in TEXTURES.items():
        w, h, pixel = make()
        with open(os.path.join(textures, name), "wb") as f:
            f.write(png(w, h, pixel))
    models = os.path.join(assets, "Models")
    with open(os.path.join(models, "StormShapes.obj"), "w") as f:
        f.write(STORM_SHAPES_OBJ)
    with open(os.path.join(models, "StormShapes.mtl"), "w") as f:
        f.write(STORM_SHAPES_MTL)
    for i, face in enumerate(("px", "nx", "py", "ny", "pz", "nz")):
        with open(os.path.join(work, "StormSky_%s.tga" % face), "wb") as f:
            f.write(sky_face(i, 32))


if __name__ == "__main__":
    main()
