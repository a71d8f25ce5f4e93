#!/usr/bin/env python3
"""Writes the pictures of the start scene of the sample game into data/r1280x800/img (run from
the repository root; the outputs are committed): the title, "TARVEL" in large pixel letters with
a dark outline and a drop shadow, and the signpost on the grass that points at the START
button."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel_font import centred_text  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")

TITLE = "TARVEL"
TITLE_SCALE = 14
TITLE_SIZE = (540, 140)
SHADOW = 6
OUTLINE = 4


def title_picture():
    """Golden letters, lighter at the top, inside a dark outline, over a soft shadow."""
    width, height = TITLE_SIZE
    letters = centred_text(TITLE, TITLE_SCALE, width // 2 - SHADOW // 2, height // 2 - SHADOW // 2)
    shadow = centred_text(TITLE, TITLE_SCALE, width // 2 + SHADOW // 2, height // 2 + SHADOW // 2)

    def near_letters(x, y):
        return any(letters(x + dx, y + dy)
                   for dx in (-OUTLINE, 0, OUTLINE) for dy in (-OUTLINE, 0, OUTLINE))

    def pixel(x, y):
        if letters(x, y):
            t = y / height
            return (255, int(230 - 90 * t), int(90 - 60 * t), 255)
        if near_letters(x, y):
            return (60, 30, 10, 255)
        if shadow(x, y):
            return (0, 0, 0, 110)
        return (0, 0, 0, 0)

    return pixel


# The signpost: 64 x 64 (a power of two, as a place's repeating texture needs), a wooden
# board shaped as an arrow to the right on a post; "GO" is painted on the board.
SIGNPOST_SIZE = 64
SIGN_WOOD = (170, 115, 60, 255)
SIGN_GRAIN = (148, 98, 50, 255)
SIGN_EDGE = (70, 42, 20, 255)
POST_WOOD = (110, 72, 38, 255)
SIGN_PAINT = (250, 236, 190, 255)


def signpost_picture():
    """The arrow board covers rows 6 to 29 and reaches its tip at column 61; the post stands
    under it in columns 28 to 35 down to the bottom row."""
    top, bottom, body_end, tip = 6, 30, 48, 61
    middle = (top + bottom - 1) / 2.0
    letters = centred_text("GO", 2, 25, 18)

    def on_board(x, y):
        if x < 2 or x > tip or y < top or y >= bottom:
            return False
        return x <= body_end or abs(y - middle) <= (bottom - top) / 2.0 * (tip - x) / (tip - body_end)

    def pixel(x, y):
        if on_board(x, y):
            inner = all(on_board(x + dx, y + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2))
            if not inner:
                return SIGN_EDGE
            if letters(x, y):
                return SIGN_PAINT
            if (x, y) in ((6, 10), (6, 25), (44, 10), (44, 25)):
                return (200, 200, 210, 255)
            return SIGN_GRAIN if y in (13, 22) else SIGN_WOOD
        if 28 <= x <= 35 and y >= bottom:
            if x == 28:
                return (140, 95, 52, 255)
            if x == 35 or y == bottom:
                return (80, 50, 25, 255)
            return POST_WOOD
        return (0, 0, 0, 0)

    return pixel


def main():
    write_png(os.path.join(RES, "img", "title.png"), TITLE_SIZE[0], TITLE_SIZE[1], title_picture())
    write_png(os.path.join(RES, "img", "signpost.png"), SIGNPOST_SIZE, SIGNPOST_SIZE, signpost_picture())


main()
