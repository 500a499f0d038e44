#!/usr/bin/env python3
"""Writes the arena's tile prefabs (content/Assets/Prefabs/Arena*.pf.txt) and prints the template
objects of the arena scene's map generator.

    python3 tools/arena/make_tiles.py            # rewrites the prefabs, prints the templates

Every tile is one grid cell of 5 x 5 units, its walking surface at the object's height: a stone
deck with a sand path from its middle out through each open side, a platform collider (layer 5) the
runners stand on, and Swappable, so the placer can move it. Its first child ("Visual") is what the
placer's floating copy shows.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Assets", "Prefabs")

# name, type, entry one, entry two, extra dressing, what a player sees
TILES = [
    ("ArenaStart", "START_POINT", "+X", "-X", "start", "the runners' start: a green beacon"),
    ("ArenaEndX", "END_POINT", "+X", "-X", "end", "an end of the path, reached heading +X: a gold flag"),
    ("ArenaEndY", "END_POINT", "+Y", "-Y", "end", "an end of the path, reached heading +Y (world +z): a gold flag"),
    ("ArenaStraightX", "TWO_WAY", "-X", "+X", "", "a straight along x"),
    ("ArenaStraightY", "TWO_WAY", "-Y", "+Y", "spawn", "a straight along z, with a spawn point of enemies"),
    ("ArenaCornerMXPY", "TWO_WAY", "-X", "+Y", "", "a corner joining -x and +z"),
    ("ArenaCornerPXMY", "TWO_WAY", "+X", "-Y", "spawn", "a corner joining +x and -z, with a spawn point"),
    ("ArenaShopX", "SHOP_POINT", "-X", "+X", "shop", "a shop on a straight along x"),
    ("ArenaShopY", "SHOP_POINT", "-Y", "+Y", "shop", "a shop on a straight along z"),
    ("ArenaShopMXPY", "SHOP_POINT", "-X", "+Y", "shop", "a shop on a corner joining -x and +z"),
    ("ArenaShopPXMY", "SHOP_POINT", "+X", "-Y", "shop", "a shop on a corner joining +x and -z"),
]

SIDES = {"+X": (1, 0), "-X": (-1, 0), "+Y": (0, 1), "-Y": (0, -1)}


def box(name, pos, scale, colour, indent="        ", shadows=True):
    lines = [
        f'{indent}object "{name}"',
        f"{indent}    position {pos[0]:g} {pos[1]:g} {pos[2]:g}",
        f"{indent}    scale {scale[0]:g} {scale[1]:g} {scale[2]:g}",
        f"{indent}    component Renderer",
        f"{indent}        ShaderType = 2",
        f"{indent}        MeshPath = Primitives.obj",
        f"{indent}        MeshName = Box",
        f"{indent}        Color = {colour}",
    ]
    if shadows:
        lines.append(f"{indent}        CastShadows = 1")
    return lines


def tile(name, kind, one, two, extra, what):
    sides = [one] if kind == "START_POINT" else [] if kind == "END_POINT" else [one, two]
    if kind == "END_POINT":
        # The path arrives heading EntryPointOne, through the opposite side.
        dx, dy = SIDES[one]
        sides = [next(s for s, v in SIDES.items() if v == (-dx, -dy))]
    out = [
        f"# An arena tile: {what}. Open sides: {', '.join(sides)} (x is world x, y is world z).",
        "# Written by tools/arena/make_tiles.py; compiled by tools/contentc into",
        f"# Assets/Prefabs/{name}.pf.",
        "",
        f'object "{name}"',
        "    component Swappable",
        "    component Collision3D",
        "        Type = 1",
        "        Dimensions = 2.5 0.25 2.5",
        "        Offset = 0 -0.25 0",
        "        MaskLayer = 5",
        '    object "Visual"',
    ]
    out += box("Deck", (0, -0.25, 0), (4.9, 0.5, 4.9), "0.42 0.46 0.52 1")
    out += box("Path Middle", (0, 0.02, 0), (1.8, 0.06, 1.8), "0.86 0.76 0.52 1", shadows=False)
    for s in sides:
        dx, dy = SIDES[s]
        long_x, long_z = (2.5, 1.8) if dx else (1.8, 2.5)
        out += box(f"Path {s}", (dx * 1.25, 0.02, dy * 1.25), (long_x, 0.06, long_z), "0.86 0.76 0.52 1", shadows=False)
    if extra == "start":
        out += box("Beacon", (-1.8, 0.6, -1.8), (0.5, 1.2, 0.5), "0.2 0.8 0.35 1")
        # The level manager comes with the start tile, so that it starts once the map is laid
        # (in the same start pass as the tiles, before any of them).
        out += [
            '    object "LevelManager"',
            "        component LevelManager",
            "            PlayerPrefab = ArenaRunner.pf",
            "            CameraPrefab = ArenaCamera.pf",
            "            CapturePtPrefab = ArenaCapturePoint.pf",
        ]
    if extra == "end":
        out += box("Flag Pole", (0, 1.2, 0), (0.12, 2.4, 0.12), "0.75 0.7 0.6 1")
        out += box("Flag", (0.45, 2.1, 0), (0.8, 0.5, 0.05), "0.95 0.78 0.15 1")
    if extra == "shop":
        out += box("Stall", (1.6, 0.5, 1.6), (1.2, 1.0, 1.2), "0.55 0.35 0.2 1")
        out += box("Awning", (1.6, 1.1, 1.6), (1.5, 0.12, 1.5), "0.85 0.2 0.2 1")
    if extra == "spawn":
        out += [
            '    object "SpawnPoint"',
            "        position 1.5 0 -1.5",
            "        component SpawnPoint",
            "            SpawnInterval = 2",
            "            MaxSpawn = 2",
            "            SpawnObj = ArenaRaider.pf",
            "            ActivationRange (Tile) = 1.5",
            '        object "SpawnRift"',
            "            position 0 0.1 0",
            "            component ParticleSystem",
            "                MaxParticles = 120",
            "                EmitRate = 0.05",
            "                MinLifeTime = 0.8",
            "                MaxLifeTime = 1.2",
            "                StartColor = 0.25 0.2 0.3 0.35",
            "                MidColor = 0.2 0.18 0.25 0.2",
            "                EndColor = 0.2 0.2 0.25 0",
            "                MidColorPercentage = 0.5",
            "                MinSpeed = 1.5",
            "                MaxSpeed = 2.5",
            "                StartSize = 0.3",
            "                MidSize = 0.45",
            "                EndSize = 0.6",
            "                TextureName = ParticleSoft.png",
            "                BlendState = 2",
            "                EmitShape = 1",
            "                ConeAngle = 20",
            "                ParticlesPerEmit = 2",
            "            component SpawnEffect",
            "                NewStartColor = 1 0.3 0.9 1",
            "                NewMidColor = 0.8 0.2 1 0.8",
            "                NewEndColor = 0.4 0.1 0.9 0",
            "                InterpolationTime = 1",
            '            object "Rift Ring"',
            "                scale 1.4 0.05 1.4",
            "                component Renderer",
            "                    ShaderType = 2",
            "                    MeshPath = Primitives.obj",
            "                    MeshName = Cylinder",
            "                    Color = 0.45 0.1 0.5 1",
        ]
    return "\n".join(out) + "\n"


def main():
    for t in TILES:
        with open(os.path.join(ROOT, f"{t[0]}.pf.txt"), "w") as f:
            f.write(tile(*t))
    for name, kind, one, two, _, _ in TILES:
        print(f'    object "{name}.pf"')
        print("        component ArenaTile")
        print(f"            EntryPointOne = {one}")
        print(f"            EntryPointTwo = {two}")
        print(f"            TileType = {kind}")


if __name__ == "__main__":
    main()
