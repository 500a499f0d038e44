# Textures the models map onto (besides Palette.png, see palette.py), drawn here in plain Python:
#   StunPatch.png  256 x 256 RGBA: crackling pale-blue arcs over a soft glow that fades to the
#                  edges (the stun patch of Hazards.scn, drawn additively); it tiles with itself.
# Run: blender -b --factory-startup --python tools/art/textures.py
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402


def stun_patch(path, n=256):
    rnd = random.Random(67)
    glow = [0.0] * (n * n)
    # Arcs: random walks between points on the patch, drawn wrapped so the texture tiles.
    for _ in range(26):
        x, y = rnd.uniform(0, n), rnd.uniform(0, n)
        a = rnd.uniform(0, 2 * math.pi)
        for _step in range(rnd.randint(40, 110)):
            a += rnd.uniform(-0.9, 0.9)
            x += math.cos(a) * 2.0
            y += math.sin(a) * 2.0
            for dx in range(-3, 4):
                for dy in range(-3, 4):
                    d2 = dx * dx + dy * dy
                    i = (int(y) + dy) % n * n + (int(x) + dx) % n
                    glow[i] = max(glow[i], math.exp(-d2 / 2.5))
    px = []
    for j in range(n):
        for i in range(n):
            g = glow[j * n + i]
            base = 0.28 + 0.12 * math.sin(i * 2 * math.pi / n * 3) * math.sin(j * 2 * math.pi / n * 2)
            a = min(1.0, base + g)
            px.append((0.55 + 0.45 * g, 0.85 + 0.15 * g, 1.0, a))
    A.save_png(path, n, n, [px[j * n:(j + 1) * n] for j in range(n)])


stun_patch(os.path.join(A.TEXTURES, "StunPatch.png"))
print("StunPatch.png written")
