# The shared half of the art scripts: run inside Blender (bpy), it builds meshes from primitives
# and modifiers, colours them from one palette, and writes the files the game's reader takes.
#
# Axes. The scripts model in Blender's own axes with one fixed reading: Blender +X is the game's
# +x (right, starboard), Blender +Y the game's +z (forward, the bow) and Blender +Z the game's +y
# (up); one Blender unit is one game unit. The writers below turn that into what each of the
# game's readers expects:
#   OBJ      stored (x, y, -z) by the reader: written (X, Z, -Y);
#   FBX      written with identity axes and unit scale (the file's numbers are the ones set here);
#            the reader negates x of the geometry of a static or rigid-animated file, so the
#            geometry is written (-X, Z, Y); rigid keys are the node's transform with y negated
#            and the Euler x and z angles exchanged, so each key is set up to come out as the
#            transform wanted (see rigid_fbx); a skinned file is read as it stands.
#
# Pivots. A model is drawn by the Renderer of one object of a prefab or scene, in that object's
# frame. Every part is modelled where it stands in the whole prefab (in the frame of one root
# object), and written in the frame of the object that draws it: read from the prefab's own source
# (frames_of), so the objects keep every position, turn and scale the prefabs give them.
#
# Colour. Faces take the colour of their material: a material named after a palette entry maps
# the face onto that entry's swatch of Palette.png (one texture for every model). A material
# whose name starts with "uv:" keeps the object's own texture coordinates.
import math
import os
import re
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content", "Assets")
MODELS = os.path.join(CONTENT, "Models")
TEXTURES = os.path.join(CONTENT, "Textures")
PREFABS = os.path.join(CONTENT, "Prefabs")
SCENES = os.path.join(CONTENT, "Scenes")

# ---- the palette: Palette.png, 512 x 256 ----
# The left half holds 8 x 8 swatches of 32 x 32 texels, one per entry below; the right half is a
# square of deck planking (planks across u, their butts staggered along v) for faces mapped onto
# it with deck_uv.

PALETTE_W = 512
PALETTE_H = 256
SWATCH = 32
PALETTE = [
    # woods
    ("wood_dark", (0.30, 0.18, 0.10)), ("wood", (0.50, 0.32, 0.18)), ("wood_light", (0.70, 0.52, 0.32)),
    ("deck", (0.78, 0.64, 0.44)), ("deck_dark", (0.62, 0.48, 0.31)), ("wood_red", (0.55, 0.16, 0.10)),
    ("wood_blue", (0.16, 0.28, 0.48)), ("wood_green", (0.20, 0.36, 0.22)),
    # metals and stone
    ("iron", (0.20, 0.20, 0.22)), ("iron_light", (0.42, 0.43, 0.46)), ("steel", (0.62, 0.64, 0.68)),
    ("brass", (0.80, 0.62, 0.22)), ("copper", (0.70, 0.40, 0.22)), ("rust", (0.45, 0.22, 0.12)),
    ("stone", (0.48, 0.47, 0.45)), ("stone_dark", (0.32, 0.31, 0.30)),
    # cloth, paint, rope
    ("sail", (0.94, 0.91, 0.82)), ("rope", (0.76, 0.66, 0.46)), ("white", (0.95, 0.95, 0.95)),
    ("black", (0.06, 0.06, 0.07)), ("red", (0.80, 0.12, 0.10)), ("yellow", (0.95, 0.78, 0.15)),
    ("teal", (0.12, 0.62, 0.62)), ("navy", (0.12, 0.16, 0.30)),
    # glows (drawn bright: lamps, lenses, emitters)
    ("glow_cyan", (0.45, 0.95, 1.00)), ("glow_orange", (1.00, 0.62, 0.20)), ("glow_red", (1.00, 0.20, 0.12)),
    ("glow_green", (0.40, 1.00, 0.45)), ("glass", (0.55, 0.78, 0.90)), ("lamp", (1.00, 0.92, 0.60)),
    ("violet", (0.45, 0.25, 0.65)), ("orange", (0.95, 0.48, 0.12)),
    # the crew: drawn in their player's colour, so only light tones (the colour multiplies them)
    ("crew_shirt", (1.00, 1.00, 1.00)), ("crew_trousers", (0.55, 0.55, 0.55)), ("crew_skin", (0.92, 0.88, 0.84)),
    ("crew_hair", (0.35, 0.35, 0.35)), ("crew_belt", (0.22, 0.22, 0.22)), ("crew_cap", (0.85, 0.85, 0.85)),
    ("crew_boot", (0.28, 0.28, 0.28)), ("crew_metal", (0.70, 0.70, 0.70)),
    # land
    ("sand", (0.86, 0.78, 0.56)), ("grass", (0.34, 0.52, 0.24)), ("grass_dark", (0.22, 0.38, 0.18)),
    ("cliff", (0.55, 0.50, 0.44)), ("cliff_dark", (0.40, 0.36, 0.32)), ("moss", (0.30, 0.40, 0.22)),
    ("foliage", (0.18, 0.42, 0.20)), ("trunk", (0.38, 0.26, 0.16)),
    # enemy paints
    ("raider_red", (0.58, 0.16, 0.08)), ("raider_dark", (0.26, 0.10, 0.06)), ("patrol_grey", (0.30, 0.32, 0.36)),
    ("patrol_dark", (0.16, 0.17, 0.20)), ("shield_blue", (0.22, 0.34, 0.56)), ("kami_yellow", (0.95, 0.76, 0.08)),
    ("missile_olive", (0.34, 0.40, 0.20)), ("boss_iron", (0.26, 0.24, 0.25)),
    # extra tones
    ("grey", (0.55, 0.55, 0.56)), ("dark", (0.12, 0.11, 0.11)), ("bone", (0.88, 0.84, 0.72)),
    ("pale_blue", (0.62, 0.82, 1.00)), ("mine", (0.30, 0.12, 0.08)), ("hazard", (0.92, 0.70, 0.10)),
    ("buoy_red", (0.85, 0.18, 0.12)), ("buoy_white", (0.93, 0.93, 0.90)),
]
PALETTE_INDEX = {name: i for i, (name, _) in enumerate(PALETTE)}
PER_ROW = 256 // SWATCH
assert len(PALETTE) <= PER_ROW * PER_ROW
PLANKS = 12  # planks across the deck square


