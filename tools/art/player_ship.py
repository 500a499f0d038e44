# The player's ship (PlayerShipRig.pf): a rowed war galley 24 units long with a raised
# sterncastle, in warm wood with a gold band.
#   PlayerShip.obj  Hull (pship_hull): hull, decks, sterncastle and the four stations the crew
#                   tells apart: the helm's wheel on the sterncastle, the cannon battery's four
#                   turrets beside it, the two shield emitters amidships and the camera mast with
#                   its crow's nest, with the missile rack before it; Bow (pship_bow): stem, figurehead,
#                   bowsprit and the bow guns' cheeks; Ram (PlayerBatteringRam): the bronze beak.
#   ShipOars.fbx    the oars, five a side in two banks (pship_oars_starboard, pship_oars_port,
#                   rigid, 30 frames a stroke), for pship_oars.
#   ShipMast.fbx    the scanner dish turning on the camera mast's head (pship_mast_scanner, rigid,
#                   one turn in 4 s), for pship_mast; the mast itself is the hull's.
# The players stand where the ship core puts them (x along the ship on pship_main): players 1 and
# 2 on the sterncastle's deck 2 units above the hull's frame, 3 and 4 on the main deck.
# Run: blender -b --factory-startup --python tools/art/player_ship.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

RIG = "PlayerShipRig.pf.txt"

# Heights in the frame of "PlayerShip" (Blender z up): the sea is at -0.6 at rest.
KEEL = -1.25
MAIN_DECK = 1.0
CASTLE_DECK = 3.0
STERN = -6.4
STEM = 18.4
CASTLE_FRONT = 2.75


def half_width(y):
    if y < 0.0:
        return 2.55 + 0.45 * (1.0 - (y / STERN) ** 2)
    if y < 8.5:
        return 3.0
    u = min((y - 8.5) / (STEM - 8.5), 1.0)
    return max(3.0 * math.sqrt(max(1.0 - u ** 2.2, 0.0)), 0.06)


def keel(y):
    if y > 14.0:
        return KEEL + (y - 14.0) / (STEM - 14.0) * 1.7
    if y < -4.0:
        return KEEL + (-4.0 - y) / (-4.0 - STERN) * 0.55
    return KEEL


def rail(y):
    if y > 13.5:
        return 1.65 + (y - 13.5) / (STEM - 13.5) * 0.5
    return 1.65


def deck(y):
    return MAIN_DECK


# The hull's ring at one station, from the keel up the starboard side, across the deck and down
# the port side; with the colour of the face above each edge.
RING_COLOURS = ["rust", "rust", "wood_dark", "wood_dark", "brass", "wood", "wood_light", "wood", "uv:deck",
                "wood", "wood_light", "wood", "brass", "wood_dark", "wood_dark", "rust", "rust"]


def ring(y):
    w, zk, zr, zd = half_width(y), keel(y), rail(y), deck(y)
    t = min(0.18, w * 0.5)
    wl = -0.45  # a little above the sea
    side = [
        (0.0, zk),
        (0.55 * w, zk + 0.1 * (wl - zk)),
        (0.9 * w, zk + 0.55 * (wl - zk)),
        (w, wl),
        (w, 0.72),
        (w * 1.01, 0.95),
        (w * 1.02, zr),
        (w * 1.02 - t, zr),
        (w * 1.02 - t, zd),
    ]
    pts = [(x, y, z) for x, z in side]
    pts += [(-x, y, z) for x, z in reversed(side[1:])]
    return pts


def hull_body():
    stations = [STERN, -5.6, -4.0, -2.0, 0.0, 2.5, 5.0, 7.5, 9.5, 11.5, 13.0, 14.5, 15.8, 16.8, 17.6, 18.1, STEM]
    rings = [ring(y) for y in stations]
    # The transom (the stern's flat end) and the stem's end.
    return A.ring_solid("hull_body", rings, RING_COLOURS, ("wood_dark", "wood_dark"), (-3.0, 3.0, STERN, STEM))


