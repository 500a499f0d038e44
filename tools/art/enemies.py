# The enemy fleet, each kind a silhouette of its own at the game camera's distance:
#   Raider.obj       Hull: a low red pirate boat under a black lateen sail, shields on its rails
#                    and an iron spike at the bow (Raider.pf)
#   PatrolShip.obj   Hull, Deckhouse: a grey steel gunboat with a red bridge and funnel
#                    (PatrolShip.pf)
#   Kamikaze.obj     Hull, Stripe: a yellow speedboat with a black-and-yellow powder keg on its
#                    deck (Kamikaze.pf)
#   ShieldShip.obj   Hull: a blue armoured ship under a tall emitter mast whose orb raises its
#                    bubble (ShieldShip.pf)
#   MissileBoat.obj  Hull: an olive launch (the Missile Boat of Enemies.scn)
#   RaceRival.obj    Hull: a white racing cutter with a red sail (the Race Rival of Enemies.scn)
#   EnemyTurret.obj  ShipGun: the turret the patrol and shield ships aim (their BarrelBox);
#                    Launcher: the missile boat's rack of four rockets (its LauncherBox)
# Every ship's root sits 0.6 above the sea: the hulls float with their waterline at -0.6.
# Run: blender -b --factory-startup --python tools/art/enemies.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

WL = -0.6  # the waterline in a ship's root frame




def sail(name, pts, colour, thickness=0.04):
    """A flat sail through the given corners (a triangle or a quad), made solid."""
    obj = A.mesh_from(name, pts, [tuple(range(len(pts)))], colour)
    A.add_solidify(obj, thickness, 0.0)
    return obj


def export(model, kind, source, root, parts, comment):
    A.export_obj(model, kind, A.pieces_in(source, root, parts), comment)
    A.clear_scene()


def in_frame(objs, matrix):
    for o in objs:
        o.data.transform(o.matrix_basis)
        o.matrix_basis = Matrix.Identity(4)
        o.data.transform(matrix)
    return objs


def raider():
    st = A.station_list(6.6, 2.9, -1.1, 0.45, stern=-0.47, bow_rise=0.8, stern_width=0.7, n=9)
    hull = A.hull_loft("hull", st, 0.1, ("raider_dark", "raider_red", "black", "wood_dark", "wood_dark", "wood"),
                       band=(-0.25, -0.05), waterline=WL)
    parts = [hull]
    # The mast and its black lateen sail on a slanting yard.
    parts.append(A.cylinder("mast", 0.09, 3.6, (0, 0.2, 1.9), "wood_dark", vertices=6, radius2=0.06))
    parts.append(A.limb("yard", (0, -2.2, 0.9), (0, 2.4, 3.9), 0.06, 0.04, "wood_dark"))
    parts.append(sail("sail", [(0, -2.1, 0.95), (0, 2.3, 3.8), (0, 1.6, 0.55)], "black"))
    # A red pennant at the masthead.
    parts.append(sail("pennant", [(0, 0.2, 3.7), (0, -0.9, 3.6), (0, 0.2, 3.45)], "red", 0.03))
    # Round shields along the rails, red and bone in turn.
    for i, y in enumerate((-1.6, -0.6, 0.4, 1.4)):
        for sx in (-1, 1):
            c = "red" if (i + (sx > 0)) % 2 else "bone"
            s = A.cylinder("shield", 0.32, 0.06, (sx * 1.5, y, 0.35), c, rot=(0, 90, 0), vertices=10)
            parts.append(s)
            parts.append(A.sphere("boss", 0.08, (sx * 1.54, y, 0.35), "iron", segments=6, rings=4))
    # The iron spike at the bow and a brazier of fire aft.
    parts.append(A.limb("spike", (0, 3.0, -0.2), (0, 4.3, -0.35), 0.2, 0.02, "iron", vertices=6))
    parts.append(A.box("spike_collar", (0.5, 0.25, 0.5), (0, 3.0, -0.2), "iron_light"))
    parts.append(A.cylinder("brazier", 0.28, 0.3, (0, -2.4, 0.35), "iron", vertices=8, radius2=0.2))
    parts.append(A.cylinder("embers", 0.22, 0.08, (0, -2.4, 0.52), "glow_orange", vertices=8))
    parts.append(A.box("tiller", (0.08, 0.9, 0.08), (0, -3.2, 0.5), "wood_dark"))
    export("Raider.obj", "enemy", "Raider.pf.txt", "Raider", [("Hull", "Hull", parts)],
           "The raider: tools/art/enemies.py")