def swatch_uv(name):
    """The middle of a palette entry's swatch, in texture coordinates (v up, as Blender has it)."""
    i = PALETTE_INDEX[name]
    col, row = i % PER_ROW, i // PER_ROW
    return ((col + 0.5) * SWATCH / PALETTE_W, 1.0 - (row + 0.5) * SWATCH / PALETTE_H)


def deck_uv(across, along):
    """Texture coordinates on the planking square for a point across (0 .. 1, over the planks) and
    along (0 .. 1, along them)."""
    return (0.5 + 0.5 * min(max(across, 0.002), 0.998), min(max(along, 0.002), 0.998))


def _hash(a, b):
    h = (a * 374761393 + b * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def write_palette(path):
    w, h = PALETTE_W, PALETTE_H
    rows = [[(1.0, 1.0, 1.0)] * w for _ in range(h)]  # top first
    for i, (_, rgb) in enumerate(PALETTE):
        col, row = i % PER_ROW, i // PER_ROW
        for y in range(SWATCH):
            for x in range(SWATCH):
                rows[row * SWATCH + y][col * SWATCH + x] = rgb
    base = PALETTE[PALETTE_INDEX["deck"]][1]
    plank_w = 256.0 / PLANKS
    for x in range(256):
        plank = int(x / plank_w)
        in_plank = x - plank * plank_w
        for y in range(256):
            length = 96
            shift = int(_hash(plank, 7) * length)
            butt = (y + shift) // length
            in_length = (y + shift) % length
            tone = 0.88 + 0.2 * _hash(plank, butt)
            grain = 0.96 + 0.05 * math.sin((x * 0.9 + 3.0 * math.sin(y * 0.05 + plank)) * 1.7)
            k = tone * grain
            if in_plank < 1.2 or in_length < 1:
                k *= 0.55  # the seams
            rows[y][256 + x] = (base[0] * k, base[1] * k, base[2] * k)
    save_png(path, w, h, rows)


def save_png(path, width, height, rows):
    """An 8-bit PNG of rows (top first, each a list of (r, g, b) or (r, g, b, a) floats 0 .. 1),
    RGBA when the first texel has alpha."""
    import struct
    import zlib
    alpha = len(rows[0][0]) == 4
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for texel in row:
            raw += bytes((max(0, min(255, int(round(c * 255)))) for c in texel))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- scene set-up and materials ----

def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30


def material(name):
    m = bpy.data.materials.get(name)
    if m is None:
        if not name.startswith("uv:") and name not in PALETTE_INDEX:
            raise KeyError("no palette entry " + name)
        m = bpy.data.materials.new(name)
        if name in PALETTE_INDEX:
            rgb = PALETTE[PALETTE_INDEX[name]][1]
            m.diffuse_color = (rgb[0], rgb[1], rgb[2], 1.0)
    return m


def paint(obj, name):
    """Gives the whole object one colour."""
    obj.data.materials.clear()
    obj.data.materials.append(material(name))
    for p in obj.data.polygons:
        p.material_index = 0
    return obj


def paint_faces(obj, rule):
    """Colours each face by rule(centre, normal) -> palette name (centre and normal in the object's
    own axes)."""
    names = []
    for p in obj.data.polygons:
        name = rule(Vector(p.center), Vector(p.normal))
        if name not in names:
            names.append(name)
    obj.data.materials.clear()
    for n in names:
        obj.data.materials.append(material(n))
    for p in obj.data.polygons:
        p.material_index = names.index(rule(Vector(p.center), Vector(p.normal)))
    return obj


# ---- building blocks ----

def _link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def _finish(name, colour, loc, rot, scale):
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    if loc is not None:
        obj.location = loc
    if rot is not None:
        obj.rotation_euler = [math.radians(a) for a in rot]
    if scale is not None:
        obj.scale = scale
    if colour:
        paint(obj, colour)
    return obj


def box(name, size, loc=(0, 0, 0), colour=None, rot=None, bevel=0.0, segments=1):
    """A box of size (x, y, z), centred on loc."""
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=(0, 0, 0))
    obj = _finish(name, colour, loc, rot, None)
    obj.data.transform(Matrix.Diagonal(Vector((size[0], size[1], size[2], 1.0))))
    if bevel > 0.0:
        add_bevel(obj, bevel, segments)
    return obj


