# The sea events' marks and the salvage field's boats. Parts named after the shape they replace are
# modelled in that built-in shape's unit box (-0.5 .. 0.5; a cylinder or sphere of radius 0.5),
# so each object's scale sizes them as before; the boats are modelled where their prefabs put
# them and written in the frames of the objects that draw them.
#   Seamarks.obj   one colour each (the prefabs' renderers colour them):
#                  CanFloat    a can buoy's float with its fender (unit cylinder: the race buoys)
#                  BuoyCage    the buoy's lattice day-mark (unit cylinder)
#                  TopMark     a diamond top mark (unit sphere)
#                  Lamp        a lantern (unit sphere: the gates', beacons' and buoys' lamps)
#                  Knob        a faceted knob (unit sphere: the thrown switches)
#                  Pennant     a swallow-tailed flag on a staff (unit sphere: the race's start flag)
#                  FloatRing   a ring of cork floats on a line (unit cylinder, drawn flat: the
#                              start line and the gates' and harvest points' discs)
#                  Band        a raised band (unit cylinder: round a tower or a barrel)
#                  Pile        a banded wooden post with a rounded top (unit cylinder: the start
#                              and canyon posts, the canyon's beacon, a buoy's mast)
#                  Lever       a switch's lever with its grip (unit cylinder)
#                  Lashing     a rope lashing round a crate (unit box)
#   Towers.obj     palette colours: StoneTower, a round stone tower with its parapet (unit
#                  cylinder: the harvest waters' gun towers); Lighthouse, a white tower with a
#                  door, windows and a gallery (unit cylinder: the voyage's beacon)
#   Cliffs.obj     CliffBlock: an angular block of layered rock with a mossy top (unit box: the
#                  canyon's walls)
#   ShoreGun.obj   GunHouse, an armoured gun house (unit box); GunBarrel, a barrel along +z with
#                  its breech block (unit box: the towers' and the gunboat's barrels)
#   Gunboat.obj    Hull (with the gun's pedestal), Wheelhouse (Gunboat.pf)
#   Cutter.obj     Hull, Stripe, Sail: the white racing cutter (RaceRival.pf)
#   Wreck.obj      Hull, Bow, Mast: a wreck on its side, its bow broken off (Wreck.pf)
#   Dinghy.obj     Dinghy: a small grey launch (unit box: DrillBoat.pf)
#   Ketch.obj      Hull, Bow, Deck, Cabin: the crew's two-masted ship at anchor off the jetty of
#                  Characters.scn (its "PlayerShip", bow to +x), each in its object's frame; Mast
#                  and FurledSail in their unit cylinders (a mast with its cap and crosstree; a
#                  sail furled on its yard)
# Run: blender -b --factory-startup --python tools/art/seamarks.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402


def unit(name, objs):
    for o in objs:
        if not o.data.materials:
            A.paint(o, "white")
    return A.piece_of(name, objs)


def export(model, kind, pieces, comment):
    A.export_obj(model, kind, pieces, comment + ": tools/art/seamarks.py")
    A.clear_scene()


def can_float():
    body = A.cylinder("can", 0.5, 0.8, (0, 0, -0.1), None, vertices=10)
    shoulder = A.cylinder("shoulder", 0.5, 0.2, (0, 0, 0.4), None, vertices=10, radius2=0.3)
    fender = A.cylinder("fender", 0.53, 0.14, (0, 0, -0.05), None, vertices=10, cap=False)
    return [body, shoulder, fender]


def buoy_cage():
    parts = []
    for k in range(3):
        a = k * 2 * math.pi / 3
        parts.append(A.limb("leg", (0.42 * math.cos(a), 0.42 * math.sin(a), -0.5), (0.12 * math.cos(a),
                            0.12 * math.sin(a), 0.45), 0.05, 0.04, None, vertices=4))
    parts.append(A.cylinder("hoop", 0.33, 0.05, (0, 0, -0.15), None, vertices=8, cap=False))
    parts.append(A.cylinder("hoop", 0.22, 0.05, (0, 0, 0.15), None, vertices=8, cap=False))
    parts.append(A.cylinder("plate", 0.2, 0.06, (0, 0, 0.47), None, vertices=8))
    return parts