def patrol():
    st = A.station_list(8.4, 3.0, -1.15, 0.55, stern=-0.5, bow_rise=0.7, stern_width=0.85, n=9)
    hull = A.hull_loft("hull", st, 0.25, ("patrol_dark", "patrol_grey", "white", "iron", "patrol_grey", "iron_light"),
                       band=(-0.35, -0.2), waterline=WL)
    hull_parts = [hull]
    # Hull numbers, anchor and a railing of posts.
    for sx in (-1, 1):
        hull_parts.append(A.box("number", (0.04, 0.5, 0.35), (sx * 1.5, 2.4, 0.05), "white"))
        for y in (-3.4, -2.2, -1.0, 0.2, 1.4):
            hull_parts.append(A.box("post", (0.05, 0.05, 0.35), (sx * 1.42, y, 0.72), "steel"))
        hull_parts.append(A.box("rail", (0.04, 4.9, 0.04), (sx * 1.42, -1.0, 0.88), "steel"))
    # The depth charge rack at the stern.
    for sx in (-0.5, 0.5):
        hull_parts.append(A.cylinder("charge", 0.18, 0.9, (sx, -3.7, 0.45), "iron", rot=(90, 0, 0), vertices=8))
    # The bridge: a red house with a dark band of windows, a funnel and a mast with a lamp.
    house = [A.box("house", (1.9, 2.4, 0.95), (0, -1.5, 0.72), "wood_red", bevel=0.06)]
    house.append(A.box("bridge", (1.5, 1.2, 0.6), (0, -1.1, 1.45), "wood_red", bevel=0.05))
    house.append(A.box("windows", (1.55, 1.25, 0.2), (0, -1.1, 1.55), "dark"))
    house.append(A.box("roof", (1.7, 1.4, 0.08), (0, -1.1, 1.8), "patrol_dark"))
    house.append(A.cylinder("funnel", 0.32, 1.1, (0, -2.3, 1.65), "patrol_grey", vertices=10, radius2=0.28))
    house.append(A.cylinder("funnel_band", 0.3, 0.2, (0, -2.3, 2.05), "red", vertices=10))
    house.append(A.cylinder("funnel_top", 0.29, 0.1, (0, -2.3, 2.2), "black", vertices=10))
    house.append(A.cylinder("mast", 0.05, 1.6, (0, -0.7, 2.6), "steel", vertices=6))
    house.append(A.box("crosstree", (0.9, 0.06, 0.06), (0, -0.7, 3.0), "steel"))
    house.append(A.ico("masthead_lamp", 0.09, (0, -0.7, 3.45), "glow_red"))
    export("PatrolShip.obj", "enemy", "PatrolShip.pf.txt", "PatrolShip",
           [("Hull", "Hull", hull_parts), ("Deckhouse", "Deckhouse", house)], "The patrol ship: tools/art/enemies.py")


def kamikaze():
    st = A.station_list(3.4, 1.6, -0.85, -0.05, stern=-0.48, bow_rise=0.45, stern_width=0.85, n=7, bow_power=2.2)
    hull = A.hull_loft("hull", st, -0.2, ("black", "kami_yellow", "black", "black", "kami_yellow", "iron"),
                       band=(-0.5, -0.38), waterline=WL)
    parts = [hull]
    # A windscreen, an outboard motor and a skull on the bow.
    parts.append(A.box("screen", (1.0, 0.08, 0.35), (0, 0.45, 0.1), "glass"))
    parts.append(A.box("motor", (0.4, 0.45, 0.6), (0, -1.75, -0.05), "black", bevel=0.05))
    parts.append(A.cylinder("prop_shaft", 0.05, 0.5, (0, -1.8, -0.55), "iron", vertices=6))
    parts.append(A.sphere("skull", 0.16, (0, 1.55, -0.05), "bone", segments=8, rings=5))
    # The keg: a powder barrel in black and yellow bands with a lit fuse.
    keg = [A.cylinder("keg", 0.42, 0.75, (0, -0.55, 0.25), "black", vertices=10)]
    for z in (0.02, 0.48):
        keg.append(A.cylinder("keg_band", 0.44, 0.12, (0, -0.55, z), "hazard", vertices=10))
    keg.append(A.limb("fuse", (0, -0.55, 0.62), (0.1, -0.5, 0.9), 0.025, 0.02, "rope", vertices=4))
    keg.append(A.ico("spark", 0.08, (0.1, -0.5, 0.93), "glow_orange"))
    export("Kamikaze.obj", "enemy", "Kamikaze.pf.txt", "Kamikaze",
           [("Hull", "Hull", parts), ("Stripe", "Stripe", keg)], "The kamikaze boat: tools/art/enemies.py")