def cylinder(name, radius, depth, loc=(0, 0, 0), colour=None, rot=None, vertices=12, radius2=None, cap=True):
    """A cylinder (a cone with radius2) along Z, centred on loc."""
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth,
                                            end_fill_type="NGON" if cap else "NOTHING")
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=vertices, radius1=radius, radius2=radius2, depth=depth,
                                        end_fill_type="NGON" if cap else "NOTHING")
    return _finish(name, colour, loc, rot, None)


def sphere(name, radius, loc=(0, 0, 0), colour=None, segments=12, rings=8, scale=None):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=radius)
    obj = _finish(name, colour, loc, None, None)
    if scale is not None:
        obj.data.transform(Matrix.Diagonal(Vector((scale[0], scale[1], scale[2], 1.0))))
    return obj


def ico(name, radius, loc=(0, 0, 0), colour=None, subdivisions=1):
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=subdivisions, radius=radius)
    return _finish(name, colour, loc, None, None)


def torus(name, major, minor, loc=(0, 0, 0), colour=None, rot=None, major_segments=16, minor_segments=6):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, major_segments=major_segments,
                                     minor_segments=minor_segments)
    return _finish(name, colour, loc, rot, None)


def mesh_from(name, verts, faces, colour=None, loc=(0, 0, 0)):
    me = bpy.data.meshes.new(name)
    me.from_pydata([tuple(v) for v in verts], [], [tuple(f) for f in faces])
    me.update()
    obj = _link(bpy.data.objects.new(name, me))
    obj.location = loc
    if colour:
        paint(obj, colour)
    return obj


def limb(name, a, b, r1, r2, colour, vertices=6):
    """A tapered cylinder from point a to point b."""
    a, b = Vector(a), Vector(b)
    d = b - a
    obj = cylinder(name, r1, d.length, (0, 0, 0), colour, vertices=vertices, radius2=r2)
    rot = Vector((0, 0, 1)).rotation_difference(d.normalized()).to_matrix().to_4x4()
    obj.data.transform(Matrix.Translation((a + b) / 2) @ rot)
    return obj


def ring_solid(name, rings, edge_colours, end_colours, deck_span=None):
    """A solid skinned through closed rings (each a list of points, all of one length), the face
    over edge j of the rings coloured edge_colours[j] and the two ends end_colours; faces
    coloured "uv:deck" lie on the planking, across x0 .. x1 and along y0 .. y1 of deck_span."""
    n = len(rings[0])
    verts = [v for r in rings for v in r]
    faces, colours = [], []
    for i in range(len(rings) - 1):
        a, b = i * n, (i + 1) * n
        for j in range(n):
            k = (j + 1) % n
            faces.append((a + j, b + j, b + k, a + k))
            colours.append(edge_colours[j % len(edge_colours)])
    faces.append(tuple(range(n)))
    colours.append(end_colours[0])
    last = (len(rings) - 1) * n
    faces.append(tuple(reversed(range(last, last + n))))
    colours.append(end_colours[1])
    obj = mesh_from(name, verts, faces)
    fix_normals(obj)
    names = []
    for c in colours:
        if c not in names:
            names.append(c)
    for c in names:
        obj.data.materials.append(material(c))
    for p, c in zip(obj.data.polygons, colours):
        p.material_index = names.index(c)
    if deck_span and "uv:deck" in names:
        x0, x1, y0, y1 = deck_span
        uv = obj.data.uv_layers.new(name="UVMap")
        for p in obj.data.polygons:
            if colours[p.index] == "uv:deck":
                for li in p.loop_indices:
                    co = obj.data.vertices[obj.data.loops[li].vertex_index].co
                    uv.data[li].uv = deck_uv((co.x - x0) / (x1 - x0), (co.y - y0) / (y1 - y0))
    return obj


def loft(name, sections, colour=None, cap_start=True, cap_end=True):
    """A solid through a list of closed sections (each a list of points, all of one length),
    skinned in order; the ends are closed with one face each."""
    n = len(sections[0])
    verts = [v for s in sections for v in s]
    faces = []
    for i in range(len(sections) - 1):
        a, b = i * n, (i + 1) * n
        for j in range(n):
            k = (j + 1) % n
            faces.append((a + j, a + k, b + k, b + j))
    if cap_start:
        faces.append(tuple(reversed(range(n))))
    if cap_end:
        last = (len(sections) - 1) * n
        faces.append(tuple(range(last, last + n)))
    obj = mesh_from(name, verts, faces, colour)
    fix_normals(obj)
    return obj