def top_mark():
    up = A.cylinder("up", 0.42, 0.45, (0, 0, 0.225), None, vertices=8, radius2=0.0, cap=False)
    down = A.cylinder("down", 0.0, 0.45, (0, 0, -0.225), None, vertices=8, radius2=0.42, cap=False)
    return [up, down]


def lamp():
    glass = A.cylinder("glass", 0.3, 0.46, (0, 0, 0.0), None, vertices=6, cap=False)
    roof = A.cylinder("roof", 0.42, 0.28, (0, 0, 0.37), None, vertices=6, radius2=0.04)
    base = A.cylinder("base", 0.36, 0.14, (0, 0, -0.3), None, vertices=6, radius2=0.3)
    return [glass, roof, base]


def knob():
    return [A.ico("knob", 0.5, (0, 0, 0), None, subdivisions=1)]


def pennant():
    # The post ends 0.375 below the sphere's middle: the staff rises from there.
    staff = A.cylinder("staff", 0.03, 0.9, (0, 0, 0.05), None, vertices=5)
    finial = A.cylinder("finial", 0.06, 0.1, (0, 0, 0.55), None, vertices=4, radius2=0.0)
    flag = A.mesh_from("flag", [(0, 0, 0.45), (0.75, 0, 0.42), (0.55, 0, 0.28), (0.75, 0, 0.12), (0, 0, 0.12)],
                       [(0, 1, 2, 4), (2, 3, 4)])
    A.add_solidify(flag, 0.03, 0.0)
    return [staff, finial, flag]


def float_ring():
    # Drawn 0.1 thick by 16 to 18 wide: a line of floats sitting on the water round the mark.
    line = A.torus("line", 0.485, 0.012, (0, 0, 0), None, major_segments=16, minor_segments=3)
    line.data.transform(Matrix.Diagonal(Vector((1.0, 1.0, 16.0, 1.0))))
    parts = [line]
    for k in range(12):
        a = (k + 0.5) * 2 * math.pi / 12
        cork = A.box("cork", (0.034, 0.02, 3.2), (0.485 * math.cos(a), 0.485 * math.sin(a), 0.6), None,
                     rot=(0, 0, math.degrees(a) + 90))
        parts.append(cork)
    return parts


def band():
    return [A.cylinder("band", 0.5, 1.0, (0, 0, 0), None, vertices=12, cap=False),
            A.cylinder("lip", 0.51, 0.2, (0, 0, 0), None, vertices=12, cap=False)]


def pile():
    post = A.cylinder("post", 0.5, 0.92, (0, 0, -0.04), None, vertices=8, radius2=0.45)
    top = A.cylinder("top", 0.45, 0.08, (0, 0, 0.46), None, vertices=8, radius2=0.25)
    bands = [A.cylinder("band", 0.51 - 0.04 * k, 0.05, (0, 0, z), None, vertices=8, cap=False)
             for k, z in enumerate((-0.25, 0.3))]
    return [post, top] + bands


def lever():
    rod = A.cylinder("rod", 0.35, 0.85, (0, 0, -0.075), None, vertices=6)
    grip = A.cylinder("grip", 0.5, 0.18, (0, 0, 0.42), None, vertices=6)
    hub = A.cylinder("hub", 0.5, 0.12, (0, 0, -0.44), None, vertices=6)
    return [rod, grip, hub]


def lashing():
    # Two turns of rope round the crate's sides, a little proud of them.
    parts = []
    for z in (-0.2, 0.2):
        ring = A.cylinder("turn", 0.5 * math.sqrt(2) + 0.01, 0.25, (0, 0, z), None, vertices=4, cap=False,
                          rot=(0, 0, 45))
        parts.append(ring)
    parts.append(A.box("knot", (0.12, 0.06, 0.9), (0.5, 0, 0), None))
    return parts


