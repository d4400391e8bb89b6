#!/usr/bin/env python3
"""Builds the game's low-poly props as small glTF files in content/models/.

Shapes are written in the game's own axes (+X right, +Y up, +Z forward, metres) and converted to glTF's
right-handed axes on the way out (X mirrored, winding turned), which the engine's loader undoes. Each part
has a flat colour; parts of one colour share a glTF primitive with that material's base colour.

    python3 tools/make_models.py            # writes content/models/*.gltf
"""
import base64
import json
import math
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    length = math.sqrt(dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-9 else (0.0, 1.0, 0.0)


def rot_y(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    # Left-handed yaw: +Z turns towards +X
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_x(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_z(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Model:
    """Triangles grouped by colour. Faces are counter-clockwise seen from outside (cross(b-a, c-a) points out)."""

    def __init__(self, name):
        self.name = name
        self.groups = {}  # colour -> (positions, normals, indices)

    def _group(self, colour, smooth=False):
        # Flat parts carry no normals in the file: the loader gives each triangle its face normal
        return self.groups.setdefault((tuple(colour), smooth), ([], [], []))

    def flat(self, colour, polygon, outward=None):
        """A flat convex polygon (fan); `outward` fixes its facing when given."""
        pos, nrm, idx = self._group(colour)
        n = norm(cross(sub(polygon[1], polygon[0]), sub(polygon[2], polygon[0])))
        if outward is not None and dot(n, outward) < 0:
            polygon = list(reversed(polygon))
            n = scale(n, -1)
        base = len(pos)
        for p in polygon:
            pos.append(p)
            nrm.append(n)
        for i in range(1, len(polygon) - 1):
            idx += [base, base + i, base + i + 1]

    def smooth_quad(self, colour, quad, normals):
        pos, nrm, idx = self._group(colour, True)
        base = len(pos)
        for p, n in zip(quad, normals):
            pos.append(p)
            nrm.append(norm(n))
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def grid(self, colour, rows, outward_of):
        """Smooth surface through rows of (point, normal) with shared vertices; faces turned to match normals."""
        pos, nrm, idx = self._group(colour, True)
        base = len(pos)
        width = len(rows[0])
        for row in rows:
            for p, n in row:
                pos.append(p)
                nrm.append(norm(n))
        for r in range(len(rows) - 1):
            for c in range(width - 1):
                a, b = base + r * width + c, base + r * width + c + 1
                d, e = base + (r + 1) * width + c, base + (r + 1) * width + c + 1
                tri = [a, b, e]
                pa, pb, pe = pos[a], pos[b], pos[e]
                n = cross(sub(pb, pa), sub(pe, pa))
                if dot(n, nrm[a]) + dot(n, nrm[e]) < 0:
                    idx += [a, e, b, a, d, e]
                else:
                    idx += [a, b, e, a, e, d]

    def transform(self, fn):
        """Applies fn to every point added so far in the groups (for rotating whole models)."""
        for key, (pos, nrm, idx) in self.groups.items():
            pos[:] = [fn(p) for p in pos]
            nrm[:] = [norm(sub(fn(add(p, n)), fn(p))) for p, n in zip(pos, nrm)]

    # -- Solids ------------------------------------------------------------------------------------
    def box(self, colour, centre, size, yaw=0.0, pitch=0.0, roll=0.0):
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = {}
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    p = (sx * hx, sy * hy, sz * hz)
                    p = rot_z(p, roll)
                    p = rot_x(p, pitch)
                    p = rot_y(p, yaw)
                    corners[(sx, sy, sz)] = add(centre, p)
        faces = [
            ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
            ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
            ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
            ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
            ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
            ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
        ]
        c = centre
        for _, quad in faces:
            pts = [corners[k] for k in quad]
            mid = scale(add(add(pts[0], pts[1]), add(pts[2], pts[3])), 0.25)
            self.flat(colour, pts, outward=sub(mid, c))

    def cylinder(self, colour, base, radius, height, segments=10, axis="y", cap_colour=None, top_radius=None,
                 smooth=True):
        """Along +axis from `base`."""
        top_radius = radius if top_radius is None else top_radius

        def place(u, v, h):
            if axis == "y":
                return add(base, (u, h, v))
            if axis == "x":
                return add(base, (h, u, v))
            return add(base, (u, v, h))

        def axis_vec(h):
            return place(0, 0, h)

        ring0, ring1, normals = [], [], []
        slope = (radius - top_radius) / height if height else 0
        for i in range(segments):
            a = 2 * math.pi * i / segments
            cu, sv = math.cos(a), math.sin(a)
            ring0.append(place(cu * radius, sv * radius, 0))
            ring1.append(place(cu * top_radius, sv * top_radius, height))
            normals.append(sub(place(cu, sv, slope), base))
        centre_mid = axis_vec(height / 2)
        if smooth:
            rows = [[(ring0[i % segments], normals[i % segments]) for i in range(segments + 1)],
                    [(ring1[i % segments], normals[i % segments]) for i in range(segments + 1)]]
            self.grid(colour, rows, centre_mid)
        else:
            for i in range(segments):
                j = (i + 1) % segments
                quad = [ring0[i], ring0[j], ring1[j], ring1[i]]
                mid = scale(add(add(quad[0], quad[1]), add(quad[2], quad[3])), 0.25)
                if top_radius <= 1e-6:
                    self.flat(colour, [ring0[i], ring0[j], ring1[i]], outward=sub(mid, centre_mid))
                else:
                    self.flat(colour, quad, outward=sub(mid, centre_mid))
        cap = cap_colour or colour
        bottom_out = sub(axis_vec(-1), axis_vec(0))
        self.flat(cap, list(ring0), outward=bottom_out)
        if top_radius > 1e-6:
            self.flat(cap, list(ring1), outward=scale(bottom_out, -1))

    def prism(self, colour, profile, z0, z1, outward_hint=None):
        """Extrudes a convex XY profile (counter-clockwise) from z0 to z1."""
        front = [(x, y, z1) for x, y in profile]
        back = [(x, y, z0) for x, y in profile]
        cx = sum(x for x, _ in profile) / len(profile)
        cy = sum(y for _, y in profile) / len(profile)
        centre = (cx, cy, (z0 + z1) / 2)
        self.flat(colour, front, outward=(0, 0, 1))
        self.flat(colour, back, outward=(0, 0, -1))
        n = len(profile)
        for i in range(n):
            j = (i + 1) % n
            quad = [back[i], back[j], front[j], front[i]]
            mid = scale(add(add(quad[0], quad[1]), add(quad[2], quad[3])), 0.25)
            self.flat(colour, quad, outward=sub(mid, centre))

    def torus(self, colour, centre, radius, tube, segments=20, sides=8):
        pts = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            row = []
            for j in range(sides):
                b = 2 * math.pi * j / sides
                r = radius + tube * math.cos(b)
                # The ring stands upright, facing along Z
                p = (r * math.cos(a), r * math.sin(a), tube * math.sin(b))
                c = (radius * math.cos(a), radius * math.sin(a), 0)
                row.append((add(centre, p), sub(p, c)))
            pts.append(row)
        rows = [[pts[i % segments][j % sides] for j in range(sides + 1)] for i in range(segments + 1)]
        self.grid(colour, rows, centre)

    def sphere(self, colour, centre, radius, rings=6, segments=10):
        rows = []
        for r in range(rings + 1):
            t = math.pi * r / rings
            row = []
            for k in range(segments + 1):
                p = 2 * math.pi * k / segments
                v = (math.sin(t) * math.cos(p), math.cos(t), math.sin(t) * math.sin(p))
                row.append((add(centre, scale(v, radius)), v))
            rows.append(row)
        self.grid(colour, rows, centre)

    def hull(self, colour, deck_colour, stations, bottom_colour=None):
        """A boat hull lofted through stations (z, half_width, deck_y, keel_y, chine_y) from stern to bow."""
        bottom_colour = bottom_colour or colour
        sections = []
        for z, w, deck, keel, chine in stations:
            sections.append([(-w, deck, z), (-w * 0.85, chine, z), (0.0, keel, z), (w * 0.85, chine, z), (w, deck, z)])
        centre = (0.0, sum(s[2] for s in stations) / len(stations), sum(s[0] for s in stations) / len(stations))
        for a, b in zip(sections, sections[1:]):
            for k in range(4):
                quad = [a[k], a[k + 1], b[k + 1], b[k]]
                mid = scale(add(add(quad[0], quad[1]), add(quad[2], quad[3])), 0.25)
                out = sub(mid, (0.0, mid[1] + 1.0 if k in (1, 2) else mid[1], mid[2]))
                if k in (0, 3):
                    out = (mid[0], 0.0, 0.0)
                else:
                    out = (mid[0] * 0.3, -1.0, 0.0)
                self.flat(colour if k in (0, 3) else bottom_colour, quad, outward=out)
            deck = [a[0], a[4], b[4], b[0]]
            self.flat(deck_colour, deck, outward=(0, 1, 0))
        self.flat(colour, sections[0], outward=(0, 0, -1))
        self.flat(colour, sections[-1], outward=(0, 0, 1))
        return centre

    # -- Output ------------------------------------------------------------------------------------
    def gltf(self):
        blob = bytearray()
        views, accessors, primitives, materials = [], [], [], []
        material_of = {}
        for (colour, smooth), (pos, nrm, idx) in self.groups.items():
            # Into glTF's right-handed axes: mirror X and turn every triangle around
            pos_gl = [(-p[0], p[1], p[2]) for p in pos]
            nrm_gl = [(-n[0], n[1], n[2]) for n in nrm]
            idx_gl = []
            for t in range(0, len(idx), 3):
                idx_gl += [idx[t], idx[t + 2], idx[t + 1]]

            def push(data, target):
                while len(blob) % 4:
                    blob.append(0)
                offset = len(blob)
                blob.extend(data)
                views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data), "target": target})
                return len(views) - 1

            p_view = push(b"".join(struct.pack("<3f", *p) for p in pos_gl), 34962)
            lo = [min(p[k] for p in pos_gl) for k in range(3)]
            hi = [max(p[k] for p in pos_gl) for k in range(3)]
            accessors.append({"bufferView": p_view, "componentType": 5126, "count": len(pos_gl), "type": "VEC3",
                              "min": [round(v, 4) for v in lo], "max": [round(v, 4) for v in hi]})
            attributes = {"POSITION": len(accessors) - 1}
            if smooth:
                n_view = push(b"".join(struct.pack("<3f", *n) for n in nrm_gl), 34962)
                accessors.append({"bufferView": n_view, "componentType": 5126, "count": len(nrm_gl), "type": "VEC3"})
                attributes["NORMAL"] = len(accessors) - 1
            i_view = push(b"".join(struct.pack("<H", i) for i in idx_gl), 34963)
            accessors.append({"bufferView": i_view, "componentType": 5123, "count": len(idx_gl), "type": "SCALAR"})
            if colour not in material_of:
                materials.append({"pbrMetallicRoughness": {"baseColorFactor": [round(c, 3) for c in colour] + [1.0],
                                                           "metallicFactor": 0.0, "roughnessFactor": 0.8}})
                material_of[colour] = len(materials) - 1
            primitives.append({"attributes": attributes, "indices": len(accessors) - 1,
                               "material": material_of[colour]})
        uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode("ascii")
        doc = {
            "asset": {"version": "2.0", "generator": "tidehaul tools/make_models.py"},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"name": self.name, "mesh": 0}],
            "meshes": [{"name": self.name, "primitives": primitives}],
            "materials": materials,
            "accessors": accessors,
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob), "uri": uri}],
        }
        return json.dumps(doc, separators=(",", ":"))


