# The walking sailors (Sailor1.pf .. Sailor4.pf, the deck of Characters.scn): Sailor.obj holds one
# part per object of the prefab's "body", each modelled where it stands on a sailor 1.6 tall
# (feet at the origin, facing +Z) and written in its object's frame. The prefabs colour each part
# with their renderer's Color (the stripes, kerchief and pompom in the player's colour), so every
# part is of one colour here and only its shape matters:
#   BootL, BootR      shoes with a heel, toes forward
#   LegL, LegR        bell-bottomed trouser legs
#   Belt, Shirt       the belt with its buckle; the jumper, narrow at the waist, with shoulders
#                     and a neck
#   Stripe1..3        bands round the jumper
#   Kerchief          the knotted neckerchief with its two tails
#   ArmL, ArmR        sleeves hanging from the shoulders, bent a little at the elbow
#   HandL, HandR      mittened hands with a thumb
#   Head, Nose        the head with its ears and chin; the nose
#   EyeL, EyeR        the eyes
#   CapBand, Cap      the cap's band and its flat white top
#   Pompom            the pompom on top
# Run: blender -b --factory-startup --python tools/art/sailors.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

# Blender axes: +X the sailor's left-hand side as the prefab has it (game +x), +Y forward (game
# +z), +Z up.
SHIRT_Y = 0.72  # the jumper's depth over its width


def oval(name, r0, r1, z0, z1, depth=SHIRT_Y, vertices=10, cap=True):
    """A tapered cylinder of elliptical section (r across, r * depth front to back) from z0 to z1."""
    o = A.cylinder(name, r0, z1 - z0, (0, 0, 0), None, vertices=vertices, radius2=r1, cap=cap)
    o.data.transform(Matrix.Translation((0, 0, (z0 + z1) / 2)) @ Matrix.Diagonal(Vector((1.0, depth, 1.0, 1.0))))
    return o


def shirt_radius(z):
    """Half the jumper's width at height z (0.66 at the waist .. 1.14 under the shoulders)."""
    return 0.19 + 0.035 * (z - 0.66) / 0.48


def boot(side):
    x = side * 0.11
    sole = A.box("sole", (0.15, 0.28, 0.04), (x, 0.04, 0.02), None)
    upper = A.box("upper", (0.13, 0.2, 0.1), (x, 0.0, 0.09), None)
    toe = A.limb("toe", (x, 0.09, 0.07), (x, 0.175, 0.055), 0.06, 0.04, None, vertices=5)
    return [sole, upper, toe]


def leg(side):
    x = side * 0.1
    thigh = A.limb("thigh", (x, 0, 0.68), (x, 0, 0.3), 0.085, 0.07, None, vertices=6)
    flare = A.limb("flare", (x, 0, 0.31), (x, 0.005, 0.13), 0.07, 0.085, None, vertices=6)
    return [thigh, flare]


def belt():
    band = oval("belt", 0.205, 0.205, 0.655, 0.705, cap=False, vertices=10)
    buckle = A.box("buckle", (0.08, 0.03, 0.06), (0, 0.205 * SHIRT_Y + 0.005, 0.68), None)
    return [band, buckle]


def shirt():
    trunk = oval("trunk", shirt_radius(0.66), shirt_radius(1.14), 0.66, 1.14, vertices=10, cap=False)
    shoulders = A.sphere("shoulders", 1.0, (0, 0, 0), None, segments=8, rings=4)
    shoulders.data.transform(Matrix.Translation((0, 0, 1.12)) @
                             Matrix.Diagonal(Vector((0.3, 0.3 * SHIRT_Y * 0.75, 0.09, 1.0))))
    neck = A.cylinder("neck", 0.055, 0.12, (0, 0, 1.2), None, vertices=6, cap=False)
    collar = A.box("collar", (0.3, 0.02, 0.16), (0, -0.17, 1.13), None, rot=(-12, 0, 0))
    return [trunk, shoulders, neck, collar]


def stripe(z):
    r = shirt_radius(z) + 0.008
    return [oval("stripe", r, r + 0.0015, z - 0.022, z + 0.022, cap=False, vertices=10)]