def fix_normals(obj):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(obj.data)
    bm.free()
    obj.data.update()


# ---- modifiers (applied at once, so later steps see the result) ----

def _apply(obj, mod):
    with bpy.context.temp_override(object=obj, active_object=obj, selected_objects=[obj]):
        bpy.ops.object.modifier_apply(modifier=mod.name)
    return obj


def add_bevel(obj, width, segments=1, angle=40.0):
    mod = obj.modifiers.new("Bevel", "BEVEL")
    mod.width = width
    mod.segments = segments
    mod.limit_method = "ANGLE"
    mod.angle_limit = math.radians(angle)
    return _apply(obj, mod)


def add_mirror(obj, axis="X", merge=0.001):
    mod = obj.modifiers.new("Mirror", "MIRROR")
    mod.use_axis = [axis == "X", axis == "Y", axis == "Z"]
    mod.use_mirror_merge = True
    mod.merge_threshold = merge
    return _apply(obj, mod)


def add_array(obj, count, offset, relative=False):
    mod = obj.modifiers.new("Array", "ARRAY")
    mod.count = count
    mod.use_relative_offset = relative
    mod.use_constant_offset = not relative
    if relative:
        mod.relative_offset_displace = offset
    else:
        mod.constant_offset_displace = offset
    return _apply(obj, mod)


def add_solidify(obj, thickness, offset=-1.0):
    mod = obj.modifiers.new("Solidify", "SOLIDIFY")
    mod.thickness = thickness
    mod.offset = offset
    return _apply(obj, mod)


def add_subsurf(obj, levels=1):
    mod = obj.modifiers.new("Subsurf", "SUBSURF")
    mod.levels = levels
    mod.render_levels = levels
    return _apply(obj, mod)


def add_displace_noise(obj, strength, size=1.0, seed=0):
    tex = bpy.data.textures.new(obj.name + "_noise", "CLOUDS")
    tex.noise_scale = size
    tex.noise_depth = 2
    mod = obj.modifiers.new("Displace", "DISPLACE")
    mod.texture = tex
    mod.strength = strength
    mod.mid_level = 0.5
    mod.texture_coords = "OBJECT"
    # The seed moves the noise: an empty placed by it is the texture's origin.
    empty = bpy.data.objects.new(obj.name + "_noise_origin", None)
    _link(empty)
    empty.location = (seed * 7.31, seed * 3.17, seed * 5.03)
    mod.texture_coords_object = empty
    _apply(obj, mod)
    bpy.data.objects.remove(empty)
    return obj


def decimate(obj, ratio):
    mod = obj.modifiers.new("Decimate", "DECIMATE")
    mod.ratio = ratio
    return _apply(obj, mod)


def join(name, objs):
    """One object of several (their materials kept); the first one's origin."""
    objs = [o for o in objs if o is not None]
    with bpy.context.temp_override(active_object=objs[0], selected_editable_objects=objs, selected_objects=objs):
        bpy.ops.object.join()
    objs[0].name = name
    objs[0].data.name = name
    return objs[0]


def apply_transform(obj):
    obj.data.transform(obj.matrix_basis)
    obj.matrix_basis = Matrix.Identity(4)
    return obj


def smooth(obj, angle=40.0):
    """Normals smooth across edges flatter than angle (degrees), sharp across the rest."""
    for p in obj.data.polygons:
        p.use_smooth = True
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(angle)
    return obj


def delete(obj):
    bpy.data.objects.remove(obj, do_unlink=True)


# ---- frames of prefab and scene objects ----

class Frame:
    """An object's frame in Blender axes, relative to a root object."""

    def __init__(self, matrix, scale):
        self.matrix = matrix  # Blender axes: position, turn and scale of the object
        self.scale = scale


def _engine_local(pos, rot, scale):
    # Game (x, y, z) is Blender (x, z, y): a mirror, so a turn's axis becomes -(x, z, y).
    t = Matrix.Translation((pos[0], pos[2], pos[1]))
    w, x, y, z = rot
    r = Quaternion((w, -x, -z, -y)).to_matrix().to_4x4()
    s = Matrix.Diagonal(Vector((scale[0], scale[2], scale[1], 1.0)))
    return t @ r @ s


def read_objects(path):
    """The objects of a scene or prefab source: a list of (path, local matrix) where path is the
    names from the top level down, joined by '/'."""
    out = []
    stack = []  # (indent, name path)
    current = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            indent = len(line) - len(line.lstrip(" "))
            m = re.match(r'object\s+"([^"]*)"', text)
            if m:
                while stack and stack[-1][0] >= indent:
                    stack.pop()
                parent = stack[-1][1] if stack else ""
                name = (parent + "/" if parent else "") + m.group(1)
                current = {"path": name, "pos": (0, 0, 0), "rot": (1, 0, 0, 0), "scale": (1, 1, 1)}
                out.append(current)
                stack.append((indent, name))
                continue
            if text.startswith("include"):
                while stack and stack[-1][0] >= indent:
                    stack.pop()
                current = None
                continue
            for key in ("position", "rotation", "scale"):
                if current is not None and re.match(key + r"\s", text):
                    nums = tuple(float(v) for v in text.split()[1:])
                    current["pos" if key == "position" else "rot" if key == "rotation" else "scale"] = nums
    return out


