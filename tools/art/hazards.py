# The sea's hazards and the practice range's props. Parts named after a shape are modelled in a
# unit box (-0.5 .. 0.5, like the built-in Box, Sphere and Cylinder they replace), so the scale of
# each object that draws one sizes it as before; the others are modelled where their prefab puts
# them.
#   Mine.obj       NavalMine: a horned iron sea mine (unit sphere; NavalMine.pf, MineSpawner.pf,
#                  the hidden mines of Ship.scn)
#   FireGrill.obj  Grill, GrillLid: the floating fire grate with its coals and the lid the fire
#                  lifts (FireTrap.pf)
#   KnockPost.obj  PostPile, PostBand: a hazard-striped mooring pile and its rubber fender
#                  (KnockPost.pf)
#   Rocks.obj      Boulder: a falling boulder (unit sphere; Rock.pf); SeaRock: a sea stack (unit
#                  box; the rocks of Ship.scn)
#   Crate.obj      Crate: a banded wooden crate (unit box: BreakCrate.pf, ShrinkCrate.pf, the
#                  range's crates)
#   Barrel.obj     Barrel: a hooped cask (unit cylinder: the drifting barrel of Hazards.scn)
#   Boom.obj       Boom: a floating log boom across the lane (the Boom of Hazards.scn)
#   Buoys.obj      BuoyFloat, BuoyBell, BuoyLamp: a can buoy, its bell and its lamp (the swell
#                  buoys of Ship.scn); BumperBuoy: a fat round buoy (unit sphere; the bumper buoy
#                  of Hazards.scn); MarkerBuoy: a small float (unit sphere; PopBuoy.pf)
#   Gate.obj       GateBuoy: a checkpoint gate's buoy in gold under a chequered flag (at its true
#                  size, its waterline at its origin; the gates of Hazards.scn)
#   Targets.obj    Dummy: a practice target on a float (unit box: the range dummies);
#                  Barricade: a spiked pontoon (unit box: the ram blocks); GunFloat: the shield
#                  drill's gun on its raft (unit box)
#   StunPatch.obj  Patch: a flat square (unit box's middle) for the stun patch's crackling
#                  texture (StunPatch.png, tools/art/textures.py)
# Tinted parts (the dummies, the buoys' floats) are light where the renderer's colour should show.
# Run: blender -b --factory-startup --python tools/art/hazards.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402




def unit(name, objs):
    return A.piece_of(name, objs)


def export(model, pieces, comment):
    A.export_obj(model, "prop", pieces, comment + ": tools/art/hazards.py")
    A.clear_scene()


def mine():
    parts = [A.sphere("shell", 0.4, (0, 0, 0), "mine", segments=12, rings=8)]
    parts.append(A.torus("seam", 0.4, 0.035, (0, 0, 0), "iron", major_segments=12, minor_segments=3))
    dirs = [(1, 0, 0.25), (-1, 0, 0.25), (0, 1, 0.25), (0, -1, 0.25), (0.7, 0.7, -0.35), (-0.7, -0.7, -0.35),
            (0.7, -0.7, -0.35), (-0.7, 0.7, -0.35), (0, 0, 1)]
    for d in dirs:
        d = Vector(d).normalized()
        parts.append(A.limb("horn", d * 0.35, d * 0.55, 0.06, 0.035, "iron_light", vertices=5))
        parts.append(A.ico("horn_tip", 0.05, tuple(d * 0.56), "glow_red"))
    parts.append(A.limb("chain", (0, 0, -0.4), (0, 0, -0.5), 0.04, 0.04, "iron", vertices=4))
    export("Mine.obj", [unit("NavalMine", parts)], "The sea mine")


def fire_grill():
    grill = [A.box("pontoon", (6.2, 6.2, 0.5), (0, 0, -0.1), "iron", bevel=0.08)]
    grill.append(A.box("coals", (5.0, 5.0, 0.1), (0, 0, 0.2), "glow_orange"))
    for k in range(9):
        x = -2.4 + k * 0.6
        grill.append(A.box("bar", (0.12, 5.4, 0.14), (x, 0, 0.33), "dark"))
    for sx in (-1, 1):
        grill.append(A.box("frame", (0.3, 6.0, 0.35), (sx * 2.85, 0, 0.32), "rust"))
        grill.append(A.box("frame", (6.0, 0.3, 0.35), (0, sx * 2.85, 0.32), "rust"))
    for sx in (-1, 1):
        for sy in (-1, 1):
            grill.append(A.cylinder("float", 0.45, 0.8, (sx * 2.7, sy * 2.7, -0.2), "hazard", vertices=8))
    z = 0.7  # where the lid rests
    lid = [A.box("lid", (6.2, 6.2, 0.16), (0, 0, z), "raider_red", bevel=0.04)]
    for k in range(5):
        lid.append(A.box("vent", (4.6, 0.25, 0.06), (0, -2.0 + k, z + 0.1), "dark"))
    lid.append(A.box("handle", (1.2, 0.2, 0.25), (0, 0, z + 0.2), "brass"))
    export("FireGrill.obj", A.pieces_in("FireTrap.pf.txt", "FireTrap", [
        ("Grill", "TilePark_BBQ_Grill", grill), ("GrillLid", "TilePark_BBQ_Lid/LidPlate", lid)]), "The fire grill")