def sterncastle():
    """The raised deck over the stern: walls on the hull's sides up to its rail, its deck at
    CASTLE_DECK, the stern windows and the front wall with a door."""
    parts = []
    ys = [STERN + 0.05, -5.0, -3.0, -1.0, 1.0, CASTLE_FRONT]
    rings = []
    for y in ys:
        w = half_width(y) * 1.02 - 0.02
        t = 0.16
        zr = CASTLE_DECK + 0.55
        side = [(w, MAIN_DECK + 0.6), (w, zr), (w - t, zr), (w - t, CASTLE_DECK)]
        pts = [(x, y, z) for x, z in side] + [(-x, y, z) for x, z in reversed(side)]
        rings.append(pts)
    ring_colours = ["wood", "wood_light", "wood", "uv:deck", "wood", "wood_light", "wood", "wood"]
    parts.append(A.ring_solid("castle", rings, ring_colours, ("wood_dark", "wood"), (-3.0, 3.0, STERN, STEM)))

    # Gold trim along the castle's rail and the hull's band at the stern.
    wb = half_width(STERN) * 1.02
    parts.append(A.box("castle_cap", (wb * 2 + 0.1, 0.12, 0.12), (0, STERN - 0.02, CASTLE_DECK + 0.6), "brass"))
    # The stern windows: five lit panes in gold frames, and a lantern at each corner.
    for i in range(5):
        x = (i - 2) * 0.9
        parts.append(A.box("window_frame", (0.62, 0.06, 0.82), (x, STERN - 0.04, 2.0), "brass"))
        parts.append(A.box("window", (0.46, 0.06, 0.64), (x, STERN - 0.07, 2.0), "lamp"))
    parts.append(A.box("stern_beam", (wb * 2, 0.1, 0.18), (0, STERN - 0.04, 1.35), "brass"))
    for sx in (-1, 1):
        x = sx * (wb - 0.15)
        parts.append(A.cylinder("lantern_post", 0.05, 0.7, (x, STERN + 0.15, CASTLE_DECK + 0.9), "iron", vertices=6))
        parts.append(A.cylinder("lantern", 0.16, 0.34, (x, STERN + 0.15, CASTLE_DECK + 1.35), "lamp", vertices=6))
        parts.append(A.cylinder("lantern_top", 0.2, 0.14, (x, STERN + 0.15, CASTLE_DECK + 1.58), "brass",
                                vertices=6, radius2=0.03))
    # Along each side of the castle: four gold-framed windows lit from inside, and an oar port
    # (a dark ring) at each oar below them.
    for sx in (-1, 1):
        for y in (-4.9, -3.1, -1.3, 0.5):
            x = sx * (half_width(y) * 1.02 + 0.01)
            parts.append(A.box("side_frame", (0.06, 0.7, 0.6), (x, y, 2.25), "brass"))
            parts.append(A.box("side_window", (0.08, 0.52, 0.44), (x + sx * 0.01, y, 2.25), "lamp"))
        for y in OAR_YS:
            x = sx * (half_width(y) + 0.005)
            port = A.cylinder("oar_port", 0.17, 0.06, (x, y, OAR_PIVOT_Z), "dark", rot=(0, 90, 0), vertices=8)
            parts.append(port)
        # A rubbing strake of pale wood along the hull above the waterline.
        for y0, y1 in ((STERN + 0.2, 3.0), (3.0, 13.0)):
            ym = (y0 + y1) / 2
            parts.append(A.box("strake", (0.08, y1 - y0, 0.12), (sx * (half_width(ym) + 0.03), ym, 0.2), "wood_light"))
    # The ensign staff at the starboard corner, which flies the pennant (ShipFlag.fbx).
    parts.append(A.cylinder("ensign_staff", 0.05, 3.0, (2.35, -6.0, CASTLE_DECK + 1.5), "wood_dark", vertices=6))
    parts.append(A.ico("ensign_finial", 0.09, (2.35, -6.0, CASTLE_DECK + 3.05), "brass"))
    # The front wall: a door and two windows onto the main deck, and a ladder up each side.
    yf = CASTLE_FRONT + 0.02
    parts.append(A.box("door", (0.8, 0.06, 1.3), (0, yf, MAIN_DECK + 0.65), "wood_dark"))
    parts.append(A.box("door_frame", (1.0, 0.04, 1.45), (0, yf - 0.01, MAIN_DECK + 0.72), "brass"))
    for x in (-1.6, 1.6):
        parts.append(A.box("front_window", (0.55, 0.06, 0.45), (x, yf, MAIN_DECK + 1.3), "lamp"))
    for sx in (-1, 1):
        x = sx * 2.2
        for k in range(5):
            parts.append(A.box("rung", (0.5, 0.08, 0.06), (x, yf + 0.18, MAIN_DECK + 0.35 + k * 0.4), "wood_light"))
        for dx in (-0.25, 0.25):
            parts.append(A.box("ladder_rail", (0.06, 0.06, 2.1), (x + dx, yf + 0.18, MAIN_DECK + 1.05), "wood"))
    return parts


