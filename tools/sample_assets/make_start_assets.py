#!/usr/bin/env python3
"""Writes the pictures of the start scene of the sample game into data/r1280x800/img (run from
the repository root; the outputs are committed): the title, "TARVEL" in large pixel letters with
a dark outline and a drop shadow, and the signpost on the grass that points at the START
button."""
import math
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
# board shaped as an arrow on a post, tilted SIGN_TILT degrees up to the right so that, from
# where the post stands on the grass, it points at the START button at the top of the column;
# "GO" is painted along the board.
SIGNPOST_SIZE = 64
SIGN_TILT = 24.0
SIGN_CENTRE = (31.0, 24.0)
SIGN_WOOD = (170, 115, 60, 255)
SIGN_GRAIN = (148, 98, 50, 255)
SIGN_EDGE = (70, 42, 20, 255)
POST_WOOD = (110, 72, 38, 255)
SIGN_PAINT = (250, 236, 190, 255)


def signpost_picture():
    """The board runs along its own axis u from its tail (-26) to the arrow's tip (29), 18 wide
    across it (v), the head from u 12 widening to 15 on each side; it is turned about
    SIGN_CENTRE. The post stands under the board's middle in columns 28 to 35 down to the bottom
    row."""
    tail, head, tip, half_width, head_half = -26.0, 12.0, 29.0, 9.0, 15.0
    turn = math.radians(SIGN_TILT)
    cos_t, sin_t = math.cos(turn), math.sin(turn)
    letters = centred_text("GO", 2, 0, 0)

    def board_axes(x, y):
        dx = x + 0.5 - SIGN_CENTRE[0]
        dy = SIGN_CENTRE[1] - (y + 0.5)
        return dx * cos_t + dy * sin_t, -dx * sin_t + dy * cos_t

    def on_board(x, y):
        u, v = board_axes(x, y)
        if u < tail or u > tip:
            return False
        if u <= head:
            return abs(v) <= half_width
        return abs(v) <= head_half * (tip - u) / (tip - head)

    def pixel(x, y):
        if on_board(x, y):
            inner = all(on_board(x + dx, y + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2))
            if not inner:
                return SIGN_EDGE
            u, v = board_axes(x, y)
            if letters(int(round(u - 3)), int(round(-v))):
                return SIGN_PAINT
            return SIGN_GRAIN if abs(abs(v) - 5.0) < 0.6 else SIGN_WOOD
        if 28 <= x <= 35 and y >= SIGN_CENTRE[1]:
            if x == 28:
                return (140, 95, 52, 255)
            if x == 35:
                return (80, 50, 25, 255)
            return POST_WOOD
        return (0, 0, 0, 0)

    return pixel


def main():
    write_png(os.path.join(RES, "img", "title.png"), TITLE_SIZE[0], TITLE_SIZE[1], title_picture())
    write_png(os.path.join(RES, "img", "signpost.png"), SIGNPOST_SIZE, SIGNPOST_SIZE, signpost_picture())


main()