# -- Colours ----------------------------------------------------------------------------------------
WHITE = (0.93, 0.93, 0.9)
RED = (0.82, 0.16, 0.12)
DARK_RED = (0.5, 0.08, 0.06)
WOOD = (0.62, 0.44, 0.26)
DARK_WOOD = (0.36, 0.24, 0.14)
NAVY = (0.1, 0.16, 0.32)
BLUE = (0.16, 0.36, 0.72)
GLASS = (0.2, 0.32, 0.45)
BLACK = (0.07, 0.07, 0.08)
GREY = (0.5, 0.52, 0.55)
DARK_GREY = (0.22, 0.23, 0.25)
YELLOW = (0.95, 0.72, 0.1)
ORANGE = (0.93, 0.45, 0.1)
GREEN = (0.2, 0.55, 0.22)
TINT = (1.0, 1.0, 1.0)
LEAF = (0.25, 0.62, 0.2)
GOLD = (0.98, 0.78, 0.2)
SAND = (0.86, 0.78, 0.55)
STONE = (0.46, 0.45, 0.43)
SAIL = (0.96, 0.94, 0.86)


def vessel():
    m = Model("vessel")
    # 8 m sailing boat, bow towards +Z
    m.hull(WHITE, WOOD, [(-3.6, 1.15, 1.0, -0.1, 0.3), (-2.0, 1.35, 1.0, -0.45, 0.2), (0.0, 1.4, 1.05, -0.55, 0.15),
                         (2.0, 1.2, 1.15, -0.45, 0.25), (3.4, 0.6, 1.3, -0.1, 0.6), (4.2, 0.05, 1.45, 0.5, 1.0)],
           bottom_colour=RED)
    m.box(DARK_GREY, (0, -0.75, -0.3), (0.18, 0.8, 2.2))  # keel fin
    m.box(WHITE, (0, 1.45, -1.3), (1.6, 0.9, 2.0))  # cabin
    m.box(GLASS, (0, 1.55, -1.3), (1.64, 0.3, 1.6))
    m.cylinder(DARK_WOOD, (0, 1.0, 0.6), 0.09, 8.5, segments=8)
    m.cylinder(DARK_WOOD, (0, 2.3, -3.0), 0.07, 3.6, segments=6, axis="z")  # boom, from the stern to the mast
    # Main sail behind the mast, jib in front
    sail = [(0.03, 2.35, 0.55), (0.03, 9.1, 0.55), (0.03, 2.35, -2.9)]
    m.flat(SAIL, sail, outward=(1, 0, 0))
    m.flat(SAIL, [(p[0] - 0.06, p[1], p[2]) for p in sail], outward=(-1, 0, 0))
    jib = [(0.03, 1.5, 0.75), (0.03, 8.2, 0.7), (0.03, 1.5, 3.9)]
    m.flat(SAIL, jib, outward=(1, 0, 0))
    m.flat(SAIL, [(p[0] - 0.06, p[1], p[2]) for p in jib], outward=(-1, 0, 0))
    m.box(RED, (0, 9.25, 0.6), (0.05, 0.4, 0.6))  # pennant
    return m