def helm():
    """The helm's wheel on its post before player 1's place."""
    y, zc = -2.45, CASTLE_DECK + 1.15
    parts = [A.box("helm_post", (0.36, 0.36, 0.95), (0, y + 0.1, CASTLE_DECK + 0.48), "wood_dark", bevel=0.04)]
    parts.append(A.cylinder("helm_hub", 0.13, 0.3, (0, y, zc), "brass", rot=(90, 0, 0), vertices=8))
    parts.append(A.torus("helm_rim", 0.62, 0.055, (0, y, zc), "wood", rot=(90, 0, 0), major_segments=16,
                         minor_segments=5))
    for k in range(8):
        a = k * math.pi / 4
        spoke = A.cylinder("helm_spoke", 0.03, 1.55, (0, y, zc), "wood_light", vertices=5)
        spoke.data.transform(Matrix.Rotation(a, 4, "Y"))
        parts.append(spoke)
    parts.append(A.torus("helm_ring", 0.2, 0.03, (0, y, zc), "brass", rot=(90, 0, 0), major_segments=10,
                         minor_segments=4))
    # The binnacle (the compass case) beside the wheel.
    parts.append(A.cylinder("binnacle", 0.18, 0.7, (0.7, y - 0.2, CASTLE_DECK + 0.35), "wood_dark", vertices=8))
    parts.append(A.sphere("binnacle_dome", 0.2, (0.7, y - 0.2, CASTLE_DECK + 0.72), "brass", segments=8, rings=4))
    return parts


def turret(name, x, y, z, facing):
    """A deck turret of the cannon battery: a round base, a housing and two barrels."""
    parts = [A.cylinder(name + "_base", 0.52, 0.22, (x, y, z + 0.11), "iron", vertices=12)]
    housing = A.cylinder(name + "_housing", 0.42, 0.42, (x, y, z + 0.43), "iron_light", vertices=10, radius2=0.3)
    parts.append(housing)
    parts.append(A.cylinder(name + "_cap", 0.3, 0.06, (x, y, z + 0.66), "brass", vertices=10))
    for dy in (-0.13, 0.13):
        barrel = A.cylinder(name + "_barrel", 0.075, 1.0, (0, 0, 0), "iron", vertices=8)
        barrel.data.transform(Matrix.Rotation(math.pi / 2, 4, "Y"))
        barrel.location = (x + facing * 0.75, y + dy, z + 0.45)
        parts.append(barrel)
        parts.append(A.cylinder(name + "_muzzle", 0.1, 0.12, (0, 0, 0), "brass", vertices=8))
        parts[-1].data.transform(Matrix.Rotation(math.pi / 2, 4, "Y"))
        parts[-1].location = (x + facing * 1.22, y + dy, z + 0.45)
    return parts


def cannon_battery():
    parts = []
    for y in (-0.9, 1.5):
        for sx in (-1, 1):
            parts += turret("turret", sx * 1.95, y, CASTLE_DECK, sx)
    # Shot racks between the turrets.
    for sx in (-1, 1):
        parts.append(A.box("shot_rack", (0.35, 0.9, 0.18), (sx * 2.25, 0.3, CASTLE_DECK + 0.09), "wood_dark"))
        for k in range(4):
            parts.append(A.sphere("shot", 0.09, (sx * 2.25, -0.03 + k * 0.22, CASTLE_DECK + 0.26), "iron",
                                  segments=6, rings=4))
    return parts


def shield_emitter(x, y):
    """A shield emitter: an iron pylon wound with brass coils under a teal crystal."""
    z = MAIN_DECK
    parts = [A.cylinder("emitter_foot", 0.45, 0.25, (x, y, z + 0.12), "iron", vertices=10)]
    parts.append(A.cylinder("emitter_pylon", 0.2, 1.7, (x, y, z + 1.05), "iron_light", vertices=8, radius2=0.14))
    for k in range(3):
        parts.append(A.torus("emitter_coil", 0.27 - k * 0.03, 0.05, (x, y, z + 0.6 + k * 0.42), "copper",
                             major_segments=10, minor_segments=4))
    parts.append(A.torus("emitter_crown", 0.32, 0.05, (x, y, z + 1.9), "brass", major_segments=10, minor_segments=4))
    crystal = A.cylinder("emitter_crystal", 0.3, 0.8, (x, y, z + 2.35), "glow_cyan", vertices=6, radius2=0.0)
    parts.append(crystal)
    parts.append(A.cylinder("emitter_crystal_foot", 0.3, 0.3, (x, y, z + 1.8), "glow_cyan", vertices=6, radius2=0.3))
    parts[-1].data.transform(Matrix.Rotation(math.pi, 4, "X"))
    return parts


