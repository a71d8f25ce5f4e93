#!/usr/bin/env python3
"""Writes the pictures that level A2 of the sample game adds to the shared ones into
data/r1280x800/img (run from the repository root; the outputs are committed): the blue energy
crystal and the shield pickups, the iron post the turret stands on, the stone hook the
swinging platform hangs from, the row of iron spikes behind the hero's start and the respawn
flag."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
IMG = os.path.join(ROOT, "r1280x800", "img")
CLEAR = (0, 0, 0, 0)


def energy(x, y):
    """A 32 x 40 crystal: a diamond of blue facets, lighter on its left half, dark rim."""
    dx, dy = abs(x - 15.5) / 15.5, abs(y - 19.5) / 19.5
    reach = dx + dy
    if reach > 1.0:
        return CLEAR
    if reach > 0.85:
        return (20, 40, 110, 255)
    light = 60 if x < 16 else 0
    return (60 + light, 150 + light // 2, 240, 255)


def shield(x, y):
    """A 36 x 40 shield: a rounded top and a point below, silver rim, blue field, a gold boss."""
    cx = 17.5
    half = 17.0 if y < 20 else 17.0 * math.sqrt(max(0.0, 1.0 - ((y - 20) / 20.0) ** 2))
    if abs(x - cx) > half or y < 1:
        return CLEAR
    if abs(x - cx) > half - 3 or y < 4:
        return (200, 205, 215, 255)
    if math.hypot(x - cx, y - 17.5) < 7:
        return (240, 200, 60, 255)
    return (40, 80, 190, 255)


def post(x, y):
    """A 32 x 200 iron post: dark edges, rivet bands every 40 rows and a broad foot."""
    if y >= 184:
        return (60, 60, 70, 255)
    if not 6 <= x < 26:
        return CLEAR
    if x < 9 or x >= 23:
        return (50, 50, 60, 255)
    if y % 40 < 4:
        return (150, 150, 160, 255)
    return (95, 95, 110, 255)


def hook(x, y):
    """A 16 x 16 grey stone with a darker ring, where a chain is fixed."""
    distance = math.hypot(x - 7.5, y - 7.5)
    if distance > 7.5:
        return CLEAR
    return (70, 70, 80, 255) if distance > 5.5 else (140, 140, 150, 255)


def spikes(x, y):
    """A 128 x 16 row of iron spikes, 16 columns apart, on a dark bar: each spike lit on its
    left flank and shaded on its right; its texture shows as many as the place is wide."""
    if y >= 13:
        return (60, 60, 70, 255)
    offset = x % 16 - 7.5
    if abs(offset) > (y + 1) * 7.5 / 13:
        return CLEAR
    return (205, 205, 215, 255) if offset < 0 else (125, 125, 140, 255)


RESPAWN_FLAG_SIZE = (32, 80)


def respawn_flag(x, y):
    """A 32 x 80 violet flag on a pole that reaches down to the grass, in the colour of the glow
    the hero carries once it has taken the flag: a gold knob, the pole down the left edge to a
    small foot on the bottom rows, and a cloth whose lower edge waves, with a darker hem and a
    white disc."""
    if y < 3:
        return (240, 200, 60, 255) if x < 6 else CLEAR
    if y >= 76:
        return (90, 70, 50, 255) if x < 8 else CLEAR
    if 2 <= x < 5:
        return (110, 85, 60, 255)
    bottom = 31 + 2 * math.sin(x / 3.0)
    if x < 5 or y > bottom:
        return CLEAR
    if x >= 29 or y < 5 or y > bottom - 2:
        return (80, 40, 130, 255)
    if math.hypot(x - 17.5, y - 13.5) < 4.5:
        return (245, 245, 235, 255)
    return (160, 90, 230, 255)


def main():
    write_png(os.path.join(IMG, "energy.png"), 32, 40, energy)
    write_png(os.path.join(IMG, "shield.png"), 36, 40, shield)
    write_png(os.path.join(IMG, "post.png"), 32, 200, post)
    write_png(os.path.join(IMG, "hook.png"), 16, 16, hook)
    write_png(os.path.join(IMG, "spikes.png"), 128, 16, spikes)
    write_png(os.path.join(IMG, "respawn_flag.png"), RESPAWN_FLAG_SIZE[0], RESPAWN_FLAG_SIZE[1], respawn_flag)


main()
