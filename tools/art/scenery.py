# Scenery: the menu's harbour and its ship, and the land the levels stand among.
#   Harbour.obj   Pier: a planked pier on piles with bollards and a stack of crates; LampPost: an
#                 iron lamp post; PierLamp: its lantern (mainmenu.scn's Pier, Lamp Post and Pier
#                 Lamp); Town: the harbour behind the pier, a quay with warehouses, a lighthouse
#                 and a hill (its own object in mainmenu.scn)
#   MenuShip.obj  Hull, Bow, Cabin, Mast, Sail: the player's galley a quarter of its size under a
#                 sail, for the menu's ship (mainmenu.scn's ShipBody)
#   Islands.obj   Island: a sandy island with a rocky hill, palms and a hut, 40 across (its origin
#                 at the sea); Islet: a rock with a few palms, 14 across
#   Canyon.obj    CanyonWall: a sea cliff 80 long and 28 high, its face to -x, its foot in the
#                 sea along x = 0 (set side by side, turned, for a canyon's walls)
# Run: blender -b --factory-startup --python tools/art/scenery.py
import math
import os
import random
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import player_ship as PS  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402




def palm(x, y, z, height, lean, seed):
    rnd = random.Random(seed)
    parts = []
    top = Vector((x + lean[0], y + lean[1], z + height))
    prev = Vector((x, y, z))
    for k in range(1, 4):
        u = k / 3
        p = Vector((x + lean[0] * u * u, y + lean[1] * u * u, z + height * u))
        parts.append(A.limb("trunk", prev, p, 0.32 - 0.07 * k, 0.3 - 0.07 * k, "trunk", vertices=5))
        prev = p
    for k in range(7):
        a = 2 * math.pi * k / 7 + rnd.uniform(-0.2, 0.2)
        d = Vector((math.cos(a), math.sin(a), 0))
        tip = top + d * rnd.uniform(2.2, 2.8) + Vector((0, 0, -1.2))
        mid = top + d * 1.3 + Vector((0, 0, 0.35))
        side = Vector((-d.y, d.x, 0)) * 0.45
        leaf = A.mesh_from("frond", [tuple(top), tuple(mid + side), tuple(tip), tuple(mid - side)], [(0, 1, 2, 3)],
                           "foliage")
        A.add_solidify(leaf, 0.06, 0.0)
        parts.append(leaf)
    parts.append(A.ico("coconuts", 0.35, tuple(top - Vector((0, 0, 0.25))), "wood_dark"))
    return parts


def ground_z(obj, x, y):
    """The height of obj's surface under (x, y) (the root's axes), from a ray cast down onto it."""
    bpy.context.view_layer.update()
    inv = obj.matrix_world.inverted()
    origin = inv @ Vector((x, y, 200.0))
    direction = (inv.to_3x3() @ Vector((0, 0, -1))).normalized()
    hit, loc, _n, _i = obj.ray_cast(origin, direction)
    return (obj.matrix_world @ loc).z if hit else 0.0


def hill(name, radius, height, seed, rings=6, segments=16, colour_rule=None):
    """A lumpy hill of concentric rings, its foot below the sea."""
    rnd = random.Random(seed)
    sections = []
    for k in range(rings + 1):
        u = k / rings
        r = radius * (1.0 - u * 0.97)
        z = -1.5 + (height + 1.5) * (math.sin(u * math.pi / 2) ** 1.4)
        ring = []
        for j in range(segments):
            a = 2 * math.pi * j / segments
            rr = r * (1.0 + 0.18 * math.sin(3 * a + seed) + rnd.uniform(-0.08, 0.08))
            ring.append((rr * math.cos(a), rr * math.sin(a), z + rnd.uniform(-0.3, 0.3) * u))
        sections.append(ring)
    obj = A.loft(name, sections, cap_start=True, cap_end=True)
    A.paint_faces(obj, colour_rule or (lambda c, n: "sand" if c.z < 0.8 else ("grass" if n.z > 0.55 else "cliff")))
    return obj