def frames_of(source, root):
    """The frames (by path below root, and by the last name when it is unique) of the objects of a
    prefab or scene source (a file name under Prefabs or Scenes), relative to the object root."""
    path = source if os.path.isabs(source) else os.path.join(PREFABS if source.endswith(".pf.txt") else SCENES,
                                                              source)
    objects = read_objects(path)
    world = {}
    scales = {}
    for o in objects:
        parent = o["path"].rsplit("/", 1)[0] if "/" in o["path"] else None
        local = _engine_local(o["pos"], o["rot"], o["scale"])
        world[o["path"]] = (world[parent] if parent else Matrix.Identity(4)) @ local
        scales[o["path"]] = o["scale"]
    if root not in world:
        raise KeyError("no object %s in %s" % (root, source))
    base = world[root].inverted()
    frames = {}
    counts = {}
    for p, m in world.items():
        if not (p == root or p.startswith(root + "/")):
            continue
        rel = p[len(root) + 1:] if p != root else ""
        f = Frame(base @ m, scales[p])
        frames[rel] = f
        last = p.rsplit("/", 1)[-1]
        counts[last] = counts.get(last, 0) + 1
        frames.setdefault("@" + last, f)
    for last, n in counts.items():
        if n > 1:
            frames.pop("@" + last, None)
    return frames


def frame(frames, name):
    """A frame by its path below the root, or by a unique last name."""
    if name in frames:
        return frames[name]
    if "@" + name in frames:
        return frames["@" + name]
    raise KeyError("no unique object " + name)


def pieces_in(source, root, parts):
    """The pieces of parts, a list of (piece name, object path below root, objects), each in the
    frame of its object in the prefab or scene source (frames_of)."""
    frames = frames_of(source, root)
    return [piece_of(name, objs, frame(frames, path)) for name, path, objs in parts]


# ---- mesh data as the writers take it ----

class Piece:
    """Triangles ready to write: positions, normals and texture coordinates per corner."""

    def __init__(self, name):
        self.name = name
        self.corners = []  # ((x, y, z), (nx, ny, nz), (u, v)) in Blender axes, three per triangle

    def triangles(self):
        return len(self.corners) // 3


def piece_of(name, objs, frame=None):
    """The evaluated triangles of objs (with their modifiers), in the frame given (a Frame, or
    None for the root's own axes)."""
    bpy.context.view_layer.update()
    piece = Piece(name)
    to_local = frame.matrix.inverted() if frame is not None else Matrix.Identity(4)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    for obj in objs:
        ev = obj.evaluated_get(depsgraph)
        me = ev.to_mesh()
        me.calc_normals_split()
        me.calc_loop_triangles()
        m = to_local @ obj.matrix_world
        nm = m.to_3x3().inverted().transposed()
        uv_layer = me.uv_layers.active.data if me.uv_layers.active else None
        mats = [s.material for s in obj.material_slots]
        for tri in me.loop_triangles:
            mat = mats[tri.material_index] if tri.material_index < len(mats) else None
            mname = mat.name if mat else "grey"
            mname = mname.split(".")[0] if mname not in PALETTE_INDEX and not mname.startswith("uv:") else mname
            for li in tri.loops:
                loop = me.loops[li]
                p = m @ me.vertices[loop.vertex_index].co
                n = (nm @ Vector(loop.normal)).normalized()
                if mname.startswith("uv:"):
                    uv = tuple(uv_layer[li].uv) if uv_layer else (0.0, 0.0)
                else:
                    uv = swatch_uv(mname)
                piece.corners.append((tuple(p), tuple(n), uv))
        ev.to_mesh_clear()
    canonical_order(piece)
    return piece


def canonical_order(piece):
    """Puts the triangles in one order whatever order Blender made them in (each turned to start
    at its least corner, its winding kept; then sorted), so that a script run again writes the
    same file."""
    def key(corner):
        p, n, uv = corner
        return tuple(round(c, 4) for c in p + n + uv)

    tris = []
    for i in range(0, len(piece.corners), 3):
        t = piece.corners[i:i + 3]
        k = min(range(3), key=lambda j: key(t[j]))
        t = t[k:] + t[:k]
        tris.append(t)
    tris.sort(key=lambda t: tuple(key(c) for c in t))
    piece.corners = [c for t in tris for c in t]


# ---- writers ----

def _fmt(v):
    if abs(v) < 1e-6:
        return "0"
    s = "%.5g" % v
    return "0" if s in ("-0", "0") else s


