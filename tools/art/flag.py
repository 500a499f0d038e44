# The pennants: swallow-tailed, in the ship's teal with a gold band at the staff, 1.8 long,
# waving in a travelling ripple (36 frames at 30 a second). In the game's axes a pennant runs from
# its staff (the origin) along -z (aft, as the ship's way blows it) and hangs in the y-z plane.
#   MenuFlag.fbx  a skinned FBX (four bones, "Armature" > Bone0 .. Bone3, and the cloth
#                 menu_flag_cloth), flying from the menu ship's masthead (mainmenu.scn, which
#                 mirrors the bones under "FBX_Bones" and draws the cloth under "FBX_Meshes")
#   ShipFlag.fbx  a rigid FBX of the pennant as two panels (pship_flag_1 with the gold band and
#                 pship_flag_2, narrowed by its key's scale), the second hinged on the first,
#                 for the player ship's ensign staff (pship_flag in PlayerShipRig.pf): a skinned
#                 mesh hands the renderer all its bone matrices each frame, which the fight scenes
#                 are spared
# Run: blender -b --factory-startup --python tools/art/flag.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

LENGTH = 1.8
HEIGHT = 0.9
COLS = 8
FRAMES = 36
BONES = 4
PANELS = 2  # of the rigid pennant


def wave(f, i):
    """The turn about the vertical of link i of the chain at frame f."""
    ph = 2 * math.pi * f / (FRAMES - 1)
    return 0.35 * math.sin(ph - 1.1 * i) * (0.4 + 0.3 * i)


def cloth(cols):
    """The pennant's vertices (three a column, staff side first), its quads, each vertex's
    colour and its place u (0 at the staff, 1 at the tail)."""
    verts, colours, us = [], [], []
    for c in range(cols + 1):
        u = c / cols
        for r, v in enumerate((0.0, 0.5, 1.0)):
            z = -LENGTH * u
            y = HEIGHT * (v - 0.5) * (1.0 - 0.35 * u)
            if c == cols:
                z = -LENGTH * (0.82 if r == 1 else 1.0)  # the swallow tail's notch
            verts.append((0.0, y, z))
            colours.append("brass" if u < 0.18 else "teal")
            us.append(u)
    faces = [(c * 3 + r, c * 3 + r + 3, c * 3 + r + 4, c * 3 + r + 1) for c in range(cols) for r in range(2)]
    return verts, faces, colours, us


def skinned():
    verts, faces, colours, us = cloth(COLS)
    weights = []
    for u in us:
        k = u * (BONES - 1)
        b0 = min(int(k), BONES - 2)
        weights.append([(b0, 1.0 - (k - b0)), (b0 + 1, k - b0)])
    bones = [("Bone%d" % i, (0, 0, -LENGTH * i / BONES), (0, 0, -LENGTH * (i + 1) / BONES)) for i in range(BONES)]
    uvs = [A.swatch_uv(c) for c in colours]
    A.skinned_fbx("MenuFlag.fbx", "prop", "menu_flag_cloth", verts, faces, uvs, None, bones, weights, FRAMES,
                  lambda f: [Matrix.Rotation(wave(f, i), 3, "Y") for i in range(BONES)])


def rigid():
    # Two equal panels, each about its hinge
    # (its staff-side edge at the origin) in Blender's axes (the game's -z is Blender's -Y, its y
    # Blender's Z); the pennant's taper is the keys' scale of each panel's height.
    w = LENGTH / PANELS
    verts = [(0, 0, -0.5 * HEIGHT), (0, 0, 0.5 * HEIGHT), (0, -w, 0.5 * HEIGHT), (0, -w, -0.5 * HEIGHT)]
    panel = A.mesh_from("panel", verts, [(0, 1, 2, 3)])
    A.paint_faces(panel, lambda c, n: "teal")
    band = A.box("band", (0.01, 0.3, HEIGHT), (0, -0.15, 0), "brass")
    shape = A.piece_of("pship_flag_1", [panel, band])
    parts = []
    for i in range(PANELS):
        p = A.Piece("pship_flag_%d" % (i + 1))
        p.corners = shape.corners if i == 0 else A.piece_of("x", [panel]).corners
        parts.append(p)
    A.delete(panel)
    A.delete(band)

    def sample(f):
        # The chain: each panel's hinge at the end of the one before, turned by the sum of the
        # waves so far (about Blender's Z, the game's up), its height narrowing toward the tail.
        poses, at, turn = {}, Vector((0, 0, 0)), 0.0
        for i in range(PANELS):
            turn += wave(f, 2 * i) + wave(f, 2 * i + 1) * 0.5
            taper = 1.0 - 0.35 * i / PANELS
            poses["pship_flag_%d" % (i + 1)] = (Matrix.Translation(at) @ Matrix.Rotation(turn, 4, "Z") @
                                                 Matrix.Diagonal(Vector((1.0, 1.0, taper, 1.0))))
            at = at + Matrix.Rotation(turn, 3, "Z") @ Vector((0, -w, 0))
        return poses

    A.rigid_fbx("ShipFlag.fbx", "ship", parts, FRAMES, sample)


A.reset()
skinned()
A.clear_scene()
rigid()
