#!/usr/bin/env python3
"""Writes the title of the start scene of the sample game into data/r1280x800/img (run from the
repository root; the output is committed): "TARVEL" in large pixel letters with a dark outline
and a drop shadow."""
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


def main():
    write_png(os.path.join(RES, "img", "title.png"), TITLE_SIZE[0], TITLE_SIZE[1], title_picture())


main()
