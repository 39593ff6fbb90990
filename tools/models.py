#!/usr/bin/env python3
"""Writes the house's furniture and fittings as mesh assets (assets/meshes/<name>.json:
vertices, normals, uvs in metres, indices). The shapes are parametric: every model is
fitted to the box its furniture object collides with in the scene tools/house.py
writes, so a look never leaves its collider by more than a cushion or a pillow. The
fittings (wall finishes, skirting, door casings, windows, pictures) follow the walls of
the same scene. Run it after changing the house or a model and commit the meshes.

A model is built facing -z (its front) around its box centre; the scene turns it.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house  # noqa: E402
import house_art  # noqa: E402
import house_household  # noqa: E402
import house_leaves  # noqa: E402

WALL_T = house.WALL_T
WALL_H = house.WALL_H
DOOR_H = house_art.DOOR_H


class Mesh:
    def __init__(self):
        self.vertices, self.normals, self.uvs, self.indices = [], [], [], []
        self.flat = False  # no normals written: the runtime shades it flat

    def quad(self, c, u, v, n, uv_scale):
        """A rectangle centred on c with half-axes u and v, facing n (front faces wind
        so that the cross product of their edges points outwards)."""
        base = len(self.vertices)
        corners = [sub(sub(c, u), v), sub(add(c, u), v), add(add(c, u), v), add(sub(c, u), v)]
        uvs = [(0, 0), (uv_scale[0], 0), (uv_scale[0], uv_scale[1]), (0, uv_scale[1])]
        for p, t in zip(corners, uvs):
            self.vertices.append(p)
            self.normals.append(n)
            self.uvs.append(t)
        if dot(cross(u, v), n) > 0:
            self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]
        else:
            self.indices += [base, base + 2, base + 1, base, base + 3, base + 2]

    def box(self, lo, hi, faces="xXyYzZ"):
        """An axis-aligned box from corner lo to corner hi; faces picks which sides."""
        c = [(a + b) / 2 for a, b in zip(lo, hi)]
        h = [(b - a) / 2 for a, b in zip(lo, hi)]
        s = [b - a for a, b in zip(lo, hi)]
        if "X" in faces:
            self.quad((c[0] + h[0], c[1], c[2]), (0, 0, h[2]), (0, h[1], 0), (1, 0, 0), (s[2], s[1]))
        if "x" in faces:
            self.quad((c[0] - h[0], c[1], c[2]), (0, 0, h[2]), (0, h[1], 0), (-1, 0, 0), (s[2], s[1]))
        if "Y" in faces:
            self.quad((c[0], c[1] + h[1], c[2]), (h[0], 0, 0), (0, 0, h[2]), (0, 1, 0), (s[0], s[2]))
        if "y" in faces:
            self.quad((c[0], c[1] - h[1], c[2]), (h[0], 0, 0), (0, 0, h[2]), (0, -1, 0), (s[0], s[2]))
        if "Z" in faces:
            self.quad((c[0], c[1], c[2] + h[2]), (h[0], 0, 0), (0, h[1], 0), (0, 0, 1), (s[0], s[1]))
        if "z" in faces:
            self.quad((c[0], c[1], c[2] - h[2]), (h[0], 0, 0), (0, h[1], 0), (0, 0, -1), (s[0], s[1]))

    def cbox(self, centre, size, faces="xXyYzZ"):
        self.box([c - s / 2 for c, s in zip(centre, size)], [c + s / 2 for c, s in zip(centre, size)], faces)

    def cylinder(self, centre, radius, length, axis="y", segments=12, caps=True):
        """A closed cylinder around centre along an axis."""
        # Built along y, then the axes are swapped; a swap mirrors, so windings turn round.
        swap = {"y": (0, 1, 2), "x": (1, 0, 2), "z": (0, 2, 1)}[axis]

        def put(p):
            q = [0, 0, 0]
            for i in range(3):
                q[swap[i]] = p[i]
            return tuple(q[i] + centre[i] for i in range(3))

        def turn(n):
            q = [0, 0, 0]
            for i in range(3):
                q[swap[i]] = n[i]
            return tuple(q)

        mirrored = axis != "y"
        tris = []
        h = length / 2
        base = len(self.vertices)
        for j in range(segments + 1):
            th = 2 * math.pi * j / segments
            n = (math.cos(th), 0, math.sin(th))
            for y in (-h, h):
                self.vertices.append(put((n[0] * radius, y, n[2] * radius)))
                self.normals.append(turn(n))
                self.uvs.append((j / segments * 2 * math.pi * radius, y + h))
        for j in range(segments):
            a = base + 2 * j
            tris += [(a, a + 1, a + 2), (a + 2, a + 1, a + 3)]
        if caps:
            for top in (0, 1):
                y = h if top else -h
                n = (0, 1 if top else -1, 0)
                centre_index = len(self.vertices)
                self.vertices.append(put((0, y, 0)))
                self.normals.append(turn(n))
                self.uvs.append((0, 0))
                for j in range(segments + 1):
                    th = 2 * math.pi * j / segments
                    self.vertices.append(put((math.cos(th) * radius, y, math.sin(th) * radius)))
                    self.normals.append(turn(n))
                    self.uvs.append((math.cos(th) * radius, math.sin(th) * radius))
                for j in range(segments):
                    a = centre_index + 1 + j
                    tris.append((centre_index, a + 1, a) if top else (centre_index, a, a + 1))
        for a, b, c in tris:
            self.indices += [a, c, b] if mirrored else [a, b, c]

    def pleats(self, s0, s1, y0, y1, face, along, normal, folds, depth):
        """A hanging cloth in front of a wall face: columns that wave in and out. Written
        without normals, so that each fold is shaded flat and reads as a pleat."""
        self.flat = True
        cols = max(2, folds * 4)
        base = len(self.vertices)
        for i in range(cols + 1):
            t = i / cols
            s = s0 + (s1 - s0) * t
            d = depth * (1.2 + math.sin(t * folds * 2 * math.pi))
            for y in (y0, y1):
                p = [0.0, y, 0.0]
                p[along] = s
                p[normal[0]] = face + normal[1] * d
                self.vertices.append(tuple(p))
                self.uvs.append((s, y))
        for i in range(cols):
            a = base + 2 * i
            tri = [(a, a + 2, a + 1), (a + 1, a + 2, a + 3)]
            for x, y, z in tri:
                # Facing away from the wall (normal[1] gives which way that is).
                e1, e2 = sub(self.vertices[y], self.vertices[x]), sub(self.vertices[z], self.vertices[x])
                n = cross(e1, e2)
                if n[normal[0]] * normal[1] < 0:
                    y, z = z, y
                self.indices += [x, y, z]

    def empty(self):
        return not self.indices

    def doc(self):
        d = {"vertices": [[round(c, 4) for c in p] for p in self.vertices]}
        if not self.flat:
            d["normals"] = [[round(c, 4) for c in n] for n in self.normals]
        d["uvs"] = [[round(c, 4) for c in t] for t in self.uvs]
        d["indices"] = self.indices
        return d


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


class Parts(dict):
    """Meshes of one model by part name."""

    def __missing__(self, key):
        self[key] = Mesh()
        return self[key]


# Models. Each takes the box (w, h, d) in its own frame (front -z, centre at the origin)
# and returns its parts; the part names are those of house_art.FURNITURE.

def legs(m, w, d, y0, y1, inset, t, round_legs=False):
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - inset - t / 2), sz * (d / 2 - inset - t / 2)
            if round_legs:
                m.cylinder((x, (y0 + y1) / 2, z), t / 2, y1 - y0, segments=8)
            else:
                m.box((x - t / 2, y0, z - t / 2), (x + t / 2, y1, z + t / 2))


def table(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    p["Wood"].box((-w / 2, top - 0.04, -d / 2), (w / 2, top, d / 2))
    legs(p["Wood"], w, d, b, top - 0.04, 0.06, 0.06)
    for sz in (-1, 1):  # aprons under the top
        z = sz * (d / 2 - 0.09)
        p["Wood"].box((-w / 2 + 0.1, top - 0.13, z - 0.01), (w / 2 - 0.1, top - 0.04, z + 0.01))
    return p


def side_table(w, h, d):
    p = table(w, h, d)
    b = -h / 2
    p["Wood"].box((-w / 2 + 0.06, b + 0.15, -d / 2 + 0.06), (w / 2 - 0.06, b + 0.17, d / 2 - 0.06))
    return p


def chair(w, h, d):
    p, b = Parts(), -h / 2
    seat = b + 0.45
    m = p["Wood"]
    m.box((-w / 2, seat - 0.04, -d / 2), (w / 2, seat, d / 2))
    legs(m, w, d, b, seat - 0.04, 0.02, 0.04)
    for sx in (-1, 1):  # back posts at the back (+z), rising to the top
        x = sx * (w / 2 - 0.04)
        m.box((x - 0.02, seat, d / 2 - 0.06), (x + 0.02, h / 2, d / 2 - 0.02))
    for y in (h / 2 - 0.1, h / 2 - 0.25):
        m.box((-w / 2 + 0.06, y - 0.04, d / 2 - 0.055), (w / 2 - 0.06, y + 0.04, d / 2 - 0.025))
    return p


def counter(w, h, d):
    """Base cabinets with doors, a worktop, a sink and a hob (along x: sink at -1, hob at +0.4)."""
    p, b, top = Parts(), -h / 2, h / 2
    p["Cabinets"].box((-w / 2, b + 0.1, -d / 2 + 0.02), (w / 2, top - 0.04, d / 2))
    p["Hob"].box((-w / 2, b, -d / 2 + 0.07), (w / 2, b + 0.1, d / 2), faces="xXZz")  # the plinth in shadow
    p["Top"].box((-w / 2, top - 0.04, -d / 2), (w / 2, top, d / 2))
    doors = max(1, round(w / 0.5))
    dw = w / doors
    for i in range(doors):
        x0 = -w / 2 + i * dw
        p["Cabinets"].box((x0 + 0.004, b + 0.11, -d / 2 + 0.005), (x0 + dw - 0.004, top - 0.05, -d / 2 + 0.02))
        hx = x0 + (dw - 0.06 if i % 2 == 0 else 0.06)
        p["Steel"].box((hx - 0.01, top - 0.2, -d / 2 - 0.012), (hx + 0.01, top - 0.08, -d / 2 + 0.005))
    # The sink: a steel rim with a dark basin, and a tap at the back.
    sx = -1.0 if w > 2.5 else -w / 4
    p["Steel"].box((sx - 0.3, top, -d / 2 + 0.1), (sx + 0.3, top + 0.006, d / 2 - 0.08))
    p["Hob"].box((sx - 0.24, top + 0.006, -d / 2 + 0.15), (sx + 0.24, top + 0.008, d / 2 - 0.13))
    p["Steel"].cylinder((sx, top + 0.12, d / 2 - 0.06), 0.015, 0.24, segments=8)
    p["Steel"].cylinder((sx, top + 0.235, d / 2 - 0.14), 0.012, 0.16, axis="z", segments=8)
    # The hob: dark glass with four rings, and an oven door under it.
    hx = 0.4 if w > 2.5 else w / 4
    p["Hob"].box((hx - 0.3, top, -d / 2 + 0.08), (hx + 0.3, top + 0.008, d / 2 - 0.06))
    for ox, oz in ((-0.14, -0.12), (0.14, -0.12), (-0.14, 0.12), (0.14, 0.12)):
        p["Steel"].cylinder((hx + ox, top + 0.01, oz), 0.08 if ox < 0 else 0.06, 0.004, segments=16)
    p["Hob"].box((hx - 0.29, b + 0.14, -d / 2 - 0.002), (hx + 0.29, top - 0.12, -d / 2 + 0.02))
    p["Steel"].box((hx - 0.22, top - 0.16, -d / 2 - 0.03), (hx + 0.22, top - 0.14, -d / 2))
    return p


def fridge(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    p["Body"].box((-w / 2, b, -d / 2 + 0.04), (w / 2, top, d / 2))
    split = b + 0.62
    p["Body"].box((-w / 2 + 0.005, b + 0.02, -d / 2), (w / 2 - 0.005, split - 0.006, -d / 2 + 0.04))
    p["Body"].box((-w / 2 + 0.005, split + 0.006, -d / 2), (w / 2 - 0.005, top - 0.01, -d / 2 + 0.04))
    hx = w / 2 - 0.07
    p["Handles"].box((hx - 0.015, split - 0.3, -d / 2 - 0.04), (hx + 0.015, split - 0.05, -d / 2))
    p["Handles"].box((hx - 0.015, split + 0.06, -d / 2 - 0.04), (hx + 0.015, split + 0.5, -d / 2))
    return p


def sofa(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    arm, back = 0.18, 0.22
    p["Frame"].box((-w / 2 + arm, b + 0.08, -d / 2 + 0.02), (w / 2 - arm, b + 0.38, d / 2 - back))
    p["Frame"].box((-w / 2, b + 0.08, d / 2 - back), (w / 2, top, d / 2))
    for sx in (-1, 1):
        x0, x1 = (w / 2 - arm, w / 2) if sx > 0 else (-w / 2, -w / 2 + arm)
        p["Frame"].box((x0, b + 0.08, -d / 2), (x1, b + 0.64, d / 2 - back))
        p["Frame"].box((x0 - 0.01, b + 0.64, -d / 2), (x1 + 0.01, b + 0.68, d / 2 - back))
    seats = 3 if w > 2 else 2
    sw = (w - 2 * arm) / seats
    for i in range(seats):
        x0 = -w / 2 + arm + i * sw
        p["Cushions"].box((x0 + 0.01, b + 0.38, -d / 2 + 0.01), (x0 + sw - 0.01, b + 0.5, d / 2 - back))
        p["Cushions"].box((x0 + 0.02, b + 0.5, d / 2 - back - 0.14), (x0 + sw - 0.02, top - 0.06, d / 2 - back))
    legs(p["Feet"], w, d, b, b + 0.08, 0.05, 0.05, round_legs=True)
    return p


def tv_cabinet(w, h, d):
    p, b = Parts(), -h / 2
    low = b + 0.55
    p["Wood"].box((-w / 2, b + 0.06, -d / 2), (w / 2, low, d / 2))
    legs(p["Wood"], w, d, b, b + 0.06, 0.04, 0.05)
    for i in range(3):  # three doors, the middle one an open shelf
        x0 = -w / 2 + i * w / 3
        if i == 1:
            p["Tv"].box((x0 + 0.02, b + 0.1, -d / 2 - 0.001), (x0 + w / 3 - 0.02, low - 0.04, -d / 2 + 0.01), faces="z")
        else:
            p["Wood"].box((x0 + 0.01, b + 0.08, -d / 2 - 0.012), (x0 + w / 3 - 0.01, low - 0.02, -d / 2))
    # The television on a foot.
    tw, th = min(1.3, w - 0.3), 0.75
    ty = low + 0.1
    p["Tv"].box((-0.15, low, -0.08), (0.15, low + 0.02, 0.08))
    p["Tv"].box((-0.03, low + 0.02, 0.0), (0.03, ty, 0.04))
    p["Tv"].box((-tw / 2, ty, -0.03), (tw / 2, ty + th, 0.03))
    p["Screen"].box((-tw / 2 + 0.025, ty + 0.025, -0.032), (tw / 2 - 0.025, ty + th - 0.025, -0.03), faces="z")
    return p


def books(parts, names, x0, x1, y, depth_front, depth_back, rng, fill=0.8):
    x = x0 + 0.02
    while x < x1 - 0.05:
        if rng.random() > fill:
            x += rng.uniform(0.08, 0.2)
            continue
        bw, bh = rng.uniform(0.025, 0.05), rng.uniform(0.18, 0.27)
        bd = rng.uniform(0.15, depth_back - depth_front)
        if x + bw > x1 - 0.02:
            break
        parts[rng.choice(names)].box((x, y, depth_back - bd), (x + bw, y + bh, depth_back - 0.01))
        x += bw + 0.003


def bookcase(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    t = 0.025
    m = p["Wood"]
    for sx in (-1, 1):
        x = sx * (w / 2 - t / 2)
        m.box((x - t / 2, b, -d / 2), (x + t / 2, top, d / 2))
    m.box((-w / 2, top - t, -d / 2), (w / 2, top, d / 2))
    m.box((-w / 2 + t, b, -d / 2 + 0.01), (w / 2 - t, b + 0.08, d / 2))
    m.box((-w / 2 + t, b, d / 2 - 0.01), (w / 2 - t, top - t, d / 2), faces="z")
    rng = random.Random(7)
    rows = 5
    step = (h - 0.08 - t) / rows
    for i in range(rows):
        y = b + 0.08 + i * step
        if i:
            m.box((-w / 2 + t, y - 0.02, -d / 2 + 0.01), (w / 2 - t, y, d / 2 - 0.01))
        books(p, ["BooksA", "BooksB", "BooksC"], -w / 2 + t, w / 2 - t, y, -d / 2 + 0.02, d / 2 - 0.01, rng)
    return p


def cabinet(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    p["Wood"].box((-w / 2 + 0.01, b + 0.06, -d / 2 + 0.02), (w / 2 - 0.01, top - 0.03, d / 2))
    p["Wood"].box((-w / 2, top - 0.03, -d / 2), (w / 2, top, d / 2))
    legs(p["Wood"], w, d, b, b + 0.06, 0.03, 0.05)
    doors = max(1, round(w / 0.45))
    dw = (w - 0.02) / doors
    for i in range(doors):
        x0 = -w / 2 + 0.01 + i * dw
        p["Wood"].box((x0 + 0.004, b + 0.08, -d / 2 + 0.005), (x0 + dw - 0.004, top - 0.05, -d / 2 + 0.02))
        hx = x0 + dw / 2
        p["Handles"].box((hx - 0.05, top - 0.12, -d / 2 - 0.01), (hx + 0.05, top - 0.1, -d / 2 + 0.005))
    return p


def washer(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    p["Body"].box((-w / 2, b, -d / 2), (w / 2, top, d / 2))
    p["Door"].box((-w / 2 + 0.03, top - 0.12, -d / 2 - 0.004), (w / 2 - 0.03, top - 0.03, -d / 2), faces="zxXyY")
    cy = b + (h - 0.12) / 2 + 0.02
    r = min(w, h) * 0.3
    p["Door"].cylinder((0, cy, -d / 2 - 0.02), r, 0.04, axis="z", segments=20)
    p["Glass"].cylinder((0, cy, -d / 2 - 0.042), r * 0.75, 0.004, axis="z", segments=20)
    return p


def shelves(w, h, d):
    """Metal posts, four boards and the clutter of a storeroom on the lower three."""
    p, b, top = Parts(), -h / 2, h / 2
    posts = [-w / 2 + 0.02, -w / 2 + w / 2, w / 2 - 0.02]
    for x in posts:
        for z in (-d / 2 + 0.02, d / 2 - 0.02):
            p["Frame"].box((x - 0.015, b, z - 0.015), (x + 0.015, top - 0.02, z + 0.015))
    boards = [b + 0.08, b + 0.5, b + 0.92, top]
    for y in boards:
        p["Boards"].box((-w / 2, y - 0.02, -d / 2), (w / 2, y, d / 2))
    rng = random.Random(11)
    for y0 in boards[:-1]:
        x = -w / 2 + 0.06
        while x < w / 2 - 0.25:
            kind = rng.random()
            if kind < 0.35:
                r = rng.uniform(0.04, 0.06)
                hh = rng.uniform(0.1, 0.2)
                p["Jars"].cylinder((x + r, y0 + hh / 2, rng.uniform(-0.1, 0.1)), r, hh, segments=10)
                x += 2 * r + 0.03
            elif kind < 0.6:
                r = 0.04
                for k in range(rng.randint(1, 3)):
                    p["Tins"].cylinder((x + r + k * 0.085, y0 + 0.06, -0.05), r, 0.12, segments=10)
                x += rng.randint(1, 3) * 0.085 + 0.04
            elif kind < 0.85:
                cw, ch, cd = rng.uniform(0.2, 0.4), rng.uniform(0.15, 0.3), rng.uniform(0.25, d - 0.08)
                p["Cartons"].box((x, y0, -cd / 2), (x + cw, y0 + ch, cd / 2))
                x += cw + 0.04
            else:
                x += rng.uniform(0.1, 0.3)
    return p


def boxes(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    lower = b + h * 0.6
    p["Card"].box((-w / 2, b, -d / 2), (w / 2, lower, d / 2))
    p["Card"].box((-w / 2 + 0.06, lower, -d / 2 + 0.08), (w / 2 - 0.04, top, d / 2 - 0.05))
    p["Tape"].box((-0.03, lower, -d / 2 - 0.002), (0.03, lower + 0.002, d / 2 + 0.002))
    p["Tape"].box((-0.03 + 0.01, top, -d / 2 + 0.078), (0.03 + 0.01, top + 0.002, d / 2 - 0.048))
    return p


def bed(w, h, d):
    """Frame with legs and rails, a mattress, pillows at the head (-z) and a blanket whose
    top is the box's top."""
    p, b, top = Parts(), -h / 2, h / 2
    rail_top = top - 0.22
    m = p["Frame"]
    legs(m, w, d, b, rail_top, 0.0, 0.07)
    for sx in (-1, 1):
        x = sx * (w / 2 - 0.02)
        m.box((x - 0.02, rail_top - 0.18, -d / 2 + 0.07), (x + 0.02, rail_top, d / 2 - 0.07))
    m.box((-w / 2 + 0.07, rail_top - 0.18, d / 2 - 0.04), (w / 2 - 0.07, rail_top, d / 2))
    m.box((-w / 2, rail_top - 0.18, -d / 2), (w / 2, rail_top + 0.08, -d / 2 + 0.04))
    m.box((-w / 2 + 0.04, rail_top - 0.04, -d / 2 + 0.04), (w / 2 - 0.04, rail_top, d / 2 - 0.04), faces="Y")
    mat_top = top - 0.03
    p["Mattress"].box((-w / 2 + 0.04, rail_top, -d / 2 + 0.05), (w / 2 - 0.04, mat_top, d / 2 - 0.04))
    n = 2 if w > 1.3 else 1
    pw = (w - 0.2) / n
    for i in range(n):
        x0 = -w / 2 + 0.1 + i * pw
        p["Mattress"].box((x0 + 0.03, mat_top, -d / 2 + 0.08), (x0 + pw - 0.03, top + 0.1, -d / 2 + 0.45))
        p["Mattress"].box((x0 + 0.06, top + 0.1, -d / 2 + 0.11), (x0 + pw - 0.06, top + 0.12, -d / 2 + 0.42), faces="Y")
    z0 = -d / 2 + 0.55
    p["Blanket"].box((-w / 2 + 0.02, mat_top, z0), (w / 2 - 0.02, top, d / 2 - 0.02))
    for sx in (-1, 1):  # draped over the sides
        x = sx * (w / 2 - 0.01)
        p["Blanket"].box((x - 0.01, rail_top - 0.06, z0), (x + 0.01, top, d / 2 - 0.02))
    p["Blanket"].box((-w / 2 + 0.02, rail_top - 0.06, d / 2 - 0.03), (w / 2 - 0.02, top, d / 2 - 0.01))
    return p