def enemy_ship():
    m = Model("enemy_ship")
    # 12 m warship: dark hull, grey deck, black sails, cannons along both sides
    m.hull(DARK_WOOD, GREY, [(-5.5, 1.8, 1.6, -0.2, 0.4), (-3.0, 2.1, 1.4, -0.8, 0.2), (0.0, 2.2, 1.4, -0.9, 0.2),
                             (3.0, 1.9, 1.5, -0.7, 0.3), (5.0, 1.0, 1.8, -0.2, 0.8), (6.2, 0.1, 2.1, 0.6, 1.4)],
           bottom_colour=DARK_RED)
    m.box(DARK_WOOD, (0, 2.3, -4.5), (3.4, 1.4, 2.0))  # stern castle
    m.box(BLACK, (0, 1.2, 0), (4.35, 0.25, 9.0))  # black gun strake
    for z in (-2.5, 0.0, 2.5):
        # Barrels stick out of both sides
        m.cylinder(BLACK, (2.0, 1.25, z), 0.16, 0.9, segments=6, axis="x")
        m.cylinder(BLACK, (-2.9, 1.25, z), 0.16, 0.9, segments=6, axis="x")
    for z, h in ((-1.5, 10.0), (2.5, 8.5)):
        m.cylinder(DARK_WOOD, (0, 1.4, z), 0.14, h, segments=8)
        for y, w in ((h * 0.45, 3.6), (h * 0.8, 2.6)):
            m.box(DARK_GREY, (0, 1.4 + y, z - 0.1), (w, h * 0.3, 0.06))
    m.box(RED, (0.25, 11.6, -1.5), (0.6, 0.4, 0.04))  # flag
    return m