def write_obj(path, pieces, comment=""):
    """An OBJ file the game's reader takes: one group per piece, each with its own v, vt and vn
    lines before its faces; texture coordinates as three numbers."""
    lines = ["# " + l for l in comment.splitlines()] if comment else []
    base_v = base_t = base_n = 0
    for piece in pieces:
        vs, ts, ns = {}, {}, {}
        faces = []
        for i in range(0, len(piece.corners), 3):
            face = []
            for p, n, uv in piece.corners[i:i + 3]:
                pk = (_fmt(p[0]), _fmt(p[2]), _fmt(-p[1]))
                nk = (_fmt(n[0]), _fmt(n[2]), _fmt(-n[1]))
                tk = (_fmt(uv[0]), _fmt(uv[1]))
                face.append((vs.setdefault(pk, len(vs)), ts.setdefault(tk, len(ts)), ns.setdefault(nk, len(ns))))
            faces.append(face)
        lines.append("g " + piece.name)
        lines += ["v %s %s %s" % k for k in vs]
        lines += ["vt %s %s 0" % k for k in ts]
        lines += ["vn %s %s %s" % k for k in ns]
        for face in faces:
            lines.append("f " + " ".join("%d/%d/%d" % (base_v + a + 1, base_t + b + 1, base_n + c + 1)
                                         for a, b, c in face))
        base_v += len(vs)
        base_t += len(ts)
        base_n += len(ns)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_manifest(path, model, kind, pieces):
    """One line per model in Models.txt: the file, its budget class and its parts with their
    triangle counts, as the content test reads them (a model's old line is replaced)."""
    entry = "%s %s %s" % (model, kind, " ".join("%s:%d" % (p.name, p.triangles()) for p in pieces))
    lines = []
    if os.path.exists(path):
        with open(path) as f:
            lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith(model + " ")]
    head = [l for l in lines if l.startswith("#")]
    body = sorted([l for l in lines if not l.startswith("#")] + [entry])
    with open(path, "w") as f:
        f.write("\n".join(head + body) + "\n")


def export_obj(model, kind, pieces, comment=""):
    """Writes Models/<model> (an OBJ) and its manifest line."""
    for p in pieces:
        if ":" in p.name or " " in p.name:
            raise ValueError("part names are single words: " + p.name)
    write_obj(os.path.join(MODELS, model), pieces, comment)
    write_manifest(os.path.join(MODELS, "Models.txt"), model, kind, pieces)
    report(model, pieces)


def report(model, pieces):
    total = sum(p.triangles() for p in pieces)
    print("%s: %d parts, %d triangles" % (model, len(pieces), total))
    sys.stdout.flush()


# ---- FBX ----

def _mesh_object(piece, name, transform_point, transform_normal):
    """A new mesh object of a piece's triangles, each corner moved by the transforms given, with
    its texture coordinates and normals kept."""
    verts, faces, uvs, normals = [], [], [], []
    index = {}
    for i in range(0, len(piece.corners), 3):
        face = []
        for p, n, uv in piece.corners[i:i + 3]:
            q = tuple(round(c, 6) for c in transform_point(p))
            if q not in index:
                index[q] = len(verts)
                verts.append(q)
            face.append(index[q])
            uvs.append(uv)
            normals.append(tuple(transform_normal(n)))
        faces.append(face)
    me = bpy.data.meshes.new(name)
    me.from_pydata(verts, [], faces)
    uv_layer = me.uv_layers.new(name="UVMap")
    for li, uv in enumerate(uvs):
        uv_layer.data[li].uv = uv
    me.use_auto_smooth = True
    me.normals_split_custom_set(normals)
    me.update()
    clash = bpy.data.objects.get(name)
    if clash is not None:
        clash.name = name + "_source"
    obj = _link(bpy.data.objects.new(name, me))
    # One material that names the palette, so the file carries the texture's name.
    obj.data.materials.append(_palette_material())
    return obj


def _palette_material():
    m = bpy.data.materials.get("PaletteMaterial")
    if m is None:
        m = bpy.data.materials.new("PaletteMaterial")
        m.use_nodes = True
        nodes = m.node_tree.nodes
        tex = nodes.new("ShaderNodeTexImage")
        img = bpy.data.images.get("Palette.png") or bpy.data.images.new("Palette.png", 8, 8)
        img.filepath_raw = "//Palette.png"
        tex.image = img
        bsdf = nodes.get("Principled BSDF")
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def _fixed_fbx_time():
    """Blender's FBX writer stamps each file with the time it was made; a fixed stamp keeps a run
    of the scripts from changing files whose content is the same."""
    import datetime as real
    import io_scene_fbx.export_fbx_bin as fbx_bin

    class Fixed(real.datetime):
        @classmethod
        def now(cls, tz=None):
            return real.datetime(2024, 1, 1)

    class _Clock:
        datetime = Fixed

    fbx_bin.datetime = _Clock