def knock_post():
    pile = []
    for k in range(6):
        c = "hazard" if k % 2 == 0 else "black"
        pile.append(A.cylinder("stripe", 0.8, 0.75, (0, 0, -0.3 + k * 0.75 + 0.375), c, vertices=12, cap=(k == 5)))
    pile.append(A.cylinder("cap", 0.82, 0.15, (0, 0, 4.25), "iron", vertices=12, radius2=0.6))
    pile.append(A.ico("lamp", 0.22, (0, 0, 4.45), "glow_orange"))
    band = [A.torus("fender", 0.82, 0.22, (0, 0, 3.0), "dark", major_segments=14, minor_segments=6)]
    for k in range(4):
        a = k * math.pi / 2
        band.append(A.box("fender_plate", (0.25, 0.3, 0.5), (math.cos(a) * 1.02, math.sin(a) * 1.02, 3.0), "hazard",
                          rot=(0, 0, math.degrees(a))))
    export("KnockPost.obj", A.pieces_in("KnockPost.pf.txt", "KnockPost", [
        ("PostPile", "PostPile", pile), ("PostBand", "PostBand", band)]), "The knock-back post")


def rocks():
    boulder = A.ico("boulder", 0.5, (0, 0, 0), None, subdivisions=3)
    A.add_displace_noise(boulder, 0.22, 0.35, seed=3)
    A.paint_faces(boulder, lambda c, n: "stone_dark" if n.z < -0.3 else ("moss" if n.z > 0.75 else "stone"))
    # The sea stack: a craggy block, wider at the water, with a bird-white top.
    stack = A.box("stack", (1.0, 1.0, 1.0), (0, 0, 0), None)
    A.add_subsurf(stack, 2)
    bm_scale = Matrix.Diagonal(Vector((0.5, 0.5, 0.55, 1.0)))
    stack.data.transform(bm_scale @ Matrix.Diagonal(Vector((2.0, 2.0, 1.8, 1.0))))
    A.add_displace_noise(stack, 0.18, 0.25, seed=11)
    A.add_displace_noise(stack, 0.06, 0.08, seed=5)
    for v in stack.data.vertices:
        # Wider at the foot.
        k = 1.0 + 0.25 * max(0.0, -v.co.z)
        v.co.x *= k
        v.co.y *= k
    A.paint_faces(stack, lambda c, n: ("bone" if n.z > 0.7 and c.z > 0.3 else ("grass_dark" if n.z > 0.6 else
                                       ("stone_dark" if c.z < -0.15 else "cliff"))))
    export("Rocks.obj", [unit("Boulder", [boulder]), unit("SeaRock", [stack])], "Rocks")


def crate():
    parts = [A.box("body", (0.92, 0.92, 0.92), (0, 0, 0), "wood_light")]
    for axis in range(3):
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                size = [0.08, 0.08, 0.08]
                size[axis] = 1.0
                loc = [0, 0, 0]
                others = [a for a in range(3) if a != axis]
                loc[others[0]] = s1 * 0.46
                loc[others[1]] = s2 * 0.46
                parts.append(A.box("edge", tuple(size), tuple(loc), "wood_dark"))
    # Diagonal braces on two faces and a stencilled band.
    for sy in (-1, 1):
        brace = A.box("brace", (1.2, 0.04, 0.08), (0, sy * 0.475, 0), "wood")
        brace.rotation_euler = (0, math.radians(45), 0)
        parts.append(brace)
    for sx in (-1, 1):
        brace = A.box("brace", (0.04, 1.2, 0.08), (sx * 0.475, 0, 0), "wood")
        brace.rotation_euler = (math.radians(45), 0, 0)
        parts.append(brace)
    for k in range(8):
        x, y, z = [(sx * 0.47, sy * 0.47, sz * 0.47) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)][k]
        parts.append(A.box("corner", (0.12, 0.12, 0.12), (x, y, z), "iron"))
    export("Crate.obj", [unit("Crate", parts)], "The crate")