def headboard(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    for sx in (-1, 1):
        x = sx * (w / 2 - 0.04)
        p["Wood"].box((x - 0.04, b, -d / 2), (x + 0.04, top, d / 2))
    p["Wood"].box((-w / 2 + 0.08, b + 0.2, -d / 2 + 0.03), (w / 2 - 0.08, top - 0.08, d / 2 - 0.02))
    p["Wood"].box((-w / 2, top - 0.08, -d / 2 - 0.01), (w / 2, top, d / 2 + 0.01))
    for i in range(1, 5):
        x = -w / 2 + 0.08 + i * (w - 0.16) / 5
        p["Wood"].box((x - 0.02, b + 0.2, -d / 2 + 0.015), (x + 0.02, top - 0.08, -d / 2 + 0.03), faces="zxX")
    return p


CHEST_LID = 0.14  # the lid's depth, from the chest's top down


def chest(w, h, d):
    """The chest's body, hollow under its lid (tools/house_leaves.py hinges the lid)."""
    p, b, top = Parts(), -h / 2, h / 2
    lid, t = top - CHEST_LID, 0.03
    x0, x1, z0, z1 = -w / 2 + 0.01, w / 2 - 0.01, -d / 2 + 0.01, d / 2 - 0.01
    m = p["Wood"]
    m.box((x0, b, z0), (x1, b + 0.05, z1))
    m.box((x0, b, z0), (x1, lid, z0 + t))
    m.box((x0, b, z1 - t), (x1, lid, z1))
    m.box((x0, b, z0 + t), (x0 + t, lid, z1 - t))
    m.box((x1 - t, b, z0 + t), (x1, lid, z1 - t))
    for x in (-w / 3, w / 3):
        p["Bands"].box((x - 0.025, b + 0.02, -d / 2 - 0.004), (x + 0.025, lid, -d / 2 + 0.01), faces="zxX")
    p["Bands"].box((-0.05, lid - 0.09, -d / 2 - 0.012), (0.05, lid, -d / 2), faces="zxXy")
    for sx in (-1, 1):
        p["Bands"].cylinder((sx * (w / 2 + 0.01), lid - 0.1, 0), 0.012, 0.16, axis="z", segments=8)
        p["Bands"].cylinder((sx * w / 4, top, d / 2 + 0.008), 0.012, 0.1, axis="x", segments=8)  # hinge knuckles
    return p


def chest_lid(w, h, d):
    """The lid of chest(w, h, d) around its hinge, the top of the back edge."""
    p = Parts()
    p["Wood"].box((-w / 2, -CHEST_LID, -d), (w / 2, 0, 0))
    for x in (-w / 3, w / 3):
        p["Bands"].box((x - 0.025, -CHEST_LID, -d - 0.004), (x + 0.025, 0.004, -d + 0.01), faces="zxXY")
        p["Bands"].box((x - 0.025, 0, -d), (x + 0.025, 0.004, 0), faces="YxX")
    p["Bands"].box((-0.05, -CHEST_LID, -d - 0.012), (0.05, -CHEST_LID + 0.03, -d), faces="zxXyY")  # the hasp
    return p


def door_leaf(along, out, width, y0, y1):
    """A cabinet door around its hinge: it runs `width` along `along`, its back on the
    cabinet's front and its face toward `out`, with a raised panel and a handle."""
    p = Parts()

    def put(mesh, a0, a1, o0, o1, ya, yb):
        lo, hi = [0.0, ya, 0.0], [0.0, yb, 0.0]
        for axis in (0, 2):
            ends = [along[axis] * a0 + out[axis] * o0, along[axis] * a1 + out[axis] * o1]
            lo[axis], hi[axis] = min(ends), max(ends)
        mesh.box(tuple(lo), tuple(hi))

    put(p["Wood"], 0, width, -house_leaves.LEAF_T, 0, y0, y1)
    put(p["Wood"], 0.07, width - 0.07, 0, 0.008, y0 + 0.1, y1 - 0.1)
    put(p["Handle"], width - 0.07, width - 0.05, 0, 0.03, 0.95, 1.2)
    return p


def leaf_meshes(docs):
    """The doors and lids of the hiding places (house_leaves), and the cellar chest's body."""
    meshes = {}
    for front in house_leaves.fronts():
        for name, _hinge, along, out, width, y0, y1, _angle in house_leaves.door_leaves(front):
            parts = door_leaf(along, out, width, y0, y1)
            meshes[name], meshes[name + "Handle"] = parts["Wood"], parts["Handle"]
    for doc in docs:
        for _place, name, _hinge, (w, h, d) in house_leaves.chest_lids(doc):
            parts = chest_lid(w, h, d)
            meshes[name], meshes[name + "Bands"] = parts["Wood"], parts["Bands"]
        cellar = house_leaves.find(doc["objects"], "Basement/Rooms/Chest")
        if cellar is not None:
            _pos, (w, h, d) = house_leaves.box_of(cellar)
            body = chest(w, h, d)
            for part, _material in house_leaves.CELLAR_CHEST:
                meshes[f"CellarChest_{part}"] = body[part]
    return meshes


def bathtub(w, h, d):
    p, b, top = Parts(), -h / 2, h / 2
    t = 0.07
    m = p["Tub"]
    m.box((-w / 2, b, -d / 2), (w / 2, b + 0.1, d / 2))
    m.box((-w / 2, b, -d / 2), (w / 2, top, -d / 2 + t))
    m.box((-w / 2, b, d / 2 - t), (w / 2, top, d / 2))
    m.box((-w / 2, b, -d / 2 + t), (-w / 2 + t, top, d / 2 - t))
    m.box((w / 2 - t, b, -d / 2 + t), (w / 2, top, d / 2 - t))
    p["Taps"].cylinder((w / 2 - t / 2, top + 0.12, 0), 0.015, 0.24, segments=8)
    p["Taps"].cylinder((w / 2 - t - 0.05, top + 0.23, 0), 0.012, 0.12, axis="x", segments=8)
    for z in (-0.1, 0.1):
        p["Taps"].cylinder((w / 2 - t / 2, top + 0.02, z), 0.025, 0.04, segments=8)
    return p


MODELS = {"table": table, "side_table": side_table, "chair": chair, "counter": counter, "fridge": fridge,
          "sofa": sofa, "tv_cabinet": tv_cabinet, "bookcase": bookcase, "cabinet": cabinet, "washer": washer,
          "shelves": shelves, "boxes": boxes, "bed": bed, "headboard": headboard, "chest": chest,
          "bathtub": bathtub}


def lamp_stand(height):
    m = Mesh()
    m.cylinder((0, 0.012, 0), 0.12, 0.024, segments=16)
    m.cylinder((0, height / 2, 0), 0.014, height, segments=8)
    return m


# Fittings: the walls of the scene, seen from each room.

def wall_boxes(doc):
    walls = next(o for o in next(o for o in doc["objects"] if o["name"] == "House")["children"]
                 if o["name"] == "Walls")["children"]
    out = []
    for w in walls:
        p = w["transform"]["position"]
        s = next(c for c in w["components"] if c["type"] == "BoxCollider")["size"]
        along = 0 if s[0] > s[2] else 2
        out.append({"along": along, "line": p[2 - along], "a": p[along] - s[along] / 2,
                    "b": p[along] + s[along] / 2})
    return out


def room_at(rooms, x, z):
    for name, (x0, z0, x1, z1) in rooms.items():
        if x0 < x < x1 and z0 < z < z1:
            return name
    return None


def point(along, s, y, line, offset):
    """A point on a wall line: s along the wall, y up, offset across it."""
    p = [0.0, y, 0.0]
    p[along] = s
    p[2 - along] = line + offset
    return p


def wall_box(m, along, s0, s1, y0, y1, line, d0, d1, faces="xXyYzZ"):
    lo, hi = point(along, s0, y0, line, d0), point(along, s1, y1, line, d1)
    m.box([min(a, b) for a, b in zip(lo, hi)], [max(a, b) for a, b in zip(lo, hi)], faces)


def face_quad(m, along, s0, s1, y0, y1, line, offset, side):
    """A wall-covering rectangle at line + offset facing side (+1 or -1) across the wall."""
    c = point(along, (s0 + s1) / 2, (y0 + y1) / 2, line, offset)
    u = [0.0, 0.0, 0.0]
    u[along] = (s1 - s0) / 2
    n = [0.0, 0.0, 0.0]
    n[2 - along] = side
    m.quad(tuple(c), tuple(u), (0, (y1 - y0) / 2, 0), tuple(n), (s1 - s0, y1 - y0))


def fittings(doc, rooms):
    meshes = {}
    walls = wall_boxes(doc)
    inner = WALL_T / 2

    def room_meshes(room):
        for part in ("Walls", "WallsUpper", "Trim"):
            meshes.setdefault(f"{room}_{part}", Mesh())
        return meshes[f"{room}_Walls"], meshes[f"{room}_WallsUpper"], meshes[f"{room}_Trim"]

    def finish(room, along, s0, s1, line, side, y0=0.0, y1=WALL_H, skirting=True):
        lower, upper, trim = room_meshes(room)
        _, dado, above = house_art.WALLS[room]
        off = side * (inner + 0.004)
        if above and y0 < dado < y1:
            face_quad(lower, along, s0, s1, y0, dado, line, off, side)
            face_quad(upper, along, s0, s1, dado, y1, line, off, side)
            wall_box(trim, along, s0, s1, dado - 0.02, dado + 0.02, line, side * inner, side * (inner + 0.02))
        else:
            face_quad(upper if above and y0 >= dado else lower, along, s0, s1, y0, y1, line, off, side)
        if skirting and y0 == 0:
            wall_box(trim, along, s0, s1, 0, 0.09, line, side * inner, side * (inner + 0.016), faces="xXYzZ")

    for room, (x0, z0, x1, z1) in rooms.items():
        for w in walls:
            lo_line, hi_line = (z0, z1) if w["along"] == 0 else (x0, x1)
            lo_s, hi_s = (x0, x1) if w["along"] == 0 else (z0, z1)
            s0, s1 = max(w["a"], lo_s), min(w["b"], hi_s)
            if s1 - s0 < 0.01:
                continue
            if abs(w["line"] - lo_line) < 0.01:
                finish(room, w["along"], s0, s1, w["line"], 1)
            if abs(w["line"] - hi_line) < 0.01:
                finish(room, w["along"], s0, s1, w["line"], -1)

    # Doorways: the gaps between pieces of one wall line. Casings on both faces, a lining
    # in the opening and the wall closed above the door.
    lines = {}
    for w in walls:
        lines.setdefault((w["along"], round(w["line"], 3)), []).append(w)
    for (along, line), pieces in lines.items():
        pieces.sort(key=lambda w: w["a"])
        for prev, nxt in zip(pieces, pieces[1:]):
            ga, gb = prev["b"], nxt["a"]
            if not 0.5 < gb - ga < 3.0:
                continue
            mid = (ga + gb) / 2
            sides = {}
            for side in (-1, 1):
                p = point(along, mid, 1, line, side * 0.3)
                sides[side] = room_at(rooms, p[0], p[2])
            home = sides[1] or sides[-1]
            for side in (-1, 1):
                room = sides[side] or home
                lower, upper, trim = room_meshes(room)
                face = side * inner
                for s0, s1 in ((ga - 0.07, ga), (gb, gb + 0.07)):
                    wall_box(trim, along, s0, s1, 0, DOOR_H + 0.07, line, face, face + side * 0.02)
                wall_box(trim, along, ga - 0.07, gb + 0.07, DOOR_H, DOOR_H + 0.07, line, face, face + side * 0.02)
                finish(room, along, ga, gb, line, side, y0=DOOR_H, skirting=False)
            trim = room_meshes(home)[2]
            wall_box(trim, along, ga, ga + 0.015, 0, DOOR_H, line, -inner - 0.005, inner + 0.005, faces="xXzZ")
            wall_box(trim, along, gb - 0.015, gb, 0, DOOR_H, line, -inner - 0.005, inner + 0.005, faces="xXzZ")
            wall_box(trim, along, ga, gb, DOOR_H - 0.015, DOOR_H, line, -inner - 0.005, inner + 0.005, faces="yY")

    # Windows and pictures, flat on a room's wall.
    def wall_of(room, side):
        x0, z0, x1, z1 = rooms[room]
        return {"south": (0, z0, 1), "north": (0, z1, -1), "west": (2, x0, 1), "east": (2, x1, -1)}[side]

    for i, (room, side, c, width) in enumerate(house_art.WINDOWS):
        along, line, n = wall_of(room, side)
        face = n * inner
        frame, glass, cloth = Mesh(), Mesh(), Mesh()
        s0, s1, y0, y1 = c - width / 2, c + width / 2, house_art.WINDOW_SILL, house_art.WINDOW_TOP
        face_quad(glass, along, s0, s1, y0, y1, line, face + n * 0.006, n)
        for a, b in ((s0 - 0.05, s0), (s1, s1 + 0.05), (c - 0.02, c + 0.02)):
            wall_box(frame, along, a, b, y0, y1, line, face, face + n * 0.05)
        for a, b in ((y0 - 0.05, y0), (y1, y1 + 0.05), ((y0 + y1) / 2 - 0.02, (y0 + y1) / 2 + 0.02)):
            wall_box(frame, along, s0 - 0.05, s1 + 0.05, a, b, line, face, face + n * 0.05)
        wall_box(frame, along, s0 - 0.1, s1 + 0.1, y0 - 0.07, y0 - 0.04, line, face, face + n * 0.1)
        rod = y1 + 0.15
        wall_box(frame, along, s0 - 0.42, s1 + 0.42, rod - 0.015, rod + 0.015, line, face + n * 0.09,
                 face + n * 0.12)
        normal = (2 - along, n)
        for a, b in ((s0 - 0.4, s0 + 0.05), (s1 - 0.05, s1 + 0.4)):
            cloth.pleats(a, b, y0 - 0.3, rod, line + face, along, normal, 4, 0.025)
        meshes[f"Window{i}_Frame"], meshes[f"Window{i}_Glass"], meshes[f"Window{i}_Curtains"] = frame, glass, cloth

    for i, (room, side, c, cy, width, height, _colour) in enumerate(house_art.PICTURES):
        along, line, n = wall_of(room, side)
        face = n * inner
        frame, canvas = Mesh(), Mesh()
        s0, s1, y0, y1 = c - width / 2, c + width / 2, cy - height / 2, cy + height / 2
        for a, b in ((s0 - 0.04, s0), (s1, s1 + 0.04)):
            wall_box(frame, along, a, b, y0 - 0.04, y1 + 0.04, line, face, face + n * 0.03, faces="xXyYzZ")
        for a, b in ((y0 - 0.04, y0), (y1, y1 + 0.04)):
            wall_box(frame, along, s0, s1, a, b, line, face, face + n * 0.03)
        face_quad(canvas, along, s0, s1, y0, y1, line, face + n * 0.012, n)
        meshes[f"Picture{i}_Frame"], meshes[f"Picture{i}_Canvas"] = frame, canvas
    return meshes


def furniture_meshes(doc):
    meshes = {}
    house_obj = next(o for o in doc["objects"] if o["name"] == "House")
    furniture = next(o for o in house_obj["children"] if o["name"] == "Furniture")["children"]
    for obj in furniture:
        if obj["name"] not in house_art.FURNITURE:
            continue
        model, yaw, parts = house_art.FURNITURE[obj["name"]]
        w, h, d = next(c for c in obj["components"] if c["type"] == "BoxCollider")["size"]
        if yaw % 180 == 90:
            w, d = d, w
        built = MODELS[model](w, h, d)
        for part, _material in parts:
            if part not in built or built[part].empty():
                raise SystemExit(f"models.py: {obj['name']}: model {model} has no part {part}")
            meshes[f"{obj['name']}_{part}"] = built[part]
    return meshes


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    doc = house.scene()
    meshes = furniture_meshes(doc)
    meshes.update(fittings(doc, house.ROOMS))
    meshes.update(leaf_meshes([doc, house_household.basement_scene()]))
    for _name, _x, _y, _z, height, _i, _r in house_art.POOL_LAMPS:
        meshes["Lamp_Stand_" + str(int(round(height * 100)))] = lamp_stand(height)
    out_dir = os.path.join(root, "assets", "meshes")
    os.makedirs(out_dir, exist_ok=True)
    written = 0
    for name, m in sorted(meshes.items()):
        if m.empty():
            continue
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            json.dump(m.doc(), f, separators=(",", ":"))
            f.write("\n")
        written += 1
    print(f"wrote {written} meshes to {out_dir}", file=sys.stderr)


if __name__ == "__main__":
    main()
