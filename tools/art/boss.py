# The boss (Boss.pf), a round iron sea fortress sixteen units across, and its shield generators:
#   Boss.obj       HullBody: the riveted drum with buttresses and portholes; Rim: the red
#                  crenellated crown; CoreWell: the well's iron lip; GunBase, Gun: the twelve
#                  guns' turntables and barrels (each gun's Base and BarrelBox)
#   BossLid.fbx    BossLid: one of the four armoured trapdoor lids over the well, a quarter of its
#                  disc hinged at the well's lip (a static FBX: the lid system swings them)
#   BossCore.fbx   CoreGlow: the red core, an orb laced with glowing veins in a turning iron cage
#                  (rigid, a slow turn and a pulse), for an Animation3D on BossCore
#   ShieldGen.obj  Pylon, Orb: a finned pylon holding a cyan crystal (ShieldGen.pf)
# The sky above the crown (11 up) stays clear, so the shield bubble shows against it; the core,
# risen, fills the well's middle 4 up in red.
# Run: blender -b --factory-startup --python tools/art/boss.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

R = 8.0  # the drum's radius




def hull():
    parts = []
    # The drum: wider at the waterline, three plate courses with rivet bands between.
    sections = [(R * 0.9, -3.2), (R * 1.02, -1.6), (R, -0.4), (R * 0.98, 1.0), (R * 0.96, 1.9)]
    n = 24
    rings = [[(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n), z) for k in range(n)]
             for r, z in sections]
    drum = A.loft("drum", rings, cap_start=True, cap_end=True)
    A.paint_faces(drum, lambda c, nrm: "rust" if c.z < -1.6 else ("boss_iron" if c.z < 0.9 else "iron_light")
                  if nrm.z < 0.9 else "iron")
    parts.append(drum)
    for z in (-1.6, -0.4, 1.0):
        parts.append(A.torus("rivets", R * (1.03 if z < -1 else 1.01), 0.09, (0, 0, z), "iron", major_segments=24,
                             minor_segments=3))
    # Buttresses between the guns and portholes with a red glow.
    for k in range(12):
        a = 2 * math.pi * (k + 0.5) / 12
        c, s = math.cos(a), math.sin(a)
        b = A.box("buttress", (0.7, 0.9, 4.4), (0, 0, 0), "boss_iron")
        b.data.transform(Matrix.Translation((c * (R + 0.15), s * (R + 0.15), -0.9)) @ Matrix.Rotation(a, 4, "Z") @
                         Matrix.Rotation(math.radians(-8), 4, "Y"))
        parts.append(b)
        hole = A.cylinder("porthole", 0.34, 0.2, (0, 0, 0), "glow_orange", vertices=6)
        hole.data.transform(Matrix.Translation((c * (R * 0.99), s * (R * 0.99), -1.0)) @ Matrix.Rotation(a, 4, "Z") @
                            Matrix.Rotation(math.pi / 2, 4, "Y"))
        parts.append(hole)
    # The deck between the crown and the well, with hazard chevrons round the well.
    parts.append(A.cylinder("deck", R * 0.95, 0.1, (0, 0, 1.95), "iron", vertices=24))
    for k in range(16):
        a = 2 * math.pi * k / 16
        parts.append(A.box("chevron", (0.5, 0.9, 0.04), (math.cos(a) * 4.8, math.sin(a) * 4.8, 2.02), "hazard",
                           rot=(0, 0, math.degrees(a))))
    return parts


def rim():
    parts = [A.cylinder("crown_wall", R * 1.04, 0.7, (0, 0, 2.3), "raider_red", vertices=24, cap=False)]
    inner = A.cylinder("crown_inner", R * 0.94, 0.7, (0, 0, 2.3), "rust", vertices=24, cap=False)
    A.fix_normals(inner)
    for p in inner.data.polygons:
        p.flip()
    parts.append(inner)
    parts.append(A.torus("crown_cap", R * 0.99, 0.28, (0, 0, 2.65), "raider_red", major_segments=24, minor_segments=4))
    for k in range(16):
        a = 2 * math.pi * (k + 0.25) / 16
        parts.append(A.box("merlon", (1.0, 0.6, 0.7), (math.cos(a) * R * 0.99, math.sin(a) * R * 0.99, 3.1),
                           "raider_red", rot=(0, 0, math.degrees(a) + 90)))
        parts.append(A.box("merlon_cap", (1.05, 0.65, 0.1), (math.cos(a) * R * 0.99, math.sin(a) * R * 0.99, 3.48),
                           "brass", rot=(0, 0, math.degrees(a) + 90)))
    # Two banners on the crown.
    for a in (math.pi / 2, -math.pi / 2):
        x, y = math.cos(a) * R * 0.99, math.sin(a) * R * 0.99
        parts.append(A.cylinder("banner_pole", 0.08, 3.4, (x, y, 4.3), "iron", vertices=6))
        parts.append(A.mesh_from("banner", [(x, y, 5.9), (x + 1.8, y, 5.7), (x + 1.8, y, 4.7), (x, y, 4.6)],
                                 [(0, 1, 2, 3)], "black"))
        A.add_solidify(parts[-1], 0.05, 0.0)
        parts.append(A.box("banner_skull", (0.5, 0.1, 0.5), (x + 0.9, y, 5.2), "bone"))
    return parts


