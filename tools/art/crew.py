# The crew: a sailor for each station marker (pship_captain.pf, pship_cannons.pf, pship_shield.pf,
# pship_cam.pf), drawn in the player's colour (the markers' AutoSetColor tints the light tones
# here). Each marker's objects keep their places; their meshes make the sailor and the station's
# sign:
#   CrewHelm.obj     captain_post: the helmsman, hands on hips; captain_wheel: a tricorn hat
#   CrewCannons.obj  cannon_block: the gunner leaning on his guns; cannon_left, cannon_right: the
#                    guns' wheeled carriages; Barrel: the barrel each gun aims (both turrets)
#   CrewShield.obj   shield_post: the shield bearer, an arm raised; shield_dish: the round shield
#                    carried round him on the side his plate faces; shield_dish_fin: its boss
#   CrewCamera.obj   cam_body: the lookout; cam_lens: the spyglass at his eye
# In a marker's frame x points to the bow, y up and z to port; the sailor stands on its origin,
# 1.55 tall, facing the bow.
# Run: blender -b --factory-startup --python tools/art/crew.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402


def limb(name, a, b, r1, r2, colour, vertices=5):
    """The crew's limbs: A.limb with five sides."""
    return A.limb(name, a, b, r1, r2, colour, vertices)



def sailor(arms):
    """The sailor's body, facing +X: boots, trousers, a striped shirt, belt, neckerchief, head and
    a round cap. arms: (left hand, right hand) positions for the hands; the shoulders are fixed."""
    parts = []
    for side in (1, -1):
        y = side * 0.13
        parts.append(A.box("boot", (0.26, 0.15, 0.14), (0.04, y, 0.07), "crew_boot"))
        parts.append(limb("leg", (0, y, 0.12), (0, y * 0.9, 0.68), 0.085, 0.1, "crew_trousers"))
    # Shirt: a tapered trunk in white and grey stripes.
    bands = [(0.66, 0.84, "crew_shirt"), (0.84, 0.92, "crew_trousers"), (0.92, 1.18, "crew_shirt")]
    for z0, z1, c in bands:
        r0 = 0.2 + (z0 - 0.66) * 0.12
        r1 = 0.2 + (z1 - 0.66) * 0.12
        band = A.cylinder("shirt", r0, z1 - z0, (0, 0, (z0 + z1) / 2), c, vertices=8, radius2=r1, cap=False)
        band.data.transform(Matrix.Diagonal(Vector((0.78, 1.0, 1.0, 1.0))))
        parts.append(band)
    parts.append(A.cylinder("shoulders", 0.26, 0.08, (0, 0, 1.2), "crew_shirt", vertices=8, radius2=0.16))
    parts[-1].data.transform(Matrix.Diagonal(Vector((0.78, 1.0, 1.0, 1.0))))
    parts.append(A.cylinder("belt", 0.215, 0.06, (0, 0, 0.69), "crew_belt", vertices=8, cap=False))
    parts[-1].data.transform(Matrix.Diagonal(Vector((0.8, 1.0, 1.0, 1.0))))
    parts.append(A.box("buckle", (0.04, 0.09, 0.06), (0.17, 0, 0.69), "crew_metal"))
    # Neckerchief.
    parts.append(A.cylinder("kerchief", 0.13, 0.08, (0.02, 0, 1.23), "crew_cap", vertices=6, radius2=0.1))
    # Head, eyes and the round sailor's cap.
    parts.append(A.sphere("head", 0.17, (0, 0, 1.39), "crew_skin", segments=8, rings=5, scale=(0.95, 0.92, 1.05)))
    for side in (1, -1):
        parts.append(A.box("eye", (0.03, 0.035, 0.04), (0.155, side * 0.06, 1.42), "crew_belt"))
    parts.append(A.cylinder("cap", 0.19, 0.09, (0, 0, 1.53), "crew_cap", vertices=10, radius2=0.21))
    parts.append(A.cylinder("cap_band", 0.178, 0.04, (0, 0, 1.49), "crew_belt", vertices=10, cap=False))
    # Arms: upper arm and forearm from each shoulder to its hand, and the hand.
    for side, hand in zip((1, -1), arms):
        shoulder = Vector((0, side * 0.25, 1.15))
        hand = Vector(hand)
        elbow = (shoulder + hand) / 2 + Vector((-0.06, side * 0.08, -0.05))
        parts.append(limb("arm", shoulder, elbow, 0.07, 0.06, "crew_shirt"))
        parts.append(limb("forearm", elbow, hand, 0.06, 0.05, "crew_skin"))
        parts.append(A.box("hand", (0.1, 0.1, 0.1), tuple(hand), "crew_skin"))
    return parts


def export(model, source, root, parts):
    """parts: a list of (object path below root, objects)."""
    pieces = A.pieces_in(source, root, [(path.rsplit("/", 1)[-1], path, objs) for path, objs in parts])
    A.export_obj(model, "prop", pieces, "A crew member: tools/art/crew.py")
    A.clear_scene()