def jetski():
    m = Model("jetski")
    m.hull(ORANGE, DARK_GREY, [(-1.3, 0.45, 0.45, 0.0, 0.15), (0.0, 0.55, 0.5, -0.1, 0.1), (1.0, 0.4, 0.55, 0.0, 0.2),
                               (1.6, 0.05, 0.65, 0.3, 0.45)], bottom_colour=WHITE)
    m.box(BLACK, (0, 0.7, -0.4), (0.5, 0.25, 1.1))  # seat
    m.box(DARK_GREY, (0, 0.85, 0.6), (0.25, 0.45, 0.2), pitch=-25)
    m.box(BLACK, (0, 1.05, 0.7), (0.8, 0.07, 0.07))  # handlebar
    return m


def wheel(m, centre, radius=0.5, width=0.35):
    m.cylinder(BLACK, (centre[0] - width / 2, centre[1], centre[2]), radius, width, segments=12, axis="x",
               cap_colour=DARK_GREY)


def truck():
    m = Model("truck")
    # 7 m cargo truck, front towards +Z
    m.box(DARK_GREY, (0, 0.75, 0), (2.0, 0.3, 6.6))  # chassis
    m.box(YELLOW, (0, 1.75, 2.45), (2.3, 1.9, 1.7))  # cab
    m.box(GLASS, (0, 2.15, 3.31), (2.0, 0.8, 0.04))  # windscreen
    m.box(GLASS, (0, 2.15, 2.6), (2.32, 0.7, 1.0))  # side windows
    m.box(DARK_GREY, (0, 0.9, 3.35), (2.3, 0.35, 0.15))  # bumper
    for x in (-0.8, 0.8):
        m.box(WHITE, (x, 1.25, 3.31), (0.35, 0.2, 0.04))  # headlights
    m.box(BLUE, (0, 2.0, -0.85), (2.45, 2.4, 4.6))  # cargo box
    m.box(WHITE, (0, 2.0, -0.85), (2.47, 0.3, 4.62))  # stripe
    for z in (2.3, -1.6, -2.7):
        for x in (-1.05, 1.05):
            wheel(m, (x, 0.5, z))
    return m