def well():
    parts = [A.cylinder("well_lip", 4.35, 0.35, (0, 0, 2.2), "iron_light", vertices=20, cap=False)]
    pit = A.cylinder("well_pit", 4.2, 3.0, (0, 0, 0.6), "dark", vertices=20, cap=False)
    for p in pit.data.polygons:
        p.flip()
    parts.append(pit)
    parts.append(A.cylinder("well_floor", 4.2, 0.1, (0, 0, -0.9), "glow_red", vertices=20))
    parts.append(A.torus("well_ring", 4.35, 0.14, (0, 0, 2.38), "brass", major_segments=20, minor_segments=4))
    return parts


def gun_parts(frames):
    """A gun's turntable and barrel, modelled in the frame of Cannon1 (the others match it)."""
    at = A.frame(frames, "Cannon1").matrix
    base = [A.cylinder("turntable", 0.62, 0.3, (0, 0, -0.2), "iron", vertices=10)]
    base.append(A.cylinder("mount", 0.5, 0.45, (0, 0, 0.15), "boss_iron", vertices=10, radius2=0.42))
    barrel = [A.box("breech", (0.55, 0.7, 0.5), (0, 0.25, 0.3), "iron", bevel=0.05)]
    barrel.append(A.limb("tube", (0, 0.5, 0.3), (0, 1.7, 0.3), 0.17, 0.13, "iron_light", vertices=8))
    barrel.append(A.limb("muzzle", (0, 1.62, 0.3), (0, 1.85, 0.3), 0.2, 0.2, "black", vertices=8))
    for objs in (base, barrel):
        for o in objs:
            A.apply_transform(o)
            o.data.transform(at)
    return base, barrel


def lid():
    """One lid in the frame of Lid1's plate: a quarter of the well's cover, its hinge along the
    lid's pivot and its tip at the well's middle, ribbed and edged in hazard yellow."""
    frames = A.frames_of("Boss.pf.txt", "Boss")
    pivot = A.frame(frames, "Lids/Lid1").matrix
    # In the pivot's frame the plate runs along -x to the middle (4.2 away).
    h = 4.2
    half = h * math.tan(math.pi / 4) * 0.98
    top = 0.32
    verts = [(0, -half, 0), (0, half, 0), (-h + 0.1, 0.05, 0), (-h + 0.1, -0.05, 0)]
    plate = A.mesh_from("plate", verts + [(x, y, top) for x, y, _ in verts],
                        [(0, 1, 2, 3), (7, 6, 5, 4), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)])
    A.fix_normals(plate)
    A.paint_faces(plate, lambda c, n: "iron_light" if n.z > 0.5 else "iron")
    parts = [plate]
    for k, x in enumerate((-0.6, -1.9, -3.1)):
        w = half * (h + x) / h
        parts.append(A.box("rib", (0.22, 2 * w - 0.3, 0.14), (x, 0, top + 0.07), "boss_iron"))
    parts.append(A.box("hinge", (0.3, 2 * half - 0.4, 0.3), (0.0, 0, 0.15), "brass"))
    for sy in (-1, 1):
        edge = A.box("edge", (0.12, h * 1.41, 0.06), (0, 0, 0), "hazard")
        edge.data.transform(Matrix.Translation((-h / 2 + 0.05, sy * half / 2, top + 0.03)) @
                            Matrix.Rotation(sy * math.radians(45), 4, "Z"))
        parts.append(edge)
    for o in parts:
        A.apply_transform(o)
        o.data.transform(pivot)
    return A.piece_of("BossLid", parts, A.frame(frames, "Lids/Lid1/Plate"))


