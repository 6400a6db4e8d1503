#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Kestrace's three images and writes them as XPM sources (valid C) into
src/ui/resources/images/. Run it again after changing a drawing."""

import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "src", "ui", "resources", "images")


def write_xpm(name, pixels, width, height):
    colours = sorted({p for row in pixels for p in row})
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"
    assert len(colours) <= len(chars), name
    key = {c: chars[i] for i, c in enumerate(colours)}
    lines = [f'"{width} {height} {len(colours)} 1"']
    for c in colours:
        lines.append(f'"{key[c]} c #{c:06X}"')
    for row in pixels:
        lines.append('"' + "".join(key[p] for p in row) + '"')
    with open(os.path.join(OUT, name + ".xpm"), "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static const char* const {name}_xpm[] = {{\n")
        f.write(",\n".join(lines))
        f.write("};\n")


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def rgb(t):
    return (t[0] << 16) | (t[1] << 8) | t[2]


def gear(size=24):
    """A blue gear with eight teeth and a hole, on white."""
    white, blue, dark = (255, 255, 255), (40, 96, 200), (20, 50, 120)
    c = (size - 1) / 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            tooth = 0.5 + 0.5 * math.cos(8 * a)
            outer = 8.2 + 2.8 * (1 if tooth > 0.45 else 0)
            if 3.0 < r <= outer:
                row.append(rgb(dark if r > outer - 1.0 or r < 4.0 else blue))
            else:
                row.append(rgb(white))
        pixels.append(row)
    return pixels


def plug(width=18, height=16):
    """A grey serial plug (a D-shaped shell with two rows of pins) on magenta."""
    magenta, grey, dark, pin = (255, 0, 255), (160, 160, 160), (80, 80, 80), (230, 230, 230)
    pixels = [[rgb(magenta)] * width for _ in range(height)]
    top, bottom = 3, 12
    for y in range(top, bottom + 1):
        inset = (y - top) * 2 // 4
        for x in range(1 + inset, width - 1 - inset):
            edge = y in (top, bottom) or x in (1 + inset, width - 2 - inset)
            pixels[y][x] = rgb(dark if edge else grey)
    for x in range(4, 15, 2):
        pixels[6][x] = rgb(pin)
    for x in range(5, 14, 2):
        pixels[9][x] = rgb(pin)
    # the cable leaving the shell
    for y in range(13, 16):
        for x in range(8, 10):
            pixels[y][x] = rgb(dark)
    return pixels


def icon(size=48):
    """Kestrace's icon: an orange flower track with a yellow head on a dark blue tile."""
    bg, tile, edge = (0, 0, 0), (24, 52, 96), (70, 110, 170)
    track, head = (255, 128, 0), (255, 230, 0)
    pixels = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            cx = min(x, size - 1 - x)
            cy = min(y, size - 1 - y)
            corner = cx < 6 and cy < 6 and math.hypot(6 - cx, 6 - cy) > 6
            if corner:
                pixels[y][x] = bg
            elif cx < 2 or cy < 2:
                pixels[y][x] = edge
            else:
                pixels[y][x] = mix(tile, (36, 72, 130), y / size)
    c = size / 2
    for i in range(2000):
        ph = 2 * math.pi * i / 2000 * 0.9
        r = 18 * (0.6 + 0.4 * math.cos(5 * ph))
        x, y = c + r * math.cos(ph), c - r * math.sin(ph)
        for ox in (0, 1):
            for oy in (0, 1):
                xi, yi = int(x) + ox - 1, int(y) + oy - 1
                if 2 <= xi < size - 2 and 2 <= yi < size - 2:
                    pixels[yi][xi] = track
    ph = 2 * math.pi * 0.9
    r = 18 * (0.6 + 0.4 * math.cos(5 * ph))
    hx, hy = c + r * math.cos(ph), c - r * math.sin(ph)
    for y in range(size):
        for x in range(size):
            if math.hypot(x - hx, y - hy) <= 3.2:
                pixels[y][x] = head if math.hypot(x - hx, y - hy) <= 2.4 else (0, 0, 0)
    # XPM has no alpha here: the corners use "None" (transparent) below.
    return [[-1 if p == bg else rgb(p) for p in row] for row in pixels]


def write_icon(name, pixels, size):
    colours = sorted({p for row in pixels for p in row if p != -1})
    chars = [chr(c) for c in range(35, 127) if chr(c) not in '"\\']
    two = [a + b for a in chars for b in chars]
    key = {c: two[i] for i, c in enumerate(colours)}
    lines = [f'"{size} {size} {len(colours) + 1} 2"', '"  c None"']
    for c in colours:
        lines.append(f'"{key[c]} c #{c:06X}"')
    for row in pixels:
        lines.append('"' + "".join("  " if p == -1 else key[p] for p in row) + '"')
    with open(os.path.join(OUT, name + ".xpm"), "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static const char* const {name}_xpm[] = {{\n")
        f.write(",\n".join(lines))
        f.write("};\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_xpm("gear", gear(), 24, 24)
    write_xpm("serial_plug", plug(), 18, 16)
    write_icon("app_icon", icon(), 48)