def island():
    parts = [hill("beach", 20.0, 1.2, 3, rings=3, segments=20, colour_rule=lambda c, n: "sand")]
    h = hill("hill", 12.0, 9.0, 7, rings=6, segments=16,
             colour_rule=lambda c, n: "cliff_dark" if n.z < 0.35 else ("grass_dark" if c.z > 5 else
                                                                         ("grass" if n.z > 0.6 else "cliff")))
    h.location = (-3.0, 2.0, 0.5)
    parts.append(h)
    for k, (x, y) in enumerate(((9, -8), (12, -3), (6, -12), (-12, -9), (14, 4))):
        parts += palm(x, y, 0.9, 6.0 + k % 3, (1.2 * (k % 2 * 2 - 1), -0.8), k)
    # A fisher's hut on stilts and a rowing boat drawn up on the sand.
    parts.append(A.box("hut", (3.0, 2.6, 2.0), (10.0, 8.0, 2.6), "wood_light"))
    roof = A.cylinder("hut_roof", 2.4, 1.6, (10.0, 8.0, 4.4), "rope", vertices=4, radius2=0.1)
    roof.rotation_euler = (0, 0, math.pi / 4)
    parts.append(roof)
    for sx in (-1, 1):
        for sy in (-1, 1):
            parts.append(A.cylinder("stilt", 0.15, 2.2, (10.0 + sx * 1.3, 8.0 + sy * 1.1, 0.9), "wood_dark",
                                    vertices=5))
    boat = A.hull_loft("dinghy", A.station_list(3.0, 1.2, 0.6, 1.1, n=6), 0.8,
                       ("wood_dark", "wood_red", "white", "wood_light", "wood", "wood"), waterline=0.7)
    boat.rotation_euler = (0.1, 0, 0.6)
    boat.location = (15.5, -9.5, 0.2)
    parts.append(boat)
    return parts


def islet():
    parts = [hill("rock", 7.0, 4.5, 13, rings=4, segments=12,
                  colour_rule=lambda c, n: "stone_dark" if n.z < 0.3 else ("grass" if c.z > 3 else "stone"))]
    parts += palm(1.0, -1.0, 3.5, 5.0, (1.0, -0.6), 21)
    parts += palm(-1.5, 1.2, 3.2, 4.2, (-0.9, 0.5), 22)
    return parts


def canyon_wall():
    """A cliff face along y (80 long), its face toward -x, strata in bands, its top rough."""
    rnd = random.Random(5)
    nx, ny = 7, 17
    verts, faces = [], []
    for j in range(ny):
        y = -40 + 80 * j / (ny - 1)
        for i in range(nx):
            u = i / (nx - 1)
            z = -2.0 + 30.0 * u
            # Overhangs and ledges: the face's x out (toward -x) and back with the height.
            x = -1.5 * math.sin(u * 9.0 + j * 0.7) - 2.5 * u + rnd.uniform(-0.8, 0.8)
            if i == nx - 1:
                z = 28.0 + rnd.uniform(-2.5, 2.0)
            verts.append((x, y, z))
    for j in range(ny - 1):
        for i in range(nx - 1):
            a = j * nx + i
            faces.append((a, a + 1, a + nx + 1, a + nx))
    # The top and back: a flat top 10 deep and a back wall, so it reads solid from above.
    top0 = len(verts)
    for j in range(ny):
        verts.append((10.0, -40 + 80 * j / (ny - 1), verts[j * nx + nx - 1][2]))
    for j in range(ny - 1):
        faces.append((j * nx + nx - 1, top0 + j, top0 + j + 1, (j + 1) * nx + nx - 1))
    # The faces are wound to look toward -x (the face) and up (the top).
    face = A.mesh_from("cliff", verts, faces)
    A.paint_faces(face, lambda c, n: "grass_dark" if n.z > 0.6 and c.z > 20 else
                  ("cliff_dark" if int((c.z + 2) / 5) % 2 else "cliff") if c.z > 0.5 else "moss")
    parts = [face]
    # Fallen rocks at its foot.
    for k in range(7):
        r = A.ico("scree", rnd.uniform(1.2, 2.6), (rnd.uniform(-5, -2), -34 + k * 11 + rnd.uniform(-2, 2), 0.0),
                  "stone", subdivisions=1)
        parts.append(r)
    return parts