def truck_flatbed():
    m = Model("truck_flatbed")
    m.box(DARK_GREY, (0, 0.75, 0), (2.0, 0.3, 7.2))
    m.box(RED, (0, 1.75, 2.75), (2.3, 1.9, 1.7))
    m.box(GLASS, (0, 2.15, 3.61), (2.0, 0.8, 0.04))
    m.box(GLASS, (0, 2.15, 2.9), (2.32, 0.7, 1.0))
    m.box(DARK_GREY, (0, 0.9, 3.65), (2.3, 0.35, 0.15))
    m.box(WOOD, (0, 1.05, -0.85), (2.4, 0.2, 5.1))  # flat bed
    for x in (-1.15, 1.15):
        m.box(DARK_GREY, (x, 1.3, -0.85), (0.1, 0.3, 5.1))  # side rails
    for z in (2.6, -1.6, -2.7):
        for x in (-1.05, 1.05):
            wheel(m, (x, 0.5, z))
    return m


def car():
    m = Model("car")
    m.box(BLUE, (0, 0.65, 0), (1.8, 0.6, 4.2))
    m.box(BLUE, (0, 1.2, -0.3), (1.6, 0.55, 2.2))
    m.box(GLASS, (0, 1.2, -0.3), (1.62, 0.4, 2.0))
    for x in (-0.6, 0.6):
        m.box(WHITE, (x, 0.75, 2.11), (0.3, 0.15, 0.02))
        m.box(RED, (x, 0.75, -2.11), (0.3, 0.15, 0.02))
    for z in (1.3, -1.3):
        for x in (-0.8, 0.8):
            wheel(m, (x, 0.35, z), radius=0.35, width=0.25)
    return m