def camera_mast_foot():
    """The camera mast's foot and the missile rack before it."""
    y = MAST_Y
    parts = [A.cylinder("mast_step", 0.42, 0.3, (0, y, MAIN_DECK + 0.15), "wood_dark", vertices=10)]
    for a in range(4):
        ang = a * math.pi / 2 + math.pi / 4
        parts.append(A.box("mast_chock", (0.16, 0.16, 0.5), (math.cos(ang) * 0.36, y + math.sin(ang) * 0.36,
                                                           MAIN_DECK + 0.3), "brass"))
    # The missile rack: four tubes in a frame.
    parts.append(A.box("rack_frame", (1.5, 0.8, 0.28), (0, 12.0, MAIN_DECK + 0.14), "iron", bevel=0.03))
    for k in range(4):
        x = -0.45 + k * 0.3
        parts.append(A.cylinder("rack_tube", 0.12, 0.5, (x, 12.0, MAIN_DECK + 0.3), "iron_light", vertices=8))
        parts.append(A.cylinder("rack_mouth", 0.085, 0.02, (x, 12.0, MAIN_DECK + 0.56), "black", vertices=8))
    return parts


def hatches():
    """Hatch gratings on the main deck, one per compartment below it."""
    parts = []
    for y, c in ((5.6, "wood_blue"), (9.3, "teal")):
        parts.append(A.box("hatch_coaming", (1.3, 1.0, 0.16), (0, y, MAIN_DECK + 0.08), "wood_dark"))
        parts.append(A.box("hatch_grate", (1.1, 0.8, 0.04), (0, y, MAIN_DECK + 0.17), c))
    return parts


def rails():
    """Posts along the main deck's bulwarks and a rail round the sterncastle's deck."""
    parts = []
    for sx in (-1, 1):
        for y in (4.6, 6.4, 8.2, 10.0, 11.8, 13.4):
            x = sx * (half_width(y) * 1.02 - 0.09)
            parts.append(A.box("rail_post", (0.1, 0.1, 0.35), (x, y, rail(y) + 0.17), "wood_dark"))
        for y0, y1 in ((4.0, 13.6),):
            parts.append(A.box("rail_bar", (0.09, y1 - y0, 0.08), (sx * (3.0 * 1.02 - 0.09), (y0 + y1) / 2,
                                                                  rail(y0) + 0.36), "wood_light"))
    return parts


MAST_Y = 10.4


def bow_parts():
    """The bow: stem post, a gold figurehead, the bowsprit and the bow guns' cheeks."""
    parts = []
    stem = A.box("stem_post", (0.3, 0.5, 2.2), (0, STEM - 0.15, 1.0), "wood_dark")
    stem.data.transform(Matrix.Rotation(math.radians(-18), 4, "X"))  # raked forward about its middle
    parts.append(stem)
    # The figurehead: a gold sea serpent's head under the bowsprit.
    head = A.sphere("figurehead", 0.35, (0, STEM + 0.35, 1.65), "brass", segments=8, rings=6, scale=(0.7, 1.4, 0.8))
    parts.append(head)
    parts.append(A.cylinder("figure_jaw", 0.18, 0.6, (0, STEM + 0.75, 1.5), "brass", rot=(-80, 0, 0), vertices=6,
                            radius2=0.02))
    for sx in (-1, 1):
        parts.append(A.sphere("figure_eye", 0.07, (sx * 0.17, STEM + 0.55, 1.78), "glow_red", segments=6, rings=4))
        fin = A.cylinder("figure_fin", 0.18, 0.6, (sx * 0.18, STEM + 0.05, 1.95), "brass", vertices=4, radius2=0.0)
        fin.rotation_euler = (math.radians(-60), math.radians(sx * 25), 0)
        parts.append(fin)
    sprit = A.cylinder("bowsprit", 0.13, 4.2, (0, 0, 0), "wood", vertices=8, radius2=0.07)
    sprit.data.transform(Matrix.Translation((0, STEM + 1.2, 2.35)) @ Matrix.Rotation(math.radians(-68), 4, "X"))
    parts.append(sprit)
    # The bow guns fire from either side of the stem (their barrels are the compartment's own):
    # a low rail with two ports over the foredeck.
    for sx in (-1, 1):
        parts.append(A.box("gun_cheek", (0.16, 1.2, 0.45), (sx * 1.25, 15.6, MAIN_DECK + 0.2), "wood_dark"))
        parts.append(A.box("gun_cheek", (0.16, 1.2, 0.45), (sx * 1.95, 15.2, MAIN_DECK + 0.2), "wood_dark"))
        parts.append(A.box("gun_bed", (0.8, 1.3, 0.12), (sx * 1.6, 15.4, MAIN_DECK - 0.02), "iron"))
    return parts