def seamarks():
    pieces = [unit("CanFloat", can_float()), unit("BuoyCage", buoy_cage()), unit("TopMark", top_mark()),
              unit("Lamp", lamp()), unit("Knob", knob()), unit("Pennant", pennant()),
              unit("FloatRing", float_ring()), unit("Band", band()), unit("Pile", pile()),
              unit("Lever", lever()), unit("Lashing", lashing())]
    export("Seamarks.obj", "prop", pieces, "The sea events' marks")


def stone_tower():
    body = A.cylinder("body", 0.48, 0.86, (0, 0, -0.05), None, vertices=12, radius2=0.44)
    plinth = A.cylinder("plinth", 0.53, 0.1, (0, 0, -0.45), None, vertices=12, radius2=0.5)
    parapet = A.cylinder("parapet", 0.5, 0.1, (0, 0, 0.43), None, vertices=12)
    parts = [body, plinth, parapet]
    for k in range(6):
        a = k * 2 * math.pi / 6
        parts.append(A.box("merlon", (0.16, 0.1, 0.05), (0.45 * math.cos(a), 0.45 * math.sin(a), 0.505), None,
                           rot=(0, 0, math.degrees(a) + 90)))
    for k in range(3):
        a = k * 2 * math.pi / 3 + 0.5
        parts.append(A.box("slit", (0.02, 0.04, 0.1), (0.465 * math.cos(a), 0.465 * math.sin(a), 0.1), None,
                           rot=(0, 0, math.degrees(a))))
    for o in parts[:3]:
        A.paint_faces(o, lambda c, n: "stone_dark" if c.z < -0.35 else ("stone_dark" if n.z > 0.9 else "stone"))
    for o in parts[3:9]:
        A.paint(o, "stone")
    for o in parts[9:]:
        A.paint(o, "black")
    return parts


def lighthouse():
    body = A.cylinder("body", 0.5, 1.0, (0, 0, 0), "white", vertices=12, cap=False)
    gallery = A.cylinder("gallery", 0.64, 0.03, (0, 0, 0.5), "iron", vertices=12)
    rail = A.cylinder("rail", 0.64, 0.04, (0, 0, 0.54), "iron", vertices=12, cap=False)
    door = A.box("door", (0.22, 0.04, 0.1), (0, -0.49, -0.45), "wood_dark")
    parts = [body, gallery, rail, door]
    for k, z in enumerate((-0.16, 0.2)):
        a = math.pi / 2 + k * math.pi
        parts.append(A.box("window", (0.12, 0.04, 0.05), (0.49 * math.cos(a + 0.6), 0.49 * math.sin(a + 0.6), z),
                           "glass", rot=(0, 0, math.degrees(a + 0.6) + 90)))
    return parts


def towers():
    export("Towers.obj", "scenery", [unit("StoneTower", stone_tower()), unit("Lighthouse", lighthouse())],
           "The towers of the sea events")


def cliffs():
    block = A.box("block", (1.0, 1.0, 1.0), (0, 0, 0), None)
    A.add_subsurf(block, 3)
    for v in block.data.vertices:
        # Back to a box's extent after the subdivision rounded it, a little wider at the foot.
        v.co = Vector((max(-0.5, min(0.5, v.co.x * 1.35)), max(-0.5, min(0.5, v.co.y * 1.35)),
                       max(-0.5, min(0.5, v.co.z * 1.35))))
        v.co.x *= 1.0 + 0.15 * (0.5 - v.co.z)
    A.add_displace_noise(block, 0.22, 0.3, seed=17)
    A.decimate(block, 0.3)

    def strata(c, n):
        if n.z > 0.55:
            return "moss" if c.z > 0.2 else "cliff"
        if c.z < -0.35:
            return "stone_dark"
        return "cliff_dark" if int((c.z + 0.5) * 7) % 2 else "cliff"
    A.paint_faces(block, strata)
    export("Cliffs.obj", "scenery", [unit("CliffBlock", [block])], "The canyon's rocks")