def harbour():
    frames = A.frames_of("mainmenu.scn.txt", "Harbour")
    t, r, _ = A.frame(frames, "Pier").matrix.decompose()
    pier_f = Matrix.Translation(t) @ r.to_matrix().to_4x4()  # where the pier stands, at its true size
    # In the pier's own frame (before its turn): 2 wide, 8 long, its deck 0.3 up.
    deck = A.box("deck", (2.2, 8.2, 0.14), (0, 0, 0.28), None)
    deck.data.materials.append(A.material("uv:deck"))
    uv = deck.data.uv_layers.new(name="UVMap")
    for li, loop in enumerate(deck.data.loops):
        co = deck.data.vertices[loop.vertex_index].co
        # Planks across the pier: the square's planks run along u, so the pier's length is u.
        uv.data[li].uv = A.deck_uv((co.y + 4.1) / 8.2 * 0.5, (co.x + 1.1) / 2.2 * 0.4)
    pier = [deck]
    for k in range(7):
        y = -3.9 + k * 1.3
        for sx in (-1, 1):
            pier.append(A.cylinder("pile", 0.1, 1.4, (sx * 0.95, y, -0.35), "wood_dark", vertices=5))
        pier.append(A.box("plank_gap", (2.21, 0.03, 0.141), (0, y + 0.65, 0.28), "wood"))
    for sx in (-1, 1):
        pier.append(A.box("stringer", (0.12, 8.2, 0.16), (sx * 1.04, 0, 0.2), "wood"))
        for y in (-3.0, 0.0, 3.0):
            pier.append(A.cylinder("bollard", 0.12, 0.35, (sx * 0.85, y, 0.52), "iron", vertices=8))
    for k, (x, y, z) in enumerate(((0.4, 2.6, 0.6), (0.45, 3.2, 0.6), (0.42, 2.9, 1.05))):
        pier.append(A.box("crate", (0.5, 0.5, 0.5), (x, y, z), "wood_light"))
    pier.append(A.cylinder("rope_coil", 0.28, 0.12, (-0.6, -2.2, 0.41), "rope", vertices=10))
    for o in pier:
        A.apply_transform(o)
        o.data.transform(pier_f)
    post_f = A.frame(frames, "Lamp Post").matrix
    lamp_f = A.frame(frames, "Pier Lamp").matrix
    at = post_f.translation
    base_z = at.z - 1.3  # the post's foot on the pier
    post = [A.cylinder("post_foot", 0.16, 0.3, (at.x, at.y, base_z + 0.15), "iron", vertices=8)]
    post.append(A.cylinder("post", 0.07, 2.6, (at.x, at.y, base_z + 1.3), "iron", vertices=8, radius2=0.05))
    post.append(A.box("arm", (0.05, 0.05, 0.5), (at.x, at.y, base_z + 2.4), "iron"))
    lp = lamp_f.translation
    lamp = [A.cylinder("lantern", 0.2, 0.4, (lp.x, lp.y, lp.z), "lamp", vertices=6)]
    lamp.append(A.cylinder("lantern_roof", 0.28, 0.18, (lp.x, lp.y, lp.z + 0.29), "iron", vertices=6, radius2=0.04))
    lamp.append(A.cylinder("lantern_base", 0.22, 0.08, (lp.x, lp.y, lp.z - 0.24), "iron", vertices=6))
    # The town across the water: a quay wall, warehouses, a lighthouse on its point and a hill.
    town = []
    town.append(A.box("quay", (40.0, 6.0, 2.2), (0, 0, 0.1), "stone"))
    for k in range(5):
        x = -14 + k * 7
        w, d, h = 5.0, 4.0, 3.0 + (k % 3) * 1.2
        c = ("wood_red", "wood_light", "wood_blue", "bone", "wood_green")[k]
        town.append(A.box("house", (w, d, h), (x, 0.5, 1.2 + h / 2), c))
        z0, z1 = 1.2 + h, 1.2 + h + 1.6
        hw, hd = w / 2 + 0.2, d / 2 + 0.3
        roof = A.mesh_from("roof", [(x - hw, 0.5 - hd, z0), (x + hw, 0.5 - hd, z0), (x + hw, 0.5, z1), (x - hw, 0.5, z1),
                                    (x - hw, 0.5 + hd, z0), (x + hw, 0.5 + hd, z0)],
                           [(0, 1, 2, 3), (3, 2, 5, 4), (0, 3, 4), (1, 5, 2), (0, 4, 5, 1)],
                           "raider_red" if k % 2 else "stone_dark")
        A.fix_normals(roof)
        town.append(roof)
        for dx in (-1.2, 1.2):
            town.append(A.box("window", (0.7, 0.1, 0.8), (x + dx, -1.52, 1.2 + h * 0.6), "lamp"))
    town.append(A.cylinder("lighthouse", 1.6, 11.0, (24.0, 1.0, 5.5), "white", vertices=12, radius2=1.1))
    for z in (3.0, 7.0):
        town.append(A.cylinder("lighthouse_band", 1.5 - z * 0.04, 1.4, (24.0, 1.0, z), "red", vertices=12, cap=False))
    town.append(A.cylinder("lamp_room", 1.3, 1.4, (24.0, 1.0, 11.7), "lamp", vertices=8))
    town.append(A.cylinder("lamp_roof", 1.6, 1.2, (24.0, 1.0, 13.0), "raider_red", vertices=8, radius2=0.1))
    h = hill("town_hill", 26.0, 11.0, 31, rings=6, segments=18,
             colour_rule=lambda c, n: "cliff_dark" if n.z < 0.45 and c.z < 3 else
             ("cliff" if n.z < 0.5 else ("grass_dark" if c.z > 7 else "grass")))
    h.location = (-6.0, 16.0, -1.0)
    town.append(h)
    rnd = random.Random(77)
    for k in range(14):
        a = rnd.uniform(0.3, 2.8)
        r = rnd.uniform(6, 17)
        x, y = -6.0 + math.cos(a) * r, 16.0 + math.sin(a) * r * 0.8
        z = ground_z(h, x, y) - 0.3
        town.append(A.ico("tree", rnd.uniform(1.2, 2.0), (x, y, z + 1.0), "foliage", subdivisions=1))
        town.append(A.cylinder("tree_trunk", 0.25, 1.2, (x, y, z), "trunk", vertices=5))
    for k, (x, y, c) in enumerate(((-12, 8, "bone"), (-4, 9, "wood_red"), (3, 8.5, "wood_light"))):
        z = ground_z(h, x, y) - 0.2
        town.append(A.box("hill_house", (3.0, 2.6, 2.2), (x, y, z + 1.1), c))
        town.append(A.mesh_from("hill_roof", [(x - 1.7, y - 1.5, z + 2.2), (x + 1.7, y - 1.5, z + 2.2),
                                              (x + 1.7, y, z + 3.3), (x - 1.7, y, z + 3.3),
                                              (x - 1.7, y + 1.5, z + 2.2), (x + 1.7, y + 1.5, z + 2.2)],
                                [(0, 1, 2, 3), (3, 2, 5, 4), (0, 3, 4), (1, 5, 2), (0, 4, 5, 1)], "raider_red"))
        A.fix_normals(town[-1])
        town.append(A.box("hill_window", (0.6, 0.1, 0.6), (x, y - 1.32, z + 1.3), "lamp"))
    for k in range(4):
        town += palm(-18 + k * 4.5, 4.0, 1.2, 4.5 + k % 2, (0.6, 0.3), 40 + k)
    pieces = [A.piece_of("Pier", pier, A.frame(frames, "Pier")),
              A.piece_of("LampPost", post, A.frame(frames, "Lamp Post")),
              A.piece_of("PierLamp", lamp, A.frame(frames, "Pier Lamp")),
              A.piece_of("Town", town)]
    A.export_obj("Harbour.obj", "prop", pieces[:3], "The menu's harbour: tools/art/scenery.py")
    A.export_obj("HarbourTown.obj", "scenery", pieces[3:], "The menu's harbour town: tools/art/scenery.py")
    A.clear_scene()