def ram_parts():
    """The bronze ram at the waterline: a tapering beak with three horizontal blades."""
    z = 0.6

    def rect(y, w, h):
        return [(w, y, z - h), (w, y, z + h), (-w, y, z + h), (-w, y, z - h)]

    parts = [A.loft("ram_beak", [rect(17.7, 0.5, 0.42), rect(19.0, 0.36, 0.3), rect(20.4, 0.05, 0.05)], "brass")]
    for dz in (-0.22, 0.0, 0.22):
        blade = A.loft("ram_blade", [rect(18.6, 0.62, 0.035), rect(19.9, 0.3, 0.03), rect(20.5, 0.03, 0.02)],
                       "copper")
        blade.location = (0, 0, dz)
        parts.append(blade)
    parts.append(A.box("ram_collar", (1.1, 0.3, 0.95), (0, 17.8, z), "iron", bevel=0.05))
    return parts


# ---- the moving parts ----

OAR_YS = [-4.6, -2.3, 0.0, 2.3, 4.6]
OAR_PIVOT_Z = 0.55
STROKE = 30  # frames


def oar_piece(name, side):
    """An oar hinged at the origin: the loom runs out along +x (side 1) or -x (side -1), sloping
    down to the blade."""
    d = Vector((side * math.cos(math.radians(19)), 0.0, -math.sin(math.radians(19))))
    along = Matrix.Rotation(math.radians(side * 109), 4, "Y")  # the cylinders' z onto d
    loom = A.cylinder("loom", 0.06, 4.6, (0, 0, 0), "wood_light", vertices=6)
    loom.data.transform(Matrix.Translation(d * 1.9) @ along)
    blade = A.box("blade", (0.9, 0.06, 0.34), (0, 0, 0), "wood_red")
    blade.data.transform(Matrix.Translation(d * 4.2) @ Matrix.Rotation(math.radians(side * 19), 4, "Y"))
    grip = A.cylinder("grip", 0.08, 0.5, (0, 0, 0), "wood_dark", vertices=6)
    grip.data.transform(Matrix.Translation(d * -0.45) @ along)
    piece = A.piece_of(name, [loom, blade, grip])
    for o in (loom, blade, grip):
        A.delete(o)
    return piece


def bank_origin(side):
    """Where a side's bank of oars hinges: the line along the hull's side at the oars' height."""
    return Vector((side * 3.0, 0.0, OAR_PIVOT_Z))


def bank_piece(name, side):
    """The five oars of one side in their bank's frame, each at its port in the hull's side."""
    shape = oar_piece("shape", side)
    piece = A.Piece(name)
    at = bank_origin(side)
    for y in OAR_YS:
        off = Vector((side * (half_width(y) + 0.02), y, OAR_PIVOT_Z)) - at
        for p, n, uv in shape.corners:
            piece.corners.append(((p[0] + off.x, p[1] + off.y, p[2] + off.z), n, uv))
    A.canonical_order(piece)
    return piece


def bank_pose(side, f):
    """A bank at frame f of the stroke: its blades dip and sweep aft together, then lift and come
    forward (the hinge line slides fore and aft with them)."""
    ph = 2.0 * math.pi * f / STROKE
    sweep = -0.55 * math.sin(ph)
    lift = 0.04 - 0.14 * math.cos(ph)  # low (the blades in the water) while they sweep aft
    return Matrix.Translation(bank_origin(side) + Vector((0.0, sweep, 0.0))) @ Matrix.Rotation(-side * lift, 4, "Y")