def shore_gun():
    house = A.box("house", (0.9, 0.95, 0.8), (0, -0.02, -0.1), "patrol_grey", bevel=0.12)
    roof = A.box("roof", (0.7, 0.6, 0.14), (0, -0.08, 0.37), "patrol_dark", bevel=0.04)
    port = A.box("port", (0.36, 0.06, 0.34), (0, 0.46, 0.0), "black")
    hatch = A.cylinder("hatch", 0.14, 0.06, (0.15, -0.2, 0.46), "iron", vertices=8)
    house_parts = [house, roof, port, hatch]
    # The barrel along +Y (the game's +z), its breech at the back of the box.
    tube = A.limb("tube", (0, -0.45, 0), (0, 0.46, 0), 0.34, 0.26, "iron", vertices=8)
    muzzle = A.limb("muzzle", (0, 0.38, 0), (0, 0.5, 0), 0.36, 0.36, "dark", vertices=8)
    breech = A.box("breech", (0.9, 0.2, 0.8), (0, -0.42, 0), "patrol_dark")
    export("ShoreGun.obj", "enemy", [unit("GunHouse", house_parts), unit("GunBarrel", [tube, muzzle, breech])],
           "The shore guns")


def gunboat():
    # In the boat's own frame (Gunboat.pf): 7 long, 3.2 wide, its hull's box from -0.7 to 0.7.
    st = A.station_list(7.0, 3.1, -0.7, 0.55, stern=-0.5, bow_rise=0.5, stern_width=0.85, n=9, bow_power=1.8)
    hull = A.hull_loft("hull", st, 0.4, ("patrol_dark", "patrol_grey", "yellow", "iron", "patrol_grey", "iron_light"),
                       band=(0.05, 0.15), waterline=-0.2)
    pedestal = A.cylinder("pedestal", 0.45, 0.5, (0, 1.8, 0.65), "iron", vertices=10, radius2=0.38)
    ring = A.cylinder("ring", 0.5, 0.08, (0, 1.8, 0.88), "patrol_dark", vertices=10)
    rail = [A.box("rail", (0.05, 1.6, 0.35), (sx * 1.2, 1.0, 0.7), "iron") for sx in (-1, 1)]
    cabin = A.box("cabin", (1.9, 1.9, 1.1), (0, -1.6, 1.15), "patrol_grey", bevel=0.08)
    roof = A.box("roof", (2.1, 2.1, 0.1), (0, -1.6, 1.75), "patrol_dark")
    windows = A.box("windows", (1.6, 1.96, 0.3), (0, -1.5, 1.38), "glass")
    funnel = A.cylinder("funnel", 0.28, 0.8, (0, -2.1, 2.1), "patrol_dark", vertices=8, radius2=0.24)
    funnel_band = A.cylinder("funnel_band", 0.26, 0.12, (0, -2.1, 2.3), "red", vertices=8, cap=False)
    mast = A.cylinder("mast", 0.04, 1.4, (0, -1.2, 2.4), "iron", vertices=4)
    export("Gunboat.obj", "enemy", A.pieces_in("Gunboat.pf.txt", "Gunboat", [
        ("Hull", "Hull", [hull, pedestal, ring] + rail),
        ("Wheelhouse", "Wheelhouse", [cabin, roof, windows, funnel, funnel_band, mast])]), "The gunboat")


def sail(name, pts, colour):
    obj = A.mesh_from(name, pts, [tuple(range(len(pts)))], colour)
    A.add_solidify(obj, 0.04, 0.0)
    return obj