def _export_fbx(path, objects):
    _fixed_fbx_time()
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.ops.export_scene.fbx(filepath=path, use_selection=True, object_types={"MESH", "ARMATURE", "EMPTY"},
                             axis_forward="Y", axis_up="Z", apply_unit_scale=True,
                             apply_scale_options="FBX_SCALE_UNITS", bake_space_transform=False,
                             use_mesh_modifiers=True, mesh_smooth_type="OFF", use_custom_props=False,
                             add_leaf_bones=False, bake_anim=True, bake_anim_use_all_bones=True,
                             bake_anim_use_nla_strips=False, bake_anim_use_all_actions=False,
                             bake_anim_force_startend_keying=True, bake_anim_step=1.0,
                             bake_anim_simplify_factor=0.0, path_mode="STRIP", embed_textures=False)


def _rigid_geometry_point(p):
    # Game geometry (x, y, z) = Blender (X, Z, Y); the reader negates x: the file holds (-X, Z, Y).
    return (-p[0], p[2], p[1])


def engine_trs(matrix):
    """A Blender-axes transform as the game's position, turn (w, x, y, z) and scale."""
    t, q, s = matrix.decompose()
    return (t.x, t.z, t.y), (q.w, -q.x, -q.z, -q.y), (s.x, s.z, s.y)


def _rigid_key(matrix):
    """The file transform of a rigid node that the reader turns into the game transform of the
    Blender-axes matrix given: translation with y negated, Euler x and z exchanged."""
    (tx, ty, tz), (w, x, y, z), (sx, sy, sz) = engine_trs(matrix)
    # The reader takes Euler XYZ angles of the file's turn and makes its quaternion from them with
    # x and z exchanged; so the file holds the wanted turn's angles exchanged.
    e = Quaternion((w, x, y, z)).to_euler("XYZ")
    return (tx, -ty, tz), Euler((e.z, e.y, e.x), "XYZ"), (sx, sy, sz)


def rigid_fbx(model, kind, parts, frames_count, sample, comment=""):
    """A rigid-animated FBX: one mesh node per part under the root, posed each frame.

    parts: a list of (Piece in the part's own frame, Blender axes) and sample(frame) gives, for a
    frame number 0 .. frames_count - 1, a dict part name -> Blender-axes matrix of the part's object
    relative to the object holding the Animation3D. The take is named "Take" and runs the frames
    given; its first and last frames should pose alike for a loop."""
    scene = bpy.context.scene
    scene.frame_start = 0
    scene.frame_end = frames_count - 1
    objs = {}
    for piece in parts:
        o = _mesh_object(piece, piece.name, _rigid_geometry_point, _rigid_geometry_point)
        o.rotation_mode = "XYZ"
        o.animation_data_create()
        o.animation_data.action = bpy.data.actions.new(piece.name + "Action")
        objs[piece.name] = o
    for f in range(frames_count):
        poses = sample(f)
        for name, o in objs.items():
            t, e, s = _rigid_key(poses[name])
            o.location = t
            o.rotation_euler = e
            o.scale = s
            for path in ("location", "rotation_euler", "scale"):
                o.keyframe_insert(path, frame=f)
    for o in objs.values():
        for fc in o.animation_data.action.fcurves:
            for k in fc.keyframe_points:
                k.interpolation = "LINEAR"
    # One take: the action of the scene's frames.
    path = os.path.join(MODELS, model)
    _export_fbx(path, list(objs.values()))
    write_manifest(os.path.join(MODELS, "Models.txt"), model, kind, parts)
    report(model, parts)
    for o in objs.values():
        delete(o)


def static_fbx(model, kind, piece, comment=""):
    """A static FBX of one mesh (the reader's single-mesh path)."""
    o = _mesh_object(piece, piece.name, _rigid_geometry_point, _rigid_geometry_point)
    bpy.context.scene.frame_start = 0
    bpy.context.scene.frame_end = 0
    path = os.path.join(MODELS, model)
    bpy.ops.object.select_all(action="DESELECT")
    o.select_set(True)
    _fixed_fbx_time()
    bpy.ops.export_scene.fbx(filepath=path, use_selection=True, object_types={"MESH"}, axis_forward="Y",
                             axis_up="Z", apply_unit_scale=True, apply_scale_options="FBX_SCALE_UNITS",
                             mesh_smooth_type="OFF", bake_anim=False, path_mode="STRIP", embed_textures=False)
    write_manifest(os.path.join(MODELS, "Models.txt"), model, kind, [piece])
    report(model, [piece])
    delete(o)


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o, do_unlink=True)


# ---- boat hulls ----