def mast_pole():
    """The camera mast, its crow's nest and yard, standing at MAST_Y (drawn with the hull)."""
    pole = [A.cylinder("pole", 0.16, 5.2, (0, 0, MAIN_DECK + 2.6), "wood", vertices=8, radius2=0.1)]
    pole.append(A.cylinder("top", 0.7, 0.14, (0, 0, MAIN_DECK + 4.3), "wood_dark", vertices=12))
    pole.append(A.torus("top_rail", 0.68, 0.04, (0, 0, MAIN_DECK + 4.75), "wood_light", major_segments=12,
                        minor_segments=4))
    for k in range(6):
        a = k * math.pi / 3
        pole.append(A.box("top_post", (0.06, 0.06, 0.45), (math.cos(a) * 0.66, math.sin(a) * 0.66,
                                                          MAIN_DECK + 4.55), "wood_light"))
    pole.append(A.box("yard", (3.2, 0.12, 0.12), (0, 0, MAIN_DECK + 3.7), "wood"))
    pole.append(A.box("furled_sail", (2.9, 0.3, 0.3), (0, 0.05, MAIN_DECK + 3.5), "sail", bevel=0.1))
    pole.append(A.cylinder("masthead", 0.12, 0.5, (0, 0, MAIN_DECK + 5.4), "brass", vertices=8))
    for o in pole:
        o.location.y += MAST_Y
    return pole


def scanner_piece():
    """The scanner on the mast's head, about the mast's axis."""
    # The scanner: a dish on a yoke, looking out and a little down, with a lens before it.
    top = MAIN_DECK + 5.65
    dish = A.sphere("dish", 0.75, (0, 0, 0), "steel", segments=12, rings=6)
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(dish.data)
    bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.y > 0.15], context="VERTS")
    bm.to_mesh(dish.data)
    bm.free()
    dish.data.transform(Matrix.Translation((0, 0.5, top + 0.55)) @ Matrix.Rotation(math.radians(15), 4, "X") @
                        Matrix.Diagonal(Vector((1.0, 0.55, 1.0, 1.0))))
    A.add_solidify(dish, 0.06)
    scan = [dish]
    scan.append(A.box("yoke", (0.16, 0.16, 0.6), (0, 0.1, top + 0.3), "iron"))
    scan.append(A.cylinder("turntable", 0.28, 0.16, (0, 0, top + 0.05), "brass", vertices=10))
    horn = A.cylinder("feed", 0.04, 0.9, (0, 0, 0), "iron", vertices=5)
    horn.data.transform(Matrix.Translation((0, 0.55, top + 0.6)) @ Matrix.Rotation(math.radians(-75), 4, "X"))
    scan.append(horn)
    scan.append(A.sphere("lens", 0.13, (0, 0.98, top + 0.72), "glow_green", segments=8, rings=5))
    scan_piece = A.piece_of("pship_mast_scanner", scan)
    for o in scan:
        A.delete(o)
    return scan_piece


def main():
    A.reset()
    frames = A.frames_of(RIG, "PlayerShip")

    hull = [hull_body()] + sterncastle() + helm() + cannon_battery() + rails() + hatches() + camera_mast_foot()
    hull += mast_pole()
    hull += shield_emitter(-2.2, 7.5) + shield_emitter(2.2, 7.5)
    bow = bow_parts()
    ram = ram_parts()
    pieces = [A.piece_of("Hull", hull, A.frame(frames, "pship_hull")),
              A.piece_of("Bow", bow, A.frame(frames, "pship_bow")),
              A.piece_of("Ram", ram, A.frame(frames, "PlayerBatteringRam"))]
    A.export_obj("PlayerShip.obj", "ship", pieces, "The player's ship: tools/art/player_ship.py")
    A.clear_scene()

    # The oars, relative to pship_oars: a bank of five a side, each bank one node.
    oars_frame = A.frame(frames, "pship_oars").matrix.inverted()
    banks = {"pship_oars_starboard": 1, "pship_oars_port": -1}
    parts = [bank_piece(name, side) for name, side in banks.items()]

    def sample_oars(f):
        return {name: oars_frame @ bank_pose(side, f) for name, side in banks.items()}

    A.rigid_fbx("ShipOars.fbx", "ship", parts, STROKE + 1, sample_oars)
    A.clear_scene()

    mast_frame = A.frame(frames, "pship_mast").matrix.inverted()
    scanner = scanner_piece()
    turn = 120

    def sample_mast(f):
        return {"pship_mast_scanner": mast_frame @ Matrix.Translation((0, MAST_Y, 0)) @
                Matrix.Rotation(2 * math.pi * f / turn, 4, "Z")}

    A.rigid_fbx("ShipMast.fbx", "ship", [scanner], turn + 1, sample_mast)


if __name__ == "__main__":
    main()