def menu_ship():
    frames = A.frames_of("mainmenu.scn.txt", "ShipBody")
    place = Matrix.Translation((0, -1.3, -0.22)) @ Matrix.Scale(0.25, 4)

    def placed(objs):
        for o in objs:
            A.apply_transform(o)
            o.data.transform(place)
        return objs

    hull = placed([PS.hull_body()] + PS.rails() + PS.hatches() + PS.cannon_battery())
    castle = placed(PS.sterncastle() + PS.helm())
    bow = placed(PS.bow_parts() + PS.ram_parts())
    mast = [A.cylinder("mast", 0.07, 3.6, (0, 0.4, 2.1), "wood", vertices=8, radius2=0.045)]
    mast.append(A.box("yard", (2.4, 0.06, 0.06), (0, 0.45, 3.6), "wood"))
    mast.append(A.box("yard_low", (2.2, 0.06, 0.06), (0, 0.45, 1.4), "wood"))
    # A square sail bellied forward between the yards.
    sail = []
    cols, rows = 6, 5
    verts, faces = [], []
    for r in range(rows + 1):
        for c in range(cols + 1):
            u, v = c / cols, r / rows
            x = -1.1 + 2.2 * u
            z = 1.45 + 2.1 * v
            y = 0.5 + 0.45 * math.sin(u * math.pi) * math.sin(v * math.pi)
            verts.append((x, y, z))
    for r in range(rows):
        for c in range(cols):
            a = r * (cols + 1) + c
            faces.append((a, a + 1, a + cols + 2, a + cols + 1))
    cloth = A.mesh_from("sail", verts, faces, "sail")
    A.add_solidify(cloth, 0.03, 0.0)
    A.smooth(cloth, 80.0)
    sail.append(cloth)
    emblem = A.cylinder("emblem", 0.45, 0.02, (0, 0.98, 2.5), "wood_blue", rot=(90, 0, 0), vertices=10)
    sail.append(emblem)
    pieces = [A.piece_of("Hull", hull, A.frame(frames, "PlayerShipWavePivot/PlayerShipTiltPivot/pship_main/Hull")),
              A.piece_of("Bow", bow, A.frame(frames, "PlayerShipWavePivot/PlayerShipTiltPivot/pship_main/Bow")),
              A.piece_of("Cabin", castle, A.frame(frames, "PlayerShipWavePivot/PlayerShipTiltPivot/pship_main/Cabin")),
              A.piece_of("Mast", mast, A.frame(frames, "PlayerShipWavePivot/PlayerShipTiltPivot/pship_main/Mast")),
              A.piece_of("Sail", sail, A.frame(frames, "PlayerShipWavePivot/PlayerShipTiltPivot/pship_main/Sail"))]
    A.export_obj("MenuShip.obj", "ship", pieces, "The menu's ship: tools/art/scenery.py")
    A.clear_scene()


def main():
    A.reset()
    harbour()
    menu_ship()
    A.export_obj("Islands.obj", "scenery", [A.piece_of("Island", island()), A.piece_of("Islet", islet())],
                 "Islands: tools/art/scenery.py")
    A.clear_scene()
    A.export_obj("Canyon.obj", "scenery", [A.piece_of("CanyonWall", canyon_wall())], "Canyon walls: tools/art/scenery.py")
    A.clear_scene()


main()