def lifter_base():
    m = Model("lifter_base")
    # A dockside lift: a concrete footing and a steel tower the arm rides up and down
    m.box(STONE, (0, 0.4, 0), (3.0, 0.8, 3.0))
    for x in (-0.6, 0.6):
        for z in (-0.6, 0.6):
            m.box(YELLOW, (x, 4.8, z), (0.2, 8.0, 0.2))
    for y in range(1, 8, 2):
        m.box(YELLOW, (0, 0.8 + y, -0.6), (1.4, 0.12, 0.12))
        m.box(YELLOW, (0, 0.8 + y, 0.6), (1.4, 0.12, 0.12))
        m.box(YELLOW, (-0.6, 0.8 + y, 0), (0.12, 0.12, 1.4))
        m.box(YELLOW, (0.6, 0.8 + y, 0), (0.12, 0.12, 1.4))
    m.box(DARK_GREY, (0, 9.0, 0), (1.6, 0.5, 1.6))
    m.box(RED, (0, 9.4, 0), (0.3, 0.3, 0.3))
    return m


def lifter_arm():
    m = Model("lifter_arm")
    # The moving arm: a carriage on the tower and a boom reaching forward with a hook and fork
    m.box(ORANGE, (0, 0, 0), (1.7, 0.8, 1.7))
    m.box(ORANGE, (0, 0.1, 3.0), (0.6, 0.5, 5.0))
    m.box(DARK_GREY, (0, -0.3, 5.2), (0.08, 1.2, 0.08))
    for x in (-0.5, 0.5):
        m.box(DARK_GREY, (x, -0.95, 5.5), (0.15, 0.1, 1.6))
    m.box(DARK_GREY, (0, -0.9, 4.8), (1.3, 0.3, 0.1))
    return m


def gate():
    m = Model("gate")
    # The finish gate: two striped posts and a chequered banner, 12 m wide
    for x in (-6.0, 6.0):
        for k in range(6):
            m.cylinder(RED if k % 2 == 0 else WHITE, (x, k * 1.2, 0), 0.3, 1.2, segments=8)
        m.sphere(GOLD, (x, 7.5, 0), 0.45, rings=4, segments=8)
    m.box(DARK_GREY, (0, 7.0, 0), (12.6, 0.3, 0.3))
    for i in range(12):
        for j in range(2):
            colour = BLACK if (i + j) % 2 == 0 else WHITE
            x0, x1 = -6.0 + i, -5.0 + i
            y0, y1 = 5.7 + j * 0.55, 6.25 + j * 0.55
            for z, facing in ((0.05, 1), (-0.05, -1)):
                m.flat(colour, [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)], outward=(0, 0, facing))
    return m


def ring():
    m = Model("ring")
    # A collectable ring, 3 m across, standing upright and facing along Z
    m.torus(GOLD, (0, 0, 0), 1.5, 0.22, segments=20, sides=6)
    return m


def arrow():
    m = Model("arrow")
    # A guidance arrow pointing along +Z, left white so each scene colours it
    m.prism(TINT, [(-0.35, -0.15), (0.35, -0.15), (0.35, 0.15), (-0.35, 0.15)], -1.2, 0.3)
    m.box(TINT, (0, 0, 0.0), (0.7, 0.3, 0.01))
    head = [(-1.0, 0.3), (1.0, 0.3), (0.0, 1.6)]
    pts = [(x, 0.15, z) for x, z in head]
    m.flat(TINT, pts, outward=(0, 1, 0))
    m.flat(TINT, [(x, -0.15, z) for x, z in head], outward=(0, -1, 0))
    for (x0, z0), (x1, z1) in zip(head, head[1:] + head[:1]):
        m.flat(TINT, [(x0, -0.15, z0), (x1, -0.15, z1), (x1, 0.15, z1), (x0, 0.15, z0)],
               outward=((x0 + x1) / 2, 0, (z0 + z1) / 2 - 0.7))
    return m