def cutter():
    # RaceRival.pf's frame: the hull's box 2.6 wide, 1.1 high and 6.6 long round the origin.
    st = A.station_list(6.6, 2.5, -0.6, 0.5, stern=-0.48, bow_rise=0.55, stern_width=0.75, n=9, bow_power=2.0)
    hull = A.hull_loft("hull", st, 0.32, ("navy", "buoy_white", "buoy_white", "wood_light", "buoy_white", "deck"),
                       waterline=-0.3)
    cockpit = A.box("cockpit", (1.0, 1.4, 0.25), (0, -1.9, 0.4), "wood")
    cabin = A.box("cabin", (1.3, 1.6, 0.35), (0, 0.2, 0.48), "buoy_white", bevel=0.08)
    ports = A.box("ports", (1.34, 0.9, 0.1), (0, 0.2, 0.52), "glass")
    # The red stripe along both sides under the rail.
    stripe = []
    for sx in (-1, 1):
        pts = []
        for y, w, zk, zr in st[1:-1]:
            pts.append((sx * (w * 1.005 + 0.012), y))
        verts = [(x, y, 0.22) for x, y in pts] + [(x, y, 0.34) for x, y in pts]
        n = len(pts)
        faces = [(k, k + 1, n + k + 1, n + k) for k in range(n - 1)]
        s = A.mesh_from("stripe", verts, faces, "red")
        A.add_solidify(s, 0.02, 0.0)
        stripe.append(s)
    mast = A.cylinder("mast", 0.07, 5.0, (0, 0.9, 2.9), "steel", vertices=6, radius2=0.05)
    boom = A.limb("boom", (0, 0.85, 1.0), (0, -2.5, 0.95), 0.05, 0.05, "steel")
    main = sail("mainsail", [(0, 0.8, 1.05), (0, 0.8, 5.3), (0, -2.4, 1.0)], "sail")
    jib = sail("jib", [(0, 1.0, 0.7), (0, 1.0, 4.6), (0, 3.1, 0.55)], "sail")
    export("Cutter.obj", "enemy", A.pieces_in("RaceRival.pf.txt", "RaceRival", [
        ("Hull", "Rival Hull", [hull, cockpit, cabin, ports]), ("Stripe", "Rival Stripe", stripe),
        ("Sail", "Rival Sail", [mast, boom, main, jib])]), "The race's cutter")


def wreck():
    # Modelled in each object's own box (the hull's and the bow's, both turned in the prefab): an
    # open, broken hull of dark timbers with its ribs standing up, and a snapped mast.
    st = A.station_list(1.0, 1.0, -0.5, 0.3, stern=-0.5, bow_rise=0.2, stern_width=0.7, n=7)
    hull = A.hull_loft("hull", st, -0.05, ("wood_dark", "wood_dark", "wood_dark", "wood", "wood_dark", "dark"),
                       wall=0.05, waterline=-0.1)
    parts = [hull]
    for k in range(5):
        y = -0.35 + k * 0.15
        for sx in (-1, 1):
            parts.append(A.box("rib", (0.04, 0.03, 0.4), (sx * 0.46, y, 0.45), "wood"))
    bow_st = A.station_list(1.0, 0.9, -0.5, 0.4, stern=-0.1, bow_rise=0.3, stern_width=0.95, n=5)
    bow = A.hull_loft("bow", bow_st, 0.0, ("wood_dark", "wood", "wood", "wood_light", "wood_dark", "dark"),
                      wall=0.06, waterline=-0.2)
    stump = A.cylinder("stump", 0.5, 0.8, (0, 0, -0.1), "wood", vertices=6, radius2=0.42)
    splinters = [A.cylinder("splinter", 0.2, 0.25, (0.15 * math.cos(a), 0.15 * math.sin(a), 0.42), "wood_light",
                            vertices=4, radius2=0.0) for a in (0.3, 2.4, 4.4)]
    yard = A.limb("yard", (-0.3, 0, 0.2), (0.6, 0, -0.4), 0.3, 0.25, "wood_dark", vertices=5)
    export("Wreck.obj", "prop", [unit("Hull", parts), unit("Bow", [bow]), unit("Mast", [stump, yard] + splinters)],
           "The wreck")


def dinghy():
    st = A.station_list(1.0, 1.0, -0.5, 0.5, stern=-0.5, bow_rise=0.25, stern_width=0.85, n=7)
    hull = A.hull_loft("hull", st, 0.1, ("patrol_dark", "grey", "orange", "iron_light", "grey", "wood"), wall=0.06,
                       band=(0.25, 0.35), waterline=-0.2)
    thwart = A.box("thwart", (0.9, 0.12, 0.06), (0, 0.05, 0.3), "wood")
    motor = A.box("motor", (0.3, 0.14, 0.4), (0, -0.55, 0.3), "dark", bevel=0.03)
    export("Dinghy.obj", "prop", [unit("Dinghy", [hull, thwart, motor])], "The drill's launch")