def shield_ship():
    st = A.station_list(7.4, 3.0, -1.15, 0.55, stern=-0.5, bow_rise=0.6, stern_width=0.8, n=9)
    hull = A.hull_loft("hull", st, 0.2, ("navy", "shield_blue", "pale_blue", "iron_light", "shield_blue", "iron"),
                       band=(-0.3, -0.12), waterline=WL)
    parts = [hull]
    # Armour plates along the sides.
    for sx in (-1, 1):
        for y in (-2.2, -0.7, 0.8):
            parts.append(A.box("plate", (0.08, 1.3, 0.45), (sx * 1.53, y, 0.1), "iron_light", bevel=0.03))
    # The emitter mast: a lattice tower with a glowing orb in a ring.
    parts.append(A.cylinder("tower_foot", 0.7, 0.4, (0, 0, 0.45), "iron", vertices=8, radius2=0.55))
    for a in range(3):
        ang = a * 2 * math.pi / 3
        foot = (math.cos(ang) * 0.55, math.sin(ang) * 0.55, 0.6)
        parts.append(A.limb("strut", foot, (0, 0, 2.6), 0.07, 0.05, "steel"))
    parts.append(A.torus("orb_ring", 0.55, 0.06, (0, 0, 2.9), "brass", rot=(90, 0, 0), major_segments=14,
                         minor_segments=4))
    parts.append(A.sphere("orb", 0.38, (0, 0, 2.9), "glow_cyan", segments=10, rings=6))
    parts.append(A.box("cabin", (1.4, 1.2, 0.6), (0, -2.6, 0.5), "shield_blue", bevel=0.05))
    parts.append(A.box("cabin_windows", (1.45, 1.0, 0.15), (0, -2.6, 0.6), "dark"))
    export("ShieldShip.obj", "enemy", "ShieldShip.pf.txt", "ShieldShip", [("Hull", "Hull", parts)],
           "The shield ship: tools/art/enemies.py")


def missile_boat():
    st = A.station_list(7.2, 3.0, -1.1, 0.4, stern=-0.5, bow_rise=0.6, stern_width=0.9, n=9)
    hull = A.hull_loft("hull", st, 0.1, ("dark", "missile_olive", "black", "iron", "missile_olive", "iron"),
                       band=(-0.3, -0.15), waterline=WL)
    parts = [hull]
    parts.append(A.box("wheelhouse", (1.6, 1.4, 0.9), (0, -2.3, 0.55), "missile_olive", bevel=0.06))
    parts.append(A.box("wheelhouse_windows", (1.65, 1.2, 0.22), (0, -2.3, 0.75), "dark"))
    parts.append(A.cylinder("aerial", 0.03, 1.4, (0.5, -2.6, 1.6), "steel", vertices=4))
    parts.append(A.box("launch_deck", (2.0, 2.2, 0.1), (0, 0.9, 0.15), "iron"))
    for sx in (-1, 1):
        parts.append(A.box("ammo_box", (0.5, 0.7, 0.35), (sx * 0.95, -0.6, 0.3), "wood_green"))
    export("MissileBoat.obj", "enemy", "Enemies.scn.txt", "Missile Boat", [("Hull", "Missile Boat Hull", parts)],
           "The missile boat: tools/art/enemies.py")


