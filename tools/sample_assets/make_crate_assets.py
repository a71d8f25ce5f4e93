#!/usr/bin/env python3
"""Writes the wooden pictures of level A1 into data/ (run from the repository root; the outputs
are committed): img/crate.png, a 64 x 64 crate of planks in a frame with a diagonal brace,
which the crates' texture repeats up their stack, and img/plank.png, a 64 x 16 board with a
lit top edge and nail heads, which the ledge's texture repeats along its length."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
IMG = os.path.join(ROOT, "r1280x800", "img")

FRAME = (120, 72, 34, 255)
FRAME_DARK = (84, 48, 22, 255)
PLANK_LIGHT = (196, 138, 74, 255)
PLANK = (176, 120, 60, 255)
SEAM = (110, 66, 30, 255)
NAIL = (70, 70, 78, 255)


def crate(x, y):
    """The outer frame four pixels wide with a dark outline, a brace from the bottom left to the
    top right corner, and horizontal planks with dark seams between them."""
    size = 64
    if x in (0, size - 1) or y in (0, size - 1):
        return FRAME_DARK
    if x < 5 or x >= size - 5 or y < 5 or y >= size - 5:
        if (x in (2, size - 3)) and (y in (2, size - 3)):
            return NAIL
        return FRAME
    if abs((size - 1 - y) - x) <= 3:
        return FRAME_DARK if abs((size - 1 - y) - x) == 3 else FRAME
    if (y - 5) % 14 == 13:
        return SEAM
    return PLANK_LIGHT if (y - 5) % 14 < 3 else PLANK


def plank(x, y):
    """A board lit along its top, darker along its bottom, with a nail head near each end."""
    if y == 0:
        return FRAME_DARK
    if y < 3:
        return PLANK_LIGHT
    if y >= 14:
        return FRAME_DARK if y == 15 else SEAM
    if y == 7 and x in (4, 59):
        return NAIL
    return PLANK


def main():
    write_png(os.path.join(IMG, "crate.png"), 64, 64, crate)
    write_png(os.path.join(IMG, "plank.png"), 64, 16, plank)


if __name__ == "__main__":
    main()