def barrel():
    rings = []
    for k in range(7):
        u = k / 6
        z = -0.5 + u
        r = 0.42 + 0.08 * math.sin(u * math.pi)
        rings.append([(r * math.cos(2 * math.pi * j / 12), r * math.sin(2 * math.pi * j / 12), z) for j in range(12)])
    body = A.loft("staves", rings)
    A.paint_faces(body, lambda c, n: "wood_dark" if abs(n.z) > 0.9 else "wood")
    parts = [body]
    for z in (-0.38, -0.12, 0.12, 0.38):
        r = 0.42 + 0.08 * math.sin((z + 0.5) * math.pi) + 0.012
        parts.append(A.cylinder("hoop", r, 0.05, (0, 0, z), "iron", vertices=12, cap=False))
    parts.append(A.cylinder("bung", 0.05, 0.04, (0.5, 0, 0), "wood_dark", rot=(0, 90, 0), vertices=6))
    export("Barrel.obj", [unit("Barrel", parts)], "The barrel")


def boom():
    parts = []
    n = 13
    for k in range(n):
        x = -20 + (k + 0.5) * 40 / n
        log = A.cylinder("log", 0.3, 40 / n - 0.25, (x, 0, 0), "wood" if k % 2 else "wood_dark", rot=(0, 90, 0),
                         vertices=7)
        parts.append(log)
        parts.append(A.cylinder("log_end", 0.31, 0.1, (x - 20 / n + 0.1, 0, 0), "hazard", rot=(0, 90, 0), vertices=7,
                                cap=False))
    parts.append(A.box("chain", (40.0, 0.06, 0.06), (0, 0, 0.28), "iron"))
    for sx in (-1, 1):
        parts.append(A.cylinder("anchor_float", 0.7, 1.2, (sx * 20.4, 0, 0.2), "buoy_red", vertices=10))
        parts.append(A.cylinder("anchor_flag", 0.05, 1.6, (sx * 20.4, 0, 1.5), "iron", vertices=4))
        flag = A.mesh_from("flag", [(sx * 20.4, 0, 2.2), (sx * 20.4 - sx * 0.9, 0, 2.0), (sx * 20.4, 0, 1.7)],
                           [(0, 1, 2)], "red")
        A.add_solidify(flag, 0.04, 0.0)
        parts.append(flag)
    export("Boom.obj", A.pieces_in("Hazards.scn.txt", "Boom", [("Boom", "BoomLine", parts)]), "The boom")


def buoys():
    float_parts = [A.cylinder("can", 0.7, 1.0, (0, 0, 0.0), "buoy_white", vertices=12, radius2=0.55)]
    float_parts.append(A.cylinder("skirt", 0.78, 0.3, (0, 0, -0.55), "dark", vertices=12, radius2=0.7))
    float_parts.append(A.cylinder("band", 0.64, 0.2, (0, 0, 0.2), "white", vertices=12, cap=False))
    for k in range(4):
        a = k * math.pi / 2
        float_parts.append(A.limb("cage", (math.cos(a) * 0.45, math.sin(a) * 0.45, 0.5), (0, 0, 1.35), 0.04, 0.03,
                                "iron"))
    float_parts.append(A.cylinder("cage_top", 0.12, 0.08, (0, 0, 1.35), "iron", vertices=6))
    bell = [A.cylinder("bell", 0.18, 0.3, (0, 0, 1.45), "brass", vertices=10, radius2=0.09)]
    bell.append(A.torus("bell_lip", 0.18, 0.03, (0, 0, 1.3), "brass", major_segments=10, minor_segments=3))
    lamp = [A.cylinder("lamp", 0.14, 0.3, (0, 0, 1.6), "white", vertices=8)]
    lamp.append(A.cylinder("lamp_cap", 0.17, 0.1, (0, 0, 1.8), "iron", vertices=8, radius2=0.05))
    pieces = A.pieces_in("Ship.scn.txt", "Swell Buoy 1", [
        ("BuoyFloat", "Swell Buoy 1 Body/Swell Buoy 1 Float", float_parts),
        ("BuoyBell", "Swell Buoy 1 Body/Swell Buoy 1 Bell", bell)])
    pieces += A.pieces_in("Ship.scn.txt", "Swell Buoy 2", [("BuoyLamp", "Swell Buoy 2 Body/Swell Buoy 2 Lamp", lamp)])
    bumper = [A.sphere("ball", 0.46, (0, 0, 0), "white", segments=12, rings=7)]
    bumper.append(A.torus("belt", 0.46, 0.06, (0, 0, 0), "dark", major_segments=12, minor_segments=3))
    bumper.append(A.cylinder("eye", 0.08, 0.12, (0, 0, 0.48), "iron", vertices=6))
    bumper.append(A.torus("ring", 0.1, 0.025, (0, 0, 0.55), "iron", rot=(90, 0, 0), major_segments=8,
                          minor_segments=3))
    pieces.append(unit("BumperBuoy", bumper))
    marker = [A.sphere("marker", 0.45, (0, 0, 0), "white", segments=8, rings=5)]
    marker.append(A.cylinder("marker_flag_pole", 0.03, 0.5, (0, 0, 0.6), "iron", vertices=4))
    marker.append(A.box("marker_flag", (0.02, 0.25, 0.16), (0, -0.12, 0.75), "red"))
    pieces.append(unit("MarkerBuoy", marker))
    # A checkpoint gate's buoy: a tall float in gold and white under a chequered flag (modelled at
    # its true size, its waterline at its origin).
    gate = [A.cylinder("gate_float", 0.9, 1.4, (0, 0, 0.1), "yellow", vertices=10, radius2=0.7)]
    gate.append(A.cylinder("gate_band", 0.78, 0.3, (0, 0, 0.45), "white", vertices=10, cap=False))
    gate.append(A.cylinder("gate_pole", 0.08, 4.0, (0, 0, 2.8), "iron_light", vertices=6))
    for r in range(2):
        for c in range(3):
            gate.append(A.box("gate_check", (0.04, 0.5, 0.4), (0, 0.3 + c * 0.5, 4.1 + r * 0.4),
                              "black" if (r + c) % 2 else "white"))
    gate.append(A.ico("gate_lamp", 0.15, (0, 0, 4.85), "glow_green"))
    gate_piece = unit("GateBuoy", gate)
    export("Buoys.obj", pieces, "The buoys")
    export("Gate.obj", [gate_piece], "A checkpoint gate's buoy")