def helm():
    body = sailor(((-0.05, 0.3, 0.78), (-0.05, -0.3, 0.78)))  # hands on the hips
    # The captain's tricorn hat over the cap.
    hat = A.cylinder("tricorn", 0.36, 0.16, (0, 0, 1.6), "crew_cap", vertices=3, radius2=0.22)
    hat.data.transform(Matrix.Translation((0, 0, 1.6)) @ Matrix.Rotation(math.pi, 4, "Z") @
                       Matrix.Translation((0, 0, -1.6)))
    brim = A.cylinder("tricorn_brim", 0.4, 0.04, (0, 0, 1.54), "crew_belt", vertices=3, radius2=0.36)
    brim.data.transform(Matrix.Translation((0, 0, 1.54)) @ Matrix.Rotation(math.pi, 4, "Z") @
                        Matrix.Translation((0, 0, -1.54)))
    crown = A.sphere("tricorn_crown", 0.17, (0, 0, 1.66), "crew_cap", segments=8, rings=4, scale=(1.0, 1.0, 0.7))
    plume = A.cylinder("plume", 0.05, 0.3, (-0.1, 0.12, 1.82), "crew_shirt", rot=(-30, -20, 0), vertices=5, radius2=0.01)
    export("CrewHelm.obj", "pship_captain.pf.txt", "pship_captain",
           [("captain_post", body), ("captain_wheel", [hat, brim, crown, plume])])


def cannons():
    # The gunner stands aft of his two guns with his hands on their breeches.
    body = sailor(((0.05, 0.28, 0.95), (0.05, -0.28, 0.95)))
    for o in body:
        o.data.transform(Matrix.Translation((-0.62, 0, 0)))
    carriages = []
    for name, z in (("cannon_left", 0.35), ("cannon_right", -0.35)):
        # Each turret (at marker x 0.2, height 0.9, z = +-0.35) sits on a wheeled carriage.
        y = z  # marker z is Blender y
        parts = [A.box(name + "_bed", (0.7, 0.26, 0.12), (0.2, y, 0.36), "crew_trousers", bevel=0.02)]
        for side in (1, -1):
            parts.append(A.box(name + "_cheek", (0.55, 0.05, 0.38), (0.18, y + side * 0.11, 0.6), "crew_trousers"))
        for side in (1, -1):
            parts.append(A.cylinder(name + "_wheel", 0.17, 0.05, (0.15, y + side * 0.16, 0.19), "crew_belt",
                                    rot=(90, 0, 0), vertices=6))
        carriages.append((name, parts))
    # A barrel along the axle's +z (the gun's forward): breech knob, chamber, muzzle ring.
    barrel = [A.ico("breech", 0.1, (0, -0.05, 0), "crew_metal")]
    barrel.append(limb("chamber", (0, 0.0, 0), (0, 1.05, 0), 0.12, 0.08, "crew_metal", vertices=7))
    barrel.append(limb("muzzle", (0, 1.02, 0), (0, 1.18, 0), 0.105, 0.105, "crew_trousers", vertices=7))
    # The barrel is modelled in its axle's frame: Blender +Y is the axle's +z (its aim).
    frames = A.frames_of("pship_cannons.pf.txt", "pship_cannons")
    axle = A.frame(frames, "CannonTurretL/Axle").matrix
    for o in barrel:
        o.data.transform(axle)
    export("CrewCannons.obj", "pship_cannons.pf.txt", "pship_cannons",
           [("cannon_block", body)] + carriages + [("CannonTurretL/Axle/Barrel", barrel)])


def shield():
    # Right arm raised as if holding the plate; left on the hip.
    body = sailor(((-0.05, 0.3, 0.78), (0.15, -0.45, 1.35)))
    # The shield faces the way of the dish's fin, its -x at rest (the shield turns the dish to
    # point it where the player's plate faces): a round shield on that side at chest height.
    disc = A.cylinder("shield_disc", 0.42, 0.06, (0, 0, 0), "crew_shirt", vertices=14, radius2=0.4)
    rim = A.torus("shield_rim", 0.42, 0.035, (0, 0, 0), "crew_metal", major_segments=14, minor_segments=4)
    place = Matrix.Translation((-0.55, 0.0, 0.95)) @ Matrix.Rotation(-math.pi / 2, 4, "Y")
    for o in (disc, rim):
        o.data.transform(place)
    boss = A.sphere("shield_boss", 0.11, (0, 0, 0), "crew_metal", segments=8, rings=4)
    boss.data.transform(place @ Matrix.Translation((0, 0, 0.05)))
    star = A.cylinder("shield_star", 0.3, 0.02, (0, 0, 0), "crew_cap", vertices=5, radius2=0.3)
    star.data.transform(place @ Matrix.Translation((0, 0, 0.035)))
    export("CrewShield.obj", "pship_shield.pf.txt", "pship_shield",
           [("shield_post", body), ("shield_dish", [disc, rim, star]), ("shield_dish/shield_dish_fin", [boss])])


def camera():
    # Both hands at the right eye, holding the spyglass out toward the bow.
    body = sailor(((0.2, 0.05, 1.36), (0.32, -0.06, 1.38)))
    glass = [limb("spyglass", (0.16, -0.06, 1.42), (0.62, -0.06, 1.45), 0.04, 0.055, "crew_metal", vertices=8)]
    glass.append(limb("spyglass_ring", (0.4, -0.06, 1.435), (0.46, -0.06, 1.44), 0.058, 0.058, "crew_belt",
                      vertices=8))
    glass.append(limb("spyglass_lens", (0.62, -0.06, 1.45), (0.64, -0.06, 1.45), 0.06, 0.06, "crew_cap", vertices=8))
    export("CrewCamera.obj", "pship_cam.pf.txt", "pship_cam", [("cam_body", body), ("cam_lens", glass)])


A.reset()
helm()
cannons()
shield()
camera()