def core_pieces():
    """The core in its rest frame (CoreGlow's), as the Animation3D poses it."""
    frames = A.frames_of("Boss.pf.txt", "Boss")
    glow = A.frame(frames, "CoreMount/BossCore/CoreGlow").matrix
    mount = A.frame(frames, "CoreMount/BossCore").matrix
    r = 2.5
    orb = A.sphere("orb", r, (0, 0, 0), "glow_red", segments=14, rings=9)
    # Veins: a darker red over the faces of a band pattern.
    A.paint_faces(orb, lambda c, n: "red" if (abs(math.sin(c.x * 2.1) + math.sin(c.y * 1.7 + c.z)) < 0.25)
                  else "glow_red")
    parts = [orb]
    # The cage's two iron hoops and the bolts where they cross, round the middle only.
    for rot in ((90, 0, 0), (90, 0, 90)):
        hoop = A.torus("hoop", r * 1.05, 0.12, (0, 0, 0), "iron", rot=rot, major_segments=20, minor_segments=4)
        A.apply_transform(hoop)
        # Keep the hoops below the orb's top third (the top shows the core's red).
        parts.append(hoop)
    parts.append(A.torus("belt", r * 1.06, 0.16, (0, 0, 0), "brass", major_segments=20, minor_segments=4))
    piece = A.piece_of("CoreGlow", parts, A.Frame(mount.inverted() @ glow, (5, 5, 5)))
    for o in parts:
        A.delete(o)
    return piece, mount.inverted() @ glow


def shield_gen():
    frames = A.frames_of("ShieldGen.pf.txt", "ShieldGen")
    pylon = [A.cylinder("foot", 1.1, 0.5, (0, 0, 0.25), "iron", vertices=8, radius2=0.9)]
    pylon.append(A.cylinder("shaft", 0.55, 2.6, (0, 0, 1.8), "patrol_dark", vertices=8, radius2=0.4))
    for k in range(4):
        a = k * math.pi / 2
        fin = A.mesh_from("fin", [(0, 0, 0.4), (1.0, 0, 0.4), (0.5, 0, 2.2), (0, 0, 2.8)], [(0, 1, 2, 3)], "iron_light")
        A.add_solidify(fin, 0.12, 0.0)
        fin.data.transform(Matrix.Rotation(a, 4, "Z") @ Matrix.Translation((0.35, 0, 0)))
        pylon.append(fin)
    pylon.append(A.torus("collar", 0.6, 0.12, (0, 0, 2.95), "brass", major_segments=12, minor_segments=4))
    for k in range(3):
        a = k * 2 * math.pi / 3
        pylon.append(A.limb("claw", (math.cos(a) * 0.5, math.sin(a) * 0.5, 2.95),
                          (math.cos(a) * 0.75, math.sin(a) * 0.75, 3.9), 0.09, 0.05, "brass"))
    orb = [A.ico("crystal", 0.95, (0, 0, 3.6), "glow_cyan", subdivisions=1)]
    orb[0].data.transform(Matrix.Diagonal(Vector((0.8, 0.8, 1.25, 1.0))))
    pieces = [A.piece_of("Pylon", pylon, A.frame(frames, "Pylon")), A.piece_of("Orb", orb, A.frame(frames, "Orb"))]
    A.export_obj("ShieldGen.obj", "enemy", pieces, "The boss's shield generator: tools/art/boss.py")
    A.clear_scene()


def main():
    A.reset()
    frames = A.frames_of("Boss.pf.txt", "Boss")
    base, barrel = gun_parts(frames)
    pieces = [A.piece_of("HullBody", hull(), A.frame(frames, "HullBody")),
              A.piece_of("Rim", rim(), A.frame(frames, "Rim")),
              A.piece_of("CoreWell", well(), A.frame(frames, "CoreWell")),
              A.piece_of("GunBase", base, A.frame(frames, "Cannon1/Base")),
              A.piece_of("Gun", barrel, A.frame(frames, "Cannon1/Barrel/BarrelBox"))]
    A.export_obj("Boss.obj", "enemy", pieces, "The boss: tools/art/boss.py")
    A.clear_scene()

    A.static_fbx("BossLid.fbx", "enemy", lid())
    A.clear_scene()

    core, rest = core_pieces()
    frames_count = 121

    def sample(f):
        u = f / (frames_count - 1)
        pulse = 1.0 + 0.06 * math.sin(2 * math.pi * 3 * u)
        return {"CoreGlow": rest @ Matrix.Rotation(2 * math.pi * u, 4, "Z") @ Matrix.Scale(pulse, 4)}

    A.rigid_fbx("BossCore.fbx", "enemy", [core], frames_count, sample)
    A.clear_scene()
    shield_gen()


main()