def hull_loft(name, stations, deck_z, colours, wall=0.12, band=None, waterline=None, deck_uv_span=None):
    """A boat's hull through stations (y, half width, keel z, rail z), stern first: a ring from
    the keel up the starboard side to the rail, down the bulwark's inside to the deck, across and
    back down the port side; the ends closed. colours: (bottom, side, band, rail, inside, deck);
    band (z0, z1) paints a stripe along the side; below waterline the bottom colour. With
    deck_uv_span (x0, x1, y0, y1) the deck takes the planking (colour "uv:deck")."""
    bottom, side_c, band_c, rail_c, inside_c, deck_c = colours
    wl = waterline if waterline is not None else deck_z - 1.0
    rings, ring_colours = [], None
    for y, w, zk, zr in stations:
        t = min(wall, w * 0.5)
        pts = [(0.0, zk), (0.6 * w, zk + 0.15 * (wl - zk)), (0.92 * w, zk + 0.6 * (wl - zk)), (w, wl)]
        cols = [bottom, bottom, bottom, side_c]
        if band:
            pts += [(w, band[0]), (w * 1.005, band[1])]
            cols += [band_c, side_c]
        pts += [(w * 1.01, zr), (w * 1.01 - t, zr), (w * 1.01 - t, deck_z)]
        cols += [rail_c, inside_c, deck_c]
        # The outside's heights keep rising where the keel comes up at the ends.
        outside = len(pts) - 2
        for k in range(1, outside):
            if pts[k][1] <= pts[k - 1][1]:
                pts[k] = (pts[k][0], pts[k - 1][1] + 1e-3)
        side = [(x, y, z) for x, z in pts]
        rings.append(side + [(-x, y, z) for x, y, z in reversed(side[1:])])
        # Edge k of the starboard half has colour cols[k] (the last crosses the deck); the port
        # half runs back down.
        ring_colours = cols + list(reversed(cols[:-1]))
    return ring_solid(name, rings, ring_colours, (side_c, side_c), deck_uv_span)


def station_list(length, beam, keel_z, rail_z, stern=-0.5, bow_rise=0.5, stern_width=0.8, n=9, bow_power=1.6):
    """Stations of a simple hull from y = stern * length .. (1 + stern) * length: full amidships,
    a transom of stern_width of the beam, a pointed bow whose keel rises by bow_rise."""
    y0 = stern * length
    out = []
    for i in range(n):
        u = i / (n - 1)
        y = y0 + u * length
        if u < 0.35:
            w = beam * 0.5 * (stern_width + (1 - stern_width) * math.sin(u / 0.35 * math.pi / 2))
        else:
            v = (u - 0.35) / 0.65
            w = beam * 0.5 * max(math.sqrt(max(1 - v ** bow_power, 0)), 0.02)
        zk = keel_z + (bow_rise * ((u - 0.7) / 0.3) ** 2 if u > 0.7 else 0.0)
        zr = rail_z + (0.25 * ((u - 0.75) / 0.25) ** 2 if u > 0.75 else 0.0)
        out.append((y, w, zk, zr))
    return out


# ---- skinned FBX ----

def skinned_fbx(model, kind, mesh_name, verts, faces, uvs, colour, bones, weights, frames_count, pose):
    """A skinned FBX: an armature "Armature" with a chain of bones and one mesh under the root with
    its skin. The skinned reader takes the file as it stands, so the numbers here are the game's
    own axes (x right, y up, z forward) and need no turning.

    bones: a list of (name, head, tail) in a chain, each the child of the one before; weights: per
    vertex a list of (bone index, weight); pose(frame) gives per bone its turn (a Matrix) about its
    head for frame 0 .. frames_count - 1."""
    scene = bpy.context.scene
    scene.frame_start = 0
    scene.frame_end = frames_count - 1
    arm_data = bpy.data.armatures.new("Armature")
    arm = _link(bpy.data.objects.new("Armature", arm_data))
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    made = []
    for i, (name, head, tail) in enumerate(bones):
        b = arm_data.edit_bones.new(name)
        b.head, b.tail = Vector(head), Vector(tail)
        if made:
            b.parent = made[-1]
            b.use_connect = True
        made.append(b)
    bpy.ops.object.mode_set(mode="OBJECT")
    me = bpy.data.meshes.new(mesh_name)
    me.from_pydata([tuple(v) for v in verts], [], [tuple(f) for f in faces])
    layer = me.uv_layers.new(name="UVMap")
    for p in me.polygons:
        for li in p.loop_indices:
            vi = me.loops[li].vertex_index
            layer.data[li].uv = uvs[vi] if uvs else swatch_uv(colour)
    me.update()
    obj = _link(bpy.data.objects.new(mesh_name, me))
    obj.data.materials.append(_palette_material())
    groups = [obj.vertex_groups.new(name=name) for name, _, _ in bones]
    for vi, ws in enumerate(weights):
        for bi, w in ws:
            groups[bi].add([vi], w, "REPLACE")
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm
    arm.animation_data_create()
    arm.animation_data.action = bpy.data.actions.new("FlagWave")
    for f in range(frames_count):
        turns = pose(f)
        for (name, _, _), turn in zip(bones, turns):
            pb = arm.pose.bones[name]
            pb.rotation_mode = "QUATERNION"
            pb.rotation_quaternion = turn.to_quaternion()
            pb.keyframe_insert("rotation_quaternion", frame=f)
    path = os.path.join(MODELS, model)
    _export_fbx(path, [arm, obj])
    piece = Piece(mesh_name)
    piece.corners = [None] * (3 * sum(len(f) - 2 for f in faces))
    write_manifest(os.path.join(MODELS, "Models.txt"), model, kind, [piece])
    report(model, [piece])
    delete(obj)
    delete(arm)
