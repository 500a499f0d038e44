# The player ship's pennant (ShipFlag.fbx, a skinned FBX): a swallow-tailed pennant in the ship's
# teal and gold, 1.8 long, flying from the staff at the sterncastle's starboard corner, its four
# bones waving it in a travelling ripple (30 frames a second, 1.2 s a wave). For pship_flag in
# PlayerShipRig.pf, which mirrors the bones under "FBX_Bones" and draws the cloth under
# "FBX_Meshes". In the file's (and the game's) axes the pennant runs from the staff along -z (aft)
# and hangs in the y-z plane; its staff is the origin.
# Run: blender -b --factory-startup --python tools/art/flag.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix  # noqa: E402

LENGTH = 1.8
HEIGHT = 0.9
COLS = 8
FRAMES = 36


def main():
    A.reset()
    verts, uvs, weights = [], [], []
    nb = 4
    for c in range(COLS + 1):
        u = c / COLS
        z = -LENGTH * u
        # The swallow tail: the middle of the far edge cut in.
        for r, v in enumerate((0.0, 0.5, 1.0)):
            y = HEIGHT * (v - 0.5) * (1.0 - 0.35 * u)
            if c == COLS and r == 1:
                z = -LENGTH * 0.82
            elif c == COLS:
                z = -LENGTH
            verts.append((0.0, y, z))
            # Teal with a gold band along the staff's side.
            uvs.append(A.swatch_uv("brass" if u < 0.18 else "teal"))
            k = u * (nb - 1)
            b0 = min(int(k), nb - 2)
            t = k - b0
            weights.append([(b0, 1.0 - t), (b0 + 1, t)])
    faces = []
    for c in range(COLS):
        for r in range(2):
            a = c * 3 + r
            faces.append((a, a + 3, a + 4, a + 1))
    # One sheet: its renderer draws both sides (RenderStyle 1).
    bones = [("Bone%d" % i, (0, 0, -LENGTH * i / nb), (0, 0, -LENGTH * (i + 1) / nb)) for i in range(nb)]

    def pose(f):
        ph = 2 * math.pi * f / (FRAMES - 1)
        return [Matrix.Rotation(0.35 * math.sin(ph - 1.1 * i) * (0.4 + 0.3 * i), 3, "Y") for i in range(nb)]

    A.skinned_fbx("ShipFlag.fbx", "ship", "pship_flag_cloth", verts, faces, uvs, None, bones, weights, FRAMES, pose)


main()
