#!/usr/bin/env python3
"""Draws the two program icons with nothing but the standard library: PNG files in the hicolor
sizes and one SVG each, from one description of the shapes.

Brenvik: three event-map sheets merging into one. Orvex: two chain links on a page.
The shapes are laid out on a 256 x 256 grid; a smaller PNG samples the same shapes more
finely per pixel, and the SVG names them as vector elements.
Run from the source root: python3 tools/icons/make-icons.py
Writes Brenvik/icons/brenvik.png (256 px), brenvik-<size>.png (the smaller sizes) and
brenvik.svg, and the same for Orvex.
"""
import math
import os
import struct
import zlib

GRID = 256
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def samples_for(size):
    """Samples per axis and pixel: at least 4, more for small sizes, so the edges stay smooth."""
    return max(4, min(16, 64 // size))


def png(path, size, pixels):
    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hex_colour(rgba):
    return "#%02x%02x%02x" % rgba[:3]


class RoundedRect:
    def __init__(self, x0, y0, x1, y1, r):
        self.x0, self.y0, self.x1, self.y1, self.r = x0, y0, x1, y1, r

    def inside(self, x, y):
        if not (self.x0 <= x <= self.x1 and self.y0 <= y <= self.y1):
            return False
        r = self.r
        cx = min(max(x, self.x0 + r), self.x1 - r)
        cy = min(max(y, self.y0 + r), self.y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def svg(self, rgba):
        return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' %
                (self.x0, self.y0, self.x1 - self.x0, self.y1 - self.y0, self.r,
                 hex_colour(rgba)))


class Ring:
    """An elliptic ring of the given stroke width around the ellipse (cx, cy, rx, ry)."""
    def __init__(self, cx, cy, rx, ry, width):
        self.cx, self.cy, self.rx, self.ry, self.width = cx, cy, rx, ry, width

    def inside(self, x, y):
        d = math.hypot((x - self.cx) / self.rx, (y - self.cy) / self.ry)
        return abs(d - 1) * min(self.rx, self.ry) <= self.width / 2

    def svg(self, rgba):
        return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" '
                'stroke-width="%g"/>' % (self.cx, self.cy, self.rx, self.ry, hex_colour(rgba),
                                         self.width))


class Polygon:
    """A convex polygon, its corners in clockwise order on screen (y down)."""
    def __init__(self, points):
        self.points = points

    def inside(self, x, y):
        n = len(self.points)
        for i in range(n):
            (ax, ay), (bx, by) = self.points[i], self.points[(i + 1) % n]
            if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
                return False
        return True

    def svg(self, rgba):
        corners = " ".join("%g,%g" % p for p in self.points)
        return '<polygon points="%s" fill="%s"/>' % (corners, hex_colour(rgba))


def draw(layers, size):
    """layers: (shape, rgba) from bottom to top; returns rows of RGBA bytes."""
    samples = samples_for(size)
    scale = GRID / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = (0, 0, 0, 0)
                    for shape, rgba in layers:
                        if shape.inside(x, y):
                            colour = rgba
                    a = colour[3] / 255
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                row += [round(acc[i] / acc[3]) for i in range(3)] + [round(alpha * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def svg(path, layers):
    body = "\n  ".join(shape.svg(rgba) for shape, rgba in layers)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n  %s\n</svg>\n' % (GRID, GRID, GRID, GRID, body))


def brenvik():
    back = (31, 78, 140, 255)
    sheet = (245, 247, 250, 255)
    line = (120, 140, 170, 255)
    accent = (242, 170, 40, 255)
    layers = [(RoundedRect(8, 8, 248, 248, 40), back)]
    for x in (36, 100, 164):
        layers.append((RoundedRect(x, 36, x + 56, 126, 8), sheet))
        for k in range(3):
            y = 54 + k * 20
            layers.append((RoundedRect(x + 10, y, x + 46, y + 7, 3), line))
    # the arrow down into one sheet
    layers.append((RoundedRect(120, 132, 136, 162, 4), accent))
    layers.append((Polygon([(106, 160), (150, 160), (128, 180)]), accent))
    layers.append((RoundedRect(56, 184, 200, 236, 8), sheet))
    for k in range(2):
        y = 198 + k * 18
        layers.append((RoundedRect(72, y, 184, y + 7, 3), line))
    return layers


def orvex():
    back = (26, 122, 92, 255)
    page = (245, 248, 246, 255)
    chain = (24, 60, 110, 255)
    broken = (214, 64, 52, 255)
    layers = [(RoundedRect(8, 8, 248, 248, 40), back),
              (RoundedRect(44, 30, 212, 226, 12), page)]
    layers.append((Ring(104, 128, 44, 28, 14), chain))
    layers.append((Ring(152, 128, 44, 28, 14), chain))
    layers.append((Ring(190, 196, 22, 22, 10), broken))
    # the stroke across the red ring: |dx - dy| <= 5 for |dx| <= 13 around its centre
    layers.append((Polygon([(177, 178), (203, 204), (203, 214), (177, 188)]), broken))
    return layers


def write(folder, name, layers):
    for size in SIZES:
        file = "%s.png" % name if size == GRID else "%s-%d.png" % (name, size)
        png(os.path.join(folder, file), size, draw(layers, size))
    svg(os.path.join(folder, "%s.svg" % name), layers)


if __name__ == "__main__":
    write("Brenvik/icons", "brenvik", brenvik())
    write("Orvex/icons", "orvex", orvex())