def ketch():
    frames = A.frames_of("Characters.scn.txt", "PlayerShip")
    # Modelled along Blender +Y as the hull loft makes it, then turned so the bow points to +X.
    turn = Matrix.Rotation(-math.pi / 2, 4, "Z")
    st = A.station_list(12.8, 3.6, -0.5, 1.65, stern=-0.43, bow_rise=0.6, stern_width=0.8, n=11)
    hull = A.hull_loft("hull", st, 1.28, ("wood_dark", "wood", "black", "wood_dark", "wood_light", "deck_dark"),
                       band=(0.7, 0.85), waterline=0.1)
    y0, y1 = st[0][0], st[-1][0]
    outline = [(w * 1.01 - 0.12, y) for y, w, zk, zr in st]
    verts = [(x, y, 1.31) for x, y in outline] + [(-x, y, 1.31) for x, y in reversed(outline)]
    deck = A.mesh_from("deck", verts, [tuple(range(len(verts)))])
    deck.data.materials.append(A.material("uv:deck"))
    uv = deck.data.uv_layers.new(name="UVMap")
    for li, loop in enumerate(deck.data.loops):
        co = deck.data.vertices[loop.vertex_index].co
        uv.data[li].uv = A.deck_uv((co.x + 1.8) / 3.6, (co.y - y0) / (y1 - y0))
    bowsprit = A.limb("bowsprit", (0, 6.6, 1.55), (0, 9.2, 2.3), 0.12, 0.07, "wood_dark")
    figure = A.sphere("figurehead", 0.2, (0, 7.25, 1.2), "brass", segments=6, rings=4, scale=(0.8, 1.3, 1.0))
    cabin = A.box("cabin", (2.5, 2.5, 1.1), (0, -3.8, 1.85), "wood_light", bevel=0.04)
    roof = A.box("roof", (2.8, 2.8, 0.12), (0, -3.8, 2.45), "wood_dark")
    windows = A.box("windows", (2.56, 1.6, 0.3), (0, -3.8, 1.95), "glass")
    door = A.box("door", (0.7, 2.56, 0.8), (0, -3.8, 1.7), "wood_dark")
    for o in (hull, deck, bowsprit, figure, cabin, roof, windows, door):
        A.apply_transform(o)
        o.data.transform(turn)
    pieces = [A.piece_of("Hull", [hull], A.frame(frames, "Hull")), A.piece_of("Bow", [bowsprit, figure],
              A.frame(frames, "Bow")), A.piece_of("Deck", [deck], A.frame(frames, "Deck")),
              A.piece_of("Cabin", [cabin, roof, windows, door], A.frame(frames, "Cabin"))]
    mast = A.cylinder("mast", 0.5, 1.0, (0, 0, 0), "wood", vertices=8, radius2=0.3)
    cap = A.cylinder("cap", 0.45, 0.02, (0, 0, 0.5), "wood_dark", vertices=8)
    trees = A.box("crosstree", (0.3, 5.0, 0.012), (0, 0, 0.3), "wood_dark")
    pieces.append(unit("Mast", [mast, cap, trees]))
    bundle = A.cylinder("bundle", 0.42, 0.8, (0, 0, 0), "sail", vertices=8, radius2=0.36)
    yard = A.cylinder("yard", 0.2, 1.0, (0, 0, 0), "wood_dark", vertices=6)
    ties = [A.cylinder("tie", 0.44, 0.05, (0, 0, z), "rope", vertices=8, cap=False) for z in (-0.25, 0.0, 0.25)]
    # The sail hangs under its yard: the scene turns the cylinder's axis across the ship, which
    # brings the unit cylinder's +Y (the game's +z) down.
    for o in [bundle] + ties:
        o.data.transform(Matrix.Translation((0, 0.25, 0)))
    pieces.append(unit("FurledSail", [bundle, yard] + ties))
    export("Ketch.obj", "scenery", pieces, "The crew's ship at anchor")


A.reset()
seamarks()
towers()
cliffs()
shore_gun()
gunboat()
cutter()
wreck()
dinghy()
ketch()