def buoy():
    m = Model("buoy")
    m.cylinder(RED, (0, -0.4, 0), 0.6, 0.8, segments=12, top_radius=0.5)
    m.cylinder(WHITE, (0, 0.4, 0), 0.5, 0.4, segments=12, top_radius=0.3)
    m.cylinder(DARK_GREY, (0, 0.8, 0), 0.06, 1.2, segments=6)
    m.sphere(YELLOW, (0, 2.0, 0), 0.18, rings=4, segments=8)
    return m


def crate():
    m = Model("crate")
    m.box(WOOD, (0, 0.5, 0), (1.0, 1.0, 1.0))
    for y in (0.08, 0.92):
        m.box(DARK_WOOD, (0, y, 0), (1.04, 0.12, 1.04))
    m.box(DARK_WOOD, (0, 0.5, 0.51), (0.12, 1.0, 0.04), roll=45)
    m.box(DARK_WOOD, (0, 0.5, -0.51), (0.12, 1.0, 0.04), roll=-45)
    return m


def barrel():
    m = Model("barrel")
    m.cylinder(DARK_RED, (0, 0, 0), 0.4, 0.5, segments=12, top_radius=0.45)
    m.cylinder(DARK_RED, (0, 0.5, 0), 0.45, 0.5, segments=12, top_radius=0.4)
    for y in (0.15, 0.85):
        m.cylinder(DARK_GREY, (0, y - 0.04, 0), 0.44, 0.08, segments=12)
    return m


def container():
    m = Model("container")
    # A 6 m shipping container
    m.box(ORANGE, (0, 1.3, 0), (2.4, 2.6, 6.0))
    for z in [i * 0.5 - 2.75 for i in range(12)]:
        m.box(DARK_RED, (0, 1.3, z), (2.44, 2.4, 0.08))
    return m


def rock():
    m = Model("rock")
    pts = [(0.0, 1.4, 0.0), (1.2, 0.2, 0.3), (0.4, 0.0, 1.3), (-1.1, 0.1, 0.8), (-1.0, 0.3, -0.9), (0.5, 0.2, -1.2),
           (0.8, 0.9, 0.4), (-0.5, 1.0, -0.2)]
    # A chunky convex lump: fans from the top point and the base
    ring_pts = [pts[1], pts[2], pts[3], pts[4], pts[5]]
    for a, b in zip(ring_pts, ring_pts[1:] + ring_pts[:1]):
        mid = scale(add(add(a, b), pts[0]), 1 / 3)
        m.flat(STONE, [a, b, pts[0]], outward=sub(mid, (0, 0.5, 0)))
        m.flat(DARK_GREY, [a, b, (0.0, -0.3, 0.0)], outward=sub(scale(add(a, b), 0.5), (0, 0.6, 0)))
    return m


def palm():
    m = Model("palm")
    for k in range(6):
        m.cylinder(DARK_WOOD if k % 2 else WOOD, (k * 0.12, k * 1.0, 0), 0.22 - k * 0.02, 1.05, segments=7,
                   top_radius=0.2 - k * 0.02)
    top = (0.7, 6.0, 0)
    for i in range(6):
        a = i * 60.0
        tip = add(top, rot_y((2.6, -1.0, 0), a))
        side = rot_y((0, 0, 0.5), a)
        mid = add(top, rot_y((1.4, 0.3, 0), a))
        m.flat(LEAF, [top, add(mid, side), tip], outward=(0, 1, 0))
        m.flat(LEAF, [top, tip, sub(mid, side)], outward=(0, 1, 0))
        m.flat(GREEN, [top, tip, add(mid, side)], outward=(0, -1, 0))
        m.flat(GREEN, [top, sub(mid, side), tip], outward=(0, -1, 0))
    m.sphere(DARK_WOOD, (0.7, 5.8, 0), 0.35, rings=4, segments=6)
    return m