def kerchief():
    knot = A.box("knot", (0.06, 0.04, 0.05), (0, 0.165, 1.14), None, rot=(0, 45, 0))
    tails = []
    for side in (1, -1):
        tails.append(A.mesh_from("tail", [(side * 0.01, 0.16, 1.13), (side * 0.06, 0.165, 1.0),
                                          (side * 0.02, 0.17, 0.98)], [(0, 1, 2)]))
        A.add_solidify(tails[-1], 0.012, 0.0)
    return [knot] + tails


def arm(side):
    shoulder = Vector((side * 0.26, 0, 1.12))
    elbow = Vector((side * 0.285, 0.02, 0.9))
    wrist = Vector((side * 0.275, 0.06, 0.73))
    upper = A.limb("upper", shoulder + Vector((0, 0, 0.03)), elbow, 0.062, 0.052, None, vertices=6)
    fore = A.limb("fore", elbow, wrist, 0.052, 0.05, None, vertices=6)
    return [upper, fore]


def hand(side):
    palm = A.sphere("palm", 0.05, (side * 0.273, 0.065, 0.69), None, segments=6, rings=3, scale=(0.8, 1.0, 1.15))
    thumb = A.limb("thumb", (side * 0.26, 0.09, 0.71), (side * 0.255, 0.115, 0.68), 0.018, 0.015, None, vertices=5)
    return [palm, thumb]


def head():
    skull = A.sphere("skull", 0.15, (0, 0, 1.34), None, segments=8, rings=6, scale=(1.0, 0.95, 1.07))
    for v in skull.data.vertices:
        # A rounder chin: the lower half drawn in toward the front.
        if v.co.z < 1.3:
            v.co.x *= 0.9
    ears = [A.sphere("ear", 0.035, (side * 0.148, -0.005, 1.34), None, segments=5, rings=3, scale=(0.5, 0.8, 1.1))
            for side in (1, -1)]
    return [skull] + ears


def nose():
    return [A.limb("nose", (0, 0.14, 1.35), (0, 0.175, 1.31), 0.022, 0.014, None, vertices=6)]


def eye(side):
    return [A.box("eye", (0.032, 0.02, 0.042), (side * 0.058, 0.137, 1.37), None)]


def cap_band():
    return [A.cylinder("band", 0.148, 0.045, (0, 0, 1.455), None, vertices=10, radius2=0.152, cap=False)]


def cap():
    # The flat-topped sailor's cap: a crown flaring out over the band, a flat top and a brim line.
    crown = A.cylinder("crown", 0.152, 0.05, (0, 0, 1.5), None, vertices=10, radius2=0.175, cap=False)
    top = A.cylinder("top", 0.178, 0.025, (0, 0, 1.537), None, vertices=10, radius2=0.17)
    return [crown, top]


def pompom():
    puff = A.ico("puff", 0.045, (0, 0, 1.57), None, subdivisions=1)
    for v in puff.data.vertices:
        v.co = v.co * (1.0 + 0.12 * math.sin(v.co.x * 97.0 + v.co.y * 53.0 + v.co.z * 71.0))
    return [puff]


def sailor():
    parts = [
        ("BootL", "Boot L", boot(-1)), ("BootR", "Boot R", boot(1)),
        ("LegL", "Leg L", leg(-1)), ("LegR", "Leg R", leg(1)),
        ("Belt", "Belt", belt()), ("Shirt", "Shirt", shirt()),
        ("Stripe1", "Stripe 1", stripe(0.8)), ("Stripe2", "Stripe 2", stripe(0.93)),
        ("Stripe3", "Stripe 3", stripe(1.06)), ("Kerchief", "Kerchief", kerchief()),
        ("ArmL", "Arm L", arm(-1)), ("HandL", "Hand L", hand(-1)),
        ("ArmR", "Arm R", arm(1)), ("HandR", "Hand R", hand(1)),
        ("Head", "Head", head()), ("Nose", "Nose", nose()),
        ("EyeL", "Eye L", eye(-1)), ("EyeR", "Eye R", eye(1)),
        ("CapBand", "Cap Band", cap_band()), ("Cap", "Cap", cap()), ("Pompom", "Pompom", pompom()),
    ]
    for _, _, objs in parts:
        for o in objs:
            if not o.data.materials:
                A.paint(o, "white")
    A.export_obj("Sailor.obj", "prop", A.pieces_in("Sailor1.pf.txt", "Sailor/body", parts),
                 "A sailor on foot: tools/art/sailors.py")
    A.clear_scene()


A.reset()
sailor()