def race_rival():
    st = A.station_list(6.2, 2.3, -0.95, 0.3, stern=-0.48, bow_rise=0.7, stern_width=0.75, n=9, bow_power=2.0)
    hull = A.hull_loft("hull", st, 0.05, ("navy", "buoy_white", "red", "wood_light", "buoy_white", "deck"),
                       band=(-0.35, -0.22), waterline=WL)
    parts = [hull]
    parts.append(A.cylinder("mast", 0.07, 4.6, (0, 0.6, 2.4), "steel", vertices=6, radius2=0.05))
    parts.append(A.limb("boom", (0, 0.6, 0.75), (0, -2.3, 0.7), 0.05, 0.05, "steel"))
    parts.append(sail("mainsail", [(0, 0.55, 0.8), (0, 0.55, 4.6), (0, -2.2, 0.78)], "red"))
    parts.append(sail("jib", [(0, 0.75, 0.5), (0, 0.75, 4.0), (0, 2.8, 0.35)], "buoy_white"))
    parts.append(A.box("cockpit", (0.8, 1.2, 0.2), (0, -1.5, 0.1), "wood"))
    export("RaceRival.obj", "enemy", "Enemies.scn.txt", "Race Rival", [("Hull", "Race Rival Hull", parts)],
           "The race rival: tools/art/enemies.py")


def turrets():
    # The gun turret of the patrol and shield ships, in the frame of the object that aims it
    # ("Barrel"; its barrel's muzzle at the firing point, 0.2 up and 1.4 ahead).
    frames = A.frames_of("PatrolShip.pf.txt", "PatrolShip")
    aim = A.frame(frames, "Turret/Barrel").matrix
    gun = [A.cylinder("ring", 0.55, 0.18, (0, 0, -0.32), "iron", vertices=12)]
    dome = A.sphere("dome", 0.5, (0, 0, -0.2), "patrol_grey", segments=12, rings=6)
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(dome.data)
    bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.z < -0.05], context="VERTS")
    bm.to_mesh(dome.data)
    bm.free()
    gun.append(dome)
    gun.append(A.box("mantlet", (0.5, 0.3, 0.36), (0, 0.45, 0.15), "iron", bevel=0.04))
    gun.append(A.limb("barrel", (0, 0.4, 0.2), (0, 1.35, 0.2), 0.1, 0.08, "iron", vertices=8))
    gun.append(A.limb("muzzle", (0, 1.25, 0.2), (0, 1.42, 0.2), 0.12, 0.12, "black", vertices=8))
    gun.append(A.box("sight", (0.12, 0.2, 0.12), (0.28, 0.05, 0.15), "glow_red"))
    in_frame(gun, aim)
    frames_l = A.frames_of("Enemies.scn.txt", "Missile Boat")
    launch = A.frame(frames_l, "Launcher/Barrel").matrix
    rack = [A.box("rack", (1.1, 1.7, 0.62), (0, 0.4, 0.2), "missile_olive", bevel=0.05)]
    for sx in (-0.26, 0.26):
        for sz in (0.06, 0.36):
            rack.append(A.cylinder("tube", 0.12, 0.1, (sx, 1.27, sz), "black", rot=(90, 0, 0), vertices=8))
            rack.append(A.cylinder("tip", 0.1, 0.22, (sx, 1.35, sz), "red", rot=(-90, 0, 0), vertices=8, radius2=0.0))
    rack.append(A.cylinder("pivot", 0.35, 0.35, (0, 0, -0.25), "iron", vertices=10))
    in_frame(rack, launch)
    frames_pb = {"ShipGun": (frames, "Turret/Barrel/BarrelBox"), "Launcher": (frames_l, "Launcher/Barrel/LauncherBox")}
    pieces = [A.piece_of("ShipGun", gun, A.frame(*frames_pb["ShipGun"])),
              A.piece_of("Launcher", rack, A.frame(*frames_pb["Launcher"]))]
    A.export_obj("EnemyTurret.obj", "enemy", pieces, "The enemy turrets: tools/art/enemies.py")
    A.clear_scene()


A.reset()
raider()
patrol()
kamikaze()
shield_ship()
missile_boat()
race_rival()
turrets()
