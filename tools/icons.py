#!/usr/bin/env python3
"""Draws the interface's sprites into assets/sprites/<name>.png from the vector shapes in
this file: each icon is a list of filled shapes (circles, rounded boxes, polygons, thick
strokes) in a 0..1 square, y down, rendered with antialiased edges from their signed
distance. White icons are tinted by the image colour in the scenes; a few carry their
own colours (coins, the filled star, the splash).

Run it again after changing a shape and commit the pictures: python3 tools/icons.py
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128

WHITE = (255, 255, 255)
GOLD = (255, 206, 64)
GOLD_DARK = (196, 140, 24)
EDGE = (24, 24, 24)
RETICLE = [[(0.5, 0.14), (0.5, 0.32)], [(0.5, 0.68), (0.5, 0.86)], [(0.14, 0.5), (0.32, 0.5)], [(0.68, 0.5), (0.86, 0.5)]]


# ---- signed distances (negative inside), in icon units

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def box(cx, cy, w, h, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - w / 2 + radius
        qy = abs(y - cy) - h / 2 + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return d


def stroke(points, width):
    """A polyline of that thickness with round ends."""
    segs = list(zip(points, points[1:]))

    def d(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segs:
            px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1e-9)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
        return best - width / 2
    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = 1e9
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1e-9)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(2 * n):
        a = -math.pi / 2 + i * math.pi / n
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arrow(direction):
    """A chevron pointing left (-1) or right (+1)."""
    s = direction
    return [(stroke([(0.5 - 0.12 * s, 0.22), (0.5 + 0.16 * s, 0.5), (0.5 - 0.12 * s, 0.78)], 0.12), WHITE)]


def person(cx, top, scale=1.0):
    return [circle(cx, top + 0.1 * scale, 0.1 * scale),
            box(cx, top + 0.36 * scale, 0.26 * scale, 0.3 * scale, 0.08 * scale)]


# ---- the icons: name -> [(shape, colour)], drawn in order (later shapes on top)

def icons():
    w = WHITE
    star = star_points(0.5, 0.53, 0.44, 0.18)
    out = {
        "pause": [(box(0.36, 0.5, 0.14, 0.56, 0.04), w), (box(0.64, 0.5, 0.14, 0.56, 0.04), w)],
        "play": [(polygon([(0.32, 0.2), (0.82, 0.5), (0.32, 0.8)]), w)],
        # crouch: a figure bent low; stand: upright (the crouch button shows which comes next)
        "crouch": [(circle(0.58, 0.36, 0.1), w), (stroke([(0.52, 0.5), (0.36, 0.62), (0.58, 0.72)], 0.12), w),
                   (stroke([(0.58, 0.72), (0.44, 0.86)], 0.1), w), (stroke([(0.4, 0.58), (0.66, 0.58)], 0.08), w)],
        "stand": [(circle(0.5, 0.18, 0.1), w), (stroke([(0.5, 0.32), (0.5, 0.6)], 0.14), w),
                  (stroke([(0.5, 0.6), (0.38, 0.88)], 0.1), w), (stroke([(0.5, 0.6), (0.62, 0.88)], 0.1), w),
                  (stroke([(0.32, 0.48), (0.5, 0.36), (0.68, 0.48)], 0.08), w)],
        "jump": [(stroke([(0.22, 0.6), (0.5, 0.3), (0.78, 0.6)], 0.12), w), (box(0.5, 0.82, 0.6, 0.08, 0.04), w)],
        "interact": [(ring(0.5, 0.5, 0.3, 0.08), w), (circle(0.5, 0.5, 0.12), w)],
        # The aim: four ticks round a dot, white edged in near-black so it shows on a
        # bright wall and in a dark corner alike (the tint turns only the white green).
        "crosshair": [(stroke(t, 0.27), EDGE) for t in RETICLE] + [(circle(0.5, 0.5, 0.13), EDGE)] +
                     [(stroke(t, 0.12), w) for t in RETICLE] + [(circle(0.5, 0.5, 0.065), w)],
        "throw": [(circle(0.3, 0.66, 0.14), w),
                  (stroke([(0.44, 0.5), (0.78, 0.22)], 0.1), w),
                  (polygon([(0.84, 0.14), (0.84, 0.38), (0.62, 0.2)]), w)],
        "unhide": [(minus(box(0.36, 0.5, 0.34, 0.64, 0.04), box(0.36, 0.5, 0.22, 0.52)), w),
                   (stroke([(0.56, 0.5), (0.86, 0.5)], 0.1), w), (polygon([(0.9, 0.5), (0.74, 0.36), (0.74, 0.64)]), w)],
        "hint": [(ring(0.5, 0.42, 0.22, 0.1), w), (box(0.5, 0.76, 0.18, 0.1, 0.03), w),
                 (box(0.5, 0.88, 0.12, 0.06, 0.03), w)],
        "fire": [(box(0.46, 0.44, 0.6, 0.16, 0.04), w), (box(0.3, 0.62, 0.14, 0.3, 0.04), w),
                 (circle(0.84, 0.44, 0.06), w)],
        "reload": [(minus(ring(0.5, 0.5, 0.28, 0.1), box(0.74, 0.3, 0.2, 0.2)), w),
                   (polygon([(0.62, 0.14), (0.86, 0.24), (0.66, 0.4)]), w)],
        "coins": [(circle(0.5, 0.5, 0.42), GOLD_DARK), (circle(0.5, 0.5, 0.34), GOLD),
                  (box(0.5, 0.5, 0.1, 0.36, 0.04), GOLD_DARK)],
        "star": [(minus(polygon(star), polygon(star_points(0.5, 0.55, 0.3, 0.12))), w)],
        "star_filled": [(polygon(star), GOLD)],
        "key": [(ring(0.3, 0.5, 0.14, 0.08), w), (stroke([(0.44, 0.5), (0.86, 0.5)], 0.09), w),
                (stroke([(0.72, 0.5), (0.72, 0.64)], 0.08), w), (stroke([(0.84, 0.5), (0.84, 0.62)], 0.08), w)],
        "pills": [(stroke([(0.28, 0.66), (0.56, 0.38)], 0.24), w), (circle(0.72, 0.64, 0.14), w)],
        "cup": [(polygon([(0.22, 0.3), (0.7, 0.3), (0.64, 0.82), (0.28, 0.82)]), w),
                (ring(0.74, 0.5, 0.1, 0.06), w)],
        "lock": [(minus(box(0.5, 0.32, 0.4, 0.44, 0.2), box(0.5, 0.36, 0.24, 0.44, 0.12)), w),
                 (box(0.5, 0.66, 0.56, 0.4, 0.06), w)],
        "arrow_left": arrow(-1),
        "arrow_right": arrow(1),
        "back": [(stroke([(0.76, 0.5), (0.28, 0.5)], 0.1), w), (stroke([(0.48, 0.3), (0.26, 0.5), (0.48, 0.7)], 0.1), w)],
        "video": [(box(0.42, 0.5, 0.52, 0.4, 0.06), w), (polygon([(0.66, 0.5), (0.88, 0.32), (0.88, 0.68)]), w)],
        "skin": [(shape, w) for shape in person(0.5, 0.14, 1.6)],
        "share": [(circle(0.7, 0.26, 0.1), w), (circle(0.3, 0.5, 0.1), w), (circle(0.7, 0.74, 0.1), w),
                  (stroke([(0.7, 0.26), (0.3, 0.5), (0.7, 0.74)], 0.06), w)],
        "more": [(box(0.3, 0.3, 0.26, 0.26, 0.05), w), (box(0.7, 0.3, 0.26, 0.26, 0.05), w),
                 (box(0.3, 0.7, 0.26, 0.26, 0.05), w), (box(0.7, 0.7, 0.26, 0.26, 0.05), w)],
        "settings": [(minus(circle(0.5, 0.5, 0.3), circle(0.5, 0.5, 0.12)), w)] + [
            (box(0.5 + 0.32 * math.cos(a), 0.5 + 0.32 * math.sin(a), 0.14, 0.14, 0.03), w)
            for a in [i * math.pi / 4 for i in range(8)]],
        "exit": [(minus(box(0.36, 0.5, 0.36, 0.7, 0.04), box(0.36, 0.5, 0.24, 0.58)), w),
                 (stroke([(0.48, 0.5), (0.84, 0.5)], 0.1), w), (polygon([(0.9, 0.5), (0.74, 0.36), (0.74, 0.64)]), w)],
        "volume": [(polygon([(0.16, 0.4), (0.32, 0.4), (0.52, 0.22), (0.52, 0.78), (0.32, 0.6), (0.16, 0.6)]), w),
                   (minus(ring(0.52, 0.5, 0.18, 0.07), box(0.36, 0.5, 0.32, 1)), w),
                   (minus(ring(0.52, 0.5, 0.32, 0.07), box(0.36, 0.5, 0.32, 1)), w)],
        "look": [(minus(polygon([(0.1, 0.5), (0.5, 0.24), (0.9, 0.5), (0.5, 0.76)]),
                        circle(0.5, 0.5, 0.17)), w), (circle(0.5, 0.5, 0.1), w)],
        # The game's emblem: a sleeping house under a moon.
        "splash": [(circle(0.5, 0.5, 0.48), (44, 40, 70)),
                   (minus(circle(0.72, 0.28, 0.12), circle(0.77, 0.24, 0.1)), (250, 236, 190)),
                   (polygon([(0.2, 0.52), (0.5, 0.26), (0.8, 0.52)]), (200, 80, 70)),
                   (box(0.5, 0.66, 0.5, 0.3), (230, 214, 180)),
                   (box(0.5, 0.72, 0.12, 0.18), (110, 74, 47)),
                   (box(0.35, 0.62, 0.1, 0.08), (255, 210, 110)),
                   (box(0.65, 0.62, 0.1, 0.08), (60, 60, 80))],
    }
    return out


def render(shapes, size=SIZE):
    px = 1.0 / size
    rows = []
    for j in range(size):
        y = (j + 0.5) * px
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) * px
            r = g = b = a = 0.0
            for shape, colour in shapes:
                cover = min(1.0, max(0.0, 0.5 - shape(x, y) / px))
                if cover <= 0:
                    continue
                # "over" compositing of an opaque colour with coverage as its alpha
                na = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / na
                g = (colour[1] * cover + g * a * (1 - cover)) / na
                b = (colour[2] * cover + b * a * (1 - cover)) / na
                a = na
            row += bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
        rows.append(bytes(row))
    return rows


def png(rows, size=SIZE):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
    os.makedirs(out_dir, exist_ok=True)
    only = set(sys.argv[1:])
    for name, shapes in sorted(icons().items()):
        if only and name not in only:
            continue
        with open(os.path.join(out_dir, name + ".png"), "wb") as f:
            f.write(png(render(shapes)))
    print("wrote", len(only or icons()), "sprites to", os.path.normpath(out_dir), file=sys.stderr)


if __name__ == "__main__":
    main()