def targets():
    # A practice target: a round white board with red rings on a post, on a small raft.
    dummy = [A.box("raft", (1.0, 1.0, 0.14), (0, 0, -0.43), "wood")]
    dummy.append(A.cylinder("post", 0.06, 0.8, (0, 0, -0.05), "wood_dark", vertices=6))
    for k, (r, c) in enumerate(((0.45, "white"), (0.34, "black"), (0.23, "white"), (0.11, "black"))):
        disc = A.cylinder("ring%d" % k, r, 0.06 + 0.01 * k, (0, 0, 0.2), c, rot=(90, 0, 0), vertices=16)
        dummy.append(disc)
    for sx in (-1, 1):
        dummy.append(A.limb("prop", (sx * 0.35, 0, -0.4), (sx * 0.1, 0, 0.0), 0.035, 0.03, "wood_dark"))
    # The barricade: a pontoon in red and white with iron spikes along its front.
    bar = [A.box("pontoon", (1.0, 0.8, 0.6), (0, 0, -0.15), "white", bevel=0.05)]
    for k in range(4):
        bar.append(A.box("stripe", (0.12, 0.82, 0.62), (-0.36 + k * 0.24, 0, -0.15), "black", bevel=0.02))
    for k in range(5):
        x = -0.4 + k * 0.2
        bar.append(A.limb("spike", (x, 0.2, 0.15), (x, 0.55, 0.35), 0.06, 0.0, "iron_light", vertices=5))
        bar.append(A.limb("spike", (x, -0.2, 0.15), (x, -0.55, 0.35), 0.06, 0.0, "iron_light", vertices=5))
    bar.append(A.box("beam", (1.02, 0.2, 0.2), (0, 0, 0.22), "wood_dark"))
    # The shield drill's gun: a turret on a raft, aiming along -x (across the ship).
    gun = [A.box("raft", (1.0, 1.0, 0.2), (0, 0, -0.4), "wood")]
    gun.append(A.cylinder("base", 0.35, 0.3, (0, 0, -0.15), "iron", vertices=10))
    gun.append(A.sphere("dome", 0.3, (0, 0, 0.05), "iron_light", segments=10, rings=6))
    gun.append(A.limb("barrel", (0, 0, 0.1), (-0.75, 0, 0.1), 0.08, 0.06, "iron", vertices=8))
    export("Targets.obj", [unit("Dummy", dummy), unit("Barricade", bar), unit("GunFloat", gun)], "The range's props")


def stun_patch():
    quad = A.mesh_from("patch", [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0)], [(0, 1, 2, 3)])
    quad.data.materials.append(A.material("uv:stun"))
    uv = quad.data.uv_layers.new(name="UVMap")
    for li, (u, v) in enumerate(((0, 0), (1, 0), (1, 1), (0, 1))):
        uv.data[li].uv = (u, v)
    export("StunPatch.obj", [unit("Patch", [quad])], "The stun patch")


A.reset()
mine()
fire_grill()
knock_post()
rocks()
crate()
barrel()
boom()
buoys()
targets()
stun_patch()
