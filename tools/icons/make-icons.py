#!/usr/bin/env python3
"""Draws the two program icons (PNG, 256 x 256) with nothing but the standard library.

Brenvik: three event-map sheets merging into one. Orvex: two chain links on a page.
Run from the source root: python3 tools/icons/make-icons.py
"""
import math
import struct
import zlib

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(cx, cy, rx, ry, width):
    def inside(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return abs(d - 1) * min(rx, ry) <= width / 2
    return inside


def draw(layers):
    """layers: (shape, rgba) from bottom to top; returns rows of RGBA bytes."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = (0, 0, 0, 0)
                    for shape, rgba in layers:
                        if shape(x, y):
                            colour = rgba
                    a = colour[3] / 255
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                row += [round(acc[i] / acc[3]) for i in range(3)] + [round(alpha * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def brenvik():
    back = (31, 78, 140, 255)
    sheet = (245, 247, 250, 255)
    line = (120, 140, 170, 255)
    accent = (242, 170, 40, 255)
    layers = [(rounded_rect(8, 8, 248, 248, 40), back)]
    for x in (36, 100, 164):
        layers.append((rounded_rect(x, 36, x + 56, 126, 8), sheet))
        for k in range(3):
            y = 54 + k * 20
            layers.append((rounded_rect(x + 10, y, x + 46, y + 7, 3), line))
    # the arrow down into one sheet
    layers.append((rounded_rect(120, 132, 136, 162, 4), accent))
    def head(x, y):
        return 160 <= y <= 180 and abs(x - 128) <= (180 - y) * 1.1
    layers.append((head, accent))
    layers.append((rounded_rect(56, 184, 200, 236, 8), sheet))
    for k in range(2):
        y = 198 + k * 18
        layers.append((rounded_rect(72, y, 184, y + 7, 3), line))
    return draw(layers)


def orvex():
    back = (26, 122, 92, 255)
    page = (245, 248, 246, 255)
    chain = (24, 60, 110, 255)
    broken = (214, 64, 52, 255)
    layers = [(rounded_rect(8, 8, 248, 248, 40), back),
              (rounded_rect(44, 30, 212, 226, 12), page)]
    layers.append((ring(104, 128, 44, 28, 14), chain))
    layers.append((ring(152, 128, 44, 28, 14), chain))
    layers.append((ring(190, 196, 22, 22, 10), broken))
    def tick(x, y):
        return abs((x - 190) - (y - 196)) <= 5 and abs(x - 190) <= 13
    layers.append((tick, broken))
    return draw(layers)


if __name__ == "__main__":
    png("Brenvik/icons/brenvik.png", brenvik())
    png("Orvex/icons/orvex.png", orvex())