def tree():
    m = Model("tree")
    m.cylinder(DARK_WOOD, (0, 0, 0), 0.25, 2.0, segments=7)
    m.cylinder(GREEN, (0, 1.5, 0), 1.6, 2.2, segments=9, top_radius=0.0, smooth=False)
    m.cylinder(LEAF, (0, 3.0, 0), 1.2, 2.0, segments=9, top_radius=0.0, smooth=False)
    return m


def dock():
    m = Model("dock")
    # A 10 m pier section on posts
    m.box(WOOD, (0, 1.0, 0), (3.0, 0.2, 10.0))
    for z in [i * 1.0 - 4.5 for i in range(10)]:
        m.box(DARK_WOOD, (0, 1.11, z), (3.0, 0.02, 0.06))
    for x in (-1.4, 1.4):
        for z in (-4.6, -1.5, 1.5, 4.6):
            m.cylinder(DARK_WOOD, (x, -2.0, z), 0.15, 3.4, segments=7)
    return m


def house():
    m = Model("house")
    m.box(WHITE, (0, 1.5, 0), (5.0, 3.0, 4.0))
    roof = [(-2.8, 3.0), (2.8, 3.0), (0.0, 5.0)]
    m.prism(RED, roof, -2.2, 2.2)
    m.box(DARK_WOOD, (0, 1.0, 2.01), (1.0, 2.0, 0.04))
    for x in (-1.6, 1.6):
        m.box(GLASS, (x, 1.9, 2.01), (0.9, 0.8, 0.04))
    return m


def lighthouse():
    m = Model("lighthouse")
    for k in range(5):
        m.cylinder(RED if k % 2 == 0 else WHITE, (0, k * 2.4, 0), 1.6 - k * 0.18, 2.4, segments=12,
                   top_radius=1.6 - (k + 1) * 0.18)
    m.cylinder(DARK_GREY, (0, 12.0, 0), 1.1, 0.3, segments=12)
    m.cylinder(YELLOW, (0, 12.3, 0), 0.7, 1.2, segments=10)
    m.cylinder(RED, (0, 13.5, 0), 0.9, 1.0, segments=10, top_radius=0.0)
    return m


def cone():
    m = Model("cone")
    m.box(ORANGE, (0, 0.03, 0), (0.5, 0.06, 0.5))
    m.cylinder(ORANGE, (0, 0.06, 0), 0.2, 0.35, segments=10, top_radius=0.13)
    m.cylinder(WHITE, (0, 0.41, 0), 0.13, 0.12, segments=10, top_radius=0.1)
    m.cylinder(ORANGE, (0, 0.53, 0), 0.1, 0.22, segments=10, top_radius=0.03)
    return m


def cannon():
    m = Model("cannon")
    # A deck cannon pointing along +Z
    m.box(DARK_WOOD, (0, 0.3, 0), (1.0, 0.4, 1.6))
    for x in (-0.55, 0.55):
        for z in (-0.5, 0.5):
            m.cylinder(BLACK, (x - 0.05, 0.2, z), 0.2, 0.1, segments=8, axis="x")
    m.cylinder(BLACK, (0, 0.75, -0.9), 0.28, 2.4, segments=10, axis="z", top_radius=0.2)
    m.sphere(BLACK, (0, 0.75, -0.95), 0.3, rings=4, segments=8)
    return m


MODELS = [vessel, enemy_ship, jetski, truck, truck_flatbed, car, lifter_base, lifter_arm, gate, ring, arrow, buoy,
          crate, barrel, container, rock, palm, tree, dock, house, lighthouse, cone, cannon]


def main():
    os.makedirs(OUT, exist_ok=True)
    for build in MODELS:
        model = build()
        path = os.path.join(OUT, model.name + ".gltf")
        with open(path, "w") as f:
            f.write(model.gltf())
        print(f"{path}: {os.path.getsize(path)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
